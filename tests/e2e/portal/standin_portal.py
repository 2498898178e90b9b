#!/usr/bin/env python3
"""A stand-in for the desktop's RemoteDesktop portal, for the tests: it offers RemoteDesktop
version 2 (persistence) and ScreenCast on the session bus, shares two monitors (1920 x 1080 and
1280 x 720 to its right), grants every session and writes each call it gets to the log, one line
each; READY on standard output once it serves. A real portal cannot be told to refuse or to persist here: GNOME 43 offers version 1 and
KDE's grants without persisting, so this one stands in for those paths.

A session whose SelectDevices carries the token last issued starts without the permission
dialog ("Start restored"); any other shows it ("Start dialog"). With --refuse, Start answers 1,
as when the user clicks Cancel. The tests' own method io.github.zeltrak.StandIn.EndSessions
ends every open session as the desktop would when the user stops it (the Closed signal).

Usage: standin_portal.py LOG [--refuse]
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
RD = "org.freedesktop.portal.RemoteDesktop"
SC = "org.freedesktop.portal.ScreenCast"

log = open(sys.argv[1], "a", buffering=1)
refuse = "--refuse" in sys.argv[2:]


def record(*words):
    log.write(" ".join(str(w) for w in words) + "\n")


def sender_part(sender):
    return sender.lstrip(":").replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass


sessions = []


class Session(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        sessions.append(self)

    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        record("Close")
        self.end()

    @dbus.service.signal("org.freedesktop.portal.Session", signature="a{sv}")
    def Closed(self, details):
        pass

    def end(self):
        sessions.remove(self)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.issued = 0
        self.restored = False

    def answer(self, sender, options, code, results):
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), options["handle_token"])
        request = Request(self.bus, path)

        def send():
            request.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False

        # After the method's reply, as a real portal answers.
        GLib.idle_add(send)
        return dbus.ObjectPath(path)

    @dbus.service.method(RD, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        session = "%s/session/%s/%s" % (PATH, sender_part(sender), options["session_handle_token"])
        Session(self.bus, session)
        record("CreateSession")
        return self.answer(sender, options, 0, {"session_handle": dbus.String(session)})

    @dbus.service.method(RD, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def SelectDevices(self, session, options, sender=None):
        token = str(options.get("restore_token", ""))
        record("SelectDevices types=%d persist_mode=%d restore_token=%s"
               % (options.get("types", 0), options.get("persist_mode", 0), token or "-"))
        self.restored = self.issued > 0 and token == "token-%d" % self.issued
        return self.answer(sender, options, 0, {})

    @dbus.service.method(SC, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def SelectSources(self, session, options, sender=None):
        record("SelectSources types=%d multiple=%s"
               % (options.get("types", 0), bool(options.get("multiple", False))))
        return self.answer(sender, options, 0, {})

    @dbus.service.method(RD, in_signature="osa{sv}", out_signature="o", sender_keyword="sender")
    def Start(self, session, parent, options, sender=None):
        record("Start", "restored" if self.restored else "dialog")
        if refuse:
            return self.answer(sender, options, 1, {})
        self.issued += 1

        def stream(node, x, y, w, h):
            return dbus.Struct((dbus.UInt32(node), dbus.Dictionary({
                "position": dbus.Struct((dbus.Int32(x), dbus.Int32(y)), signature="ii"),
                "size": dbus.Struct((dbus.Int32(w), dbus.Int32(h)), signature="ii"),
            }, signature="sv")), signature="ua{sv}")

        return self.answer(sender, options, 0, {
            "devices": dbus.UInt32(3),
            "streams": dbus.Array([stream(44, 0, 0, 1920, 1080), stream(45, 1920, 0, 1280, 720)],
                                  signature="(ua{sv})"),
            "restore_token": dbus.String("token-%d" % self.issued),
        })

    @dbus.service.method(RD, in_signature="oa{sv}udd", out_signature="")
    def NotifyPointerMotionAbsolute(self, session, options, stream, x, y):
        record("NotifyPointerMotionAbsolute", int(stream), "%g" % x, "%g" % y)

    @dbus.service.method(RD, in_signature="oa{sv}iu", out_signature="")
    def NotifyPointerButton(self, session, options, button, state):
        record("NotifyPointerButton", int(button), int(state))

    @dbus.service.method(RD, in_signature="oa{sv}ui", out_signature="")
    def NotifyPointerAxisDiscrete(self, session, options, axis, steps):
        record("NotifyPointerAxisDiscrete", int(axis), int(steps))

    @dbus.service.method(RD, in_signature="oa{sv}iu", out_signature="")
    def NotifyKeyboardKeycode(self, session, options, code, state):
        record("NotifyKeyboardKeycode", int(code), int(state))

    @dbus.service.method(RD, in_signature="oa{sv}iu", out_signature="")
    def NotifyKeyboardKeysym(self, session, options, keysym, state):
        record("NotifyKeyboardKeysym", int(keysym), int(state))

    @dbus.service.method("io.github.zeltrak.StandIn", in_signature="", out_signature="")
    def EndSessions(self):
        for session in list(sessions):
            session.Closed(dbus.Dictionary({}, signature="sv"))
            session.end()
        record("EndSessions")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        versions = {RD: 2, SC: 4}
        if name != "version" or interface not in versions:
            raise dbus.exceptions.DBusException(
                "no such property", name="org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.UInt32(versions[interface])


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
session_bus = dbus.SessionBus()
portal = Portal(session_bus)
name = dbus.service.BusName(BUS_NAME, session_bus)
print("READY", flush=True)
GLib.MainLoop().run()
