"""The one analysis of a recorded tone, for the tests and the benchmarks: how long it sounds,
at what frequency and how loud, read from a mono 16-bit WAV file, also one still being written."""

import array
import struct
import sys

# A sample counts as sound above this share of full scale: well above a null sink's or a
# recording's noise, well below the tone's own level.
THRESHOLD = 0.02


class Tone:
    def __init__(self, seconds, hz, peak, silence_after):
        self.seconds = seconds  # from the first sound to the last
        self.hz = hz  # from the wave's rising zero crossings between them; 0 where too few
        self.peak = peak  # the loudest sample, as a share of full scale
        self.silence_after = silence_after  # seconds recorded after the last sound

    def __repr__(self):
        return f"{self.hz:.2f} Hz for {self.seconds * 1000:.1f} ms, peak {self.peak:.2f}"


def _samples(path):
    """The rate and samples of a mono 16-bit WAV file. A recorder still writing the file has not
    yet set the data's length in its header: the samples are then all the file holds so far."""
    with open(path, "rb") as wav:
        data = wav.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise AssertionError(f"{path} is not a WAV file")
    at, rate = 12, None
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = at + 8
        if kind == b"fmt ":
            _, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", data, body)
            if (channels, bits) != (1, 16):
                raise AssertionError(f"{path} has {channels} channels of {bits} bits, not mono 16")
        elif kind == b"data":
            if rate is None:
                raise AssertionError(f"{path} has its data before its format")
            end = min(body + size, len(data)) if size else len(data)
            samples = array.array("h", data[body:end - (end - body) % 2])
            if sys.byteorder == "big":
                samples.byteswap()
            return rate, samples
        at = body + size + size % 2
    return rate or 1, array.array("h")


def measure(path):
    """The tone in a mono 16-bit WAV file; seconds, hz and peak 0 where nothing sounds."""
    rate, samples = _samples(path)
    loud = [i for i, sample in enumerate(samples) if abs(sample) > THRESHOLD * 32768]
    if len(loud) < 2:
        return Tone(0.0, 0.0, 0.0, len(samples) / rate)
    first, last = loud[0], loud[-1]
    rising = [i for i in range(first + 1, last + 1) if samples[i - 1] < 0 <= samples[i]]
    hz = (len(rising) - 1) * rate / (rising[-1] - rising[0]) if len(rising) > 2 else 0.0
    peak = max(abs(sample) for sample in samples[first:last + 1]) / 32768
    return Tone((last - first) / rate, hz, peak, (len(samples) - 1 - last) / rate)
