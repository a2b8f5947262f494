// Tests of the program's message lines and of what the user is told of the tone.
#include <gtest/gtest.h>

#include <string>

#include "Identity.h"
#include "Messages.h"

namespace {

TEST(MessageLine, IsThePrefixTheMessageAndALineBreak) {
  EXPECT_EQ(backend::MessageLine("tones play again."),
            std::string(identity::kMessagePrefix) + "tones play again.\n");
}

// Once when tones fall silent, again only for another reason, once when they play again;
// nothing while they play.
TEST(ToneNotices, TellEachChangeOnceAndNothingWhileTonesPlay) {
  const char* const no_device = "no device.";
  const char* const stuck = "stuck.";
  const std::string no_device_elsewhere = no_device;
  const struct {
    const char* trouble;
    const char* told;  // null: nothing
    bool failing;
  } steps[] = {
      {nullptr, nullptr, false},
      {no_device, no_device, true},
      {no_device, nullptr, true},
      {stuck, stuck, true},
      {nullptr, "tones play again.", false},
      {nullptr, nullptr, false},
      // The same sentence from another place in the program is no change.
      {no_device, no_device, true},
      {no_device_elsewhere.c_str(), nullptr, true},
  };
  backend::ToneNotices notices;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    testing::internal::CaptureStderr();
    notices.After(steps[i].trouble);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              steps[i].told != nullptr
                  ? std::string(identity::kMessagePrefix) + steps[i].told + "\n"
                  : "");
    EXPECT_EQ(notices.Failing(), steps[i].failing);
  }
}

}  // namespace
