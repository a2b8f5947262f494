// Where a centred window goes on the screen; shared by the back ends.
#pragma once

namespace placement {

struct Point {
  int X = 0;
  int Y = 0;
  bool operator==(const Point&) const = default;
};

// Half of (screen size - outer window size) on each axis, the fraction dropped, then raised to
// the desktop's left or top edge when it would lie beyond it.
Point Centered(int ScreenWidth, int ScreenHeight, int OuterWidth, int OuterHeight, int DesktopLeft,
               int DesktopTop);

}  // namespace placement
