"""End-to-end: the program under KWin with KDE's own desktop portal, as the desktop switches
between Breeze Dark and Breeze Light while the program runs."""

from gi.repository import GLib

import harness
import kde
from kde import BREEZE_WINDOW
import kwin


class KdeDesktop(kwin.KWinTest):
    def window_colour(self):
        """The colour of the active window's face, inside its top-left corner."""
        try:
            _, _, stride, pixels = self.session.active_window_image()
        except GLib.Error:  # no window is active for a moment
            return None
        at = 4 * stride + 4 * 4
        blue, green, red = pixels[at:at + 3]
        return red, green, blue

    def wait_colour(self, scheme):
        harness.poll_until(lambda: self.window_colour() == BREEZE_WINDOW[scheme],
                           f"the window to take Breeze {scheme.title()}'s colours", interval=0.1)

    def test_each_switch_of_the_colour_scheme_is_followed_both_ways(self):
        portal = kde.KdePortal(self, "dark")
        self.assertEqual(portal.color_scheme(), 1)  # KDE's portal: prefer dark
        program = self.launch(env=kde.PLASMA)
        program.wait_display("Panel1", "the program on the accessibility bus")
        self.wait_colour("dark")
        for scheme, preference in (("light", 2), ("dark", 1)):
            with self.subTest(scheme):
                portal.switch(scheme)
                harness.poll_until(lambda: portal.color_scheme() == preference,
                                   f"KDE's portal to prefer {scheme}")
                self.wait_colour(scheme)
        self.assertEqual(program.stderr(), "")


if __name__ == "__main__":
    harness.main()
