// A form's design values at a screen's resolution; shared by the back ends that scale by hand.
#pragma once

namespace scaling {

// The resolution a form definition is designed at: one design pixel is one screen pixel here.
inline constexpr int kDesignDpi = 96;

// Value × Dpi ÷ 96, rounded to the nearest integer with halves away from zero, as Windows'
// MulDiv rounds, so that a layout scaled here matches what Windows scales itself.
int Scaled(int Value, int Dpi);

}  // namespace scaling
