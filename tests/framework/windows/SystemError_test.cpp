// Tests of the system's reasons that the Windows messages carry: one line each, sentence and
// reason joined once, and a number where the system has no words.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "SystemError.h"

namespace {

// A reason fit for the middle of a one-line message: words, no line break or other control
// character, and no full stop or blank at its end.
void ExpectOneLineReason(const std::string& Reason) {
  ASSERT_FALSE(Reason.empty());
  for (const char c : Reason) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << Reason;
  EXPECT_NE(Reason.back(), '.') << Reason;
  EXPECT_NE(Reason.back(), ' ') << Reason;
  EXPECT_NE(Reason.rfind("error ", 0), 0U) << "the system has words for it: " << Reason;
}

TEST(SystemError, TheSystemsWordsAsOneLineWithoutTheirFullStop) {
  const DWORD errors[] = {ERROR_ACCESS_DENIED, ERROR_NOT_ENOUGH_MEMORY, ERROR_NOT_SUPPORTED,
                          ERROR_INVALID_WINDOW_HANDLE, ERROR_CLASS_ALREADY_EXISTS};
  for (const DWORD error : errors) {
    SCOPED_TRACE(error);
    ExpectOneLineReason(windows::SystemReason(error));
  }
  EXPECT_NE(windows::SystemReason(ERROR_INVALID_WINDOW_HANDLE).find("window handle"),
            std::string::npos)
      << windows::SystemReason(ERROR_INVALID_WINDOW_HANDLE);
}

TEST(SystemError, ACodeWithoutWordsIsGivenByNumberAndNoErrorByNothing) {
  EXPECT_EQ(windows::SystemReason(0x2FFFFFFF), "error 805306367");
  EXPECT_EQ(windows::SystemReason(0), "");
}

TEST(SystemError, TheReasonEndsTheSentenceBeforeItsFullStop) {
  const std::string handle = windows::SystemReason(ERROR_INVALID_WINDOW_HANDLE);
  const struct {
    const char* sentence;
    DWORD error;
    std::string expected;
  } cases[] = {
      {"A panel could not be created.", ERROR_INVALID_WINDOW_HANDLE,
       "A panel could not be created: " + handle + "."},
      {"the system could not sound the tone", ERROR_INVALID_WINDOW_HANDLE,
       "the system could not sound the tone: " + handle},
      {"A panel could not be created.", 0x2FFFFFFF,
       "A panel could not be created: error 805306367."},
      // Nothing recorded: the sentence as it was.
      {"A panel could not be created.", 0, "A panel could not be created."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(windows::WithSystemReason(c.sentence, c.error), c.expected);
  }
}

}  // namespace
