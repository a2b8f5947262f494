// The frame's boxes and the panel's edge and bevels, for every back end.
#include "Appearance.h"

namespace appearance {
namespace {

// Adds Width one-pixel frames inside Area, top and left in one colour, bottom and right in the
// other, and leaves Area as the rectangle inside them. A frame needs room inside it: a panel
// too small for its bevels shows what fits.
void AddFrames(PanelLook& Look, TColor TopLeft, TColor BottomRight, int Width) {
  Rect& a = Look.CaptionArea;
  for (int i = 0; i < Width && a.Right - a.Left > 1 && a.Bottom - a.Top > 1; ++i) {
    Look.Fills.push_back({{a.Left, a.Top, a.Right - 1, a.Top + 1}, TopLeft});
    Look.Fills.push_back({{a.Left, a.Top, a.Left + 1, a.Bottom - 1}, TopLeft});
    Look.Fills.push_back({{a.Right - 1, a.Top, a.Right, a.Bottom}, BottomRight});
    Look.Fills.push_back({{a.Left, a.Bottom - 1, a.Right, a.Bottom}, BottomRight});
    a = {a.Left + 1, a.Top + 1, a.Right - 1, a.Bottom - 1};
  }
}

void AddBevel(PanelLook& Look, TBevelCut Cut, int Width, TColor Face) {
  switch (Cut) {
    case bvNone:
      return;
    case bvLowered:
      AddFrames(Look, clBtnShadow, clBtnHighlight, Width);
      return;
    case bvRaised:
      AddFrames(Look, clBtnHighlight, clBtnShadow, Width);
      return;
    case bvSpace:
      // Room of the panel's own colour, not a gap that shows the parent through.
      AddFrames(Look, Face, Face, Width);
      return;
  }
}

}  // namespace

FrameBoxes BoxesOf(TBorderIcons Icons) {
  const bool menu = (Icons & biSystemMenu) != 0;
  return {menu, menu && (Icons & biMinimize) != 0, menu && (Icons & biMaximize) != 0};
}

PanelLook LookOf(const TPanel& Panel, int Width, int Height) {
  const TColor face = Panel.EffectiveColor();
  PanelLook look{{{{0, 0, Width, Height}, face}}, {0, 0, Width, Height}};
  if (Panel.BevelKind == bkTile) {
    // The tile edge is etched: a sunken line outside a raised one, on all four sides.
    AddFrames(look, clBtnShadow, clBtnHighlight, 1);
    AddFrames(look, clBtnHighlight, clBtnShadow, 1);
  }
  AddBevel(look, Panel.BevelOuter, Panel.BevelWidth, face);
  AddBevel(look, Panel.BevelInner, Panel.BevelWidth, face);
  return look;
}

}  // namespace appearance
