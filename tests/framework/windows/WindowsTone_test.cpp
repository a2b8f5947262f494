// Tests of the tone on Windows, with kernel32's Beep replaced by one that fails when told to.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Identity.h"
#include "System.h"

namespace {

bool beep_fails = false;
std::vector<DWORD> beeps;  // the frequency of each call

BOOL WINAPI FakeBeep(DWORD FrequencyHz, DWORD) {
  beeps.push_back(FrequencyHz);
  return beep_fails ? FALSE : TRUE;
}

}  // namespace

// The program calls Beep through its import entry; defined here, it points at the fake, and the
// import library's own entry is not linked in.
extern "C" decltype(&Beep) fake_beep_import asm("__imp__Beep@8");
decltype(&Beep) fake_beep_import = FakeBeep;

namespace {

// Sounds one tone with Beep failing or not, and returns what was written to standard error.
std::string Sound(bool fails) {
  beep_fails = fails;
  testing::internal::CaptureStderr();
  backend::SoundTone(200, 800);
  return testing::internal::GetCapturedStderr();
}

// The user is told once when tones fall silent and once when they play again, never at each tone.
TEST(WindowsTone, SaysOnceWhenBeepFailsAndOnceWhenItPlaysAgain) {
  const std::string prefix = identity::kMessagePrefix;
  const std::string silent =
      prefix + "the system could not sound the tone; tones are silent until it can.\n";
  const std::string again = prefix + "tones play again.\n";
  const struct {
    bool fails;
    std::string told;
  } steps[] = {
      {false, ""}, {true, silent}, {true, ""}, {false, again}, {false, ""}, {true, silent},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Sound(steps[i].fails), steps[i].told);
  }
  EXPECT_EQ(beeps, std::vector<DWORD>(std::size(steps), 200));
}

}  // namespace
