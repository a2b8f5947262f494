"""End-to-end: the program in a Wayland session without any X server, under weston."""

import contextlib
import subprocess

import harness
from harness import CLIENT_HEIGHT, CLIENT_WIDTH, seconds
from weston import CLOSE_BOX_FROM_RIGHT, CLOSE_BOX_FROM_TOP, WestonSession


class WaylandAlone(harness.SessionTest):
    """No X server: the program runs on Wayland itself and works."""

    @classmethod
    def setUpClass(cls):
        cls.session = WestonSession(xwayland=False)

    def test_window_works_and_closes_with_0(self):
        program = self.launch()
        program.wait_display("Panel1", "the program on the accessibility bus")
        # Clicked as a screen reader clicks them.
        program.start_button().queryAction().doAction(0)
        program.wait_display("0.000 ")
        program.stop_button().queryAction().doAction(0)
        # The program answers the bus again only once the tone has let it go.
        self.assertGreater(seconds(program.wait_display(lambda text: text != "0.000 ")), 0)
        duration, frequency, _ = harness.tone_measurements(program.tone_file)
        self.assertAlmostEqual(duration, harness.TONE_SECONDS, delta=0.02)
        self.assertAlmostEqual(frequency, 200, delta=2)

        # A pointer click on the close box of the frame Qt draws itself.
        left, top, right, bottom = harness.poll(self.session.frame_box,
                                                "the window on weston's screen")
        self.assertGreater(right - left, CLIENT_WIDTH, "no frame around the window")
        self.assertGreater(bottom - top, CLIENT_HEIGHT, "no frame around the window")
        box = str(right - CLOSE_BOX_FROM_RIGHT), str(top + CLOSE_BOX_FROM_TOP)

        def closed():
            # A click that reaches the window before it has the pointer's focus is lost: again.
            harness.run("xdotool", "mousemove", *box, "click", "1")
            with contextlib.suppress(subprocess.TimeoutExpired):
                return program.process.wait(1)
            return None

        self.assertEqual(harness.poll(closed, f"the program to exit on clicks at {box}"), 0,
                         program.stderr())


if __name__ == "__main__":
    harness.main()
