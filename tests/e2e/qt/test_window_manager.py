"""End-to-end: the window under a window manager: frame, placement, keyboard, closing."""

import time

import harness
from harness import SCREEN_HEIGHT, SCREEN_WIDTH, TONE_SECONDS, seconds


class UnderWindowManager(harness.SessionTest):
    window_manager = True

    def frame(self, program):
        """Left, right, top, bottom widths of the frame the window manager put around the
        window."""
        return harness.poll(program.frame_extents, "the window manager's frame")

    def test_window_is_centred_by_its_outer_size(self):
        program = self.launch().ready()
        extents = self.frame(program)
        self.assertGreater(extents[2], 0, "openbox drew no title bar")

        def centred():
            x, y, width, height = program.outer_geometry(extents)
            return (x, y) == harness.centred(width, height)

        try:
            # The program may move the window once it knows the frame's size.
            harness.poll_until(centred, "the window to be centred")
        except AssertionError:
            self.fail(f"outer geometry {program.outer_geometry(extents)} is not centred on "
                      f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}")

    def test_tab_and_space_drive_the_buttons(self):
        program = self.launch().ready()
        start, stop = program.start_button(), program.stop_button()
        program.wait_focus(start, "focus on the start button when the window is activated")
        program.key("space")
        program.wait_display("0.000 ")
        program.key("Tab")
        program.wait_focus(stop, "Tab to move focus to the stop button")
        program.key("space")
        self.assertGreater(seconds(program.wait_display(lambda text: text != "0.000 ")), 0)
        # The display takes no focus: Tab goes from the stop button straight back to start.
        program.key("Tab")
        program.wait_focus(start, "Tab to move focus back to the start button")
        program.key("space")
        program.wait_display("0.000 ")

    def test_closing_the_window_exits_with_0(self):
        def alt_f4(program):
            program.key("alt+F4")

        def close_box(program):
            # openbox's default title bar ends with the close box, as wide as the bar is high.
            x, y, width, _ = program.client_geometry()
            _, right, top, _ = self.frame(program)
            harness.run("xdotool", "mousemove", str(x + width + right - top // 2),
                        str(y - top // 2), "click", "1")

        for close in (alt_f4, close_box):
            with self.subTest(close.__name__):
                program = self.launch().ready()
                program.wait_focus(program.start_button(), "the window to be active")
                close(program)
                self.assertEqual(program.wait_exit(), 0, program.stderr())

    def test_a_close_during_the_tone_takes_effect_after_it(self):
        program = self.launch().ready()
        program.wait_focus(program.start_button(), "the window to be active")
        program.key("space")
        program.wait_display("0.000 ")
        program.key("Tab")
        program.wait_focus(program.stop_button(), "focus on the stop button")
        sent = time.monotonic()
        program.key("space", "alt+F4")
        program.wait_display(lambda text: text != "0.000 ", "the measured value")
        # Still up halfway through the tone: the close waits for the tone's end.
        time.sleep(max(0.0, sent + TONE_SECONDS / 2 - time.monotonic()))
        self.assertTrue(program.viewable(), "the window closed during the tone")
        self.assertEqual(program.wait_exit(), 0, program.stderr())
        self.assertGreaterEqual(time.monotonic() - sent, TONE_SECONDS - 0.01)


if __name__ == "__main__":
    harness.main()
