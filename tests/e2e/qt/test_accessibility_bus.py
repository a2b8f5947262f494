"""End-to-end: the program with accessibility on (the launcher's IsEnabled, as a screen reader
sets it) while the accessibility bus's daemon or its launcher does not answer, stopped before
launch, and while both stop once the window is up; and with accessibility off, where on X11 Qt
still connects to the bus the launcher names on the root window."""

import contextlib
import os
import signal

import harness

# A program that waits on a stuck accessibility bus shows no window for D-Bus's timeouts, tens of
# seconds; one that checks the buses first shows it once the check's 250 ms bound has passed,
# 0.3 s after launch on an idle machine and up to 5 s on a loaded two-core one. The bound lies
# between the two, well inside D-Bus's 25 s.
SHOWN_WITHIN = 10.0

SILENT = (harness.message_prefix() + "the accessibility bus does not answer; the program starts "
          "without it, so screen readers are not reached.")

# Where accessibility is on, Qt reads it from the launcher, as for a screen reader's user.
ACCESSIBILITY_FROM_THE_LAUNCHER = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": None}


class AccessibilityBus(harness.SessionTest):
    window_manager = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.accessibility(True)

    @classmethod
    def accessibility(cls, on):
        """Turns accessibility on or off at the launcher, as a screen reader or the desktop's
        settings do."""
        harness.run("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:IsEnabled",
                    f"variant:boolean:{'true' if on else 'false'}", env=cls.session.env)

    def launcher(self):
        return self.session.accessibility_launcher.pid

    def daemon(self):
        """The accessibility bus's own daemon, which the launcher started."""
        found = harness.run("pgrep", "-P", str(self.launcher()), "-x", "dbus-daemon",
                            check=False).split()
        self.assertEqual(len(found), 1, "the accessibility bus's daemon")
        return int(found[0])

    @contextlib.contextmanager
    def stopped(self, *pids):
        """Stops the processes, as a suspended or wedged session leaves them, for a while."""
        for pid in pids:
            os.kill(pid, signal.SIGSTOP)
        try:
            yield
        finally:
            for pid in pids:
                os.kill(pid, signal.SIGCONT)

    @contextlib.contextmanager
    def turned_off(self, off):
        if off:
            self.accessibility(False)
        try:
            yield
        finally:
            if off:
                self.accessibility(True)

    def test_a_bus_or_launcher_that_does_not_answer_costs_a_moment_and_is_said_once(self):
        for name, pid, off in (("the bus's daemon stopped", self.daemon, False),
                               ("the launcher stopped", self.launcher, False),
                               ("the bus's daemon stopped, accessibility off", self.daemon, True)):
            with self.subTest(name), self.turned_off(off), self.stopped(pid()):
                program, shown = self.launch_timed(ACCESSIBILITY_FROM_THE_LAUNCHER)
                print(f"\n{name}: shown {shown:.2f} s after launch", flush=True)
                self.assertLess(shown, SHOWN_WITHIN)
                self.click_and_see(program)
                self.assertEqual(program.stderr().splitlines(), [SILENT])
                self.close_and_expect_0(program)

    def test_buses_that_stop_once_the_window_is_up_leave_it_working_without_a_word(self):
        program = self.launch(env=ACCESSIBILITY_FROM_THE_LAUNCHER)
        program.ready()  # on the accessibility bus: screen readers reach it
        with self.stopped(self.daemon(), self.launcher()):
            self.click_and_see(program)
            self.close_and_expect_0(program)
        self.assertEqual(program.stderr(), "")


if __name__ == "__main__":
    harness.main()
