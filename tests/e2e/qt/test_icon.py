"""End-to-end: the icon on the window from the moment it maps, all of its sizes, and no plugins."""

import ctypes
import ctypes.util
import os
import select
import subprocess
import time

import harness

# The icon's pictures as the desktop gets them, one PNG file per size.
ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "res", "icons")
SMALL_SIZES = (48, 32, 24, 16)
ALL_SIZES = (256, *SMALL_SIZES)

# Xlib's numbers for what is used here.
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19
XA_CARDINAL = 6
SUCCESS = 0


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    # Xlib's event union is 24 longs; only the map event's fields are read.
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


class Display:
    """A connection of our own to the test's X server, to see a window map as it happens."""

    def __init__(self, name):
        self._x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x.XDefaultRootWindow.restype = ctypes.c_ulong
        self._x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self._x.XInternAtom.restype = ctypes.c_ulong
        self._x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self._x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self._x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._x.XPending.argtypes = [ctypes.c_void_p]
        self._x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self._x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self._x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        self._x.XFree.argtypes = [ctypes.c_void_p]
        self._x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._display = self._x.XOpenDisplay(name.encode())
        if not self._display:
            raise AssertionError(f"cannot open the display {name}")
        self._icon_atom = self._x.XInternAtom(self._display, b"_NET_WM_ICON", 0)

    def close(self):
        self._x.XCloseDisplay(self._display)

    def watch_maps(self):
        root = self._x.XDefaultRootWindow(self._display)
        self._x.XSelectInput(self._display, root, SUBSTRUCTURE_NOTIFY_MASK)
        self._x.XSync(self._display, 0)

    def next_map(self, timeout):
        """The next top-level window mapped (no pop-ups), waited for."""
        deadline = time.monotonic() + timeout
        event = XEvent()
        while True:
            while self._x.XPending(self._display) > 0:
                self._x.XNextEvent(self._display, ctypes.byref(event))
                if event.type == MAP_NOTIFY and not event.xmap.override_redirect:
                    return event.xmap.window
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no window was mapped within {timeout:.0f} s")
            select.select([self._x.XConnectionNumber(self._display)], [], [], left)

    def icon(self, window):
        """The window's _NET_WM_ICON as {size: ARGB pixels}."""
        kind, bits, count, rest = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = self._x.XGetWindowProperty(
            self._display, window, self._icon_atom, 0, 1 << 24, 0, XA_CARDINAL,
            ctypes.byref(kind), ctypes.byref(bits), ctypes.byref(count), ctypes.byref(rest),
            ctypes.byref(data))
        if status != SUCCESS or not data:
            return {}
        try:
            # Xlib hands 32-bit items over as C longs.
            values = list((ctypes.c_ulong * count.value).from_address(data.value))
        finally:
            self._x.XFree(data)
        images, at = {}, 0
        while at + 2 <= len(values):
            width, height = values[at], values[at + 1]
            images[width] = [v & 0xFFFFFFFF for v in values[at + 2:at + 2 + width * height]]
            at += 2 + width * height
        return images


def premultiplied(argb):
    """A pixel's channels weighted by its opacity: fully transparent colours do not count."""
    alpha = argb >> 24
    return (alpha, *(((argb >> shift) & 0xFF) * alpha // 255 for shift in (16, 8, 0)))


def picture(size):
    """The ARGB pixels of the icon's picture of that size, as the installed PNG files draw it."""
    path = os.path.join(ICONS, f"{size}.png")
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                         check=True, timeout=harness.TIMEOUT).stdout
    return [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]
            for i in range(0, len(raw), 4)]


class Icon(harness.SessionTest):
    def setUp(self):
        self.display = Display(self.session.env["DISPLAY"])
        self.addCleanup(self.display.close)

    def launch_and_catch_map(self):
        self.display.watch_maps()
        program = self.launch()
        return program, self.display.next_map(harness.TIMEOUT)

    def test_small_sizes_are_on_the_window_when_it_maps_and_all_sizes_soon_after(self):
        _, window = self.launch_and_catch_map()
        # Asked at once: whatever the program sent before its map request is there now.
        at_map = self.display.icon(window)
        self.assertLessEqual(set(SMALL_SIZES), set(at_map), "the small icons miss the map")

        def complete():
            icon = self.display.icon(window)
            return icon if set(icon) >= set(ALL_SIZES) else None

        icon = harness.poll(complete, "all five icon sizes")
        self.assertEqual(sorted(icon), sorted(ALL_SIZES))
        for size in ALL_SIZES:
            with self.subTest(size=size):
                self.assertEqual(len(icon[size]), size * size)
                shown = [premultiplied(p) for p in icon[size]]
                drawn = [premultiplied(p) for p in picture(size)]
                # Within one step per channel: the window system may keep the pixels
                # premultiplied on the way, which rounds the half-transparent ones.
                worst = max(max(abs(a - b) for a, b in zip(s, d)) for s, d in zip(shown, drawn))
                self.assertLessEqual(worst, 1, f"the {size} px icon is not the picture")

    def test_no_image_format_plugin_is_loaded_for_the_icon(self):
        program, window = self.launch_and_catch_map()
        harness.poll_until(lambda: set(self.display.icon(window)) >= set(ALL_SIZES),
                           "all five icon sizes")
        with open(f"/proc/{program.process.pid}/maps", encoding="utf-8") as maps:
            plugins = {line.split()[-1] for line in maps if "/imageformats/" in line}
        self.assertEqual(plugins, set(), "image format plugins were loaded")


if __name__ == "__main__":
    harness.main()
