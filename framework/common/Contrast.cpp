// Keeps text readable on its background; see Contrast.h.
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {
namespace {

// One sRGB channel of 0..255 as linear light.
double Linear(TColor Channel) {
  const double value = static_cast<double>(Channel & 0xFFu) / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(TColor Color) {
  return 0.2126 * Linear(Color) + 0.7152 * Linear(Color >> 8) + 0.0722 * Linear(Color >> 16);
}

}  // namespace

double Ratio(TColor First, TColor Second) {
  const double first = RelativeLuminance(First), second = RelativeLuminance(Second);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

TColor ReadableText(TColor Text, TColor Face) {
  if (Ratio(Text, Face) >= kReadableRatio) return Text;
  return Ratio(clBlack, Face) >= Ratio(clWhite, Face) ? clBlack : clWhite;
}

}  // namespace contrast
