"""End-to-end: the program among hostile surroundings: standard error closed, dead or full, the
X server gone, a platform plugin that cannot start, no usable font, too few descriptors."""

import contextlib
import fcntl
import os
import resource
import signal
import subprocess

import harness
from harness import START_BUTTON, STOP_BUTTON

PREFIX = harness.message_prefix()

EMPTY_FONT_CONFIGURATION = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig></fontconfig>
"""


def pipe_without_reader(test):
    read_end, write_end = os.pipe()
    os.close(read_end)
    test.addCleanup(os.close, write_end)
    return write_end


def full_pipe_nobody_reads(test):
    read_end, write_end = os.pipe()
    test.addCleanup(os.close, read_end)
    test.addCleanup(os.close, write_end)
    # Filled through our own descriptor without blocking, then made blocking again: the program
    # inherits the same file description, on which a message would wait for a reader for good.
    flags = fcntl.fcntl(write_end, fcntl.F_GETFL)
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    with contextlib.suppress(BlockingIOError):
        while True:
            os.write(write_end, b"x" * 4096)
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags)
    return write_end


# Standard errors that take no message, each made for a test.
UNWRITABLE_STDERR = (
    ("closed", lambda test: harness.CLOSED),
    ("pipe without reader", pipe_without_reader),
    ("full pipe nobody reads", full_pipe_nobody_reads),
)


def lines(text):
    return text.strip().splitlines()


class Surroundings(harness.SessionTest):
    def measure_twice(self, program):
        """Two rounds of start and stop; each stop shows a value and sounds the tone."""
        for _ in range(2):
            program.start_and_stop()

    def test_standard_error_that_takes_no_message_does_not_stop_the_window(self):
        # Without a sound device the first stop writes a message; the next round shows that the
        # window still handles clicks after it.
        for name, stderr in UNWRITABLE_STDERR:
            with self.subTest(name):
                program = self.launch(alsa_device=harness.MISSING_DEVICE,
                                      stderr=stderr(self)).ready()
                self.measure_twice(program)
                self.assertIsNone(program.process.poll())

    def test_losing_the_display_ends_with_one_line_and_code_1(self):
        # An own X server for each round, killed under the program: idle; while the tone holds
        # it (the tone's file appears when the tone opens its device, 800 ms before it ends); or
        # while the program is stopped, as a loaded machine may leave it, so that on resuming
        # its GUI thread may meet the failed connection before Qt's reader thread reports it.
        # That last is a race, so it has several rounds.
        # Each new X server becomes DISPLAY for the tools: the class's own must have it back.
        self.addCleanup(os.environ.__setitem__, "DISPLAY", os.environ["DISPLAY"])
        for moment, rounds in (("idle", 1), ("mid-tone", 1), ("stopped", 16)):
            for round_ in range(rounds):
                with self.subTest(moment=moment, round=round_):
                    session = harness.Session()
                    self.addCleanup(session.close)
                    program = session.launch()
                    program.window()
                    if moment == "mid-tone":
                        program.click(START_BUTTON, STOP_BUTTON)
                        harness.poll_until(lambda: os.path.exists(program.tone_file),
                                           "the tone to start")
                    if moment == "stopped":
                        program.process.send_signal(signal.SIGSTOP)
                    session.kill_x_server()
                    if moment == "stopped":
                        program.process.send_signal(signal.SIGCONT)
                    # A negative code would be a signal: a crash, perhaps with a core dump.
                    self.assertEqual(program.wait_exit(), 1, program.stderr())
                    said = lines(program.stderr())
                    self.assertEqual(len(said), 1, said)
                    self.assertTrue(said[0].startswith(PREFIX), said)
                    session.close()

    def test_a_platform_plugin_that_cannot_start_is_reported_in_qts_words(self):
        # A typo, and Wayland without a compositor: Qt names the plugin and those available, in
        # one line.
        for platform in ("xbc", "wayland"):
            with self.subTest(platform=platform):
                env = dict(self.session.env, QT_QPA_PLATFORM=platform)
                env.pop("WAYLAND_DISPLAY", None)
                done = subprocess.run([harness.program_path], env=env, capture_output=True,
                                      text=True, timeout=harness.TIMEOUT)
                self.assertEqual(done.returncode, 1, done)
                said = lines(done.stderr)
                self.assertEqual(len(said), 1, said)
                self.assertTrue(said[0].startswith(PREFIX), said)
                self.assertIn(f'"{platform}"', said[0], "the plugin that failed")
                self.assertRegex(said[0], r"\bxcb\b", "the plugins available")

    def test_a_missing_font_is_said_once(self):
        empty = os.path.join(self.session.tmp, "no-fonts.conf")
        with open(empty, "w", encoding="utf-8") as config:
            config.write(EMPTY_FONT_CONFIGURATION)
        for name, env, messages in (("the machine's fonts", {}, 0),
                                    ("no font at all", {"FONTCONFIG_FILE": empty}, 1)):
            with self.subTest(name):
                program = self.launch(env=env).ready()
                # The display's characters are new ones after the captions': still said once.
                self.measure_twice(program)
                said = lines(program.stderr())
                self.assertEqual(len(said), messages, said)
                for line in said:
                    self.assertTrue(line.startswith(PREFIX), said)
                    self.assertIn("font", line)

    def test_too_few_file_descriptors_end_with_one_line_and_code_1(self):
        # 8 and 9 let Qt map a window that then waits for good for a descriptor it cannot
        # receive; 4 leaves one beside the standard streams, enough to load the libraries.
        for limit in (4, 8, 9):
            with self.subTest(limit=limit):
                def lower_the_limit(limit=limit):
                    resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))

                run = subprocess.run([harness.program_path], env=self.session.env,
                                     stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                     preexec_fn=lower_the_limit, timeout=harness.TIMEOUT)
                self.assertEqual(run.returncode, 1, run.stderr)
                said = lines(run.stderr)
                self.assertEqual(len(said), 1, said)
                self.assertRegex(said[0], f"^{PREFIX}too few file descriptors .*ulimit -n")


if __name__ == "__main__":
    harness.main()
