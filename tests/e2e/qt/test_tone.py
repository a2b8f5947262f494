"""End-to-end: the tone a stop click sounds, with a sound device and without one."""

import time

import harness
from harness import START_BUTTON, STOP_BUTTON, TONE_SECONDS, seconds


class Tone(harness.SessionTest):
    def measure(self, program):
        """Start, stop; gives the value and how long the program was held after the stop click."""
        program.click(START_BUTTON)
        program.wait_display("0.000 ")
        time.sleep(0.1)
        sent = time.monotonic()
        # The start clicked right after the stop is handled only once the tone has let go.
        program.click(STOP_BUTTON, START_BUTTON)
        value = seconds(program.wait_display(lambda text: text != "0.000 ", "a measured value"))
        program.wait_display("0.000 ", "the start clicked during the tone")
        return value, time.monotonic() - sent

    def test_a_stop_plays_200_hz_for_800_ms(self):
        program = self.launch().ready()
        _, held = self.measure(program)
        self.assertGreaterEqual(held, TONE_SECONDS - 0.01)
        duration, frequency, peak = harness.tone_measurements(program.tone_file)
        self.assertAlmostEqual(duration, TONE_SECONDS, delta=0.02)
        self.assertAlmostEqual(frequency, 200, delta=2)
        self.assertGreater(peak, 0.1, "the tone is all but silent")

    def test_without_a_sound_device_the_stop_still_holds_and_says_so_once(self):
        program = self.launch(alsa_device=harness.MISSING_DEVICE).ready()
        for _ in range(2):
            _, held = self.measure(program)
            self.assertGreaterEqual(held, TONE_SECONDS - 0.01)
        message = program.stderr().strip()
        self.assertEqual(len(message.splitlines()), 1, f"not said exactly once: {message!r}")
        self.assertRegex(message, r"\.\Z")


if __name__ == "__main__":
    harness.main()
