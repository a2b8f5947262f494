// Scaling design values by a screen's resolution.
#include "Scaling.h"

#include <cstdint>

namespace scaling {

int Scaled(int Value, int Dpi) {
  // In 64 bits the product cannot overflow; the half is added away from zero before the
  // division, which truncates toward zero.
  const std::int64_t product = static_cast<std::int64_t>(Value) * Dpi;
  const std::int64_t half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi
                                       : (product - half) / kDesignDpi);
}

}  // namespace scaling
