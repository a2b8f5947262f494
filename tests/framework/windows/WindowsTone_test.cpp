// Tests of the tone on Windows, with kernel32's Beep replaced by one that fails when told to.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Identity.h"
#include "System.h"
#include "SystemError.h"

namespace {

DWORD beep_error = 0;  // the error of a failing Beep
bool beep_fails = false;
std::vector<DWORD> beeps;  // the frequency of each call

BOOL WINAPI FakeBeep(DWORD FrequencyHz, DWORD) {
  beeps.push_back(FrequencyHz);
  if (!beep_fails) return TRUE;
  SetLastError(beep_error);
  return FALSE;
}

}  // namespace

// The program calls Beep through its import entry; defined here, it points at the fake, and the
// import library's own entry is not linked in.
extern "C" decltype(&Beep) fake_beep_import asm("__imp__Beep@8");
decltype(&Beep) fake_beep_import = FakeBeep;

namespace {

// Sounds one tone with Beep failing with Error or not, and returns what was written to standard
// error.
std::string Sound(bool fails, DWORD Error) {
  beep_fails = fails;
  beep_error = Error;
  testing::internal::CaptureStderr();
  backend::SoundTone(200, 800);
  return testing::internal::GetCapturedStderr();
}

// The user is told once when tones fall silent, with the system's reason, again when the reason
// changes, and once when they play again, never at each tone.
TEST(WindowsTone, SaysOnceWhenBeepFailsAndWhyAndOnceWhenItPlaysAgain) {
  const std::string prefix = identity::kMessagePrefix;
  const auto silent = [&prefix](const std::string& Because) {
    return prefix + "the system could not sound the tone" + Because +
           "; tones are silent until it can.\n";
  };
  const std::string unsupported = silent(": " + windows::SystemReason(ERROR_NOT_SUPPORTED));
  const std::string busy = silent(": " + windows::SystemReason(ERROR_BUSY));
  const std::string again = prefix + "tones play again.\n";
  const struct {
    bool fails;
    DWORD error;
    std::string told;
  } steps[] = {
      {false, 0, ""},
      {true, ERROR_NOT_SUPPORTED, unsupported},
      {true, ERROR_NOT_SUPPORTED, ""},
      {true, ERROR_BUSY, busy},
      {true, ERROR_BUSY, ""},
      {false, 0, again},
      {false, 0, ""},
      // A failure without a recorded error says so without a reason.
      {true, 0, silent("")},
      {true, ERROR_NOT_SUPPORTED, unsupported},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Sound(steps[i].fails, steps[i].error), steps[i].told);
  }
  EXPECT_EQ(beeps, std::vector<DWORD>(std::size(steps), 200));
}

}  // namespace
