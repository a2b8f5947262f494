"""End-to-end: the program under KWin at scale 2, where KWin stretches what XWayland draws."""

from gi.repository import GLib

import harness
from harness import CLIENT_HEIGHT, CLIENT_WIDTH
import kwin

# The share of the native rendering's sharpness a crisp window keeps; KWin's stretched XWayland
# window keeps about a third.
CRISP = 0.9


class KWinAtScaleTwo(kwin.KWinTest):
    scale = 2

    def window_image(self, env=None):
        """The program's window at full density, once it is up, and the program."""
        program = self.launch(env=env)
        program.wait_display("Panel1", "the program on the accessibility bus")

        # A capture counts once the next two are the same: one taken while the window is still
        # being drawn (XWayland's first frames) would measure the edges of a half-drawn window.
        last = []

        def shown():
            try:
                image = self.session.active_window_image()
            except GLib.Error:  # no window is active for a moment
                return None
            if image[0] != CLIENT_WIDTH * 2:
                last.clear()
                return None
            if last and last[-1] != image:
                last.clear()
            last.append(image)
            return image if len(last) == 3 else None

        return harness.poll(shown, "the window to be the active one and drawn",
                            interval=0.1), program

    def x_windows(self, program):
        return harness.run("xdotool", "search", "--pid", str(program.process.pid),
                           check=False).split()

    def test_runs_natively_on_wayland_and_draws_as_crisply(self):
        native, program = self.window_image(env={"QT_QPA_PLATFORM": "wayland"})
        harness.stop(program.process)
        chosen, program = self.window_image()
        # Its own choice: no window of it on XWayland, the form at twice its size.
        self.assertEqual(self.x_windows(program), [])
        self.assertEqual(chosen[:2], (CLIENT_WIDTH * 2, CLIENT_HEIGHT * 2))
        harness.stop(program.process)
        stretched, program = self.window_image(env={"QT_QPA_PLATFORM": "xcb"})
        figures = {name: kwin.sharpness(*image) for name, image in
                   (("native", native), ("chosen", chosen), ("XWayland", stretched))}
        print("\nedge sharpness: " + ", ".join(f"{k} {v:.1f}" for k, v in figures.items()))
        self.assertGreaterEqual(figures["chosen"], CRISP * figures["native"], figures)
        # The measure tells them apart: XWayland's window, stretched, is blurred.
        self.assertLess(figures["XWayland"], CRISP * figures["native"], figures)

    def test_platform_the_user_names_still_wins(self):
        _, program = self.window_image(env={"QT_QPA_PLATFORM": "xcb"})
        self.assertNotEqual(self.x_windows(program), [])


if __name__ == "__main__":
    harness.main()
