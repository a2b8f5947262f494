// Tests of the ALSA tone, played by the helper on devices that ALSA configurations point it at.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "Identity.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kFullScale = 32768;

// AddressSanitizer reserves far more address space than a limit that leaves no room for a
// thread's stack, so a helper built with it cannot be run under one.
// GCC says so by a macro, clang by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TONE_TEST_UNDER_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TONE_TEST_UNDER_ADDRESS_SANITIZER)
constexpr bool kCanLimitAddressSpace = false;
#else
constexpr bool kCanLimitAddressSpace = true;
#endif

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t LittleEndian(const std::string& bytes, size_t at, size_t size) {
  std::uint32_t value = 0;
  for (size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

struct Wav {
  unsigned format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

// Reads the format and the samples of a RIFF WAVE file, walking its chunks.
Wav ReadWav(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  Wav wav;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    ADD_FAILURE() << path << " is not a WAVE file";
    return wav;
  }
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const size_t size = std::min<size_t>(LittleEndian(bytes, at + 4, 4), bytes.size() - at - 8);
    const size_t body = at + 8;
    if (id == "fmt " && size >= 16) {
      wav.format = LittleEndian(bytes, body, 2);
      wav.channels = LittleEndian(bytes, body + 2, 2);
      wav.rate = LittleEndian(bytes, body + 4, 4);
      wav.bits = LittleEndian(bytes, body + 14, 2);
    } else if (id == "data") {
      for (size_t i = 0; i + 1 < size; i += 2) {
        wav.samples.push_back(static_cast<std::int16_t>(LittleEndian(bytes, body + i, 2)));
      }
    }
    at = body + size + size % 2;
  }
  return wav;
}

// Where the wave goes from below zero to above it. Zero samples are stepped over, so the rest
// a fade ends in does not count as a crossing.
std::vector<size_t> RisingCrossings(const std::vector<std::int16_t>& samples) {
  std::vector<size_t> crossings;
  bool below = false;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    if (below && samples[i] > 0) crossings.push_back(i);
    below = samples[i] < 0;
  }
  return crossings;
}

int Peak(std::vector<std::int16_t>::const_iterator first,
         std::vector<std::int16_t>::const_iterator last) {
  int peak = 0;
  for (auto it = first; it != last; ++it) peak = std::max(peak, std::abs(int{*it}));
  return peak;
}

struct Played {
  int status = -1;
  std::vector<double> took_ms;  // how long each call held the helper
  std::string errors;           // what it wrote to stderr
};

class AlsaToneTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "alsa-tone-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Runs the helper with `device` as ALSA's whole configuration of the default device.
  // A `wrapper` command, if given, starts the helper (to run it under other limits).
  Played Play(const std::string& device, unsigned hz, unsigned ms, unsigned times,
              const std::vector<std::string>& wrapper = {}) {
    const fs::path config = dir_ / "asound.conf";
    std::ofstream(config) << "pcm.!default " << device << "\n";

    std::vector<std::string> variables{"ALSA_CONFIG_PATH=" + config.string()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::strncmp(*variable, "ALSA_CONFIG_PATH=", 17) != 0) variables.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = wrapper;
    for (const std::string& arg : {std::string(TONE_PLAYER), std::to_string(hz), std::to_string(ms),
                                   std::to_string(times)}) {
      args.push_back(arg);
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Played played;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
      return played;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    played.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(ReadFile(out));
    for (double took; lines >> took;) played.took_ms.push_back(took);
    played.errors = ReadFile(err);
    return played;
  }

  fs::path dir_;
};

struct ToneCase {
  unsigned hz, ms;
  double ms_tolerance;
};

// A file device records exactly what the tone code sends.
TEST_F(AlsaToneTest, RecordsAFadedSineOfTheAskedPitchAndLength) {
  const ToneCase cases[] = {
      {200, 800, 20},  // the stop tone
      {1000, 8, 1},    // shorter than two fades: the ramps must shrink, not overlap
  };
  const fs::path wav_path = dir_ / "tone.wav";
  for (const ToneCase& tone : cases) {
    SCOPED_TRACE(testing::Message() << tone.hz << " Hz, " << tone.ms << " ms");
    const Played played = Play(
        "{ type file; slave.pcm { type null } file \"" + wav_path.string() + "\" format \"wav\" }",
        tone.hz, tone.ms, 1);
    ASSERT_EQ(played.status, 0);
    EXPECT_EQ(played.errors, "");
    ASSERT_EQ(played.took_ms.size(), 1u);
    EXPECT_GE(played.took_ms[0], tone.ms);
    EXPECT_LT(played.took_ms[0], tone.ms + 3000.0);

    const Wav wav = ReadWav(wav_path);
    EXPECT_EQ(wav.format, 1u);  // integer PCM
    EXPECT_EQ(wav.channels, 1u);
    EXPECT_EQ(wav.bits, 16u);
    ASSERT_EQ(wav.rate, 48000u);
    const std::vector<std::int16_t>& s = wav.samples;
    const double length_ms = 1000.0 * static_cast<double>(s.size()) / wav.rate;
    EXPECT_NEAR(length_ms, tone.ms, tone.ms_tolerance);

    const std::vector<size_t> rising = RisingCrossings(s);
    ASSERT_GE(rising.size(), 3u);
    const double hz = static_cast<double>(rising.size() - 1) * wav.rate /
                      static_cast<double>(rising.back() - rising.front());
    EXPECT_NEAR(hz, tone.hz, tone.hz * 0.01);
    std::printf("[ measured ] %u Hz for %u ms: %.3f Hz, %.3f ms of audio, call took %.3f ms\n",
                tone.hz, tone.ms, hz, length_ms, played.took_ms[0]);

    // Moderate loudness, about -10 dBFS.
    const int peak = Peak(s.begin(), s.end());
    EXPECT_GT(peak, 0.2 * kFullScale);
    EXPECT_LT(peak, 0.5 * kFullScale);
    // Fades: the wave starts and ends at rest and is still far below its peak 1 ms in and 1 ms
    // before the end, where an unfaded sine of these pitches is near its crest.
    const auto ms1 = static_cast<std::ptrdiff_t>(wav.rate / 1000);
    EXPECT_LT(std::abs(int{s.front()}), 0.01 * kFullScale);
    EXPECT_LT(std::abs(int{s.back()}), 0.01 * kFullScale);
    EXPECT_LT(Peak(s.begin(), s.begin() + ms1), peak / 2);
    EXPECT_LT(Peak(s.end() - ms1, s.end()), peak / 2);
    // No click or phase jump anywhere, between blocks of samples or where the fades meet: no
    // step between neighbours is larger than twice the steepest step of a pure sine.
    const double steepest = peak * 2 * std::numbers::pi * tone.hz / wav.rate;
    for (size_t i = 1; i < s.size(); ++i) {
      ASSERT_LE(std::abs(s[i] - s[i - 1]), 2 * steepest) << "at sample " << i;
    }
  }
}

// A device that cannot be opened, or that opens but refuses the tone's format, leaves the call
// silent but as long as the tone, and the user is told once, not at every tone.
TEST_F(AlsaToneTest, UnusableDeviceHoldsSilentlyAndSaysSoOnce) {
  const char* devices[] = {
      "{ type hw; card 99 }",
      "{ type mulaw; slave { pcm { type null } format S16_LE } }",
  };
  for (const char* device : devices) {
    SCOPED_TRACE(device);
    const Played played = Play(device, 200, 800, 2);
    ASSERT_EQ(played.status, 0);
    ASSERT_EQ(played.took_ms.size(), 2u);
    for (double took : played.took_ms) {
      EXPECT_GE(took, 800.0);
      EXPECT_LT(took, 3000.0);
    }
    EXPECT_EQ(played.errors,
              std::string(identity::kMessagePrefix) +
                  "no audio device could be opened; tones are silent until one can be.\n");
  }
}

// What the program writes to standard error for these messages, a line each.
std::string Said(std::initializer_list<const char*> messages) {
  std::string said;
  for (const char* message : messages)
    said += std::string(identity::kMessagePrefix) + message + "\n";
  return said;
}

// When a tone cannot even be tried, the user is told why in a sentence of its own, once.
class ToneNotTriedTest : public AlsaToneTest {
 protected:
  void ExpectSaidOnce(const std::string& device, unsigned times, const std::string& errors,
                      const std::vector<std::string>& wrapper = {}) {
    const Played played = Play(device, 200, 50, times, wrapper);
    ASSERT_EQ(played.status, 0) << played.errors;
    EXPECT_EQ(played.took_ms.size(), times);
    EXPECT_EQ(played.errors, errors);
  }
};

// A device writing into a pipe that nobody reads never answers: each tone leaves its thread
// stuck, until no more are started. The first tone hangs in opening the device; the fifth finds
// four threads still stuck.
TEST_F(ToneNotTriedTest, StuckDevice) {
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
  ExpectSaidOnce(
      "{ type file; slave.pcm { type null } file \"" + pipe.string() + "\" format \"raw\" }", 7,
      Said({"no audio device could be opened; tones are silent until one can be.",
            "earlier tones are still stuck in the audio device; tones are silent until it "
            "answers again."}));
}

// A thread's stack larger than the address space allowed: no thread can be started.
TEST_F(ToneNotTriedTest, NoThread) {
  if (!kCanLimitAddressSpace) GTEST_SKIP() << "the helper cannot run under an address space limit";
  ExpectSaidOnce(
      "{ type null }", 2,
      Said({"the system could not start a thread to play tones; tones are silent until it can."}),
      {"/usr/bin/prlimit", "--stack=4294967296", "--as=1073741824", "--"});
}

}  // namespace
