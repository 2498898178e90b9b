#!/usr/bin/env python3
"""The tests' hand on a headless mutter: a remote-desktop session of mutter's own
(org.gnome.Mutter.RemoteDesktop with a ScreenCast stream of the monitor, for absolute
positions), taking one command a line from a FIFO:
    click X Y      moves the pointer to X,Y on the monitor and clicks the left button
    move X Y       moves the pointer there
    keys SYM...    presses the keysyms (decimal) in order and lets them go in reverse
It answers the desktop's permission dialog as a user would, and nothing of Zeltrak uses it.
Usage: mutter_hand.py FIFO   (READY on standard output once the session runs; DONE after each
command)
"""
import sys
import time

import dbus

BTN_LEFT = 272
RD = "org.gnome.Mutter.RemoteDesktop"
SC = "org.gnome.Mutter.ScreenCast"

bus = dbus.SessionBus()
rd = bus.get_object(RD, "/org/gnome/Mutter/RemoteDesktop")
session_path = rd.CreateSession(dbus_interface=RD)
session = bus.get_object(RD, session_path)
session_id = session.Get(RD + ".Session", "SessionId", dbus_interface=dbus.PROPERTIES_IFACE)
sc = bus.get_object(SC, "/org/gnome/Mutter/ScreenCast")
sc_session = bus.get_object(
    SC, sc.CreateSession({"remote-desktop-session-id": session_id}, dbus_interface=SC))
stream = sc_session.RecordMonitor("", {}, dbus_interface=SC + ".Session")
session.Start(dbus_interface=RD + ".Session")
rds = dbus.Interface(session, RD + ".Session")
print("READY", flush=True)


def move(x, y):
    rds.NotifyPointerMotionAbsolute(stream, float(x), float(y))


for line in open(sys.argv[1]):
    words = line.split()
    if not words:
        continue
    if words[0] in ("move", "click"):
        move(words[1], words[2])
        if words[0] == "click":
            time.sleep(0.1)
            rds.NotifyPointerButton(BTN_LEFT, True)
            time.sleep(0.05)
            rds.NotifyPointerButton(BTN_LEFT, False)
    elif words[0] == "keys":
        syms = [int(w) for w in words[1:]]
        for sym in syms:
            rds.NotifyKeyboardKeysym(sym, True)
        for sym in reversed(syms):
            rds.NotifyKeyboardKeysym(sym, False)
    print("DONE", line.strip(), flush=True)
