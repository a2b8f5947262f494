// Tests of the program's message lines and of what the user is told of the tone.
#include <gtest/gtest.h>

#include <string>

#include "Identity.h"
#include "Messages.h"

namespace {

TEST(MessageLine, IsThePrefixTheMessageAndALineBreak) {
  EXPECT_EQ(common::MessageLine("tones play again."),
            std::string(identity::kMessagePrefix) + "tones play again.\n");
}

// A message quoting text of several lines, as Qt's and the system's reasons may be, is still
// one line: each break within it a blank, those at its end gone.
TEST(MessageLine, StaysOneLineWhateverTheMessageQuotes) {
  const struct {
    const char* message;
    const char* said;
  } cases[] = {
      {"Qt could not start: no plugin.\nAvailable plugins: xcb.",
       "Qt could not start: no plugin. "
       "Available plugins: xcb."},
      {"Access is denied.\r\n", "Access is denied."},
      {"one\r\ntwo\rthree\n\nfour", "one two three  four"},
      {"\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(common::MessageLine(c.message),
              std::string(identity::kMessagePrefix) + c.said + "\n");
  }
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
  common::ToneNotices notices;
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
