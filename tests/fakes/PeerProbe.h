// Reads back what a back end shows for a form or a control: the title bar's boxes, sizes and
// places on the screen, the pixels drawn, the font's height. One implementation per back end.
//
// Sizes, places and pictures are in the screen's own pixels, which at a display scale are more
// than the form definition's: the definition's values times PixelsPerInch / 96.
#pragma once

#include <cstdint>
#include <vector>

#include "Framework.h"

namespace peer_probe {

struct Boxes {
  bool SystemMenu = false;
  bool Minimize = false;
  bool Maximize = false;
  bool operator==(const Boxes&) const = default;
};

struct Size {
  int Width = 0, Height = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  int X = 0, Y = 0;
  bool operator==(const Point&) const = default;
};

// The pixels of a control as on the screen, 0xRRGGBB, row by row.
struct Picture {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int X, int Y) const {
    return Pixels.at(static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X));
  }
};

// The boxes the form's title bar shows.
Boxes FrameBoxes(const TForm& Form);
Size ClientSize(const TForm& Form);
// The outer window, its frame included, and where its top-left corner is on the screen.
Size OuterSize(const TForm& Form);
Point Place(const TForm& Form);
Size PrimaryScreen();
// Draws the control on the screen now and reads it back.
Picture Capture(const TControl& Control);
// The resolution the form is shown at: 96 where one design pixel is one screen pixel.
int PixelsPerInch(const TForm& Form);
// The character height of the font the control draws with.
int FontHeight(const TControl& Control);

}  // namespace peer_probe
