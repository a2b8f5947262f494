"""Orca beside the program: its speech read back from its debug log, with when it was said."""

import contextlib
import datetime
import fcntl
import os
import re
import subprocess
import tempfile
import threading
import time
import tty

import harness

# Orca's desktop layout: Orca's own key (Insert) with the keypad's Enter says the window's title,
# twice quickly the status bar; the keypad's Enter alone is "where am I".
TITLE_KEYS = ("KP_Insert+KP_Enter",)
STATUS_BAR_KEYS = ("KP_Insert+KP_Enter", "KP_Insert+KP_Enter")
WHERE_AM_I_KEYS = ("KP_Enter",)

_SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d+) - SPEECH OUTPUT: '(.*?)'", re.MULTILINE)

# How long a test waits for its turn at Orca: another build's screen reader test on the machine
# holds it for about 12 s on an idle machine and a minute or so on a loaded one.
TURN_SECONDS = 300.0


def _other_orcas():
    """The process ids of the user's Orcas, found as Orca itself looks for them."""
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True,
                          text=True, timeout=harness.TIMEOUT).stdout.split()


def _take_turn(cleanup):
    """Waits until no other Orca of the user's runs, and holds the turn until cleanup ends.

    Orca refuses to start beside another Orca of the same user anywhere on the machine, not only
    in its session, so the screen reader tests of every build there take turns by a lock of the
    user's in the temporary folder; an Orca that takes no turn (the user's own screen reader) is
    waited for as well. The lock is opened with O_NOFOLLOW and checked to be the user's own, so
    that a file another user put there is not taken for it."""
    path = os.path.join(tempfile.gettempdir(), f"simple-stopwatch-orca-{os.getuid()}.lock")
    lock = os.open(path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
    cleanup.callback(os.close, lock)
    if os.fstat(lock).st_uid != os.getuid():
        raise AssertionError(f"{path} is not this user's, so no turn at Orca can be taken")
    held = []

    def turn():
        if not held:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                return None
            held.append(lock)
        return None if _other_orcas() else True

    try:
        harness.poll(turn, "a turn at Orca", timeout=TURN_SECONDS, interval=0.2)
    except AssertionError as timeout:
        others = _other_orcas()
        holder = (f"this user's Orca already running ({', '.join(others)}), beside which no "
                  "other starts" if held else "another build's screen reader test")
        raise AssertionError(f"{timeout}, held by {holder}") from None


class Utterance:
    def __init__(self, at, text):
        self.at = at  # seconds since the epoch
        self.text = text

    def __repr__(self):
        return repr(self.text)


class ScreenReader:
    """Orca with speech-dispatcher and espeak-ng into ALSA's null device, all in the session's
    own home, runtime folder and session bus. A second Orca of the same user, anywhere on the
    machine, would refuse to start, so each waits for its turn first."""

    def __init__(self, session):
        self._session = session
        self._cleanup = contextlib.ExitStack()
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        session = self._session
        _take_turn(self._cleanup)
        home = os.path.join(session.tmp, "orca-home")
        config = os.path.join(home, ".config")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "alsa"\nDefaultModule espeak-ng\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n')
        alsa = harness.alsa_config(os.path.join(session.tmp, "orca-alsa.conf"), "type null")
        self.env = dict(session.env, HOME=home, XDG_CONFIG_HOME=config,
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        ALSA_CONFIG_PATH=alsa)
        # Orca writes its debug log through a buffer that it flushes only when full, but line by
        # line to a terminal: a pseudo-terminal of ours takes the log as it is written.
        self._master, self._slave = os.openpty()
        self._cleanup.callback(os.close, self._slave)
        tty.setraw(self._slave)  # the lines as they are, without carriage returns
        self._text = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read_log, daemon=True).start()
        # Started here, in its own process group, so that it and its speech module end with the
        # session; Orca finds it on the runtime folder's socket instead of starting its own.
        session.spawn(["speech-dispatcher", "--run-single", "--timeout", "0"], env=self.env,
                      group=True)
        # What Orca says of itself, such as why it did not start, apart from the other helpers'.
        self._output = self._cleanup.enter_context(
            open(os.path.join(session.tmp, "orca-output.txt"), "w+", encoding="utf-8"))
        self._orca = session.spawn(["orca", "--debug-file", os.ttyname(self._slave)],
                                   env=self.env, log=self._output)
        self._cleanup.callback(harness.stop, self._orca)
        # No fault of the program's holds Orca back here: it says this once it has registered
        # with the accessibility bus, before it asks any program anything. Its start is its own
        # and takes 0.4 s on an idle machine, 4 to 5 s beside 20 busy loops on two cores; a start
        # that fails ends Orca, which is seen at once, and the harness's 30 s is for one that
        # hangs.
        self.wait_for(lambda said: said.text == "Screen reader on.", "Orca to start")

    def close(self):
        """Ends Orca and gives up the turn; what it said stays readable."""
        self._cleanup.close()

    def _read_log(self):
        while True:
            try:
                data = os.read(self._master, 65536)
            except OSError:
                data = b""
            if not data:
                os.close(self._master)
                return
            with self._lock:
                self._text.append(data)

    def spoken(self):
        """Everything Orca has said so far, in order."""
        with self._lock:
            text = b"".join(self._text).decode("utf-8", errors="replace")
        today = datetime.date.today()
        said = []
        for hours, minutes, seconds, fraction, words in _SPOKEN.findall(text):
            moment = datetime.datetime.combine(
                today, datetime.time(int(hours), int(minutes), int(seconds),
                                     int(fraction.ljust(6, "0")[:6])))
            said.append(Utterance(moment.timestamp(), words.strip()))
        return said

    def wait_for(self, test, what, after=0.0):
        """Waits until Orca says something that passes the test, said after the moment given,
        while Orca runs."""

        def said():
            found = next((u for u in self.spoken() if u.at >= after and test(u)), None)
            if found is None and self._orca.poll() is not None:
                self._output.seek(0)
                raise AssertionError(f"Orca ended with {self._orca.returncode} before it said "
                                     f"{what}: {self._output.read()!r}")
            return found

        return harness.poll(said, f"Orca to say {what}", interval=0.05)

    def press(self, *keys):
        """Presses the keys as a user would and gives the moment they were sent."""
        sent = time.time()
        harness.run("xdotool", "key", *keys, env=self._session.env)
        return sent
