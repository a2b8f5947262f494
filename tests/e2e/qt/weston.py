"""weston as the Wayland compositor of an end-to-end test's session, with or without XWayland."""

import os
import re
import subprocess

import harness
from harness import SCREEN_HEIGHT, SCREEN_WIDTH

SOCKET = "wayland-1"
# weston's desktop shell without its panel: the panel's launcher opens a terminal where a
# click lands before weston has seen the pointer move, and the terminal would cover the window.
CONFIG = "[shell]\npanel-position=none\n"
# The window's background in Qt's default light look.
WINDOW_COLOUR = bytes((0xEF, 0xEF, 0xEF))
# Where Qt's own Wayland frame has its close box: centred this far left of the frame's right
# edge and below its top edge.
CLOSE_BOX_FROM_RIGHT, CLOSE_BOX_FROM_TOP = 17, 15


class WestonSession(harness.Session):
    """weston on a private socket and an accessibility bus, in a session that says it is Wayland.

    With xwayland, weston runs headless and starts XWayland: the program finds both. Without,
    the program finds only Wayland, and weston shows its screen in a window on a private X
    server of its own, which the program is not told about: a headless weston has no input
    devices, and this way a pointer can reach the program's frame.
    """

    def __init__(self, xwayland):
        self._xwayland = xwayland
        super().__init__()

    def _start_display(self):
        self.weston_log = os.path.join(self.tmp, "weston.log")
        self.env["XDG_SESSION_TYPE"] = "wayland"
        config = os.path.join(self.tmp, "weston.ini")
        with open(config, "w", encoding="utf-8") as ini:
            ini.write(CONFIG)
        command = ["weston", f"--socket={SOCKET}", f"--width={SCREEN_WIDTH}",
                   f"--height={SCREEN_HEIGHT}", "--idle-time=0", f"--log={self.weston_log}",
                   f"--config={config}"]
        if self._xwayland:
            self._start_weston(command + ["--backend=headless-backend.so", "--xwayland"],
                               self.env)
            self.env["DISPLAY"] = harness.poll(self._xwayland_display, "XWayland's display")
            os.environ["DISPLAY"] = self.env["DISPLAY"]
        else:
            screen = self._start_x_server()
            os.environ["DISPLAY"] = screen
            self._start_weston(command + ["--backend=x11-backend.so"],
                               dict(self.env, DISPLAY=screen))
        self.env["WAYLAND_DISPLAY"] = SOCKET

    def _start_weston(self, command, env):
        process = self.spawn(command, env)
        self.weston = process
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], SOCKET)

        def listening():
            if process.poll() is not None:
                raise AssertionError(f"weston ended with {process.returncode}: {self._weston()}")
            return True if os.path.exists(socket) else None

        harness.poll(listening, "weston to listen")

    def kill_weston(self):
        """Ends the compositor at once, as a crash would."""
        self.weston.kill()
        self.weston.wait(harness.TIMEOUT)

    def _weston(self):
        with open(self.weston_log, encoding="utf-8", errors="replace") as log:
            return log.read()

    def _xwayland_display(self):
        found = re.search(r"xserver listening on display (:\d+)", self._weston())
        return found.group(1) if found else None

    def frame_box(self):
        """Left, top, right, bottom of the program's frame on weston's screen, or None.

        Qt's own Wayland frame and the window share the window colour, which weston's background
        has not; the rows of the frame hold long runs of it, and the pointer
        never does.
        """
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                              capture_output=True, check=True, timeout=harness.TIMEOUT).stdout
        row = SCREEN_WIDTH * 3
        run = WINDOW_COLOUR * 100
        lefts, rights, rows = [], [], []
        for y in range(SCREEN_HEIGHT):
            line = data[y * row:(y + 1) * row]
            start = line.find(run)
            while start != -1 and start % 3:  # a run that starts on a pixel's edge
                start = line.find(run, start + 1)
            if start == -1:
                continue
            end = start + len(run)
            while line[end:end + 3] == WINDOW_COLOUR:
                end += 3
            lefts.append(start // 3)
            rights.append(end // 3 - 1)
            rows.append(y)
        return (min(lefts), rows[0], max(rights), rows[-1]) if rows else None


class WestonTest(harness.SessionTest):
    """Test cases that share one weston session; `xwayland` says whether it starts XWayland."""

    xwayland = False

    @classmethod
    def setUpClass(cls):
        cls.session = WestonSession(cls.xwayland)
