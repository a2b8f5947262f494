"""End-to-end: the program in a Wayland session without any X server, under weston."""

import contextlib
import subprocess

import harness
from harness import CLIENT_HEIGHT, CLIENT_WIDTH, seconds
import weston
from weston import CLOSE_BOX_FROM_RIGHT, CLOSE_BOX_FROM_TOP


class WaylandAlone(weston.WestonTest):
    """No X server: the program runs on Wayland itself and works."""

    def test_window_works_and_closes_with_0(self):
        program = self.launch()
        program.wait_display("Panel1", "the program on the accessibility bus")
        # Clicked as a screen reader clicks them.
        program.start_button().queryAction().doAction(0)
        program.wait_display("0.000 ")
        program.stop_button().queryAction().doAction(0)
        # The bus is answered during the tone, but a start clicked meanwhile waits for its end,
        # so the display reads 0.000 again once the tone has been written out whole.
        program.start_button().queryAction().doAction(0)
        self.assertGreater(seconds(program.wait_display(lambda text: text != "0.000 ")), 0)
        program.wait_display("0.000 ", "the start clicked during the tone")
        duration, frequency, _ = harness.tone_measurements(program.tone_file)
        self.assertAlmostEqual(duration, harness.TONE_SECONDS, delta=0.02)
        self.assertAlmostEqual(frequency, 200, delta=2)

        # A pointer click on the close box of the frame Qt draws itself. The frame is looked
        # for again before each click, and only a frame larger than the window counts: on a
        # loaded machine a look may come while Qt is still drawing it.
        frames = []

        def closed():
            frame = self.session.frame_box()
            frames.append(frame)
            if frame is None:
                return None
            left, top, right, bottom = frame
            if right - left <= CLIENT_WIDTH or bottom - top <= CLIENT_HEIGHT:
                return None  # not drawn whole yet: no frame around the window so far
            box = str(right - CLOSE_BOX_FROM_RIGHT), str(top + CLOSE_BOX_FROM_TOP)
            # A click that reaches the window before it has the pointer's focus is lost: again.
            # The pointer comes from elsewhere each time, so weston always sees it move: a move
            # to where the pointer already is tells it nothing.
            harness.run("xdotool", "mousemove", "0", "0", "mousemove", *box, "sleep", "0.1",
                        "click", "1")
            with contextlib.suppress(subprocess.TimeoutExpired):
                return program.process.wait(1)
            return None

        try:
            code = harness.poll(closed, "the program to exit on a click of its close box")
        except AssertionError as timeout:
            raise AssertionError(f"{timeout}; frames seen: {frames[-3:]}") from None
        self.assertEqual(code, 0, program.stderr())


class CompositorGone(weston.WestonTest):
    """No X server, and the compositor ends under the program."""

    def test_losing_the_compositor_ends_with_one_line_and_code_1(self):
        program = self.launch()
        # Seen on weston's screen, not through the accessibility bus, which the tools reach for
        # one session of a script only, here the other class's.
        harness.poll(self.session.frame_box, "the window on weston's screen")
        self.session.kill_weston()
        # A negative code would be a signal: a crash, perhaps with a core dump.
        self.assertEqual(program.wait_exit(), 1, program.stderr())
        self.assertEqual(program.stderr(),
                         harness.message_prefix() + "the connection to the display was lost; "
                         "the program ends.\n")


if __name__ == "__main__":
    harness.main()
