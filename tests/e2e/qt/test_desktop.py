"""End-to-end: the desktop's dark or light preference from its portal, and the desktop entry named
on the X11 window."""

import os
import subprocess
import time

import harness
from harness import PANEL
import kde
from kde import BREEZE_WINDOW
import portal
from test_dark_theme import READABLE, contrast, luminance

LIGHT_WINDOW = (0xEF, 0xEF, 0xEF)  # Qt's default light look
# Seconds from launch to the window under a stuck portal: well inside the 25 s that waiting as
# long as D-Bus lets a call wait would take, and well outside the 2 s a loaded two-core machine
# takes to start the program.
SHOWN_WITHIN = 10.0


class Desktop(harness.SessionTest):
    """One session for all: the accessibility bus is bound once per process."""

    def window_colour(self, program):
        left, top, _, _ = program.client_geometry()
        pixel = subprocess.run(
            ["import", "-window", "root", "-crop", f"1x1+{left + 4}+{top + 4}", "-depth", "8",
             "rgb:-"], capture_output=True, check=True, timeout=harness.TIMEOUT).stdout
        return tuple(pixel)

    def wait_colour(self, program, dark):
        """Waits until the window's background is dark (or light), and gives it."""
        def probe():
            colour = self.window_colour(program)
            return colour if (luminance(colour) < 0.1) == dark else None

        return harness.poll(probe, f"the window to turn {'dark' if dark else 'light'}")

    def assert_display_readable(self, program):
        _, _, width, height = PANEL
        image = program.panel_image()
        pixels = [image[(y * width + x) * 3:(y * width + x) * 3 + 3]
                  for y in range(3, height - 3) for x in range(3, width - 3)]
        face = pixels[0]
        ink = max(pixels, key=lambda pixel: contrast(pixel, face))
        self.assertGreaterEqual(contrast(ink, face), READABLE,
                                f"darkest text pixel {tuple(ink)} on {tuple(face)}")

    def test_window_takes_the_preference_it_starts_with(self):
        for scheme, dark in ((portal.PREFER_DARK, True), (portal.NO_PREFERENCE, False),
                             (portal.PREFER_LIGHT, False)):
            with self.subTest(scheme=scheme):
                # Answering the start's question only: the window must take that answer, not a
                # later one.
                stand_in = portal.Portal(self, scheme, once=True)
                try:
                    program = self.launch().ready()
                    colour = self.window_colour(program)
                    self.assertEqual(luminance(colour) < 0.1, dark, colour)
                    self.assert_display_readable(program)
                    self.assertEqual(program.stderr(), "")
                finally:
                    stand_in.stop()

    def test_window_follows_a_change_while_it_runs(self):
        stand_in = portal.Portal(self, portal.NO_PREFERENCE)
        program = self.launch().ready()
        self.assertEqual(self.window_colour(program), LIGHT_WINDOW)
        stand_in.set(portal.PREFER_DARK)
        self.wait_colour(program, dark=True)
        self.assert_display_readable(program)
        # Still working in the new colours.
        program.start_button().queryAction().doAction(0)
        program.wait_display("0.000 ")
        stand_in.set(portal.NO_PREFERENCE)
        self.assertEqual(self.wait_colour(program, dark=False), LIGHT_WINDOW)

    def test_a_dark_desktop_palette_follows_each_change_both_ways(self):
        # Each step: KDE's scheme now, the portal's new preference, the window's colour then.
        steps = [
            ("dark", portal.PREFER_DARK, BREEZE_WINDOW["dark"]),  # at start
            ("light", portal.PREFER_LIGHT, BREEZE_WINDOW["light"]),  # read afresh
            ("dark", portal.NO_PREFERENCE, BREEZE_WINDOW["dark"]),  # the desktop's own, anew
            ("dark", portal.PREFER_LIGHT, LIGHT_WINDOW),  # light where the desktop is dark
            ("dark", portal.PREFER_DARK, BREEZE_WINDOW["dark"]),
        ]
        config = self.session.env["XDG_CONFIG_HOME"]
        self.addCleanup(os.remove, os.path.join(config, "kdeglobals"))
        stand_in = None
        for scheme, preference, colour in steps:
            with self.subTest(scheme=scheme, preference=preference):
                kde.write_kdeglobals(config, scheme)
                if stand_in is None:
                    stand_in = portal.Portal(self, preference)
                    program = self.launch(env=kde.PLASMA).ready()
                else:
                    stand_in.set(preference)
                harness.poll(lambda: True if self.window_colour(program) == colour else None,
                             f"the window to turn {colour}")
                self.assert_display_readable(program)
        self.assertEqual(program.stderr(), "")

    def test_without_a_portal_the_window_is_as_before_and_nothing_is_said(self):
        program = self.launch().ready()
        self.assertEqual(self.window_colour(program), LIGHT_WINDOW)
        program.start_button().queryAction().doAction(0)
        program.wait_display("0.000 ")
        self.assertEqual(program.stderr(), "")

    def test_a_stuck_portal_holds_the_window_only_briefly_and_a_late_one_is_followed(self):
        silent = portal.Portal(self, portal.PREFER_DARK, silent=True)
        started = time.monotonic()
        program = self.launch()
        program.window()
        shown = time.monotonic() - started
        print(f"\nshown {shown:.2f} s after launch, under a stuck portal", flush=True)
        # The window waits 40 ms for the portal at most; the rest is room for a loaded machine.
        self.assertLess(shown, SHOWN_WITHIN)
        program.ready()
        self.assertEqual(self.window_colour(program), LIGHT_WINDOW)
        # The stuck portal goes, and one that answers takes its place: the program asks it.
        silent.stop()
        portal.Portal(self, portal.PREFER_DARK)
        self.wait_colour(program, dark=True)
        self.assertEqual(program.stderr(), "")

    def test_x11_window_names_its_desktop_entry(self):
        entry = os.path.basename(os.environ["STOPWATCH_DESKTOP_ENTRY"]).removesuffix(".desktop")
        program = self.launch().ready()
        for name in ("_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"):
            with self.subTest(name):
                self.assertIn("UTF8_STRING", program.property(name) or "")
                self.assertEqual(program.text_property(name), entry)


if __name__ == "__main__":
    harness.main()
