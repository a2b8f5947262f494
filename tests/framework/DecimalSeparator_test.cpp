// Tests of the check on the decimal separator that the platform's locale data gives.
#include "DecimalSeparator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::ShowableDecimalSeparator;

TEST(DecimalSeparator, KeepsOneToThreeVisibleCharacters) {
  for (const std::string separator : {",", ".", "\u066B", "\u00B7", "::", "a\u066Bb", "\U0001F600"})
    EXPECT_EQ(ShowableDecimalSeparator(separator), separator) << separator;
}

// The separators are mostly invisible or malformed, so a failure prints the reason from the table
// rather than the bytes.
TEST(DecimalSeparator, FallsBackToAFullStopForAnythingElse) {
  const struct {
    const char* why;
    // A std::string rather than a char pointer, because the NUL case needs its length of one: read
    // as a C string it would end at once and merely repeat the empty case.
    std::string separator;
  } cases[] = {
      {"empty", ""},
      {"four characters", ",,,,"},
      {"four two-byte characters", "\u066B\u066B\u066B\u066B"},
      {"thousands of characters", std::string(5000, ',')},
      {"a control character", "\a"},
      {"a line break after a comma", ",\n"},
      {"a NUL byte", std::string(1, '\0')},
      {"DEL", "\x7F"},
      {"a C1 control character", "\u0085"},
      {"a space", " "},
      {"a no-break space", "\u00A0"},
      {"a zero-width space", "\u200B"},
      {"a right-to-left mark after a comma", ",\u200F"},
      {"a byte order mark", "\uFEFF"},
      {"a stray continuation byte", "\x80"},
      {"a cut two-byte character", "\xD9"},
      {"an overlong full stop", "\xC0\xAE"},
      {"an encoded surrogate", "\xED\xA0\x80"},
      {"Latin-1, not UTF-8", "\xB7"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(ShowableDecimalSeparator(test.separator), ".") << test.why;
}

}  // namespace
