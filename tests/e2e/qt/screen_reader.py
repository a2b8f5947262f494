"""Orca beside the program: its speech read back from its debug log, with when it was said."""

import datetime
import os
import re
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


class Utterance:
    def __init__(self, at, text):
        self.at = at  # seconds since the epoch
        self.text = text

    def __repr__(self):
        return repr(self.text)


class ScreenReader:
    """Orca with speech-dispatcher and espeak-ng into ALSA's null device, all in the session's
    own home, runtime folder and session bus. A second Orca of the same user would refuse to
    start, so no two tests may run it at once."""

    def __init__(self, session):
        self._session = session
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
        tty.setraw(self._slave)  # the lines as they are, without carriage returns
        self._text = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read_log, daemon=True).start()
        # Started here, in its own process group, so that it and its speech module end with the
        # session; Orca finds it on the runtime folder's socket instead of starting its own.
        session.spawn(["speech-dispatcher", "--run-single", "--timeout", "0"], env=self.env,
                      group=True)
        self._orca = session.spawn(["orca", "--debug-file", os.ttyname(self._slave)],
                                   env=self.env)
        self.wait_for(lambda said: said.text == "Screen reader on.", "Orca to start")

    def close(self):
        """Ends Orca; what it said stays readable."""
        harness.stop(self._orca)
        os.close(self._slave)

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
        """Waits until Orca says something that passes the test, said after the moment given."""
        return harness.poll(
            lambda: next((u for u in self.spoken() if u.at >= after and test(u)), None),
            f"Orca to say {what}", interval=0.05)

    def press(self, *keys):
        """Presses the keys as a user would and gives the moment they were sent."""
        sent = time.time()
        harness.run("xdotool", "key", *keys, env=self._session.env)
        return sent
