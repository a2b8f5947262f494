// The check both back ends make on the decimal separator the platform's locale data gives.
#pragma once

#include <string>
#include <string_view>

namespace common {

// The longest separator taken, in characters: Windows allows three, real locales use one.
inline constexpr int kLongestDecimalSeparator = 3;

// The separator as given where it is one to kLongestDecimalSeparator visible characters of
// valid UTF-8; else ".". Locale data can define any string (a locale file thousands of
// characters long, control characters), and the display has room for a number.
std::string ShowableDecimalSeparator(std::string_view Separator);

}  // namespace common
