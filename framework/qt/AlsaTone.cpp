// The tone on Linux: a faded sine on ALSA's default device, holding the caller for its length.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <thread>

#include "Framework.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyUs = 100'000;
// About -10 dBFS: plainly audible without being harsh.
constexpr double kAmplitude = 32767 * 0.316;
// A raised-cosine ramp at each end, so the tone starts and stops without a click.
constexpr std::uint64_t kFadeFrames = kRate * 5 / 1000;
// How long past the tone's end a slow device is waited for before its sound is dropped.
constexpr milliseconds kGrace{500};
constexpr snd_pcm_uframes_t kChunkFrames = 1024;

// Frame `index` of a tone of `frames` frames.
std::int16_t ToneSample(unsigned hz, std::uint64_t frames, std::uint64_t index) {
  // The phase is reduced to whole cycles in integers, so a long tone keeps its pitch exactly.
  const std::uint64_t step = (std::uint64_t{hz % kRate} * index) % kRate;
  const double wave = std::sin(2 * std::numbers::pi * static_cast<double>(step) / kRate);
  const std::uint64_t fade = std::min(kFadeFrames, frames / 2);
  const std::uint64_t edge = std::min(index, frames - 1 - index);
  const double gain = edge >= fade
                          ? 1.0
                          : 0.5 * (1 - std::cos(std::numbers::pi * static_cast<double>(edge) /
                                                static_cast<double>(fade)));
  return static_cast<std::int16_t>(std::lround(kAmplitude * gain * wave));
}

// After a write that could not complete: waits for room on the device, or recovers from an
// underrun. False when the device failed or stayed full until `give_up`.
bool AwaitDevice(snd_pcm_t* pcm, snd_pcm_sframes_t error, Clock::time_point give_up) {
  if (error != -EAGAIN) return snd_pcm_recover(pcm, static_cast<int>(error), 1) >= 0;
  const auto left = std::chrono::duration_cast<milliseconds>(give_up - Clock::now()).count();
  if (left <= 0) return false;
  const int woke = snd_pcm_wait(pcm, static_cast<int>(left));
  return woke >= 0 || snd_pcm_recover(pcm, woke, 1) >= 0;
}

bool WriteTone(snd_pcm_t* pcm, unsigned hz, std::uint64_t frames, Clock::time_point give_up) {
  std::int16_t chunk[kChunkFrames];
  for (std::uint64_t done = 0; done < frames;) {
    const auto count =
        static_cast<snd_pcm_uframes_t>(std::min<std::uint64_t>(kChunkFrames, frames - done));
    for (snd_pcm_uframes_t i = 0; i < count; ++i) chunk[i] = ToneSample(hz, frames, done + i);
    for (snd_pcm_uframes_t written = 0; written < count;) {
      const snd_pcm_sframes_t n = snd_pcm_writei(pcm, chunk + written, count - written);
      if (n >= 0) {
        written += static_cast<snd_pcm_uframes_t>(n);
      } else if (!AwaitDevice(pcm, n, give_up)) {
        return false;
      }
    }
    done += count;
  }
  return true;
}

// Lets the device play out what it holds. The device was opened without blocking, so the drain
// runs in the background and is asked again until it has finished or `give_up` has come.
bool DrainTone(snd_pcm_t* pcm, Clock::time_point give_up) {
  int result;
  while ((result = snd_pcm_drain(pcm)) == -EAGAIN) {
    if (Clock::now() >= give_up) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return result >= 0;
}

// Plays the tone on the default device; false when no device could be opened or it failed.
bool SoundTone(unsigned hz, std::uint64_t frames, Clock::time_point give_up) {
  snd_pcm_t* pcm = nullptr;
  // Without blocking, so that a stalled device cannot hold the caller far beyond the tone.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  const bool played = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                         kRate, 1, kLatencyUs) >= 0 &&
                      WriteTone(pcm, hz, frames, give_up) && DrainTone(pcm, give_up);
  snd_pcm_close(pcm);  // drops whatever a device that gave up still holds
  return played;
}

// ALSA's own messages would only repeat, less clearly, what ReportSilence says.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Said once per process: the same sentence at every tone would only be noise.
void ReportSilence() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fputs("No audio device could be used; tones stay silent.\n", stderr);
}

}  // namespace

void PlayTone(unsigned FrequencyHz, unsigned DurationMs) {
  const auto start = Clock::now();
  const auto end = start + milliseconds(DurationMs);
  snd_lib_error_set_handler(IgnoreAlsaMessage);
  if (!SoundTone(FrequencyHz, std::uint64_t{DurationMs} * kRate / 1000, end + kGrace)) {
    ReportSilence();
  }
  // The caller is held for the tone's length whatever the device did, silent or quick.
  std::this_thread::sleep_until(end);
}
