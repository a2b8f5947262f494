// Tests of Format: fields, padding, separators, two-stage rounding, infinities, NaN and errors.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CLibraryDecimalPoint.h"
#include "Framework.h"

namespace {

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

struct Case {
  const char* pattern;
  std::vector<long double> args;
  const char* expected;
};

// Format takes an initializer list; the tables keep their arguments in vectors, so this hands
// them over one, two or three at a time.
std::string FormatArgs(const Case& c, const TFormatSettings& settings) {
  const auto& a = c.args;
  switch (a.size()) {
    case 0:
      return Format(c.pattern, {}, settings);
    case 1:
      return Format(c.pattern, {a[0]}, settings);
    case 2:
      return Format(c.pattern, {a[0], a[1]}, settings);
    default:
      return Format(c.pattern, {a[0], a[1], a[2]}, settings);
  }
}

void ExpectTable(const std::vector<Case>& cases, const TFormatSettings& settings) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\"");
    EXPECT_EQ(FormatArgs(c, settings), c.expected);
  }
}

TEST(Format, ShowsSecondsTheWayTheDisplayNeedsThem) {
  ExpectTable(
      {
          {"%5.3f ", {0.0L}, "0.000 "},
          {"%5.3f ", {1.5L}, "1.500 "},
          {"%5.3f ", {62.5L / 1000}, "0.063 "},  // exactly halfway: up, though the 2 is even
          // 1.000499999999999996 s goes up at the 18th digit; as a double, 1.00049999999999994,
          // it would not.
          {"%5.3f ", {1000.499999999999996L / 1000}, "1.001 "},
          {"%5.3f ", {0.9995L}, "1.000 "},
          {"%5.3f ", {9.9995L}, "10.000 "},
          {"%5.3f ", {10.0L}, "10.000 "},
          {"%5.3f ", {12345.678L}, "12345.678 "},
          {"%5.3f ", {0.0004L}, "0.000 "},
      },
      TFormatSettings{});
}

TEST(Format, PadsOnTheLeftToTheWidthAndNeverCuts) {
  ExpectTable(
      {
          {"%8.3f", {1.5L}, "   1.500"},
          {"%8.3f", {-1.5L}, "  -1.500"},
          {"%2.3f", {12345.678L}, "12345.678"},
          {"%3.0f", {7.0L}, "  7"},
          {"%6f", {1.5L}, "  1.50"},
          {"%6.3f", {kInf}, "   INF"},
      },
      TFormatSettings{});
}

TEST(Format, ReadsPercentSignsLiteralTextAndSeveralFields) {
  ExpectTable(
      {
          {"", {}, ""},
          {"no fields", {}, "no fields"},
          {"100%%", {}, "100%"},
          {"%%%5.3f%%", {2.0L}, "%2.000%"},
          {"時間 %5.3f 秒", {1.25L}, "時間 1.250 秒"},
          {"%.1f/%.1f/%.1f", {1.0L, 2.0L, 3.0L}, "1.0/2.0/3.0"},
          // Arguments beyond what the pattern asks for are left unused.
          {"%.1f", {1.0L, 2.0L}, "1.0"},
      },
      TFormatSettings{});
}

TEST(Format, PrecisionZeroAndTheDefaultOfTwo) {
  ExpectTable(
      {
          {"%.0f", {2.5L}, "3"},
          {"%.0f", {0.4L}, "0"},
          {"%.0f", {99.5L}, "100"},
          {"%f", {3.14159L}, "3.14"},
          {"%f", {0.0L}, "0.00"},
          {"%4f", {2.0L}, "2.00"},
      },
      TFormatSettings{});
}

TEST(Format, NegativeValuesKeepTheirSignUnlessTheyShowAsZero) {
  ExpectTable(
      {
          {"%5.3f", {-1.5L}, "-1.500"},
          {"%5.3f", {-0.0005L}, "-0.001"},
          {"%5.3f", {-0.9995L}, "-1.000"},
          {"%5.3f", {-0.0L}, "0.000"},
          {"%5.3f", {-0.0004L}, "0.000"},
          {"%.0f", {-0.4L}, "0"},
          {"%5.3f", {-std::numeric_limits<long double>::denorm_min()}, "0.000"},
      },
      TFormatSettings{});
}

// The value is first taken to 18 significant digits, and only that digit string is cut to the
// decimals. Most of these values lie a little below the decimal they were written as, so
// rounding the binary value once would go down where the display must go up.
TEST(Format, RoundsToEighteenDigitsFirstThenCutsTheDigitString) {
  ExpectTable(
      {
          {"%5.3f", {1.0005L}, "1.001"},
          {"%5.3f", {99.9995L}, "100.000"},                     // 99.999499999999999999955...
          {"%5.3f", {0.0005L}, "0.001"},                        // 0.00049999999999999999997...
          {"%.2f", {1.005L}, "1.01"},                           // 1.00499999999999999999...
          {"%5.3f", {std::nextafter(0.0625L, 0.0L)}, "0.063"},  // 0.06249999999999999999966...
          {"%5.3f", {1.00049999999999999L}, "1.000"},           // 18 digits end in ...4999
          {"%5.3f", {0.000499999999999999L}, "0.000"},          // the cut digit is a 4
          {"%5.3f", {std::nextafter(10.0L, 0.0L)}, "10.000"},   // 9.99999999999999999913...
          // A tie at the 18th digit goes to the even digit, as the C library's conversions do.
          {"%.0f", {1234567890123456785.0L}, "1234567890123456780"},
          {"%.0f", {1234567890123456795.0L}, "1234567890123456800"},
          {"%.0f", {12345678901234567852.0L}, "12345678901234567900"},  // just above a tie
      },
      TFormatSettings{});
}

TEST(Format, SeparatorComesFromTheSettings) {
  TFormatSettings comma;
  comma.DecimalSeparator = ",";
  TFormatSettings arabic;  // a two-byte separator still counts as one character of the width
  arabic.DecimalSeparator = "\u066B";
  ExpectTable({{"%5.3f ", {1.5L}, "1,500 "}, {"%.0f", {1.5L}, "2"}}, comma);
  ExpectTable({{"%8.3f", {1.5L}, "   1\u066B500"}, {"%5.3f", {0.0625L}, "0\u066B063"}}, arabic);
}

// The short form follows the global settings, and sees a change at the next call.
class FormatWithGlobalSettings : public ::testing::Test {
 protected:
  void TearDown() override { FormatSettings = saved_; }

 private:
  TFormatSettings saved_ = FormatSettings;
};

TEST_F(FormatWithGlobalSettings, FollowsTheCurrentSettings) {
  FormatSettings.DecimalSeparator = ".";
  EXPECT_EQ(Format("%5.3f ", {1.5L}), "1.500 ");
  FormatSettings.DecimalSeparator = ",";
  EXPECT_EQ(Format("%5.3f ", {1.5L}), "1,500 ");
}

// GUI toolkits switch the C library to the user's locale, whose decimal point may be a comma;
// the output must still use the separator from the settings and keep all its digits.
class FormatUnderCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German"}) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) return;
    }
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, saved_.c_str()); }

 private:
  std::string saved_ = std::setlocale(LC_NUMERIC, nullptr);
};

TEST_F(FormatUnderCommaLocale, IgnoresTheCLibrarysDecimalPoint) {
  ExpectTable({{"%5.3f ", {1.5L}, "1.500 "}, {"%5.3f", {0.9995L}, "1.000"}}, TFormatSettings{});
}

// The C library's decimal point is the locale's, whatever its data holds: of any length, a
// control character, even digits. Format's digits owe nothing to it, nor its separator.
TEST(Format, DigitsOweNothingToTheCLibrarysDecimalPoint) {
  const struct {
    const char* name;
    std::string point;
  } points[] = {
      {"long", std::string(5000, ',')},
      {"control character", "\a"},
      {"digits and an e", "1e1"},
  };
  TFormatSettings comma;
  comma.DecimalSeparator = ",";
  for (const auto& p : points) {
    SCOPED_TRACE(p.name);
    const CLibraryDecimalPoint c_library(p.point);
    ASSERT_STREQ(std::localeconv()->decimal_point, p.point.c_str());
    ExpectTable(
        {
            {"%5.3f ", {12.345L}, "12.345 "},
            {"%5.3f", {9.9995L}, "10.000"},
            {"%.1f", {-1234567.25L}, "-1234567.3"},
        },
        TFormatSettings{});
    ExpectTable({{"%5.3f ", {12.345L}, "12,345 "}}, comma);
  }
}

TEST(Format, InfinitiesAndNaNAreWords) {
  ExpectTable(
      {
          {"%5.3f", {kInf}, "  INF"},
          {"%5.3f", {-kInf}, " -INF"},
          {"%5.3f", {kNaN}, "  NAN"},
          {"%5.3f", {-kNaN}, "  NAN"},
          {"%.0f", {kInf}, "INF"},
      },
      TFormatSettings{});
}

TEST(Format, HugeValuesShowAllTheirDigits) {
  // 1e4000 is stored a little below 10^4000; its 18-digit string is 1 and seventeen zeros.
  EXPECT_EQ(Format("%.3f", {1e4000L}, TFormatSettings{}), "1" + std::string(4000, '0') + ".000");
  const std::string largest =
      Format("%5.3f", {-std::numeric_limits<long double>::max()}, TFormatSettings{});
  EXPECT_EQ(largest, "-118973149535723177" + std::string(4933 - 18, '0') + ".000");
}

TEST(Format, MalformedPatternsAreRejectedNamingThePattern) {
  const char* const patterns[] = {
      "%d",   "%5.3d", "%e",   "%g",     "%s",      "%F",      "%-5.3f", "%+f",
      "% f",  "%*f",   "%.*f", "%0:f",   "%",       "value %", "%5",     "%5.3",
      "%5.f", "%.f",   "%.",   "%1234f", "%.1234f", "%0001f",  "%5.3f%", "ok %f then %x",
  };
  for (const char* pattern : patterns) {
    SCOPED_TRACE(std::string("pattern \"") + pattern + "\"");
    try {
      Format(pattern, {1.0L, 2.0L}, TFormatSettings{});
      ADD_FAILURE() << "no EConvertError";
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + pattern + "\""), std::string::npos)
          << e.what();
    }
  }
}

TEST(Format, TooFewArgumentsAreRejected) {
  const std::vector<Case> cases = {
      {"%f", {}, ""},
      {"%5.3f ", {}, ""},
      {"%f and %f", {1.0L}, ""},
      {"%%%f", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\"");
    try {
      FormatArgs(c, TFormatSettings{});
      ADD_FAILURE() << "no EConvertError";
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(c.pattern), std::string::npos) << e.what();
    }
  }
}

}  // namespace
