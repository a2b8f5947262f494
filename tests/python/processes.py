"""What the Python tests and benchmarks share for their helper processes: a poll on a condition,
a stop that always ends what was started, a private session bus, a line read with a deadline."""

import contextlib
import os
import select
import signal
import subprocess
import sys
import time

# Generous: a loaded CI machine can take seconds to start a server or answer on a bus.
TIMEOUT = 30.0


def poll(probe, what, timeout=TIMEOUT, interval=0.02):
    """Calls probe until it gives something other than None, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result is not None:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def poll_until(condition, what, timeout=TIMEOUT, interval=0.02):
    """Waits until condition() is true."""
    poll(lambda: True if condition() else None, what, timeout, interval)


def stop(process, group=False):
    """Ends a process we started (its whole process group if it has one of its own)."""
    if process.poll() is not None:
        return
    # A stopped process cannot act on SIGTERM: it is woken first.
    for sig, grace in ((signal.SIGCONT, 0), (signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        with contextlib.suppress(ProcessLookupError):
            if group:
                os.killpg(process.pid, sig)
            else:
                process.send_signal(sig)
        if grace:
            with contextlib.suppress(subprocess.TimeoutExpired):
                process.wait(grace)
                return


def spawn(command, env, log, cleanup, group=False, **options):
    """Starts a helper with its output in the log; cleanup (an ExitStack) stops it."""
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                               stderr=log, start_new_session=group, **options)
    cleanup.callback(stop, process, group)
    return process


def read_line(fd, timeout, what):
    """A line a helper writes on the pipe fd, without its newline; what names it for a failure."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise AssertionError(f"no {what} within {timeout:.0f} s")
        chunk = os.read(fd, 64)
        if not chunk:
            raise AssertionError(f"the helper ended before it gave {what}")
        data += chunk
    return data.decode().strip()


_INSIDE = "STOPWATCH_PRIVATE_BUS"


def enter_private_bus():
    """Re-runs the calling script inside a session bus of its own, which ends with it."""
    if os.environ.get(_INSIDE) == "1":
        return
    env = dict(os.environ, **{_INSIDE: "1"})
    os.execve("/usr/bin/dbus-run-session",
              ["dbus-run-session", "--", sys.executable, os.path.abspath(sys.argv[0]),
               *sys.argv[1:]], env)
