"""A stand-in desktop portal on the session bus: its Settings interface, with the appearance's
color-scheme only, as the end-to-end tests set it.

Run as a script, it serves until its standard input closes; each line it reads is a new
color-scheme, which it announces with SettingChanged. With --silent it takes the portal's name
and never answers, as a stuck portal would; with --once it answers the first question only.
"""

import argparse
import contextlib
import os
import subprocess
import sys
import threading

import harness

SERVICE = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SETTINGS = "org.freedesktop.portal.Settings"
APPEARANCE = "org.freedesktop.appearance"
COLOR_SCHEME = "color-scheme"
NO_PREFERENCE, PREFER_DARK, PREFER_LIGHT = 0, 1, 2

_INTERFACE = f"""
<node>
  <interface name="{SETTINGS}">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


class Portal:
    """The stand-in portal as a process of the test's, on its session's bus, ended with the test."""

    def __init__(self, test, scheme, silent=False, once=False):
        command = [sys.executable, os.path.abspath(__file__), str(scheme)]
        if silent:
            command.append("--silent")
        if once:
            command.append("--once")
        self.process = subprocess.Popen(command, env=test.session.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        test.addCleanup(self.stop)
        line = self.process.stdout.readline()  # said once the name is owned
        if line.strip() != "ready":
            raise AssertionError(f"the stand-in portal did not start: {line!r}")

    def set(self, scheme):
        """Changes the preference and announces it, as the desktop's settings switch does."""
        self.process.stdin.write(f"{scheme}\n")
        self.process.stdin.flush()
        if self.process.stdout.readline().strip() != "changed":
            raise AssertionError("the stand-in portal did not announce the change")

    def stop(self):
        with contextlib.suppress(OSError):
            self.process.stdin.close()
        harness.stop(self.process)
        self.process.stdout.close()


def _serve(scheme, silent, once):
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    state = {"scheme": scheme, "answered": False}
    loop = GLib.MainLoop()

    def call(_connection, _sender, _path, _interface, method, parameters, invocation):
        if silent or (once and state["answered"]):
            return  # never answered: the caller waits for its own timeout
        state["answered"] = True
        namespace, key = parameters.unpack()
        if (namespace, key) != (APPEARANCE, COLOR_SCHEME):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                         "Requested setting not found")
            return
        value = GLib.Variant("u", state["scheme"])
        # Read wraps the value in one more variant than ReadOne, as the portal does.
        if method == "Read":
            value = GLib.Variant("v", value)
        invocation.return_value(GLib.Variant("(v)", (value,)))

    def get_property(*_):
        return GLib.Variant("u", 2)

    node = Gio.DBusNodeInfo.new_for_xml(_INTERFACE)
    bus.register_object(PATH, node.interfaces[0], call, get_property, None)

    def acquired(*_):
        print("ready", flush=True)

    def lost(*_):
        print("name lost", flush=True)
        loop.quit()

    Gio.bus_own_name_on_connection(bus, SERVICE, Gio.BusNameOwnerFlags.NONE, acquired, lost)

    def commands():
        for line in sys.stdin:
            GLib.idle_add(change, int(line))
        GLib.idle_add(loop.quit)

    def change(new):
        state["scheme"] = new
        bus.emit_signal(None, PATH, SETTINGS, "SettingChanged",
                        GLib.Variant("(ssv)", (APPEARANCE, COLOR_SCHEME, GLib.Variant("u", new))))
        bus.flush_sync(None)
        print("changed", flush=True)
        return False

    threading.Thread(target=commands, daemon=True).start()
    loop.run()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("scheme", type=int)
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--once", action="store_true")
    arguments = parser.parse_args()
    _serve(arguments.scheme, arguments.silent, arguments.once)
