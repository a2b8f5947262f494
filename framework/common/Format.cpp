// Format: numbers to text by a small printf-like pattern of literal text, "%%" and "%f" fields.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "Framework.h"

namespace {

constexpr int kDefaultPrecision = 2;
// A field's width and precision take at most this many digits, so no pattern can make the
// result grow without bound.
constexpr std::size_t kMaxFieldDigits = 3;
// A long double is first rounded to this many significant decimal digits; the cut to the
// field's decimals works on that digit string, not on the binary value.
constexpr std::size_t kSignificantDigits = 18;

struct Field {
  int width = 0;
  int precision = kDefaultPrecision;
};

[[noreturn]] void Reject(std::string_view pattern, std::size_t position, std::string_view problem) {
  throw EConvertError("Invalid format pattern \"" + std::string(pattern) + "\": " +
                      std::string(problem) + " at position " + std::to_string(position + 1) + ".");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at pos, if any, and moves pos past them; -1 when there are none.
int ReadNumber(std::string_view pattern, std::size_t& pos, std::size_t percent) {
  const std::size_t start = pos;
  int number = 0;
  while (pos < pattern.size() && IsDigit(pattern[pos])) {
    if (pos - start == kMaxFieldDigits) Reject(pattern, percent, "width or precision too long");
    number = number * 10 + (pattern[pos] - '0');
    ++pos;
  }
  return pos == start ? -1 : number;
}

// Reads "[width][.precision]f" from pos, just after the '%' at percent, and moves pos past it.
Field ReadField(std::string_view pattern, std::size_t percent, std::size_t& pos) {
  Field field;
  field.width = std::max(ReadNumber(pattern, pos, percent), 0);
  if (pos < pattern.size() && pattern[pos] == '.') {
    ++pos;
    field.precision = ReadNumber(pattern, pos, percent);
    if (field.precision < 0) Reject(pattern, percent, "no digits after '.'");
  }
  if (pos == pattern.size()) Reject(pattern, percent, "incomplete field");
  if (pattern[pos] != 'f') Reject(pattern, percent, "only %f and %% are supported");
  ++pos;
  return field;
}

// A finite value as its first significant decimal digits, rounded to nearest, with the power
// of ten of the first digit.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal ToDecimal(long double value) {
  // The C library writes the locale's decimal point, which the GUI toolkit may have changed,
  // so whatever stands between the digits is skipped rather than expected; locale data can
  // make that point any length, so the text gets the room it asks for.
  const auto print = [value](std::string& Text) {
    return std::snprintf(Text.data(), Text.size(), "%.*Le",
                         static_cast<int>(kSignificantDigits - 1), value);
  };
  std::string text(64, '\0');
  int length = print(text);
  if (length >= static_cast<int>(text.size())) {
    text.resize(static_cast<std::size_t>(length) + 1);
    length = print(text);
  }
  Decimal decimal;
  const char* p = text.data();
  const char* const end = p + std::clamp(length, 0, static_cast<int>(text.size()) - 1);
  for (; p != end && *p != 'e'; ++p) {
    if (IsDigit(*p)) decimal.digits += *p;
  }
  if (p == end || decimal.digits.size() != kSignificantDigits) {
    throw EConvertError("The C library could not convert a number to decimal digits.");
  }
  ++p;
  const bool negative_exponent = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  for (; p != end && IsDigit(*p); ++p) decimal.exponent = decimal.exponent * 10 + (*p - '0');
  if (negative_exponent) decimal.exponent = -decimal.exponent;
  return decimal;
}

// The digits of |value| from its highest integer digit (at least the units) down to
// `precision` decimals, rounded up when the first digit cut off is 5 or more.
std::string FixedDigits(const Decimal& decimal, int precision) {
  auto digit_at = [&](int power) {  // the digit standing for 10^power
    const int index = decimal.exponent - power;
    return index >= 0 && static_cast<std::size_t>(index) < decimal.digits.size()
               ? decimal.digits[static_cast<std::size_t>(index)]
               : '0';
  };
  std::string digits;
  for (int power = std::max(decimal.exponent, 0); power >= -precision; --power) {
    digits += digit_at(power);
  }
  if (digit_at(-precision - 1) >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  return digits;
}

std::string FormatNumber(long double value, int precision, const std::string& separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const std::string digits = FixedDigits(ToDecimal(value), precision);
  const auto integer_length = digits.size() - static_cast<std::size_t>(precision);
  // What rounds to zero shows without a sign, so the display never reads "-0.000".
  const bool shows_zero = digits.find_first_not_of('0') == std::string::npos;
  std::string text = std::signbit(value) && !shows_zero ? "-" : "";
  text.append(digits, 0, integer_length);
  if (precision > 0) {
    text += separator;
    text.append(digits, integer_length);
  }
  return text;
}

// Width counts characters, and the separator may be more than one byte of UTF-8.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::string Format(std::string_view Pattern, std::initializer_list<long double> Args) {
  return Format(Pattern, Args, FormatSettings);
}

std::string Format(std::string_view Pattern, std::initializer_list<long double> Args,
                   const TFormatSettings& Settings) {
  std::string result;
  const long double* next_arg = Args.begin();
  std::size_t pos = 0;
  while (pos < Pattern.size()) {
    const std::size_t percent = Pattern.find('%', pos);
    result.append(Pattern.substr(pos, percent - pos));
    if (percent == std::string_view::npos) break;
    pos = percent + 1;
    if (pos < Pattern.size() && Pattern[pos] == '%') {
      result += '%';
      ++pos;
      continue;
    }
    if (pos == Pattern.size()) Reject(Pattern, percent, "lone '%' at the end");
    const Field field = ReadField(Pattern, percent, pos);
    if (next_arg == Args.end()) {
      throw EConvertError("Too few arguments for format pattern \"" + std::string(Pattern) + "\".");
    }
    const std::string number =
        FormatNumber(*next_arg++, field.precision, Settings.DecimalSeparator);
    const std::size_t length = CharacterCount(number);
    if (length < static_cast<std::size_t>(field.width)) {
      result.append(static_cast<std::size_t>(field.width) - length, ' ');
    }
    result += number;
  }
  return result;
}
