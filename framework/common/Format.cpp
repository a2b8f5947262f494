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
  int Width = 0;
  int Precision = kDefaultPrecision;
};

[[noreturn]] void Reject(std::string_view Pattern, std::size_t Position, std::string_view Problem) {
  throw EConvertError("Invalid format pattern \"" + std::string(Pattern) + "\": " +
                      std::string(Problem) + " at position " + std::to_string(Position + 1) + ".");
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Reads the digits at pos, if any, and moves pos past them; -1 when there are none.
int ReadNumber(std::string_view Pattern, std::size_t& Pos, std::size_t Percent) {
  const std::size_t start = Pos;
  int number = 0;
  while (Pos < Pattern.size() && IsDigit(Pattern[Pos])) {
    if (Pos - start == kMaxFieldDigits) Reject(Pattern, Percent, "width or precision too long");
    number = number * 10 + (Pattern[Pos] - '0');
    ++Pos;
  }
  return Pos == start ? -1 : number;
}

// Reads "[width][.precision]f" from pos, just after the '%' at percent, and moves pos past it.
Field ReadField(std::string_view Pattern, std::size_t Percent, std::size_t& Pos) {
  Field field;
  field.Width = std::max(ReadNumber(Pattern, Pos, Percent), 0);
  if (Pos < Pattern.size() && Pattern[Pos] == '.') {
    ++Pos;
    field.Precision = ReadNumber(Pattern, Pos, Percent);
    if (field.Precision < 0) Reject(Pattern, Percent, "no digits after '.'");
  }
  if (Pos == Pattern.size()) Reject(Pattern, Percent, "incomplete field");
  if (Pattern[Pos] != 'f') Reject(Pattern, Percent, "only %f and %% are supported");
  ++Pos;
  return field;
}

// A finite value as its first significant decimal digits, rounded to nearest, with the power
// of ten of the first digit.
struct Decimal {
  std::string Digits;
  int Exponent = 0;
};

// A natural number in base 10^9, least significant limb first.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t kLimbBase = 1000000000;
constexpr int kLimbDigits = 9;

// number * factor + addend; with limbs below 10^9, any 32-bit factor keeps each step within
// 64 bits.
void MultiplyAdd(Limbs& Number, std::uint32_t Factor, std::uint32_t Addend) {
  std::uint64_t carry = Addend;
  for (std::uint32_t& limb : Number) {
    const std::uint64_t product = std::uint64_t{limb} * Factor + carry;
    limb = static_cast<std::uint32_t>(product % kLimbBase);
    carry = product / kLimbBase;
  }
  for (; carry != 0; carry /= kLimbBase) {
    Number.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
  }
}

// number * base^count, `step` factors of the base at a time: base^step must fit in 32 bits.
void MultiplyByPower(Limbs& Number, std::uint32_t Base, int Count, int Step) {
  for (; Count > 0; Count -= Step) {
    std::uint32_t factor = 1;
    for (int i = 0; i < std::min(Count, Step); ++i) factor *= Base;
    MultiplyAdd(Number, factor, 0);
  }
}

// The decimal digits of a number above zero, without leading zeros.
std::string DecimalDigits(const Limbs& Number) {
  std::string digits;
  for (auto limb = Number.rbegin(); limb != Number.rend(); ++limb) {
    char part[kLimbDigits];
    std::uint32_t rest = *limb;
    for (int i = kLimbDigits; i-- > 0; rest /= 10) part[i] = static_cast<char>('0' + rest % 10);
    digits.append(part, kLimbDigits);
  }
  digits.erase(0, digits.find_first_not_of('0'));
  return digits;
}

// Adds one to the last digit; all nines become a one and as many zeros.
void Increment(std::string& Digits) {
  std::size_t i = Digits.size();
  while (i > 0 && Digits[i - 1] == '9') Digits[--i] = '0';
  if (i == 0) {
    Digits.insert(Digits.begin(), '1');
  } else {
    ++Digits[i - 1];
  }
}

// By exact integer arithmetic, which neither the locale nor the rounding mode reaches:
// |value| = m * 2^p for an integer m, so its decimal digits are those of m * 2^p where p >= 0,
// and of m * 5^-p, which is |value| * 10^-p, where p < 0. They are rounded to nearest, ties to
// the even digit, as the C library's conversions round.
Decimal ToDecimal(long double Value) {
  Decimal decimal;
  if (Value == 0) {
    decimal.Digits.assign(kSignificantDigits, '0');
    return decimal;
  }
  int power_of_two = 0;
  long double fraction = std::frexp(std::fabs(Value), &power_of_two);  // in [0.5, 1)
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
  decimal.Exponent = static_cast<int>(digits.size()) - 1 + std::min(power_of_two, 0);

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
        ++decimal.Exponent;
      }
    }
  }
  digits.resize(kSignificantDigits, '0');
  decimal.Digits = std::move(digits);
  return decimal;
}

// The digits of |value| from its highest integer digit (at least the units) down to
// `precision` decimals, rounded up when the first digit cut off is 5 or more.
std::string FixedDigits(const Decimal& Value, int Precision) {
  auto digit_at = [&](int Power) {  // the digit standing for 10^Power
    const int index = Value.Exponent - Power;
    return index >= 0 && static_cast<std::size_t>(index) < Value.Digits.size()
               ? Value.Digits[static_cast<std::size_t>(index)]
               : '0';
  };
  std::string digits;
  for (int power = std::max(Value.Exponent, 0); power >= -Precision; --power) {
    digits += digit_at(power);
  }
  if (digit_at(-Precision - 1) >= '5') Increment(digits);
  return digits;
}

std::string FormatNumber(long double Value, int Precision, const std::string& Separator) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  const std::string digits = FixedDigits(ToDecimal(Value), Precision);
  const auto integer_length = digits.size() - static_cast<std::size_t>(Precision);
  // What rounds to zero shows without a sign, so the display never reads "-0.000".
  const bool shows_zero = digits.find_first_not_of('0') == std::string::npos;
  std::string text = std::signbit(Value) && !shows_zero ? "-" : "";
  text.append(digits, 0, integer_length);
  if (Precision > 0) {
    text += Separator;
    text.append(digits, integer_length);
  }
  return text;
}

// Width counts characters, and the separator may be more than one byte of UTF-8.
std::size_t CharacterCount(std::string_view Text) {
  return static_cast<std::size_t>(std::count_if(Text.begin(), Text.end(), [](char C) {
    return (static_cast<unsigned char>(C) & 0xC0) != 0x80;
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
        FormatNumber(*next_arg++, field.Precision, Settings.DecimalSeparator);
    const std::size_t length = CharacterCount(number);
    if (length < static_cast<std::size_t>(field.Width)) {
      result.append(static_cast<std::size_t>(field.Width) - length, ' ');
    }
    result += number;
  }
  return result;
}
