// Format: numbers to text by a small printf-like pattern of literal text, "%%" and "%f" fields.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// A natural number in base 10^9, least significant limb first.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t kLimbBase = 1000000000;
constexpr int kLimbDigits = 9;

// number * factor + addend; with limbs below 10^9, any 32-bit factor keeps each step within
// 64 bits.
void MultiplyAdd(Limbs& number, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : number) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product % kLimbBase);
    carry = product / kLimbBase;
  }
  for (; carry != 0; carry /= kLimbBase) {
    number.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
  }
}

// number * base^count, `step` factors of the base at a time: base^step must fit in 32 bits.
void MultiplyByPower(Limbs& number, std::uint32_t base, int count, int step) {
  for (; count > 0; count -= step) {
    std::uint32_t factor = 1;
    for (int i = 0; i < std::min(count, step); ++i) factor *= base;
    MultiplyAdd(number, factor, 0);
  }
}

// The decimal digits of a number above zero, without leading zeros.
std::string DecimalDigits(const Limbs& number) {
  std::string digits;
  for (auto limb = number.rbegin(); limb != number.rend(); ++limb) {
    char part[kLimbDigits];
    std::uint32_t rest = *limb;
    for (int i = kLimbDigits; i-- > 0; rest /= 10) part[i] = static_cast<char>('0' + rest % 10);
    digits.append(part, kLimbDigits);
  }
  digits.erase(0, digits.find_first_not_of('0'));
  return digits;
}

// Adds one to the last digit; all nines become a one and as many zeros.
void Increment(std::string& digits) {
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) {
    digits.insert(digits.begin(), '1');
  } else {
    ++digits[i - 1];
  }
}

// By exact integer arithmetic, which neither the locale nor the rounding mode reaches:
// |value| = m * 2^p for an integer m, so its decimal digits are those of m * 2^p where p >= 0,
// and of m * 5^-p, which is |value| * 10^-p, where p < 0. They are rounded to nearest, ties to
// the even digit, as the C library's conversions round.
Decimal ToDecimal(long double value) {
  Decimal decimal;
  if (value == 0) {
    decimal.digits.assign(kSignificantDigits, '0');
    return decimal;
  }
  int power_of_two = 0;
  long double fraction = std::frexp(std::fabs(value), &power_of_two);  // in [0.5, 1)
  // The significand, 16 bits at a time, whatever the width of long double.
  Limbs number{0};
  while (fraction != 0) {
    fraction = std::ldexp(fraction, 16);
    const long double bits = std::floor(fraction);
    MultiplyAdd(number, 1U << 16, static_cast<std::uint32_t>(bits));
    fraction -= bits;
    power_of_two -= 16;
  }
  if (power_of_two >= 0) {
    MultiplyByPower(number, 2, power_of_two, 31);
  } else {
    MultiplyByPower(number, 5, -power_of_two, 13);
  }
  std::string digits = DecimalDigits(number);
  decimal.exponent = static_cast<int>(digits.size()) - 1 + std::min(power_of_two, 0);

  if (digits.size() > kSignificantDigits) {
    const char first_cut = digits[kSignificantDigits];
    const bool more_cut =
        digits.find_first_not_of('0', kSignificantDigits + 1) != std::string::npos;
    const bool odd = (digits[kSignificantDigits - 1] - '0') % 2 != 0;
    digits.resize(kSignificantDigits);
    if (first_cut > '5' || (first_cut == '5' && (more_cut || odd))) {
      Increment(digits);
      if (digits.size() > kSignificantDigits) {  // up to the next power of ten
        digits.pop_back();
        ++decimal.exponent;
      }
    }
  }
  digits.resize(kSignificantDigits, '0');
  decimal.digits = std::move(digits);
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
  if (digit_at(-precision - 1) >= '5') Increment(digits);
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
