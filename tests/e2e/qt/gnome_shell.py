"""GNOME Shell as the compositor of an end-to-end test's session: headless on one virtual monitor,
with its XWayland, at a scale the test sets over the shell's display configuration."""

import contextlib
import glob
import os
import re

import harness

SOCKET = "wayland-gnome"
# Large enough for the shell to offer scale 2 (1024 x 768 logical pixels there).
MONITOR_WIDTH, MONITOR_HEIGHT = 2048, 1536
# The shell needs a system bus; a private one of the test's stands in for it.
_SYSTEM_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir={directory}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class GnomeShellSession(harness.Session):
    """GNOME Shell on a private Wayland socket and system bus, in a session that says it is
    Wayland; DISPLAY and XAUTHORITY name its XWayland."""

    def _start_display(self):
        home = os.path.join(self.tmp, "home")
        os.mkdir(home)
        self.env.update(HOME=home, XDG_SESSION_TYPE="wayland")
        self._start_system_bus()
        self._start_services_in_session()
        # In a group of its own, so that what it started ends with it and does not outlive the
        # test: its XWayland, and the child it forks for an input method daemon, which can stay
        # blocked before its exec (the shell runs JavaScript in that child, and under load a lock
        # another of its threads held at the fork is never released there).
        self.shell = self.spawn(["gnome-shell", "--headless", "--wayland",
                                  f"--wayland-display={SOCKET}",
                                  f"--virtual-monitor={MONITOR_WIDTH}x{MONITOR_HEIGHT}"],
                                 group=True)
        self.env["WAYLAND_DISPLAY"] = SOCKET

        def x_display():
            if self.shell.poll() is not None:
                raise AssertionError(f"GNOME Shell ended with {self.shell.returncode}")
            found = re.search(r"Using public X11 display (:\d+)", self.log())
            auth = glob.glob(os.path.join(self.env["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*"))
            return (found.group(1), auth[0]) if found and auth else None

        display, auth = harness.poll(x_display, "GNOME Shell and its XWayland", timeout=90)
        self.env.update(DISPLAY=display, XAUTHORITY=auth)
        os.environ.update(DISPLAY=display, XAUTHORITY=auth)
        harness.poll(lambda: self._display_state(starting=True) or None,
                     "the shell's display configuration", timeout=90)

    def _start_accessibility_bus(self):
        super()._start_accessibility_bus()
        # The launcher is the one the shell had the session bus start, before the harness's:
        # its bus must be the session's own all the same. At a path outside the session's
        # folders another session's bus can take the path over, and a program started then is
        # lost to this one.
        reply = harness.run("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress", env=self.env)
        address = re.search(r'string "(.*)"', reply).group(1)
        if not address.startswith(f"unix:path={self.tmp}/"):
            raise AssertionError(f"the accessibility bus is not the session's own: {address}")

    def _start_system_bus(self):
        directory = os.path.join(self.tmp, "system-bus")
        os.mkdir(directory)
        config = os.path.join(self.tmp, "system-bus.conf")
        with open(config, "w", encoding="utf-8") as file:
            file.write(_SYSTEM_BUS.format(directory=directory))
        read_end, write_end = os.pipe()
        try:
            self.spawn(["dbus-daemon", f"--config-file={config}", "--nofork",
                         f"--print-address={write_end}"], pass_fds=(write_end,))
            os.close(write_end)
            self.env["DBUS_SYSTEM_BUS_ADDRESS"] = harness.processes.read_line(
                read_end, harness.TIMEOUT, "address from the system bus")
        finally:
            os.close(read_end)
            with contextlib.suppress(OSError):
                os.close(write_end)

    def _start_services_in_session(self):
        """Has the session bus start what it starts on demand in the session's environment, as a
        desktop's session manager has it: GNOME Shell asks it for the accessibility bus's
        launcher, before the harness starts one of its own. Started in the environment the
        test itself was started in, the launcher would put its bus's socket in the caller's home,
        at the one path every GNOME session of the user's there takes at the same time: the last
        to start takes the path over, and a program started after it joins another session's
        accessibility bus, where this session's registry never sees it. With the shell's
        Wayland display named, the launcher leaves every X server alone."""
        from gi.repository import Gio, GLib

        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "UpdateActivationEnvironment",
                      GLib.Variant("(a{ss})", (dict(self.env, WAYLAND_DISPLAY=SOCKET),)), None,
                      Gio.DBusCallFlags.NONE, int(harness.TIMEOUT * 1000), None)

    def _display_state(self, starting=False):
        """The shell's display configuration; None while it starts and has none yet."""
        from gi.repository import Gio, GLib

        try:
            bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            return bus.call_sync("org.gnome.Mutter.DisplayConfig",
                                 "/org/gnome/Mutter/DisplayConfig",
                                 "org.gnome.Mutter.DisplayConfig", "GetCurrentState", None, None,
                                 Gio.DBusCallFlags.NONE, int(harness.TIMEOUT * 1000),
                                 None).unpack()
        except GLib.Error as error:
            if starting:
                return None
            ended = self.shell.poll()
            shell = "runs" if ended is None else f"ended with {ended}"
            raise AssertionError(f"the shell's display configuration is gone ({error.message}); "
                                 f"GNOME Shell {shell}, and its log ends "
                                 f"{self.log()[-1000:]!r}") from None

    def set_scale(self, scale):
        """Sets the monitor's scale, as the display settings do for the session."""
        from gi.repository import Gio, GLib

        serial, monitors, _, _ = self._display_state()
        (connector, *_), modes, _ = monitors[0]
        mode = next(mode[0] for mode in modes if mode[6].get("is-current"))
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        bus.call_sync("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                      "org.gnome.Mutter.DisplayConfig", "ApplyMonitorsConfig",
                      GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})",
                                   (serial, 1, [(0, 0, float(scale), 0, True,
                                                 [(connector, mode, {})])], {})),
                      None, Gio.DBusCallFlags.NONE, int(harness.TIMEOUT * 1000), None)

        def applied():
            _, _, logical, _ = self._display_state()
            return True if logical[0][2] == scale else None

        harness.poll(applied, f"scale {scale}")

    def set_xft_dpi(self, dpi):
        """Tells X11 programs the scale by Xft.dpi, as GNOME's settings daemon does; None takes
        it away."""
        if dpi is None:
            harness.run("xprop", "-root", "-remove", "RESOURCE_MANAGER", env=self.env)
        else:
            harness.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                        "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n", env=self.env)


class GnomeShellTest(harness.SessionTest):
    """Test cases that share one GNOME Shell session."""

    @classmethod
    def setUpClass(cls):
        cls.session = GnomeShellSession()
