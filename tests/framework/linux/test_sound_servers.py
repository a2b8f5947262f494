"""The tone on a real sound server: what reaches the sink, how long it holds, and the faults.

Usage: test_sound_servers.py TONE_PLAYER SERVER [unittest options], SERVER one of
pulseaudio, pipewire-alsa, pipewire-pulse.
"""

import contextlib
import os
import signal
import sys
import time
import unittest

import sound_servers
import tones  # on the path sound_servers adds, with what the Python tests share

TONE = 0.8
# The tone code lets its caller go no later than 0.5 s after the tone's end; the rest is room
# for a loaded machine's scheduling, far below the 30 s of a blocking plugin or a frozen loop.
BOUND = 1.6
# Silence recorded after a tone: the sink has played the tone out, also its fade.
SILENCE_AFTER = 0.1

# The build tells what the program's messages begin with.
PREFIX = os.environ["STOPWATCH_MESSAGE_PREFIX"]
NO_DEVICE = PREFIX + "no audio device could be opened; tones are silent until one can be."
CUT = PREFIX + "the audio device stopped during a tone, which was cut short."
STUCK = PREFIX + ("earlier tones are still stuck in the audio device; tones are silent until it "
                  "answers again.")
AGAIN = PREFIX + "tones play again."

# The exit code that CTest counts as a skip (SKIP_RETURN_CODE).
SKIPPED = 77

player_path = None
server_kind = None


def kill(server):
    server.kill()


def terminate(server):
    server.kill(signal.SIGTERM)


def restart(server):
    server.restart()


def hang(server):
    server.send(signal.SIGSTOP)


def resume(server):
    # A server that was stopped first catches up with what came meanwhile, which on a loaded
    # machine takes longer than the tone code waits for a tone: the next tone waits for it.
    server.send(signal.SIGCONT)
    server.wait_serving()


def start(server):
    server.start()


def suspend(server):
    server.suspend_sink(True)


def unsuspend(server):
    server.suspend_sink(False)


# Each fault: what is done before the tone, what is done how far into it, what brings the
# server back before the next tone, and what the user is told about the faulty tone (by server
# where they differ, a list where it is told more than one thing; None: the tone plays as usual).
FAULTS = [
    # name, before, (seconds into the tone, action), repair, message[, faulty tones]
    ("killed early in a tone", None, (0.2, kill), restart, CUT),
    ("terminated early in a tone", None, (0.4, terminate), restart, CUT),
    ("killed late in a tone", None, (0.7, kill), restart, CUT),
    # By then the tone code has mostly written the whole tone and waits while the device plays
    # out what it holds: a server that dies then still cuts the tone.
    ("killed as the tone plays out", None, (0.75, kill), restart, CUT),
    ("hung before a tone", hang, None, resume, NO_DEVICE),
    ("hung during a tone", None, (0.3, hang), resume, CUT),
    # More tones than the tone code leaves threads waiting on a hung server: the last ones are
    # not even tried, and still hold no longer.
    # (PulseAudio's plugin gives up on the hung server by itself, so no thread stays stuck.)
    ("hung for six tones", hang, None, resume,
     {"pulseaudio": NO_DEVICE, "pipewire-alsa": [NO_DEVICE, STUCK],
      "pipewire-pulse": [NO_DEVICE, STUCK]}, 6),
    # PulseAudio leaves a suspended sink suspended; PipeWire wakes it for the new stream.
    ("sink suspended", suspend, None, unsuspend, {"pulseaudio": CUT}),
    ("absent, then started", "absent", None, start, NO_DEVICE),
]


class SoundServer(unittest.TestCase):
    def server_and_player(self, cleanup):
        server = sound_servers.SERVERS[server_kind]()
        cleanup.callback(server.close)
        player = sound_servers.TonePlayer(player_path, server)
        cleanup.callback(player.close)
        return server, player

    def assertHeldForTheTone(self, held):
        self.assertGreaterEqual(held, TONE - 0.005)
        self.assertLessEqual(held, BOUND)

    def test_the_tone_reaches_the_sink_whole_and_holds_about_its_length(self):
        with contextlib.ExitStack() as cleanup:
            server, player = self.server_and_player(cleanup)
            server.start()
            recording = os.path.join(server.dir, "monitor.wav")
            recorder = server.record(recording)
            held = player.play()
            # The sink plays behind the player: the recording is whole once silence follows it.
            sound_servers.poll_until(
                lambda: tones.measure(recording).silence_after >= SILENCE_AFTER,
                "the tone's end on the sink", interval=0.05)
            recorder.terminate()
            recorder.wait(sound_servers.TIMEOUT)
            tone = tones.measure(recording)
            print(f"[ measured ] {server_kind}: {tone.hz:.2f} Hz, {tone.seconds * 1000:.1f} ms on "
                  f"the sink, held {held * 1000:.1f} ms", flush=True)
            self.assertAlmostEqual(tone.seconds, TONE, delta=0.02)
            self.assertAlmostEqual(tone.hz, 200, delta=2)
            self.assertHeldForTheTone(held)
            self.assertEqual(player.errors(), "")

    def test_faults_hold_no_longer_than_the_bound_and_the_next_tone_plays(self):
        for name, before, during, repair, message, *faulty_tones in FAULTS:
            with self.subTest(name), contextlib.ExitStack() as cleanup:
                server, player = self.server_and_player(cleanup)
                if before != "absent":
                    server.start()
                    self.assertHeldForTheTone(player.play())  # the device has been in use
                    idle_threads = player.threads()
                    if before:
                        before(server)
                faulty = []
                for _ in range(faulty_tones[0] if faulty_tones else 1):
                    began = player.begin()
                    if during:
                        into, action = during
                        time.sleep(max(0.0, began + into - time.monotonic()))
                        action(server)
                    faulty.append(player.held())
                repair(server)
                if faulty_tones:
                    # The threads the tone code left waiting on the hung server end once it
                    # answers them; the next tone is to find none of them left.
                    sound_servers.poll_until(lambda: player.threads() <= idle_threads,
                                             "the tone code's waiting threads to end")
                next_one = player.play()
                print(f"[ measured ] {server_kind}, {name}: held "
                      f"{', '.join(f'{held * 1000:.0f}' for held in faulty)} ms, "
                      f"then {next_one * 1000:.0f} ms", flush=True)
                for held in faulty:
                    self.assertHeldForTheTone(held)
                if faulty_tones:
                    self.assertLess(faulty[-1], TONE + 0.2, "a tone that is not tried is short")
                self.assertHeldForTheTone(next_one)
                if isinstance(message, dict):
                    message = message.get(server_kind)
                if isinstance(message, str):
                    message = [message]
                told = [*message, AGAIN] if message else []
                self.assertEqual(player.errors().splitlines(), told)


def main():
    global player_path, server_kind
    if len(sys.argv) < 3 or sys.argv[2] not in sound_servers.SERVERS:
        sys.exit(__doc__)
    sound_servers.enter_private_bus()
    player_path, server_kind = os.path.abspath(sys.argv[1]), sys.argv[2]
    if server_kind == "pipewire-alsa":
        try:
            sound_servers.unpack_pipewire_alsa(sound_servers.PLUGIN_DIR)
        except sound_servers.PackageMissing as missing:
            # Only the test command fetches the package; where it has, a skip would hide a
            # test that never ran.
            if os.environ.get("STOPWATCH_TEST_PACKAGES_FETCHED") == "1":
                sys.exit(str(missing))
            print(f"Skipped: {missing}", flush=True)
            sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)


if __name__ == "__main__":
    main()
