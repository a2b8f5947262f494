"""End-to-end: the program with a session bus that does not answer (its daemon stopped, or a socket
that takes connections and never answers), with a working one, and with none at all."""

import os
import signal
import socket
import subprocess
import time

import harness
from harness import START_BUTTON, STOP_BUTTON

# The window of a program that waits on a stuck bus never appears; one that checks the bus first
# appears once the check's 250 ms bound has passed, 0.3 s after launch on an idle machine and up
# to 4 s on a loaded two-core one. The bound lies well beyond that, and still fails the fault.
SHOWN_WITHIN = 10.0

PREFIX = harness.message_prefix()
SILENT = (PREFIX + "the session bus does not answer; the program starts without it, so screen "
          "readers are not reached and the desktop's dark or light preference is not followed.")


class SessionBus(harness.SessionTest):
    window_manager = True

    def stopped_daemon(self):
        """The address of a bus daemon of the test's own, stopped as a suspended session leaves
        it: the kernel still queues connections to its socket."""
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                  env=self.session.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(harness._stop, daemon)
        self.addCleanup(daemon.stdout.close)
        address = daemon.stdout.readline().strip()
        daemon.send_signal(signal.SIGSTOP)
        self.addCleanup(daemon.send_signal, signal.SIGCONT)  # so that it can be ended
        return address

    def mute_socket(self):
        """The address of a socket that takes connections and never answers them."""
        path = os.path.join(self.session.tmp, f"mute-{time.monotonic_ns()}")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(path)
        listener.listen(16)
        self.addCleanup(listener.close)
        return f"unix:path={path}"

    def measure(self, program):
        """A start and a stop through the screen reader's bus, each seen on the display."""
        program.ready()
        program.click(START_BUTTON)
        program.wait_display("0.000 ")
        program.click(STOP_BUTTON)
        harness.seconds(program.wait_display(lambda text: text != "0.000 ", "a measured value"))

    def test_a_bus_that_does_not_answer_costs_the_window_a_moment_and_is_said_once(self):
        for name, address in (("daemon stopped", self.stopped_daemon),
                              ("socket that never answers", self.mute_socket)):
            with self.subTest(name):
                program, shown = self.launch_timed({"DBUS_SESSION_BUS_ADDRESS": address()})
                print(f"\n{name}: shown {shown:.2f} s after launch", flush=True)
                self.assertLess(shown, SHOWN_WITHIN)
                self.click_and_see(program)
                self.assertEqual(program.stderr().splitlines(), [SILENT])
                self.close_and_expect_0(program)

    def test_a_working_bus_or_none_at_all_is_not_waited_for_nor_spoken_of(self):
        missing = "unix:path=" + os.path.join(self.session.tmp, "no-bus-here")
        for name, changes in (("working", {}),
                              ("naming nothing", {"DBUS_SESSION_BUS_ADDRESS": missing}),
                              ("unset", {"DBUS_SESSION_BUS_ADDRESS": None})):
            with self.subTest(name):
                program, shown = self.launch_timed(changes)
                print(f"\n{name}: shown {shown:.2f} s after launch", flush=True)
                self.assertLess(shown, SHOWN_WITHIN)
                if name == "working":
                    self.measure(program)  # screen readers hear it
                else:
                    self.click_and_see(program)
                self.assertEqual(program.stderr(), "")
                self.close_and_expect_0(program)


if __name__ == "__main__":
    harness.main()
