"""KDE's side of a Plasma session for the end-to-end tests: its settings (kdeglobals) in either
Breeze scheme, changed as KDE's colour settings change them, and KDE's own desktop portal."""

import contextlib
import os
import subprocess

import harness

# KDE's two Breeze colour schemes, as much of each as a Qt program reads from kdeglobals.
BREEZE = {
    "dark": {"Window": ("49,54,59", "239,240,241"), "Button": ("49,54,59", "239,240,241"),
             "View": ("35,38,41", "239,240,241"), "Selection": ("61,174,233", "239,240,241")},
    "light": {"Window": ("239,240,241", "35,38,39"), "Button": ("239,240,241", "35,38,39"),
              "View": ("255,255,255", "35,38,39"), "Selection": ("61,174,233", "255,255,255")},
}
# The colour of a window's face in each: its buttons' background.
BREEZE_WINDOW = {"dark": (49, 54, 59), "light": (239, 240, 241)}
# A Plasma session, where Qt takes its palette from kdeglobals.
PLASMA = {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}

_PORTAL = "/usr/libexec/xdg-desktop-portal"


def write_kdeglobals(config_home, scheme):
    """Puts KDE's settings for the Breeze scheme in place, whole, as the colour settings do."""
    lines = ["[General]", f"ColorScheme=Breeze{scheme.title()}", ""]
    for group, (background, foreground) in BREEZE[scheme].items():
        lines += [f"[Colors:{group}]", f"BackgroundNormal={background}",
                  f"ForegroundNormal={foreground}", ""]
    path = os.path.join(config_home, "kdeglobals")
    with open(path + ".new", "w", encoding="utf-8") as settings:
        settings.write("\n".join(lines))
    os.replace(path + ".new", path)


def _bus():
    from gi.repository import Gio

    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


class KdePortal:
    """The desktop portal with KDE's back end, on the test's session bus, in a Plasma session
    whose settings start in the given Breeze scheme."""

    def __init__(self, test, scheme):
        self._session = test.session
        self._config = self._session.env["XDG_CONFIG_HOME"]
        write_kdeglobals(self._config, scheme)
        test.addCleanup(os.remove, os.path.join(self._config, "kdeglobals"))
        env = dict(self._session.env, **PLASMA)
        # The bus starts KDE's back end (a Qt 5 program, without a Wayland plugin here) and the
        # document portal itself, with the environment it is given here.
        harness.run("dbus-update-activation-environment", "DISPLAY", "XDG_CURRENT_DESKTOP",
                    "KDE_SESSION_VERSION", "XDG_CONFIG_HOME", "HOME", "XDG_RUNTIME_DIR",
                    "QT_QPA_PLATFORM", env=dict(env, QT_QPA_PLATFORM="xcb"))
        # The document portal mounts its files in the runtime folder, which goes with the
        # session: unmounted first, when the test ends.
        test.addCleanup(self._unmount_documents)
        self._process = self._session.spawn([_PORTAL], env=env)
        harness.poll(self.color_scheme, "KDE's portal to answer", timeout=60, interval=0.2)

    def _unmount_documents(self):
        documents = os.path.join(self._session.env["XDG_RUNTIME_DIR"], "doc")
        if os.path.ismount(documents):
            subprocess.run(["fusermount3", "-u", "-z", documents], check=False,
                           timeout=harness.TIMEOUT)

    def color_scheme(self):
        """The portal's color-scheme now, or None while it does not answer."""
        from gi.repository import Gio, GLib

        with contextlib.suppress(GLib.Error):
            reply = _bus().call_sync(
                "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                "org.freedesktop.portal.Settings", "Read",
                GLib.Variant("(ss)", ("org.freedesktop.appearance", "color-scheme")),
                GLib.VariantType("(v)"), Gio.DBusCallFlags.NO_AUTO_START, 5000, None)
            return reply.unpack()[0]  # the variants unwrapped
        return None

    def switch(self, scheme):
        """Switches KDE to the Breeze scheme as its colour settings do: the settings written
        anew, then the change announced to every program of the session."""
        from gi.repository import GLib

        write_kdeglobals(self._config, scheme)
        bus = _bus()
        bus.emit_signal(None, "/KGlobalSettings", "org.kde.KGlobalSettings", "notifyChange",
                        GLib.Variant("(ii)", (0, 0)))  # the palette changed
        bus.flush_sync(None)
