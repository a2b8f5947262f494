"""Prints how long a tone holds its caller on each sound server: median, min and max.

Usage: tone_hold.py TONE_PLAYER [TONES]. Each server is started privately on a null sink, and
the tones are half a second apart, so that each starts on a sink that has gone idle.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tests", "framework", "linux"))
import sound_servers  # noqa: E402


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sound_servers.enter_private_bus()
    player_path = os.path.abspath(sys.argv[1])
    tones = int(sys.argv[2]) if len(sys.argv) == 3 else 12
    servers = dict(sound_servers.SERVERS)
    try:
        sound_servers.unpack_pipewire_alsa(sound_servers.PLUGIN_DIR)
    except sound_servers.PackageMissing as missing:
        print(f"pipewire-alsa not measured: {missing}", flush=True)
        del servers["pipewire-alsa"]
    for kind, make in servers.items():
        server = make()
        try:
            server.start()
            player = sound_servers.TonePlayer(player_path, server)
            holds = []
            for _ in range(tones):
                time.sleep(0.5)
                holds.append(player.play())
            told = player.errors().strip()
            player.close()
            print(f"{kind:15} {tones} tones held {sound_servers.summary(holds)}"
                  + (f"; said {told!r}" if told else ""), flush=True)
        finally:
            server.close()


if __name__ == "__main__":
    main()
