// Centring a window on the primary screen.
#include "Placement.h"

#include <algorithm>

namespace placement {

Point Centered(int ScreenWidth, int ScreenHeight, int OuterWidth, int OuterHeight, int DesktopLeft,
               int DesktopTop) {
  // Integer division truncates toward zero, which is how the halving drops the fraction even
  // when the window is larger than the screen.
  return {std::max((ScreenWidth - OuterWidth) / 2, DesktopLeft),
          std::max((ScreenHeight - OuterHeight) / 2, DesktopTop)};
}

}  // namespace placement
