"""Shared harness of the end-to-end tests: a private X server and accessibility bus, the program."""

import contextlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
import processes  # noqa: E402
import tones  # noqa: E402
from processes import TIMEOUT, enter_private_bus, poll, poll_until, stop  # noqa: E402,F401


def _read_layout():
    """The main form's layout as the build reads it from the form definition: its client size
    and its controls' places (left, top, width, height), by name."""
    path = os.environ.get("STOPWATCH_FORM_LAYOUT")
    if not path:
        sys.exit("STOPWATCH_FORM_LAYOUT is not set: it names the layout file the build makes, "
                 "form_layout/FormLayout.json")
    with open(path, encoding="utf-8") as layout:
        return json.load(layout)


_LAYOUT = _read_layout()

TITLE = "簡易ストップウォッチ"
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768
CLIENT_WIDTH, CLIENT_HEIGHT = _LAYOUT["ClientWidth"], _LAYOUT["ClientHeight"]
# The controls' places in the client area, as the form lays them out: left, top, width, height.
START_BUTTON = tuple(_LAYOUT["Controls"]["Button1"])
STOP_BUTTON = tuple(_LAYOUT["Controls"]["Button2"])
PANEL = tuple(_LAYOUT["Controls"]["Panel1"])
TONE_SECONDS = 0.8

# Seconds from launch to the window where a bus or the portal does not answer. A program that waits
# for them shows no window for D-Bus's 25 s timeout, tens of seconds, or for good; one that checks
# them first (250 ms at most) or waits for the portal briefly (40 ms) shows it in about 0.3 s on
# an idle machine and in up to 5 s on a loaded two-core one. 10 s is room for that, and still
# fails the waits.
SHOWN_WITHIN = 10.0

# The program under test; set from the command line by main() or by a script's own start.
program_path = None


def run(*command, env=None, check=True):
    """Runs a tool to the end and gives its standard output."""
    return subprocess.run(
        command, env=env, check=check, capture_output=True, text=True, timeout=TIMEOUT
    ).stdout


def screen_pixels(width, height, left=0, top=0):
    """The RGB bytes of a part of the screen, straight from the X server, whatever the programs
    on it are doing."""
    return subprocess.run(
        ["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}", "-depth", "8",
         "rgb:-"], capture_output=True, check=True, timeout=TIMEOUT,
    ).stdout


def alsa_config(path, device):
    """Writes an ALSA configuration that keeps the system's and makes `device` the default."""
    with open(path, "w", encoding="utf-8") as config:
        config.write(f"</usr/share/alsa/alsa.conf>\npcm.!default {{\n{device}\n}}\n")
    return path


def file_device(wav_path):
    """An ALSA default device that plays into a WAV file, paced by no sound card."""
    return f'type file\nslave.pcm "null"\nfile "{wav_path}"\nformat "wav"'


# The Motif hints' bits (functions and decorations) a window manager reads for the frame's boxes.
_MWM_HINTS_FUNCTIONS, _MWM_HINTS_DECORATIONS = 1, 2
_MWM_ALL = 1
_MWM_FUNCTIONS = {"resize": 2, "move": 4, "minimize": 8, "maximize": 16, "close": 32}
_MWM_DECORATIONS = {"border": 2, "resize handles": 4, "title": 8, "menu": 16, "minimize": 32,
                    "maximize": 64}


def _motif_names(flags, present, bits, names):
    """The functions or decorations a window asks for; all of them when it does not say."""
    if not flags & present:
        return set(names)
    chosen = {name for name, bit in names.items() if bits & bit}
    return set(names) - chosen if bits & _MWM_ALL else chosen


# An ALSA default device that cannot be opened: a machine without sound.
MISSING_DEVICE = 'type hw\ncard "NoSuchSoundCard"'

# For Session.launch: the program starts with its standard error closed.
CLOSED = object()


class Session:
    """An X server of 1024x768 (optionally with openbox) and an accessibility bus."""

    def __init__(self, window_manager=False):
        self._cleanup = contextlib.ExitStack()
        try:
            self.tmp = self._cleanup.enter_context(tempfile.TemporaryDirectory(prefix="stopwatch-"))
            log = os.path.join(self.tmp, "session.log")
            self._log = self._cleanup.enter_context(open(log, "w", encoding="utf-8"))
            self.env = self._clean_environment()
            self._start_display()
            self._start_accessibility_bus()
            if window_manager:
                self._start_window_manager()
        except BaseException:
            self.close()
            raise

    def close(self):
        self._cleanup.close()

    def _start_display(self):
        """Starts what the program shows its window on, and names it in self.env for it and in
        os.environ for the tools that look at the screen."""
        self.env["DISPLAY"] = self._start_x_server()
        os.environ["DISPLAY"] = self.env["DISPLAY"]

    def _clean_environment(self):
        # Nothing of the caller's desktop, locale or Qt settings may reach the program.
        env = {
            k: v
            for k, v in os.environ.items()
            if not k.startswith(("LC_", "QT_", "XDG_", "WAYLAND_", "AT_SPI"))
            and k not in ("LANG", "LANGUAGE", "DISPLAY", "ALSA_CONFIG_PATH")
        }
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(self.tmp, "config")
        os.mkdir(config)
        env.update(LANG="C.UTF-8", XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config)
        return env

    def log(self):
        """What the session's helpers have written so far."""
        with open(self._log.name, encoding="utf-8", errors="replace") as log:
            return log.read()

    def spawn(self, command, env=None, group=False, log=None, **options):
        """Starts a helper of the tests (a server, a screen reader) that is ended with the
        session, in the session's environment unless env gives another; its output goes to the
        session's log, or to the file `log` gives."""
        return processes.spawn(command, env or self.env, log or self._log, self._cleanup, group,
                               **options)

    def _start_x_server(self):
        read_end, write_end = os.pipe()
        try:
            self.x_server = self.spawn(
                # -noreset: the server would reset each time its last client left, and a
                # client connecting meanwhile (openbox, after the probes of the bus start)
                # would find no display.
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,),
            )
            os.close(write_end)
            return ":" + processes.read_line(read_end, TIMEOUT, "display from the X server")
        finally:
            os.close(read_end)
            with contextlib.suppress(OSError):
                os.close(write_end)

    def kill_x_server(self):
        """Ends the X server at once, as a crash or a lost remote connection would."""
        self.x_server.kill()
        self.x_server.wait(TIMEOUT)

    def _start_accessibility_bus(self):
        # In a group of its own, so that its bus daemon and registry end with it.
        self.accessibility_launcher = self.spawn(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], group=True)

        def registered():
            # Asking the bus whether the name has an owner does not start a second launcher.
            reply = run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                        "string:org.a11y.Bus", env=self.env)
            return True if "boolean true" in reply else None

        poll(registered, "the accessibility bus")

    def _start_window_manager(self):
        self.spawn(["openbox", "--sm-disable"])

        def managing():
            reply = run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", env=self.env)
            return True if "window id" in reply else None

        poll(managing, "openbox to manage the screen")
        # The X server's keyboard takes on the map of the device a key comes from, so the first
        # key xdotool sends switches it and clients rebind their keys: while openbox grabs its
        # bindings again, a first Alt+F4 can reach the window instead of openbox. One key now
        # makes that switch before any test presses a binding.
        run("xdotool", "key", "shift", env=self.env)

    def launch(self, args=(), env=None, alsa_device=None, stderr=None):
        """Starts the program; it is ended when the session or the test ends. `env` changes
        the session's environment for it (None unsets a variable). Its standard error goes to
        its log unless `stderr` gives a descriptor for it, or CLOSED."""
        return Program(self, args, env or {}, alsa_device, stderr)


class Program:
    """One run of the program, reached as a user and a screen reader reach it."""

    _runs = 0

    def __init__(self, session, args, env_changes, alsa_device, stderr):
        Program._runs += 1
        self._session = session
        name = os.path.join(session.tmp, f"run{Program._runs}")
        self.tone_file = name + "-tone.wav"
        self._stderr_path = name + "-stderr.txt"
        env = dict(session.env)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["ALSA_CONFIG_PATH"] = alsa_config(name + "-alsa.conf",
                                              alsa_device or file_device(self.tone_file))
        env.update(env_changes)
        env = {name: value for name, value in env.items() if value is not None}  # None unsets
        options = {}
        if stderr is CLOSED:
            stderr, options["preexec_fn"] = subprocess.DEVNULL, lambda: os.close(2)
        with open(self._stderr_path, "w") as log:
            self.process = subprocess.Popen([program_path, *args], env=env,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=log if stderr is None else stderr, **options)
        session._cleanup.callback(stop, self.process)
        self._window = None
        self._accessible = None

    def stderr(self):
        with open(self._stderr_path, encoding="utf-8", errors="replace") as stderr:
            return stderr.read()

    def wait_exit(self, timeout=TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not exit within {timeout:.0f} s") from None

    def _alive(self):
        code = self.process.poll()
        if code is not None:
            raise AssertionError(f"the program ended with {code}: {self.stderr()!r}")

    # --- the window, as the X server sees it ---

    def window(self):
        """The program's viewable top-level window, waited for."""
        if self._window is None:

            def find():
                self._alive()
                found = run("xdotool", "search", "--onlyvisible", "--pid",
                            str(self.process.pid), check=False).split()
                return found[0] if found else None

            self._window = poll(find, "the window to be shown")
        return self._window

    def viewable(self):
        """Whether the program has a top-level window on the screen now."""
        return bool(run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                        check=False).split())

    def client_geometry(self):
        """Left, top, width, height of the client area on the screen."""
        info = run("xwininfo", "-id", self.window())
        labels = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        return tuple(int(re.search(rf"{label}:\s+(-?\d+)", info).group(1)) for label in labels)

    def property(self, name):
        """The window's X property as xprop prints it (text decoded), or None when unset."""
        reply = run("xprop", "-id", self.window(), name, env=self._session.env)
        return None if "not found" in reply or "no such atom" in reply else reply

    def text_property(self, name):
        """A text property of the window, such as its title, or None when unset."""
        reply = self.property(name)
        return None if reply is None else re.search(r'= "(.*)"$', reply.strip()).group(1)

    def frame_extents(self):
        """Left, right, top and bottom widths of the frame the window manager says it put around
        the window (_NET_FRAME_EXTENTS), or None where it says nothing."""
        reply = self.property("_NET_FRAME_EXTENTS")
        return tuple(map(int, re.findall(r"\d+", reply.split("=")[1]))) if reply else None

    def outer_geometry(self, extents=None):
        """Left, top, width, height of the window with its frame on the screen: the client area
        and the frame's extents (those given, else the window manager's, else none)."""
        left, right, top, bottom = extents or self.frame_extents() or (0, 0, 0, 0)
        x, y, width, height = self.client_geometry()
        return x - left, y - top, width + left + right, height + top + bottom

    def frame_asks_for(self):
        """The functions and the decorations the window's Motif hints ask the window manager for,
        as two sets of names, or None where it gives no hints (and so gets every box)."""
        hints = self.property("_MOTIF_WM_HINTS")
        if hints is None:
            return None
        flags, functions, decorations = (int(x, 16) for x in hints.split("=")[1].split(",")[:3])
        return (_motif_names(flags, _MWM_HINTS_FUNCTIONS, functions, _MWM_FUNCTIONS),
                _motif_names(flags, _MWM_HINTS_DECORATIONS, decorations, _MWM_DECORATIONS))

    def _screen_point(self, control):
        left, top, _, _ = self.client_geometry()
        x, y, width, height = control
        return str(left + x + width // 2), str(top + y + height // 2)

    def click(self, *controls):
        """Clicks the controls' centres in order, in one go, with nothing in between."""
        # The server takes the moves and clicks in order; waiting for each move (--sync) would
        # hang when the pointer is already there.
        command = ["xdotool"]
        for control in controls:
            command += ["mousemove", *self._screen_point(control), "click", "1"]
        run(*command)

    def key(self, *keys):
        run("xdotool", "key", *keys)

    def panel_image(self):
        """The display's pixels, straight from the X server, whatever the program is doing."""
        left, top, _, _ = self.client_geometry()
        x, y, width, height = PANEL
        return screen_pixels(width, height, left + x, top + y)

    def window_colour(self):
        """The colour of the window's face, just inside the client area's top-left corner."""
        left, top, _, _ = self.client_geometry()
        return tuple(screen_pixels(1, 1, left + 4, top + 4))

    def display_ink(self):
        """The display's face colour, and the colour inside its face that stands out from it
        most: the value's darkest (or lightest) pixel."""
        _, _, width, height = PANEL
        image = self.panel_image()
        # Inside the edge and the bevel (three pixels on each side), where the value is drawn.
        pixels = [tuple(image[(y * width + x) * 3:(y * width + x) * 3 + 3])
                  for y in range(3, height - 3) for x in range(3, width - 3)]
        face = pixels[0]  # the top-left corner of the face, left of the right-aligned value
        return face, max(pixels, key=lambda pixel: contrast(pixel, face))

    def start_and_stop(self, separator=".", pause=0.0):
        """A start and a stop clicked, the start's zero seen on the display (and pause seconds
        timed after it); gives the seconds the stop's value shows."""
        zero = f"0{separator}000 "
        self.click(START_BUTTON)
        self.wait_display(zero)
        time.sleep(pause)
        self.click(STOP_BUTTON)
        return seconds(self.wait_display(lambda text: text != zero, "a measured value"),
                       separator)

    # --- the controls, as a screen reader sees them ---

    def accessible(self):
        """The program's application object on the accessibility bus, waited for."""
        if self._accessible is None:
            pyatspi = atspi()

            def find():
                self._alive()
                for app in pyatspi.Registry.getDesktop(0):
                    if (app is not None and app.get_process_id() == self.process.pid
                            and app.childCount > 0):
                        return app
                return None

            try:
                self._accessible = poll(find, "the program on the accessibility bus",
                                        interval=0.1)
            except AssertionError as timeout:
                # Where the program found the buses silent, it says so: the likeliest reason.
                raise AssertionError(f"{timeout}; the program said {self.stderr()!r}") from None
        return self._accessible

    def control(self, role, name=None):
        """The one control of the role (and name, if given) in the window."""
        pyatspi = atspi()
        found = pyatspi.findAllDescendants(
            self.accessible(),
            lambda node: node.getRole() == role and (name is None or node.name == name),
        )
        if len(found) != 1:
            raise AssertionError(f"expected one {role} {name or ''}, found {len(found)}")
        return found[0]

    def start_button(self):
        return self.control(atspi().ROLE_PUSH_BUTTON, "スタート")

    def stop_button(self):
        return self.control(atspi().ROLE_PUSH_BUTTON, "ストップ")

    def panel(self):
        return self.control(atspi().ROLE_STATUS_BAR)

    def display(self):
        """The display's text, asked of the program itself (it answers once it is free)."""
        panel = self.panel()
        panel.clearCache()
        return panel.name

    def wait_display(self, wanted, what=None):
        """Waits until the display's text is `wanted`, or passes `wanted` if that is a test."""
        test = wanted if callable(wanted) else lambda text: text == wanted

        def probe():
            self._alive()
            text = self.display()
            return text if test(text) else None

        return poll(probe, what or f"the display to read {wanted!r}")

    def focused(self, node):
        node.clearCache()
        return node.getState().contains(atspi().STATE_FOCUSED)

    def wait_focus(self, node, what):
        poll_until(lambda: self.focused(node), what)

    def ready(self):
        """Waits until the window is on the screen and its controls are on the bus."""
        self.window()
        self.wait_display(lambda text: text != "", "the display on the accessibility bus")
        return self


_atspi_module = None


def atspi():
    # Imported only once the session's buses are up: it binds to them when first used.
    global _atspi_module
    if _atspi_module is None:
        import warnings

        # GObject introspection and pyatspi still use interfaces Python and libatspi now warn
        # about; the warnings say nothing about the program.
        warnings.filterwarnings("ignore", category=ImportWarning)
        warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
        import pyatspi
        from gi.repository import Atspi

        # A call to a program held by its tone must wait for it, not fail after 0.8 s.
        Atspi.set_timeout(int(TIMEOUT * 1000), int(TIMEOUT * 1000))
        _atspi_module = pyatspi
    return _atspi_module


def centred(outer_width, outer_height, screen_width=SCREEN_WIDTH, screen_height=SCREEN_HEIGHT):
    """Where a window of that outer size is centred on the screen: half the room left on each
    axis, the fraction dropped, as the program centres its window."""
    return (screen_width - outer_width) // 2, (screen_height - outer_height) // 2


def seconds(text, separator="."):
    """The seconds a display text shows: digits, the separator, three decimals and a blank."""
    if not re.fullmatch(r"\d+" + re.escape(separator) + r"\d{3} ", text):
        raise AssertionError(f"{text!r} is not a value with three decimals and a trailing blank")
    return float(text.replace(separator, ".", 1))


# Qt following GTK's dark Adwaita, as many desktops set it up. GTK's own accessibility bridge
# is kept off: it would put a second, empty application of the program's on the bus.
DARK_THEME = {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark", "NO_AT_BRIDGE": "1"}
READABLE = 4.5  # the contrast normal-sized text needs (WCAG, level AA)


def luminance(pixel):
    """The relative luminance of an sRGB pixel of three bytes."""
    def linear(channel):
        value = channel / 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4

    red, green, blue = (linear(channel) for channel in pixel)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def tone_measurements(path):
    """Seconds from the first sound to the last, frequency in hertz and peak amplitude of a
    recorded tone."""
    tone = tones.measure(path)
    return tone.seconds, tone.hz, tone.peak


def desktop_entry(path):
    """The keys of a desktop file's [Desktop Entry] group."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def program_name():
    """The name the program goes by, which its desktop entry pairs with the window's class."""
    return desktop_entry(os.environ["STOPWATCH_DESKTOP_ENTRY"])["StartupWMClass"]


def message_prefix():
    """What each line the program writes on standard error begins with: its name and a colon."""
    return program_name() + ": "


class SessionTest(unittest.TestCase):
    """Test cases that share one session; each test starts its own program."""

    window_manager = False

    @classmethod
    def setUpClass(cls):
        cls.session = Session(cls.window_manager)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def launch(self, args=(), env=None, alsa_device=None, stderr=None):
        program = self.session.launch(args, env, alsa_device, stderr)
        self.addCleanup(stop, program.process)
        return program

    def launch_timed(self, env):
        """Starts the program and gives it with the seconds from launch to its window."""
        started = time.monotonic()
        program = self.launch(env=env)
        program.window()
        return program, time.monotonic() - started

    def launch_shown_soon(self, env, what):
        """Starts the program, prints how soon its window was shown, and expects it within
        SHOWN_WITHIN seconds of the launch."""
        program, shown = self.launch_timed(env)
        print(f"\n{what}: shown {shown:.2f} s after launch", flush=True)
        self.assertLess(shown, SHOWN_WITHIN)
        return program

    def close_and_expect_0(self, program):
        """Closes the window with Alt+F4, as its user would, and expects exit code 0."""
        window = program.window()
        poll_until(lambda: run("xdotool", "getactivewindow", check=False).strip() == window,
                   "the window to be active")
        program.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0, program.stderr())

    def assertDisplayReadable(self, program):
        face, ink = program.display_ink()
        self.assertGreaterEqual(contrast(ink, face), READABLE,
                                f"the value's most distinct pixel {ink} on {face}")

    def click_and_see(self, program):
        """A start and a stop as the screen shows them: the display's pixels change at the
        start, and the stop sounds the tone."""
        before = program.panel_image()
        program.click(START_BUTTON)
        poll_until(lambda: program.panel_image() != before,
                   "the display to change at the start")
        program.click(STOP_BUTTON)
        poll_until(lambda: os.path.exists(program.tone_file), "the stop's tone")


def main():
    """Runs the calling script's tests on the program named first on the command line."""
    global program_path
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-simple-stopwatch [unittest options]")
    for tool in ("Xvfb", "xdotool", "xwininfo", "xprop", "import", "openbox"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing; the end-to-end tests need it")
    enter_private_bus()
    program_path = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
