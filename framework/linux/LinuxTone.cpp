// The tone on Linux: a faded sine on ALSA's default device, holding the caller for its length.
//
// Sound servers behind ALSA's default device (PulseAudio, PipeWire) can hang or vanish at any
// moment, and some of their ALSA plugins then block in open or close for tens of seconds even on
// a device opened without blocking. So every ALSA call runs on a thread of the tone's own, and
// the caller waits for it with a deadline. A thread still stuck when the next tone comes is
// abandoned to end by itself once ALSA lets it go, and a fresh one plays that tone.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <system_error>
#include <thread>

#include "Messages.h"
#include "System.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned kRate = 48000;
// The device's buffer, which has to carry the server while the tone thread waits for the CPU.
// On a busy machine that thread, and the thread of PulseAudio's plugin beside it, can wait tens
// of milliseconds; a buffer of 20 ms then runs dry as a stream starts, and each recovery opens
// a new stream on the server, so the tone comes out in pieces and runs far past its length. The
// caller is held no longer for a larger buffer, which is played out while the tone's end is
// waited for; only what the server adds behind it grows, by a few tens of milliseconds.
constexpr unsigned kLatencyUs = 100'000;
// About -10 dBFS: plainly audible without being harsh.
constexpr double kAmplitude = 32767 * 0.316;
// A raised-cosine ramp at each end, so the tone starts and stops without a click.
constexpr std::uint64_t kFadeFrames = kRate * 5 / 1000;
// How long past the tone's end the tone thread goes on trying to play it out, and how long the
// caller waits for the thread in all: the caller is never held more than the tone and kHold.
constexpr milliseconds kPlayGrace{400};
constexpr milliseconds kHold{500};
// Failed writes in a row, each after a recovery that said it worked, that mark the device as
// gone: a server that died leaves a device that fails every write however often it recovers.
constexpr int kFailuresInARow = 4;
// Abandoned threads still waiting in ALSA at once; beyond that the tone stays silent untried,
// so a server that hangs for long does not pile up threads.
constexpr int kMaxAbandoned = 4;
// How long a tone waits for the last tone's thread to finish closing its device.
constexpr milliseconds kCloseWait{50};
constexpr snd_pcm_uframes_t kChunkFrames = 1024;

// Frame `index` of a tone of `frames` frames.
std::int16_t ToneSample(unsigned Hz, std::uint64_t Frames, std::uint64_t Index) {
  // The phase is reduced to whole cycles in integers, so a long tone keeps its pitch exactly.
  const std::uint64_t step = (std::uint64_t{Hz % kRate} * Index) % kRate;
  const double wave = std::sin(2 * std::numbers::pi * static_cast<double>(step) / kRate);
  const std::uint64_t fade = std::min(kFadeFrames, Frames / 2);
  const std::uint64_t edge = std::min(Index, Frames - 1 - Index);
  const double gain = edge >= fade
                          ? 1.0
                          : 0.5 * (1 - std::cos(std::numbers::pi * static_cast<double>(edge) /
                                                static_cast<double>(fade)));
  return static_cast<std::int16_t>(std::lround(kAmplitude * gain * wave));
}

int MsUntil(Clock::time_point When) {
  const auto left = std::chrono::duration_cast<milliseconds>(When - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60'000));
}

bool WriteTone(snd_pcm_t* Pcm, unsigned Hz, std::uint64_t Frames, Clock::time_point GiveUp) {
  std::int16_t chunk[kChunkFrames];
  int failures = 0;
  for (std::uint64_t done = 0; done < Frames;) {
    const auto count =
        static_cast<snd_pcm_uframes_t>(std::min<std::uint64_t>(kChunkFrames, Frames - done));
    for (snd_pcm_uframes_t i = 0; i < count; ++i) chunk[i] = ToneSample(Hz, Frames, done + i);
    for (snd_pcm_uframes_t written = 0; written < count;) {
      if (Clock::now() >= GiveUp) return false;
      const snd_pcm_sframes_t n = snd_pcm_writei(Pcm, chunk + written, count - written);
      if (n >= 0) {
        written += static_cast<snd_pcm_uframes_t>(n);
        failures = 0;
      } else if (n == -EAGAIN) {
        // Full: wait for room. A device that cannot even be waited on counts as failing.
        if (snd_pcm_wait(Pcm, MsUntil(GiveUp)) < 0 && ++failures >= kFailuresInARow) return false;
      } else if (++failures >= kFailuresInARow ||
                 snd_pcm_recover(Pcm, static_cast<int>(n), 1) < 0) {
        return false;
      }
    }
    done += count;
  }
  return true;
}

// Lets the device play out what it holds. The device was opened without blocking, so the drain
// runs in the background and is asked again until it has finished or `GiveUp` has come.
bool DrainTone(snd_pcm_t* Pcm, Clock::time_point GiveUp) {
  int result;
  while ((result = snd_pcm_drain(Pcm)) == -EAGAIN) {
    if (Clock::now() >= GiveUp) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return result >= 0;
}

// ALSA's own messages would only repeat, less clearly, what the tone's messages say.
// NOLINTNEXTLINE(cert-dcl50-cpp): ALSA's error handler is a C function with a format's arguments.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// NoThread and Stuck mean the tone was not even tried: no thread could be started for it, or
// too many earlier tones are still stuck in the audio device.
enum class Outcome { Played, NoDevice, Cut, NoThread, Stuck };

struct Tone {
  unsigned Hz;
  std::uint64_t Frames;
  Clock::time_point GiveUp;
  bool RereadConfig;
};

// What one tone thread and its caller share. The thread holds it too, so an abandoned thread
// can still finish with it after the caller has let go.
struct ToneThread {
  enum class Phase { Idle, Opening, Playing, Closing };

  std::mutex Mutex;
  std::condition_variable Changed;
  std::optional<Tone> Pending;    // set by the caller, taken by the thread
  std::optional<Outcome> Result;  // set by the thread, taken by the caller
  Phase Now = Phase::Idle;
  bool Abandoned = false;

  void Enter(Phase Next) {
    const std::lock_guard lock(Mutex);
    Now = Next;
  }
  void Report(Outcome Done) {
    {
      const std::lock_guard lock(Mutex);
      Result = Done;
      Now = Phase::Closing;
    }
    Changed.notify_all();
  }
};

// Threads abandoned while stuck in ALSA and not yet ended.
std::mutex abandoned_mutex;
int abandoned_count = 0;

// Plays one tone on the default device, telling `shared` how far it got; the device is closed
// only after the outcome is told, so a close that blocks holds no caller.
void Sound(const Tone& Asked, ToneThread& Shared) {
  if (Asked.RereadConfig) {
    // ALSA keeps the configuration it read first, and with it a choice of device made while no
    // server was running; reading it afresh finds a server that has come back.
    snd_config_update_free_global();
  }
  snd_pcm_t* pcm = nullptr;
  // Without blocking, so that a stalled device cannot keep the thread far beyond the tone.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    Shared.Report(Outcome::NoDevice);
    return;
  }
  Outcome outcome = Outcome::NoDevice;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                         kLatencyUs) >= 0) {
    Shared.Enter(ToneThread::Phase::Playing);
    const bool played =
        WriteTone(pcm, Asked.Hz, Asked.Frames, Asked.GiveUp) && DrainTone(pcm, Asked.GiveUp);
    outcome = played ? Outcome::Played : Outcome::Cut;
  }
  Shared.Report(outcome);
  snd_pcm_close(pcm);  // drops whatever a device that gave up still holds
}

// The body of a tone thread: plays the tones it is given until it is abandoned.
void Serve(const std::shared_ptr<ToneThread>& Shared) {
  std::unique_lock lock(Shared->Mutex);
  for (;;) {
    Shared->Changed.wait(lock, [&] { return Shared->Pending || Shared->Abandoned; });
    if (!Shared->Pending) return;  // abandoned while idle: the program is ending
    const Tone tone = *Shared->Pending;
    Shared->Pending.reset();
    Shared->Now = ToneThread::Phase::Opening;
    lock.unlock();
    Sound(tone, *Shared);
    lock.lock();
    Shared->Now = ToneThread::Phase::Idle;
    if (Shared->Abandoned) {
      const std::lock_guard count(abandoned_mutex);
      --abandoned_count;
      return;
    }
    Shared->Changed.notify_all();
  }
}

// The caller's side: hands each tone to a free thread and waits for it, never past a deadline.
class TonePlayer {
 public:
  TonePlayer() { snd_lib_error_set_handler(IgnoreAlsaMessage); }
  // The idle thread ends; one stuck in ALSA is left to the end of the process.
  ~TonePlayer() { Abandon(); }
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  Outcome Play(unsigned Hz, std::uint64_t Frames, Clock::time_point GiveUp,
               Clock::time_point Release, bool RereadConfig) {
    if (const auto refused = FreeThread()) return *refused;
    std::unique_lock lock(thread_->Mutex);
    thread_->Pending = Tone{Hz, Frames, GiveUp, RereadConfig};
    thread_->Result.reset();
    thread_->Changed.notify_all();
    if (!thread_->Changed.wait_until(lock, Release, [&] { return thread_->Result.has_value(); })) {
      // Stuck: still opening means no device could be had; anything later cut the tone.
      return thread_->Now == ToneThread::Phase::Opening ? Outcome::NoDevice : Outcome::Cut;
    }
    return *thread_->Result;
  }

 private:
  // Makes sure thread_ is an idle tone thread; when none can be had, says why.
  std::optional<Outcome> FreeThread() {
    if (thread_) {
      // A tone right after the last one, as a click queued during it gives, finds the thread
      // still closing the device, which takes a few milliseconds unless the server hangs.
      std::unique_lock lock(thread_->Mutex);
      if (thread_->Changed.wait_for(lock, kCloseWait,
                                    [&] { return thread_->Now == ToneThread::Phase::Idle; })) {
        return std::nullopt;
      }
    }
    Abandon();
    {
      const std::lock_guard count(abandoned_mutex);
      if (abandoned_count >= kMaxAbandoned) return Outcome::Stuck;
    }
    try {
      auto shared = std::make_shared<ToneThread>();
      std::thread(Serve, shared).detach();
      thread_ = std::move(shared);
      return std::nullopt;
    } catch (const std::system_error&) {
      return Outcome::NoThread;  // the tone stays silent
    }
  }

  // Lets go of thread_. One still busy in ALSA is counted until it sees this and ends; the
  // thread's own check is under the same lock, so each abandoned thread is counted off once.
  void Abandon() {
    if (!thread_) return;
    {
      const std::lock_guard lock(thread_->Mutex);
      thread_->Abandoned = true;
      if (thread_->Now != ToneThread::Phase::Idle) {
        const std::lock_guard count(abandoned_mutex);
        ++abandoned_count;
      }
    }
    thread_->Changed.notify_all();
    thread_.reset();
  }

  std::shared_ptr<ToneThread> thread_;
};

// The sentence that tells why a tone did not play, or null where it did.
const char* TroubleOf(Outcome Result) {
  switch (Result) {
    case Outcome::NoDevice:
      return "no audio device could be opened; tones are silent until one can be.";
    case Outcome::Cut:
      return "the audio device stopped during a tone, which was cut short.";
    case Outcome::NoThread:
      return "the system could not start a thread to play tones; tones are silent until it can.";
    case Outcome::Stuck:
      return "earlier tones are still stuck in the audio device; tones are silent until it "
             "answers again.";
    case Outcome::Played:
      break;
  }
  return nullptr;
}

}  // namespace

void backend::SoundTone(unsigned FrequencyHz, unsigned DurationMs) {
  static TonePlayer player;
  static common::ToneNotices notices;
  const auto start = Clock::now();
  const auto end = start + milliseconds(DurationMs);
  notices.After(TroubleOf(player.Play(FrequencyHz, std::uint64_t{DurationMs} * kRate / 1000,
                                      end + kPlayGrace, end + kHold, notices.Failing())));
  // The caller is held for the tone's length whatever the device did, silent or quick.
  std::this_thread::sleep_until(end);
}
