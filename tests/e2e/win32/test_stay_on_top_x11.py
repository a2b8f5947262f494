"""End to end under Wine with a window manager: the system menu's item keeps the window above
others on the X server too, as _NET_WM_STATE_ABOVE, and takes it off again.

Usage: test_stay_on_top_x11.py SimpleStopwatch.exe wine-run.sh prefix-folder
"""

import contextlib
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "qt"))
import harness  # noqa: E402  (the Linux tests' polling and tools)
from harness import TITLE, poll, run  # noqa: E402

PROGRAM, WINE_RUN, PREFIX = (
    map(os.path.abspath, sys.argv[1:4]) if len(sys.argv) >= 4 else (None, None, None))

# Openbox without bindings of its own: with its defaults, Alt+Space opens openbox's menu and
# never reaches the program.
OPENBOX_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard/>
  <mouse/>
</openbox_config>
"""


class KeptOnTopUnderAWindowManager(unittest.TestCase):
    def setUp(self):
        self.cleanup = contextlib.ExitStack()
        self.addCleanup(self.cleanup.close)
        tmp = self.cleanup.enter_context(tempfile.TemporaryDirectory(prefix="stopwatch-"))
        self.env = dict(os.environ, STOPWATCH_WINEPREFIX=PREFIX, WINEPREFIX=PREFIX)
        self.env["DISPLAY"] = self.start(self.x_server_command(), display=True)
        config = os.path.join(tmp, "rc.xml")
        with open(config, "w", encoding="utf-8") as rc:
            rc.write(OPENBOX_CONFIG)
        self.start(["openbox", "--sm-disable", "--config-file", config])
        poll(lambda: True if "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK")
             else None, "openbox to manage the screen")
        # The tests' prefix lets Wine draw its own frames; here the window manager's frame is
        # wanted, and with it the window states Wine asks the window manager for.
        run(WINE_RUN, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "Y",
            "/f", env=self.env)
        self.cleanup.callback(subprocess.run, ["wineserver", "-k"], env=self.env,
                              capture_output=True, timeout=harness.TIMEOUT)
        self.start([WINE_RUN, PROGRAM])

    def x_server_command(self):
        self.display_pipe = os.pipe()
        return ["Xvfb", "-displayfd", str(self.display_pipe[1]), "-screen", "0", "1024x768x24",
                "-nolisten", "tcp", "-noreset"]

    def start(self, command, display=False):
        """Starts a process that is ended with the test; for the X server, gives its display."""
        options = {"pass_fds": (self.display_pipe[1],)} if display else {}
        process = subprocess.Popen(command, env=getattr(self, "env", None), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True, **options)
        self.cleanup.callback(harness.stop, process, True)
        if not display:
            return None
        read_end, write_end = self.display_pipe
        os.close(write_end)
        try:
            return ":" + harness.processes.read_line(read_end, harness.TIMEOUT,
                                                     "the X server's display")
        finally:
            os.close(read_end)

    def xprop(self, *args):
        return run("xprop", *args, env=self.env, check=False)

    def xdotool(self, *args):
        return run("xdotool", *args, env=self.env, check=False)

    def above(self, window):
        return "_NET_WM_STATE_ABOVE" in self.xprop("-id", window, "_NET_WM_STATE")

    def program_windows(self):
        """The program's X windows that are mapped: its own, and its menu while that is open."""
        return self.xdotool("search", "--onlyvisible", "--classname", "simplestopwatch.exe").split()

    def choose_the_system_menus_last_item(self, window):
        """Alt+Space opens the system menu, Up goes round to its last item, Enter chooses it."""
        self.xdotool("windowactivate", "--sync", window)
        shown = len(self.program_windows())
        self.xdotool("key", "alt+space")
        poll(lambda: True if len(self.program_windows()) > shown else None,
             "the system menu to open")
        self.xdotool("key", "Up", "Return")
        poll(lambda: True if len(self.program_windows()) == shown else None,
             "the system menu to close")

    def test_system_menu_item_toggles_the_window_managers_above_state(self):
        window = poll(lambda: self.xdotool("search", "--onlyvisible", "--name", TITLE).split()
                      or None, "the program's window")[0]
        self.assertFalse(self.above(window), "kept above at start")
        for wanted in (True, False):
            self.choose_the_system_menus_last_item(window)
            poll(lambda: True if self.above(window) == wanted else None,
                 f"_NET_WM_STATE_ABOVE to be {'set' if wanted else 'cleared'}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
