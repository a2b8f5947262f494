// What a form's frame and a panel look like, decided here once so that every back end shows
// the same: the back ends only carry it out with their own drawing calls.
#pragma once

#include <vector>

#include "Framework.h"

namespace appearance {

// The boxes on a form's title bar. Minimise and maximise come only with the system menu, as
// Windows shows them; a form without it has a title bar and nothing on it.
struct FrameBoxes {
  bool SystemMenu = false;  // the system menu and the close box
  bool Minimize = false;
  bool Maximize = false;
  bool operator==(const FrameBoxes&) const = default;
};

FrameBoxes BoxesOf(TBorderIcons Icons);

// A rectangle of pixels: left and top inside it, right and bottom just outside.
struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const Rect&) const = default;
};

struct Fill {
  Rect Area;
  TColor Color;
};

// A panel of the given size as drawn: the fills in order, the first covering it all, and the
// area left inside the edge and the bevels, where the caption goes.
struct PanelLook {
  std::vector<Fill> Fills;
  Rect CaptionArea;
};

PanelLook LookOf(const TPanel& Panel, int Width, int Height);

}  // namespace appearance
