// Keeps text readable on its background, by the contrast ratio of their luminances (WCAG 2).
#pragma once

#include "Framework.h"

namespace contrast {

// The lowest ratio at which normal-sized text counts as readable (level AA).
constexpr double kReadableRatio = 4.5;

// The contrast ratio of two RGB colours (0x00BBGGRR, no system colours): from 1 (the same
// luminance) to 21 (black and white), the same whichever comes first.
double Ratio(TColor First, TColor Second);

// The colour to draw text in on Face, both as RGB: Text itself where they contrast by at least
// kReadableRatio, otherwise black or white, whichever contrasts more with Face.
TColor ReadableText(TColor Text, TColor Face);

}  // namespace contrast
