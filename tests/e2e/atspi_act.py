#!/usr/bin/python3
# Works a control of one running program through the accessibility bus (AT-SPI over D-Bus), as
# a screen reader's user does:
#   atspi_act.py PROGRAM ROLE NAME press   the control's first action (a button's click)
#   atspi_act.py PROGRAM ROLE NAME focus   gives it the keyboard focus
#   atspi_act.py PROGRAM ROLE NAME states  prints "focused" and "checked" where set
#   atspi_act.py PROGRAM table NAME select ROW   chooses a row of a table
# The first showing control of that role and name counts. Exit status 1 when there is none.
#   atspi_act.py PROGRAM - - ping SECONDS  asks the program for its root's name over and over
#                                          for SECONDS and prints the slowest answer in ms
import sys
import time

import dbus

STATE_CHECKED = 4
STATE_FOCUSED = 12
STATE_SHOWING = 25


def main():
    program, role, name, what = sys.argv[1:5]
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus")
    bus = dbus.bus.BusConnection(address)
    acc = "org.a11y.atspi.Accessible"

    def prop(obj, key):
        return obj.Get(acc, key, dbus_interface="org.freedesktop.DBus.Properties")

    def bits(obj):
        states = obj.GetState(dbus_interface=acc)
        return (int(states[0]) | (int(states[1]) << 32)) if len(states) >= 2 else 0

    app = None
    registry = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    for child_name, child_path in registry.GetChildren(dbus_interface=acc):
        candidate = bus.get_object(child_name, child_path)
        if str(prop(candidate, "Name")) == program:
            app = (child_name, child_path)
    if app is None:
        return 1

    if what == "ping":
        obj = bus.get_object(*app)
        end = time.monotonic() + float(sys.argv[5])
        slowest = 0.0
        while time.monotonic() < end:
            start = time.monotonic()
            prop(obj, "Name")
            slowest = max(slowest, (time.monotonic() - start) * 1000)
            time.sleep(0.02)
        print(f"{slowest:.0f}")
        return 0

    def find(bus_name, path):
        obj = bus.get_object(bus_name, path)
        if (str(obj.GetRoleName(dbus_interface=acc)) == role and str(prop(obj, "Name")) == name
                and bits(obj) & (1 << STATE_SHOWING)):
            return obj
        for child_name, child_path in obj.GetChildren(dbus_interface=acc):
            found = find(child_name, child_path)
            if found is not None:
                return found
        return None

    obj = find(*app)
    if obj is None:
        return 1
    if what == "press":
        obj.DoAction(0, dbus_interface="org.a11y.atspi.Action")
    elif what == "focus":
        obj.GrabFocus(dbus_interface="org.a11y.atspi.Component")
    elif what == "select":
        obj.AddRowSelection(int(sys.argv[5]), dbus_interface="org.a11y.atspi.Table")
    elif what == "states":
        state = bits(obj)
        print(",".join(word for word, bit in (("checked", STATE_CHECKED),
                                              ("focused", STATE_FOCUSED)) if state & (1 << bit)))
    else:
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
