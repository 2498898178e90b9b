#!/usr/bin/python3
# Prints what a screen reader sees of one running program, through the accessibility bus
# (AT-SPI over D-Bus): one line per accessible object,
#   <depth> <role>|<name>|<text>|<states>
# <text> is the object's whole text where it has one (labels, text areas); in both, a line feed
# shows as "\n", a carriage return as "\r" and a backslash as "\\". <states> lists "showing"
# and "visible" where set, and "checked" for a ticked check box.
#   atspi_dump.py PROGRAM_NAME
import sys

import dbus

STATE_CHECKED = 4
STATE_SHOWING = 25
STATE_VISIBLE = 30


def main():
    wanted = sys.argv[1]
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus")
    bus = dbus.bus.BusConnection(address)

    def children(name, path):
        obj = bus.get_object(name, path)
        return obj.GetChildren(dbus_interface="org.a11y.atspi.Accessible")

    def prop(obj, name):
        return obj.Get("org.a11y.atspi.Accessible", name,
                       dbus_interface="org.freedesktop.DBus.Properties")

    def walk(name, path, depth):
        obj = bus.get_object(name, path)
        role = obj.GetRoleName(dbus_interface="org.a11y.atspi.Accessible")
        label = prop(obj, "Name")
        text = ""
        interfaces = obj.GetInterfaces(dbus_interface="org.a11y.atspi.Accessible")
        if "org.a11y.atspi.Text" in interfaces:
            text = obj.GetText(0, -1, dbus_interface="org.a11y.atspi.Text")
        states = obj.GetState(dbus_interface="org.a11y.atspi.Accessible")
        bits = (int(states[0]) | (int(states[1]) << 32)) if len(states) >= 2 else 0
        shown = [word for word, bit in (("checked", STATE_CHECKED), ("showing", STATE_SHOWING),
                                     ("visible", STATE_VISIBLE))
                 if bits & (1 << bit)]
        flat = lambda s: str(s).replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")
        print(f"{depth} {role}|{flat(label)}|{flat(text)}|{','.join(shown)}")
        for child_name, child_path in obj.GetChildren(dbus_interface="org.a11y.atspi.Accessible"):
            walk(child_name, child_path, depth + 1)

    found = False
    for name, path in children("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"):
        app = bus.get_object(name, path)
        if str(prop(app, "Name")) == wanted:
            found = True
            walk(name, path, 0)
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
