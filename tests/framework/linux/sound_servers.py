"""Private PulseAudio and PipeWire daemons on null sinks, and a tone player pointed at them."""

import contextlib
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
import processes  # noqa: E402
from processes import TIMEOUT, enter_private_bus, poll_until  # noqa: E402,F401

SINK = "tone-sink"

# PipeWire's own ALSA plugin is not installed beside PulseAudio (Debian's packages conflict), so
# it is unpacked from its package into this folder and reached through the test's own ALSA
# configuration.
PLUGIN_DIR = os.environ.get("STOPWATCH_PIPEWIRE_ALSA", "")
PLUGIN_PATH = "usr/lib/x86_64-linux-gnu/alsa-lib/libasound_module_pcm_pipewire.so"
PLUGIN = os.path.join(PLUGIN_DIR, PLUGIN_PATH)


class Server:
    """One sound server with a null sink, in a runtime folder and home of its own.

    `alsa` chooses how ALSA's default device reaches it: "pulse" through the pulse plugin, as a
    desktop's configuration does once a server is running, or "pipewire" through PipeWire's own.
    """

    name = ""

    def __init__(self, alsa):
        self.alsa = alsa
        self._dir = tempfile.TemporaryDirectory(prefix="tone-server-")
        self.dir = self._dir.name
        runtime = os.path.join(self.dir, "runtime")
        home = os.path.join(self.dir, "home")
        os.mkdir(runtime, 0o700)
        os.mkdir(home)
        client_conf = os.path.join(self.dir, "client.conf")
        with open(client_conf, "w", encoding="utf-8") as conf:
            conf.write("autospawn = no\n")  # a client must never start a daemon of its own
        keep = ("PATH", "LANG", "DBUS_SESSION_BUS_ADDRESS")
        self.env = {k: v for k, v in os.environ.items() if k in keep}
        self.env.update(
            HOME=home,
            XDG_RUNTIME_DIR=runtime,
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            XDG_STATE_HOME=os.path.join(home, ".state"),
            XDG_DATA_HOME=os.path.join(home, ".data"),
            PULSE_SERVER="unix:" + os.path.join(runtime, "pulse", "native"),
            PULSE_CLIENTCONFIG=client_conf,
        )
        self.alsa_config = os.path.join(self.dir, "asound.conf")
        with open(self.alsa_config, "w", encoding="utf-8") as config:
            config.write(self._alsa_text())
        self._log = open(os.path.join(self.dir, "server.log"), "w", encoding="utf-8")
        # The daemon first, then what serves beside it; stopped in the reverse order.
        self._processes = []
        self._running = contextlib.ExitStack()

    def _alsa_text(self):
        # The system's configuration, a machine without a sound card, and on top what a desktop
        # adds: the pulse plugin's hook makes it the default only while a server answers.
        text = '</usr/share/alsa/alsa.conf>\npcm.!default { type hw card "NoSuchSoundCard" }\n'
        if self.alsa == "pulse":
            return text + "</usr/share/alsa/alsa.conf.d/pulse.conf>\n"
        return text + f'pcm_type.pipewire {{ lib "{PLUGIN}" }}\npcm.!default {{ type pipewire }}\n'

    def _spawn(self, command):
        process = processes.spawn(command, self.env, self._log, self._running)
        self._processes.append(process)
        return process

    def tool(self, *command, check=True):
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=TIMEOUT, check=check).stdout

    def start(self):
        self._start()
        self.wait_serving()
        return self

    def wait_serving(self):
        def ready():
            # The sink is the default, and ALSA's default device opens on it.
            if self.tool("pactl", "get-default-sink", check=False).strip() != SINK:
                return False
            probe = subprocess.run(
                ["aplay", "-q", "-D", "default", "-t", "raw", "-f", "S16_LE", "-r", "48000",
                 "-c", "1", "/dev/null"],
                env=dict(self.env, ALSA_CONFIG_PATH=self.alsa_config), capture_output=True,
                timeout=TIMEOUT, check=False)
            return probe.returncode == 0

        poll_until(ready, f"{self.name} to serve its sink", interval=0.05)

    def send(self, sig):
        """Sends sig to the server's daemon."""
        self._processes[0].send_signal(sig)

    def stop(self):
        self._running.close()
        self._processes.clear()

    def kill(self, sig=signal.SIGKILL):
        """Ends the daemon at once, as a crash would, leaving what served beside it alone."""
        self.send(sig)
        self._processes[0].wait(TIMEOUT)

    def restart(self):
        self.stop()
        self.start()

    def suspend_sink(self, suspended):
        self.tool("pactl", "suspend-sink", SINK, "1" if suspended else "0")

    def recordings(self):
        """How many streams record from the server's sources."""
        listed = self.tool("pactl", "list", "short", "source-outputs", check=False)
        return len(listed.splitlines())

    def _listen(self, *command):
        before = self.recordings()
        process = self._spawn(["parec", "-d", SINK + ".monitor", "--latency-msec=20", *command])
        # parec is recording once its stream shows on the server.
        poll_until(lambda: self.recordings() > before or process.poll() is not None,
                   "a recording of the sink's monitor", interval=0.05)
        return process

    def record(self, path):
        """Records the sink's monitor into a mono WAV file until the returned process ends."""
        return self._listen("--rate=48000", "--channels=1", "--format=s16le",
                            "--file-format=wav", path)

    def close(self):
        self.stop()
        self._log.close()
        self._dir.cleanup()


class PulseAudio(Server):
    name = "PulseAudio"

    def __init__(self):
        super().__init__("pulse")

    def _start(self):
        script = os.path.join(self.dir, "default.pa")
        # Without rewinds: a sink mixes a new stream into what it has rendered ahead, but its
        # monitor has already recorded that stretch, so the recording loses up to 20 ms of the
        # tone's start on a loaded machine. Without them the stream starts after it, as heard.
        with open(script, "w", encoding="utf-8") as pa:
            pa.write(f"load-module module-null-sink sink_name={SINK} rate=48000 norewinds=1\n"
                     "load-module module-native-protocol-unix auth-anonymous=1\n"
                     f"set-default-sink {SINK}\n")
        self._spawn(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                     "--use-pid-file=no", "--log-target=stderr", "-n", "-F", script])

    def start(self):
        super().start()
        # A null sink that nothing listens to renders silence up to 2 s ahead and makes a new
        # stream wait behind it, as a sound card's sink does not: a low-latency listener on its
        # monitor makes it keep time as a card would. (PipeWire's null sink keeps time alone.)
        self._listen("--raw", "/dev/null")
        # Silence already rendered ahead before the listener came is dropped by a suspension.
        self.suspend_sink(True)
        self.suspend_sink(False)
        return self


class PipeWire(Server):
    """PipeWire with its PulseAudio protocol in the same daemon, and WirePlumber to link."""

    name = "PipeWire"

    def _start(self):
        # The realtime module raises the daemon's data thread above ordinary processes, as a
        # desktop's PipeWire does: without it, on a loaded machine the graph falls behind and the
        # tone reaches the sink torn and late, as from a failing server. Where the system refuses
        # the priority, the daemon runs on without it (nofail).
        config = os.path.join(self.dir, "pipewire.conf")
        with open(config, "w", encoding="utf-8") as conf:
            conf.write(f"""
context.properties = {{ core.daemon = true core.name = pipewire-0 default.clock.rate = 48000 }}
context.spa-libs = {{
  audio.convert.* = audioconvert/libspa-audioconvert
  support.* = support/libspa-support
}}
context.modules = [
  {{ name = libpipewire-module-rt args = {{ nice.level = -11 }} flags = [ ifexists nofail ] }}
  {{ name = libpipewire-module-protocol-native }}
  {{ name = libpipewire-module-access }}
  {{ name = libpipewire-module-metadata }}
  {{ name = libpipewire-module-spa-node-factory }}
  {{ name = libpipewire-module-client-node }}
  {{ name = libpipewire-module-client-device }}
  {{ name = libpipewire-module-adapter }}
  {{ name = libpipewire-module-link-factory }}
  {{ name = libpipewire-module-session-manager }}
  {{ name = libpipewire-module-protocol-pulse
     args = {{ server.address = [ "unix:native" ] }} }}
]
context.objects = [
  {{ factory = spa-node-factory
     args = {{ factory.name = support.node.driver node.name = Dummy-Driver
              node.group = pipewire.dummy priority.driver = 20000 }} }}
  {{ factory = adapter
     args = {{ factory.name = support.null-audio-sink node.name = {SINK}
              media.class = Audio/Sink audio.position = [ MONO ] audio.rate = 48000
              object.linger = true priority.session = 1000 }} }}
]
""")
        self._spawn(["pipewire", "-c", config])
        poll_until(lambda: os.path.exists(os.path.join(self.env["XDG_RUNTIME_DIR"], "pipewire-0")),
                   "PipeWire's socket", interval=0.05)
        self._spawn(["wireplumber"])


SERVERS = {
    "pulseaudio": PulseAudio,
    "pipewire-alsa": lambda: PipeWire("pipewire"),
    "pipewire-pulse": lambda: PipeWire("pulse"),
}


class TonePlayer:
    """The tone helper, one tone per request, on a server's ALSA configuration."""

    def __init__(self, player, server, hz=200, ms=800):
        env = dict(server.env, ALSA_CONFIG_PATH=server.alsa_config)
        self._stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen([player, str(hz), str(ms)], env=env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self._stderr, text=True, bufsize=1)

    def begin(self):
        """Asks for a tone; gives the time it was asked for."""
        self.process.stdin.write("\n")
        self.process.stdin.flush()
        return time.monotonic()

    def held(self):
        """Waits for the tone asked for and gives how long it held the player, in seconds."""
        # A frozen player is given up on, not waited for.
        if not select.select([self.process.stdout], [], [], TIMEOUT)[0]:
            self.process.kill()
            raise AssertionError(f"the tone held the player more than {TIMEOUT:.0f} s")
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError(f"the tone player ended: {self.errors()!r}")
        return float(line) / 1000

    def play(self):
        self.begin()
        return self.held()

    def threads(self):
        """How many threads the player has now."""
        return len(os.listdir(f"/proc/{self.process.pid}/task"))

    def errors(self):
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the tone player did not end") from None
        finally:
            self.process.stdout.close()
            self._stderr.close()


def summary(holds):
    ms = [h * 1000 for h in holds]
    return f"median {statistics.median(ms):.1f} ms, min {min(ms):.1f} ms, max {max(ms):.1f} ms"


class PackageMissing(Exception):
    """The package a test unpacks is not where fetch_test_packages puts it."""


def unpack_pipewire_alsa(folder):
    """Unpacks PipeWire's ALSA plugin, of the installed PipeWire's version, into folder.

    The package comes from the folder STOPWATCH_PACKAGES names, where scripts/packages.sh's
    fetch_test_packages has put it: the tests themselves never reach the network. Raises
    PackageMissing, with the sentence to say, where it is not there."""
    if os.path.exists(os.path.join(folder, PLUGIN_PATH)):
        return
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libpipewire-0.3-0"],
                             capture_output=True, text=True, check=True).stdout
    packages = os.environ.get("STOPWATCH_PACKAGES", "")
    # The file name of a package spells an epoch's colon as %3a.
    name = f"pipewire-alsa_{version.replace(':', '%3a')}_"
    found = [entry for entry in (os.listdir(packages) if os.path.isdir(packages) else [])
             if entry.startswith(name) and entry.endswith(".deb")]
    if not found:
        raise PackageMissing(
            f"No package {name}*.deb in {packages or 'STOPWATCH_PACKAGES'}: run "
            "scripts/packages.sh's fetch_test_packages (scripts/test.sh does) first.")
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["dpkg-deb", "-x", os.path.join(packages, found[0]), folder], check=True)
