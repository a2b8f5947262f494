"""KWin as the Wayland compositor of an end-to-end test's session: headless, with its XWayland, at
a scale of the test's; its screenshots of the active window at full density."""

import os
import shutil
import stat
import threading

import harness
from harness import SCREEN_HEIGHT, SCREEN_WIDTH

SOCKET = "wayland-kwin"
# What the compositor's own session starts, as the first program in it: it says where the
# displays are.
_REPORTER = ('#!/bin/sh\ncd "$(dirname "$0")" && env > displays.part && mv displays.part displays.env\n'
             'exec sleep 100000\n')


class KWinSession(harness.Session):
    """KWin on a virtual output of SCREEN_WIDTH x SCREEN_HEIGHT logical pixels at `scale`, with
    XWayland, in a session that says it is Wayland."""

    def __init__(self, scale):
        self._scale = scale
        super().__init__()

    def _start_display(self):
        # The packaged binary carries a file capability that a sandbox may refuse to execute; a
        # plain copy has none.
        binary = os.path.join(self.tmp, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), binary)
        reporter = os.path.join(self.tmp, "report-displays")
        with open(reporter, "w", encoding="utf-8") as script:
            script.write(_REPORTER)
        os.chmod(reporter, stat.S_IRWXU)
        report = os.path.join(self.tmp, "displays.env")
        home = os.path.join(self.tmp, "home")
        os.mkdir(home)
        self.env.update(HOME=home, XDG_SESSION_TYPE="wayland")
        # Its fake input and its screenshots open to the test.
        kwin_env = dict(self.env, KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1",
                        KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        process = self.spawn(
            [binary, "--virtual", "--xwayland", f"--scale={self._scale}",
             f"--socket={SOCKET}", f"--width={SCREEN_WIDTH}", f"--height={SCREEN_HEIGHT}",
             reporter], kwin_env)

        def reported():
            if process.poll() is not None:
                raise AssertionError(f"KWin ended with {process.returncode}")
            if not os.path.exists(report):
                return None
            with open(report, encoding="utf-8") as displays:
                return dict(line.rstrip("\n").split("=", 1) for line in displays if "=" in line)

        displays = harness.poll(reported, "KWin and its XWayland to start", timeout=90)
        self.env["DISPLAY"] = displays["DISPLAY"]
        self.env["WAYLAND_DISPLAY"] = displays["WAYLAND_DISPLAY"]
        os.environ["DISPLAY"] = self.env["DISPLAY"]

    def active_window_image(self):
        """Width, height and BGRA pixels of the active window's client area, at full density."""
        from gi.repository import Gio, GLib

        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        read_end, write_end = os.pipe()
        chunks = []

        def drain():
            # KWin writes the image while the call is open: read it at once, or the pipe fills.
            with os.fdopen(read_end, "rb") as pipe:
                chunks.extend(iter(lambda: pipe.read(1 << 16), b""))

        reader = threading.Thread(target=drain)
        reader.start()
        try:
            descriptors = Gio.UnixFDList.new()
            descriptors.append(write_end)
        finally:
            os.close(write_end)
        options = {"include-decoration": GLib.Variant("b", False),
                   "include-cursor": GLib.Variant("b", False),
                   "native-resolution": GLib.Variant("b", True)}
        reply, _ = bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
            "CaptureActiveWindow", GLib.Variant("(a{sv}h)", (options, 0)),
            GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, int(harness.TIMEOUT * 1000),
            descriptors, None)
        del descriptors  # closes KWin's copy of the pipe here, so that drain sees its end
        reader.join(harness.TIMEOUT)
        info = reply.unpack()[0]
        return info["width"], info["height"], info["stride"], b"".join(chunks)


def sharpness(width, height, stride, pixels):
    """How steep the image's edges are: the mean size of a step between neighbouring pixels,
    weighted by that size. A stretched, smoothed image has the same edges in smaller steps."""
    grey = [[sum(pixels[y * stride + x * 4:y * stride + x * 4 + 3]) // 3 for x in range(width)]
            for y in range(height)]
    steps = [abs(row[x + 1] - row[x]) for row in grey for x in range(width - 1)]
    steps += [abs(grey[y + 1][x] - grey[y][x]) for y in range(height - 1) for x in range(width)]
    return sum(step * step for step in steps) / max(1, sum(steps))


class KWinTest(harness.SessionTest):
    """Test cases that share one KWin session at `scale`."""

    scale = 1

    @classmethod
    def setUpClass(cls):
        cls.session = KWinSession(cls.scale)
