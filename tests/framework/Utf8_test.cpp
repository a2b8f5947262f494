// Tests of the framework's UTF-8 decoder and encoder.
#include "Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Each length at both ends of its range, as bytes and as the code point.
const struct {
  // The NUL entry gives its length explicitly, since a view built from a plain literal would stop
  // at the zero byte and be empty.
  std::string_view bytes;
  char32_t code;
} kCharacters[] = {
    {{"\0", 1}, 0x00},
    {"\x7F", 0x7F},
    {"\xC2\x80", 0x80},
    {"\xDF\xBF", 0x7FF},
    {"\xE0\xA0\x80", 0x800},
    {"\xED\x9F\xBF", 0xD7FF},
    {"\xEE\x80\x80", 0xE000},
    {"\xEF\xBF\xBF", 0xFFFF},
    {"\xF0\x90\x80\x80", 0x10000},
    {"\xF4\x8F\xBF\xBF", 0x10FFFF},
};

TEST(Utf8, TakesEachCharacterWholeAndLeavesWhatFollows) {
  for (const auto& c : kCharacters) {
    SCOPED_TRACE(static_cast<unsigned>(c.code));
    const std::string text = std::string(c.bytes) + "z";
    // The decoder shortens this view from the front; the "z" left over shows that it consumed
    // exactly one character's bytes.
    std::string_view rest = text;
    EXPECT_EQ(utf8::TakeCharacter(rest), c.code);
    EXPECT_EQ(rest, "z");
  }
}

// A refusal must return nullopt and leave the view untouched. For example, C0 AE carries the bits
// of 0x2E, which fits in one byte, and F4 90 80 80 would decode to 0x110000.
TEST(Utf8, TakesNothingWhereNoShortestFormStands) {
  const struct {
    const char* why;
    std::string_view bytes;
  } cases[] = {
      {"nothing", ""},
      {"a continuation byte", "\x80z"},
      {"an overlong full stop", "\xC0\xAE"},
      {"the longest overlong two-byte form", "\xC1\xBF"},
      {"an overlong three-byte form", "\xE0\x9F\xBF"},
      {"an overlong four-byte form", "\xF0\x8F\xBF\xBF"},
      {"an encoded high surrogate", "\xED\xA0\x80"},
      {"an encoded low surrogate", "\xED\xBF\xBF"},
      {"a code past U+10FFFF", "\xF4\x90\x80\x80"},
      {"a lead byte of codes past U+10FFFF", "\xF5\x80\x80\x80"},
      {"a byte UTF-8 never has", "\xFF"},
      {"a sequence cut short", "\xE3\x81"},
      {"a sequence broken by ASCII", "\xE3\x41\x81"},
  };
  for (const auto& c : cases) {
    std::string_view rest = c.bytes;
    EXPECT_EQ(utf8::TakeCharacter(rest), std::nullopt) << c.why;
    EXPECT_EQ(rest, c.bytes) << c.why << ": the bytes were dropped";
  }
}

TEST(Utf8, FindsTheFirstByteThatBreaksIt) {
  const struct {
    std::string_view text;
    // Offset where the broken sequence starts, not where it fails: "a\xE3\x81" gives 1, the lead
    // byte, though the missing byte would be at 3. It is npos for valid text, empty text included.
    std::size_t invalid;
  } cases[] = {
      {"", std::string_view::npos},
      {"object A: TA\n", std::string_view::npos},
      {"\xE3\x81\x82\xF0\x9F\x98\x80", std::string_view::npos},
      {"ab\x80", 2},
      {"\xE3\x81\x82\xC0\xAE", 3},
      {"a\xE3\x81", 1},
      {"\xB7", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::FindInvalid(c.text), c.invalid) << c.text;
    EXPECT_EQ(utf8::IsValid(c.text), c.invalid == std::string_view::npos) << c.text;
  }
}

TEST(Utf8, EncodesEachCodePointAsItsShortestForm) {
  for (const auto& c : kCharacters) {
    // The text already there shows that the encoder appends and does not overwrite.
    std::string out = "a";
    utf8::Append(out, c.code);
    EXPECT_EQ(out, "a" + std::string(c.bytes)) << static_cast<unsigned>(c.code);
  }
}

}  // namespace
