"""End-to-end: what Orca says of the program: the value at each stop, the title, the status bar."""

import time

import harness
import screen_reader
from harness import TITLE, TONE_SECONDS, seconds

START_BUTTON, STOP_BUTTON = "スタート push button", "ストップ push button"
# Longer than Orca's time for a double press.
DOUBLE_PRESS_SECONDS = 0.6


class ScreenReader(harness.SessionTest):
    window_manager = True

    def test_orca_speaks_each_value_at_once_and_reads_title_and_status_bar(self):
        program = self.launch().ready()
        orca = screen_reader.ScreenReader(self.session)
        self.addCleanup(orca.close)
        orca.wait_for(lambda said: said.text.startswith(START_BUTTON), "the focused start button")
        report = []

        def step(name, keys, wanted, what):
            """Presses the keys; gives what Orca said that was wanted, and how soon."""
            # Apart from the keys before, which Orca would otherwise take for a double press.
            time.sleep(DOUBLE_PRESS_SECONDS)
            sent = orca.press(*keys)
            heard = orca.wait_for(lambda said: wanted(said.text), what, after=sent)
            report.append((name, [(u.text, u.at - sent) for u in orca.spoken() if u.at >= sent]))
            return heard.text, heard.at - sent

        def new_value(text):
            return text.startswith("notification ") and text != "notification 0.000"

        step("start", ["space"], lambda text: text == "notification 0.000", "the start's 0.000")
        step("Tab", ["Tab"], lambda text: text.startswith(STOP_BUTTON), "the stop button")
        delays = []
        for name in ("stop", "stop again"):
            heard, delay = step(name, ["space"], new_value, "the measured value")
            value = program.display()
            self.assertGreater(seconds(value), 0)
            self.assertEqual(heard, f"notification {value.strip()}")
            delays.append(delay)
            # The next key after this stop's tone, so that each delay is the stop's own.
            time.sleep(TONE_SECONDS)
        step("title", screen_reader.TITLE_KEYS, lambda text: TITLE in text, "the title")
        step("status bar", screen_reader.STATUS_BAR_KEYS, lambda text: value.strip() in text,
             "the status bar's value")
        step("where am I", screen_reader.WHERE_AM_I_KEYS, lambda text: "ストップ" in text,
             "where the focus is")

        for name, heard in report:
            print(f"{name:>10}: " + "; ".join(f"{text!r} after {delay * 1000:.0f} ms"
                                              for text, delay in heard), flush=True)
        # Spoken while the tone still holds input: the hold lets Orca's questions through.
        for delay in delays:
            self.assertLess(delay, TONE_SECONDS, "the value was spoken only after the tone")
        notifications = [u.text for u in orca.spoken() if u.text.startswith("notification")]
        self.assertEqual(len(notifications), 3, f"not each value once: {notifications}")
        self.assertEqual(len(set(notifications)), 3, f"spoken twice: {notifications}")


if __name__ == "__main__":
    harness.main()
