"""End-to-end: the window on a bare X server: place, controls, locale, arguments, no display."""

import os
import re
import subprocess
import sys

import harness
from harness import CLIENT_HEIGHT, CLIENT_WIDTH, PANEL, START_BUTTON, STOP_BUTTON

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fakes",
                                "linux"))
import decimal_point_locale  # noqa: E402

# The separator a start shows, by the locale the program starts in: the variables in their order,
# the C library's data where the locale is installed, Qt's where it is not, and a separator that
# no one could read giving way to a full stop. Private locale folders (LOCPATH) hold the C
# library's locales where a case needs them: "installed" has the Arabic-script ones, "missing"
# not; "made" has locales that are C but for a decimal point that localedef would not write.
SEPARATORS = [
    # locale folder (None: the machine's), the environment, shown
    (None, {"LC_NUMERIC": "de_DE.UTF-8"}, "0,000 "),
    (None, {"LANG": "de_DE.UTF-8"}, "0,000 "),
    (None, {"LANG": "de_DE.UTF-8", "LC_NUMERIC": "en_US.UTF-8"}, "0.000 "),
    (None, {"LC_ALL": "de_DE.UTF-8", "LC_NUMERIC": "en_US.UTF-8"}, "0,000 "),
    (None, {"LC_ALL": "C.UTF-8", "LC_NUMERIC": "de_DE.UTF-8"}, "0.000 "),
    (None, {"LC_ALL": "", "LC_NUMERIC": "fr_FR.UTF-8"}, "0,000 "),
    # The C library says ".", where Qt's data would pair U+066B with Arabic digits.
    ("installed", {"LC_NUMERIC": "ar_EG.UTF-8"}, "0.000 "),
    ("installed", {"LC_NUMERIC": "ps_AF.UTF-8"}, "0\u066b000 "),
    ("missing", {"LC_NUMERIC": "ar_EG.UTF-8"}, "0\u066b000 "),  # Qt's data for the name
    ("made", {"LC_NUMERIC": "long.UTF-8"}, "0.000 "),
    ("made", {"LC_NUMERIC": "control.UTF-8"}, "0.000 "),
    ("made", {"LC_NUMERIC": "kept.UTF-8"}, "0\u066b000 "),  # a real one, of two bytes
]
# The made locales' decimal points.
MADE_POINTS = {"long": "," * 5000, "control": "\a", "kept": "\u066b"}


def locale_folders(parent):
    """The private locale folders of the cases, by name; each has C.UTF-8, the locale the tests
    run the program in."""
    made = os.path.join(parent, "made")
    for name, point in MADE_POINTS.items():
        decimal_point_locale.add_decimal_point_locale(made, name + ".utf8", point)
    return {"installed": decimal_point_locale.compile_locales(
                os.path.join(parent, "installed"), "C", "ar_EG", "ps_AF"),
            "missing": decimal_point_locale.compile_locales(os.path.join(parent, "missing"), "C"),
            "made": made}


class Window(harness.SessionTest):
    def assertCentred(self, program):
        # Without a window manager there is no frame: the outer size is the client size.
        left, top, width, height = program.client_geometry()
        self.assertEqual((width, height), (CLIENT_WIDTH, CLIENT_HEIGHT))
        self.assertEqual((left, top), harness.centred(width, height))

    def assertControlsInPlace(self, program):
        pyatspi = harness.atspi()
        left, top, _, _ = program.client_geometry()
        for node, place in ((program.start_button(), START_BUTTON),
                            (program.stop_button(), STOP_BUTTON), (program.panel(), PANEL)):
            with self.subTest(node.name):
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                self.assertEqual((box.x - left, box.y - top, box.width, box.height), place)

    def test_window_is_centred_with_its_controls_in_place(self):
        program = self.launch().ready()
        self.assertCentred(program)
        self.assertControlsInPlace(program)
        self.assertEqual(program.display(), "Panel1")
        panel = program.panel()
        self.assertFalse(panel.getState().contains(harness.atspi().STATE_FOCUSABLE),
                         "the display takes focus")

    def test_frame_has_a_close_box_and_no_minimise_or_maximise_box(self):
        program = self.launch().ready()
        asked = program.frame_asks_for()
        self.assertIsNotNone(asked, "no Motif hints: the window manager adds every box")
        functions, shown = asked
        self.assertEqual(functions, {"resize", "move", "close"})
        self.assertLessEqual({"border", "resize handles", "title", "menu"}, shown)
        self.assertFalse(shown & {"minimize", "maximize"}, shown)

    def test_window_class_pairs_it_with_its_desktop_entry(self):
        # Desktops find the menu entry of a window, and with it the icon, by the window's class.
        entry = harness.desktop_entry(os.environ["STOPWATCH_DESKTOP_ENTRY"])
        program = self.launch().ready()
        _, window_class = re.findall(r'"([^"]*)"', program.property("WM_CLASS"))
        self.assertEqual(window_class, entry.get("StartupWMClass"))
        self.assertEqual(entry.get("Exec", "").split()[0], os.path.basename(harness.program_path))

    def test_command_line_arguments_are_ignored(self):
        # Each of these would change the window if it reached Qt.
        program = self.launch(["-platform", "offscreen", "-geometry", "500x400+0+0", "-reverse",
                               "-style", "windows", "--no-such-option", "file.txt"]).ready()
        self.assertCentred(program)
        self.assertControlsInPlace(program)
        self.assertEqual(program.display(), "Panel1")

    def test_decimal_separator_follows_the_locale(self):
        folders = locale_folders(self.session.tmp)
        for folder, env, shown in SEPARATORS:
            with self.subTest(folder=folder, env=env):
                if folder:
                    env = dict(env, LOCPATH=folders[folder])
                program = self.launch(env=env).ready()
                program.click(START_BUTTON)
                program.wait_display(shown)
                # Fontconfig, which reads its numbers in the same locale, may warn; the
                # program says nothing.
                self.assertNotIn(harness.message_prefix(), program.stderr())

    def test_title_is_the_same_whatever_the_locale(self):
        # Window managers read one title or the other; a locale the machine lacks must not
        # garble either.
        for env in ({}, {"LANG": "ja_JP.UTF-8"}, {"LC_NUMERIC": "de_DE.UTF-8"}):
            with self.subTest(env=env):
                program = self.launch(env=env).ready()
                for title in ("_NET_WM_NAME", "WM_NAME"):
                    self.assertEqual(program.text_property(title), harness.TITLE, title)

    def test_a_stop_shows_the_locales_separator(self):
        program = self.launch(env={"LC_NUMERIC": "de_DE.UTF-8"}).ready()
        self.assertGreater(program.start_and_stop(separator=","), 0)

    def test_without_a_display_it_says_so_and_exits_1(self):
        env = dict(self.session.env)
        del env["DISPLAY"]
        for display in (None, ":65000", "no-such-host.invalid:0"):
            with self.subTest(display=display):
                if display is not None:
                    env["DISPLAY"] = display
                done = subprocess.run([harness.program_path], env=env, capture_output=True,
                                      text=True, timeout=harness.TIMEOUT)
                # A negative code would be a signal: an abort, perhaps with a core dump.
                self.assertEqual(done.returncode, 1, done)
                message = done.stderr.strip()
                self.assertRegex(message, r"\A[^\n]+\.\Z", "not one line ending a sentence")
                self.assertNotIn(". ", message, "more than one sentence")
                self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    harness.main()
