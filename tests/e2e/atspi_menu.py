#!/usr/bin/python3
# Reads an open popup menu through the accessibility bus, as a screen reader meets it: Qt lists
# popups under no application, so this registers for focus events, runs COMMAND (e.g.
# "xdotool key Down", which focuses the first item), takes the focused item from the event and
# prints the items of its menu, one line each:
#   <role>|<name>|<states>      (states: checked, enabled)
#   atspi_menu.py COMMAND
import re
import subprocess
import sys
import time

import dbus

STATE_CHECKED = 4
STATE_ENABLED = 8


def main():
    session = dbus.SessionBus()
    address = str(session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus"))
    bus = dbus.bus.BusConnection(address)
    registry = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/registry")
    # The registry of at-spi2-core 2.46 takes the properties wanted and an application's name.
    registry.RegisterEvent("object:state-changed:focused", dbus.Array([], signature="s"), "",
                           dbus_interface="org.a11y.atspi.Registry", signature="sass")
    monitor = subprocess.Popen(
        ["dbus-monitor", "--address", address,
         "type='signal',interface='org.a11y.atspi.Event.Object',member='StateChanged'"],
        stdout=subprocess.PIPE, text=True)
    time.sleep(0.5)  # the monitor is listening, and applications heard of the listener
    subprocess.run(COMMAND, shell=True, check=True)
    source = None
    deadline = time.time() + 10
    header = None
    while time.time() < deadline and source is None:
        line = monitor.stdout.readline()
        if not line:
            break
        found = re.search(r"sender=(\S+) .*path=(\S+);", line)
        if found:
            header = found.groups()
            continue
        if header and '"focused"' in line:
            source = header
    monitor.kill()
    if source is None:
        print("no focused menu item", file=sys.stderr)
        return 1

    def accessible(name, path):
        return bus.get_object(name, path)

    def prop(obj, what):
        return obj.Get("org.a11y.atspi.Accessible", what,
                       dbus_interface="org.freedesktop.DBus.Properties")

    item = accessible(*source)
    parent_name, parent_path = prop(item, "Parent")
    menu = accessible(parent_name, parent_path)
    for name, path in menu.GetChildren(dbus_interface="org.a11y.atspi.Accessible"):
        child = accessible(name, path)
        role = child.GetRoleName(dbus_interface="org.a11y.atspi.Accessible")
        states = child.GetState(dbus_interface="org.a11y.atspi.Accessible")
        bits = int(states[0]) | (int(states[1]) << 32)
        shown = [word for word, bit in (("checked", STATE_CHECKED), ("enabled", STATE_ENABLED))
                 if bits & (1 << bit)]
        print(f"{role}|{prop(child, 'Name')}|{','.join(shown)}")
    return 0


COMMAND = sys.argv[1] if len(sys.argv) > 1 else "true"
if __name__ == "__main__":
    sys.exit(main())
