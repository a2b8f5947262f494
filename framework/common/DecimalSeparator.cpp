// Keeps an absurd decimal separator of the locale data off the display.
#include "DecimalSeparator.h"

#include <optional>

#include "Utf8.h"

namespace common {
namespace {

// Control characters, white space and the invisible formatting characters show nothing a
// reader could take for a separator.
bool Visible(char32_t Code) {
  if (Code <= 0x20 || (Code >= 0x7F && Code <= 0xA0)) return false;
  if (Code == 0xAD || Code == 0x1680 || Code == 0x180E || Code == 0x3000 || Code == 0xFEFF)
    return false;
  if (Code >= 0x2000 && Code <= 0x200F) return false;  // spaces, zero widths, direction marks
  if (Code >= 0x2028 && Code <= 0x202F) return false;  // line breaks, embeddings, narrow space
  if (Code >= 0x205F && Code <= 0x206F) return false;  // medium space, invisible operators
  return true;
}

}  // namespace

std::string ShowableDecimalSeparator(std::string_view Separator) {
  std::string_view rest = Separator;
  int characters = 0;
  while (!rest.empty()) {
    const std::optional<char32_t> code = utf8::TakeCharacter(rest);
    if (!code || !Visible(*code) || ++characters > kLongestDecimalSeparator) return ".";
  }
  return characters == 0 ? "." : std::string(Separator);
}

}  // namespace common
