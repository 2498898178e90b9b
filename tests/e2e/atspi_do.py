#!/usr/bin/python3
# Works a control of one running program as a screen reader's user does, through the
# accessibility bus (AT-SPI over D-Bus). The control is the first, in the order atspi_dump.py
# prints them, with that role and name (a shell pattern: "*" matches any run of characters):
#   atspi_do.py PROGRAM ROLE NAME action ACTION   runs the named action ("Press", "Toggle")
#   atspi_do.py PROGRAM ROLE NAME text TEXT       replaces the text of an editable text
# Exits 1 when there is no such control or it lacks that action.
import fnmatch
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"


def main():
    program, role, name, verb, argument = sys.argv[1:6]
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus")
    bus = dbus.bus.BusConnection(address)

    def prop(obj, key):
        return obj.Get(ACCESSIBLE, key, dbus_interface="org.freedesktop.DBus.Properties")

    def matches(obj):
        if str(obj.GetRoleName(dbus_interface=ACCESSIBLE)) != role:
            return False
        return fnmatch.fnmatchcase(str(prop(obj, "Name")), name)

    def find(bus_name, path):
        obj = bus.get_object(bus_name, path)
        if matches(obj):
            return obj
        for child_name, child_path in obj.GetChildren(dbus_interface=ACCESSIBLE):
            found = find(child_name, child_path)
            if found is not None:
                return found
        return None

    root = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    for app_name, app_path in root.GetChildren(dbus_interface=ACCESSIBLE):
        if str(prop(bus.get_object(app_name, app_path), "Name")) != program:
            continue
        control = find(app_name, app_path)
        if control is None:
            break
        if verb == "text":
            done = control.SetTextContents(argument, dbus_interface="org.a11y.atspi.EditableText")
            return 0 if done else 1
        if verb == "action":
            count = control.Get("org.a11y.atspi.Action", "NActions",
                                dbus_interface="org.freedesktop.DBus.Properties")
            for i in range(count):
                if str(control.GetName(i, dbus_interface="org.a11y.atspi.Action")) == argument:
                    control.DoAction(i, dbus_interface="org.a11y.atspi.Action")
                    return 0
            print(f"atspi_do: {role} '{name}' has no action {argument}", file=sys.stderr)
            return 1
    print(f"atspi_do: no {role} named '{name}' in {program}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
