"""End-to-end: start and stop clicks, what the display shows, and clicks during the tone."""

import os
import time

import harness
from harness import PANEL, START_BUTTON, STOP_BUTTON, TONE_SECONDS, seconds


class Clicks(harness.SessionTest):
    def start(self, program):
        """Clicks start and gives the earliest and latest moments the program can have started."""
        before = time.monotonic()
        program.click(START_BUTTON)
        program.wait_display("0.000 ")
        return before, time.monotonic()

    def stop(self, program, shown_before):
        """Clicks stop; gives the new value, when the click was sent and when the value was seen."""
        sent = time.monotonic()
        program.click(STOP_BUTTON)
        text = program.wait_display(lambda text: text != shown_before, "a new value")
        return seconds(text), sent, time.monotonic()

    def assertMeasured(self, value, started, stopped):
        # The program's interval lies between our latest start and earliest stop, and our
        # earliest start and latest look at the value; the display rounds to 0.5 ms.
        self.assertGreaterEqual(value, stopped[0] - started[1] - 0.0005)
        self.assertLessEqual(value, stopped[1] - started[0] + 0.0005)

    def test_stop_before_any_start_changes_nothing(self):
        program = self.launch().ready()
        self.assertEqual(program.display(), "Panel1")
        program.click(STOP_BUTTON)
        # Focus went to the stop button with the click; Tab brings it back only once the
        # click's press and release have been handled, so the display is then final.
        program.key("Tab")
        program.wait_focus(program.start_button(), "focus back on the start button")
        self.assertEqual(program.display(), "Panel1")
        self.assertFalse(os.path.exists(program.tone_file), "a stop before a start sounded")

    def test_start_stop_and_restart_measure_from_the_last_start(self):
        program = self.launch().ready()
        started = self.start(program)
        time.sleep(1.0)
        first, sent, seen = self.stop(program, "0.000 ")
        self.assertTrue(0.9 <= first <= 3.0, f"about a second gave {first}")
        self.assertMeasured(first, started, (sent, seen))

        time.sleep(0.3)
        second, sent, seen = self.stop(program, f"{first:.3f} ")
        self.assertGreater(second, first)
        self.assertMeasured(second, started, (sent, seen))

        restarted = self.start(program)
        time.sleep(0.2)
        third, sent, seen = self.stop(program, "0.000 ")
        self.assertLess(third, first, "the restart did not reset the interval")
        self.assertMeasured(third, restarted, (sent, seen))

    def test_clicks_during_the_tone_are_handled_after_it_in_order(self):
        program = self.launch().ready()
        self.start(program)
        time.sleep(0.2)
        self.stop(program, "0.000 ")
        sent = time.monotonic()
        program.click(STOP_BUTTON, START_BUTTON)
        # The start can only show its 0.000 once the stop before it has held for the tone: a
        # start handled during the tone, or a stop lost, shows it sooner; a start lost, never.
        program.wait_display("0.000 ", "the start clicked during the tone")
        self.assertGreaterEqual(time.monotonic() - sent, TONE_SECONDS - 0.01)

    def test_the_value_is_on_the_screen_and_the_bus_while_the_tone_sounds(self):
        program = self.launch().ready()
        self.start(program)
        time.sleep(0.2)
        zero = program.panel_image()
        # The start waits for the tone's end, and so shows when the hold is over.
        sent = time.monotonic()
        program.click(STOP_BUTTON, START_BUTTON)

        def changed_image():
            shot = program.panel_image()
            return shot if shot != zero else None

        image = harness.poll(changed_image, "the panel to change on the screen", interval=0)
        # Screen readers are answered during the tone: the value is read while it holds.
        value = program.display()
        read = time.monotonic()
        program.wait_display("0.000 ", "the start clicked during the tone")
        self.assertNotEqual(value, "0.000 ")
        # The hold began after the click was sent and lasts the tone (less the 10 ms the tone
        # test allows), so an answer before then came during it, however slow the machine; the
        # value drawn or read only after the tone comes later.
        self.assertLess(read - sent, TONE_SECONDS - 0.01,
                        "the value was drawn or read only when the tone was over")
        self.assertEqual(len(image), PANEL[2] * PANEL[3] * 3)

if __name__ == "__main__":
    harness.main()
