"""End-to-end: the display read on the screen under a dark desktop theme."""

import harness
from harness import DARK_THEME, luminance


class DarkTheme(harness.SessionTest):
    def test_measured_value_is_readable_on_the_white_display(self):
        program = self.launch(env=DARK_THEME).ready()
        self.assertGreater(program.start_and_stop(), 0)

        # The theme took: the window around the display is dark.
        window = program.window_colour()
        self.assertLess(luminance(window), 0.1, f"the window is not dark: {window}")

        face, _ = program.display_ink()
        self.assertEqual(face, (255, 255, 255), "the display is not white")
        self.assertDisplayReadable(program)


if __name__ == "__main__":
    harness.main()
