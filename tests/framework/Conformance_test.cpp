// Each value a form definition accepts, shown by the back end and read back from what the
// native window shows. The same cases run against every back end, so a value that one of them
// shows differently fails here; and at each display scale the run is set up for (STOPWATCH_DPI),
// where every design pixel is DPI / 96 screen pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Backend.h"
#include "Contrast.h"
#include "PeerProbe.h"
#include "Placement.h"
#include "Refusals.h"
#include "TestForm.h"

namespace {

// The DPI the run is set up for; 96, one screen pixel per design pixel, without one.
int RunDpi() {
  const char* dpi = std::getenv("STOPWATCH_DPI");
  return dpi != nullptr && std::atoi(dpi) > 0 ? std::atoi(dpi) : 96;
}

// A design value in screen pixels at the run's DPI, halves rounded up as Windows rounds them.
int Px(int Design) { return (2 * Design * RunDpi() + 96) / 192; }

// The screen pixel in the middle of the design pixels From to To (To not included).
int Middle(int From, int To) { return (Px(From) + Px(To) - 1) / 2; }

class TProbeForm : public TForm {
 public:
  using TForm::TForm;
  TPanel* Panel1 = nullptr;
  static const TPublishedTable Published;
};

const TPublishedTable TProbeForm::Published{
    "TProbeForm", {Publish("Panel1", &TProbeForm::Panel1)}, {}};

// A 200 x 100 form designed at (40, 30), in black, with a white 40 x 20 panel; the settings given
// come after these and so replace them.
std::string Definition(const std::string& form_settings, const std::string& panel_settings) {
  return "object ProbeForm: TProbeForm\n"
         "  Left = 40\n  Top = 30\n  ClientWidth = 200\n  ClientHeight = 100\n"
         "  Position = poDesigned\n  Color = clBlack\n" +
         form_settings +
         "  object Panel1: TPanel\n"
         "    Left = 10\n    Top = 10\n    Width = 40\n    Height = 20\n    Color = clWhite\n"
         "    Caption = ''\n" +
         panel_settings + "  end\nend\n";
}

// A parameterised fixture: the cases of one kind of value, each shown in a form of its own.
template <class Case>
class ShownForm : public PlatformFixture<::testing::TestWithParam<Case>> {
 protected:
  TProbeForm& Show(const std::string& form_settings, const std::string& panel_settings = "") {
    form_ = std::make_unique<TProbeForm>(nullptr);
    form_->ReadForm(TProbeForm::Published, Definition(form_settings, panel_settings), "probe");
    form_->Show();
    return *form_;
  }

  // The pixel value the back end draws for a colour, read from a panel of that colour alone.
  std::uint32_t Drawn(TColor Color) {
    const auto known = drawn_.find(Color);
    if (known != drawn_.end()) return known->second;
    TPanel sample(form_.get());
    sample.SetParent(form_.get());
    sample.SetBevelOuter(bvNone);
    sample.SetBounds(150, 60, 8, 8);
    sample.SetColor(Color);
    sample.CreatePeer();
    return drawn_[Color] = peer_probe::Capture(sample).At(4, 4);
  }

  std::unique_ptr<TProbeForm> form_;

 private:
  std::map<TColor, std::uint32_t> drawn_;
};

// ---------------------------------------------------------------------------------------------
// The title bar's boxes

struct BoxesCase {
  const char* icons;
  peer_probe::Boxes shown;
};

class BorderIconsTest : public ShownForm<BoxesCase> {};

TEST_P(BorderIconsTest, TitleBarShowsTheBoxesAndTheClientKeepsItsSize) {
  const BoxesCase& c = GetParam();
  TProbeForm& form = Show(std::string("  BorderIcons = ") + c.icons + "\n");
  EXPECT_EQ(peer_probe::FrameBoxes(form), c.shown);
  // The frame is sized for the style it has, whatever boxes it holds.
  EXPECT_EQ(peer_probe::ClientSize(form), (peer_probe::Size{Px(200), Px(100)}));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BorderIconsTest,
    ::testing::Values(BoxesCase{"[]", {false, false, false}},
                      BoxesCase{"[biSystemMenu]", {true, false, false}},
                      BoxesCase{"[biSystemMenu, biMinimize]", {true, true, false}},
                      BoxesCase{"[biSystemMenu, biMaximize]", {true, false, true}},
                      BoxesCase{"[biSystemMenu, biMinimize, biMaximize]", {true, true, true}},
                      // Without the system menu there is nothing on the title bar.
                      BoxesCase{"[biMinimize, biMaximize]", {false, false, false}}));

// ---------------------------------------------------------------------------------------------
// The place on the screen

struct PositionCase {
  const char* position;
  bool centred;  // otherwise at the designed place
};

class PositionTest : public ShownForm<PositionCase> {};

TEST_P(PositionTest, WindowGoesWhereItsPositionSays) {
  const PositionCase& c = GetParam();
  TProbeForm& form = Show(std::string("  Position = ") + c.position + "\n");
  const peer_probe::Size screen = peer_probe::PrimaryScreen();
  const peer_probe::Size outer = peer_probe::OuterSize(form);
  // Centred by the one rule both back ends share, whose cases Placement_test.cpp holds, on a
  // desktop that begins at the primary screen's corner.
  const placement::Point centre =
      placement::Centered(screen.Width, screen.Height, outer.Width, outer.Height, 0, 0);
  const peer_probe::Point expected =
      c.centred ? peer_probe::Point{centre.X, centre.Y} : peer_probe::Point{Px(40), Px(30)};
  EXPECT_EQ(peer_probe::Place(form), expected);
}

// The platform places the window when it makes it; showing it must not move it.
TEST_F(PositionTest, DefaultLeavesThePlaceToThePlatform) {
  form_ = std::make_unique<TProbeForm>(nullptr);
  form_->ReadForm(TProbeForm::Published, Definition("  Position = poDefault\n", ""), "probe");
  form_->CreatePeer();
  const peer_probe::Point before = peer_probe::Place(*form_);
  form_->Show();
  const peer_probe::Point after = peer_probe::Place(*form_);
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Forms, PositionTest,
                         ::testing::Values(PositionCase{"poDesigned", false},
                                           PositionCase{"poScreenCenter", true},
                                           PositionCase{"poDesktopCenter", true},
                                           PositionCase{"poMainFormCenter", true}));

// ---------------------------------------------------------------------------------------------
// The panel's edge and bevels

// What a pixel should be: the panel's own white, or a system colour of the bevels.
enum Shade { F, H, S };

struct BevelCase {
  const char* name;
  const char* settings;
  // From the left edge rightwards, and from the right edge leftwards, on the middle row; the same
  // from the top and the bottom on the middle column.
  std::vector<Shade> from_near_edge, from_far_edge;
};

class BevelTest : public ShownForm<BevelCase> {
 protected:
  std::uint32_t Expected(Shade shade) {
    return Drawn(shade == F ? clWhite : shade == H ? clBtnHighlight : clBtnShadow);
  }
};

TEST_P(BevelTest, EdgesAreDrawnLayerByLayer) {
  const BevelCase& c = GetParam();
  TProbeForm& form = Show("", c.settings);
  const peer_probe::Picture picture = peer_probe::Capture(*form.Panel1);
  ASSERT_EQ(picture.Width, Px(40));
  ASSERT_EQ(picture.Height, Px(20));
  // Each layer is read in its middle: at a display scale it is more than one pixel wide.
  const int row = Px(10), column = Px(20);
  for (size_t i = 0; i < c.from_near_edge.size(); ++i) {
    const int in = static_cast<int>(i), at = Middle(in, in + 1);
    const std::uint32_t expected = Expected(c.from_near_edge[i]);
    EXPECT_EQ(picture.At(at, row), expected) << "left, " << in << " in";
    EXPECT_EQ(picture.At(column, at), expected) << "top, " << in << " in";
  }
  for (size_t i = 0; i < c.from_far_edge.size(); ++i) {
    const int in = static_cast<int>(i);
    const std::uint32_t expected = Expected(c.from_far_edge[i]);
    EXPECT_EQ(picture.At(Middle(39 - in, 40 - in), row), expected) << "right, " << in << " in";
    EXPECT_EQ(picture.At(column, Middle(19 - in, 20 - in)), expected) << "bottom, " << in << " in";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, BevelTest,
    ::testing::Values(BevelCase{"NoBevel", "    BevelOuter = bvNone\n", {F}, {F}},
                      BevelCase{"Raised", "", {H, F}, {S, F}},
                      BevelCase{"Lowered", "    BevelOuter = bvLowered\n", {S, F}, {H, F}},
                      // The space is the panel's colour, not the black form behind it.
                      BevelCase{"SpaceOutsideARaisedBevel",
                                "    BevelOuter = bvSpace\n    BevelInner = bvRaised\n",
                                {F, H, F},
                                {F, S, F}},
                      BevelCase{"RaisedAndLoweredTwoWide",
                                "    BevelInner = bvLowered\n    BevelWidth = 2\n",
                                {H, H, S, S, F},
                                {S, S, H, H, F}},
                      BevelCase{"TileEdgeAlone",
                                "    BevelKind = bkTile\n    BevelOuter = bvNone\n",
                                {S, H, F},
                                {H, S, F}},
                      BevelCase{"TileEdgeOutsideARaisedBevel",
                                "    BevelKind = bkTile\n",
                                {S, H, H, F},
                                {H, S, S, F}}),
    [](const ::testing::TestParamInfo<BevelCase>& param_info) { return param_info.param.name; });

TEST_F(BevelTest, BevelWiderThanThePanelFillsWhatFits) {
  TProbeForm& form = Show("", "    BevelWidth = 1000\n");
  const peer_probe::Picture picture = peer_probe::Capture(*form.Panel1);
  const std::uint32_t light = Expected(H), dark = Expected(S);
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x)
      ASSERT_TRUE(picture.At(x, y) == light || picture.At(x, y) == dark) << x << ", " << y;
}

// ---------------------------------------------------------------------------------------------
// The caption's place in the panel

struct AlignmentCase {
  const char* alignment;
  int near_left, near_right;  // where the ink's left or right edge may be, or -1
  bool centred;
};

// Where a caption's ink is on a 100 x 25 panel, inside its one-pixel bevel and a pixel more.
struct InkBounds {
  int left, right, top, bottom;
};

InkBounds InkOf(const peer_probe::Picture& picture, std::uint32_t face) {
  InkBounds ink{picture.Width, -1, picture.Height, -1};
  for (int y = Px(2); y < Px(23); ++y)
    for (int x = Px(2); x < Px(98); ++x)
      if (picture.At(x, y) != face) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

std::string CaptionedPanel(const std::string& caption, const char* alignment) {
  return "    Width = 100\n    Height = 25\n    Caption = '" + caption +
         "'\n    Alignment = " + alignment + "\n";
}

class AlignmentTest : public ShownForm<AlignmentCase> {};

TEST_P(AlignmentTest, CaptionSitsByItsAlignmentAndIsCentredVertically) {
  const AlignmentCase& c = GetParam();
  TProbeForm& form = Show("", CaptionedPanel("88", c.alignment));
  const InkBounds ink = InkOf(peer_probe::Capture(*form.Panel1), Drawn(clWhite));
  ASSERT_GE(ink.right, ink.left) << "no caption drawn";
  if (c.near_left >= 0) {
    EXPECT_LE(ink.left, Px(c.near_left));
  }
  if (c.near_right >= 0) {
    EXPECT_GE(ink.right, Px(c.near_right));
  }
  // Centred within two design pixels, whatever the face's side bearings.
  if (c.centred) {
    EXPECT_LE(std::abs(ink.left + ink.right - (Px(100) - 1)), Px(4))
        << ink.left << " to " << ink.right;
  }
  EXPECT_LE(std::abs(ink.top + ink.bottom - (Px(25) - 1)), Px(4))
      << ink.top << " to " << ink.bottom;
}

// The display's caption ends in a blank, and that blank is what keeps its digits off the bevel:
// right-justified, the same glyphs end one blank's width further left than they do without it.
TEST_F(AlignmentTest, TrailingBlankIsAMarginOfOneBlank) {
  TProbeForm& bare = Show("", CaptionedPanel("88", "taRightJustify"));
  const int bare_right = InkOf(peer_probe::Capture(*bare.Panel1), Drawn(clWhite)).right;
  TProbeForm& spaced = Show("", CaptionedPanel("88 ", "taRightJustify"));
  const int spaced_right = InkOf(peer_probe::Capture(*spaced.Panel1), Drawn(clWhite)).right;
  const int blank = peer_probe::BlankWidth(*spaced.Panel1);
  ASSERT_GE(blank, Px(2)) << "a blank of no width proves nothing";
  // To the pixel, as the glyphs are placed at a display scale.
  EXPECT_NEAR(bare_right - spaced_right, blank, 1) << bare_right << " and " << spaced_right;
}

INSTANTIATE_TEST_SUITE_P(Panels, AlignmentTest,
                         ::testing::Values(AlignmentCase{"taLeftJustify", 4, -1, false},
                                           AlignmentCase{"taRightJustify", -1, 95, false},
                                           AlignmentCase{"taCenter", -1, -1, true}));

// ---------------------------------------------------------------------------------------------
// Changes made once the form is shown

// What the probes read of a panel, its pixels as the screen shows them without a repaint.
struct Seen {
  peer_probe::Picture picture;
  peer_probe::Bounds place;
  std::string text;
  int font_height;
  bool bold;
  bool operator==(const Seen&) const = default;
};

Seen SeenOf(const TPanel& Panel) {
  return {peer_probe::OnScreen(Panel), peer_probe::PlaceInParent(Panel), peer_probe::Text(Panel),
          peer_probe::FontHeight(Panel), peer_probe::FontIsBold(Panel)};
}

// A display-like panel: its caption, trailing blank and all, at the left.
const char* const kChangedPanel =
    "    Width = 100\n    Height = 25\n    Caption = '0.000 '\n    Alignment = taLeftJustify\n";

struct ChangeCase {
  const char* name;
  // The same result as set by the definition, after kChangedPanel.
  const char* form_settings;
  const char* panel_settings;
  void (*change)(TProbeForm& Form);
};

class ChangeTest : public ShownForm<ChangeCase> {};

// A property set on a shown form is on the screen once the back end's loop has turned, as the
// definition would have shown it, without anything asking for a repaint.
TEST_P(ChangeTest, ChangeOnAShownFormReachesTheScreen) {
  const ChangeCase& c = GetParam();
  const Seen designed =
      SeenOf(*Show(c.form_settings, std::string(kChangedPanel) + c.panel_settings).Panel1);
  TProbeForm& form = Show("", kChangedPanel);
  const Seen before = SeenOf(*form.Panel1);
  ASSERT_NE(before, designed) << "the change shows nothing";
  c.change(form);
  const Seen after = SeenOf(*form.Panel1);
  EXPECT_EQ(after.place, designed.place);
  EXPECT_EQ(after.text, designed.text);
  EXPECT_EQ(after.font_height, designed.font_height);
  EXPECT_EQ(after.bold, designed.bold);
  EXPECT_TRUE(after.picture == designed.picture) << "the screen does not show the change";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ChangeTest,
    ::testing::Values(ChangeCase{"Color", "", "    Color = clBtnFace\n",
                                 [](TProbeForm& f) { f.Panel1->SetColor(clBtnFace); }},
                      // A colour the panel takes from the form follows the form's.
                      ChangeCase{"ParentColor", "  Color = clBtnFace\n", "    ParentColor = True\n",
                                 [](TProbeForm& f) {
                                   f.Panel1->SetParentColor(true);
                                   f.SetColor(clBtnFace);
                                 }},
                      ChangeCase{"Font", "", "    Font.Height = -16\n    Font.Style = [fsBold]\n",
                                 [](TProbeForm& f) {
                                   TFont font = f.Panel1->EffectiveFont();
                                   font.Height = -16;
                                   font.Style = fsBold;
                                   f.Panel1->SetFont(font);
                                 }},
                      ChangeCase{"Caption", "", "    Caption = '12.345 '\n",
                                 [](TProbeForm& f) { f.Panel1->SetCaption("12.345 "); }},
                      ChangeCase{"Alignment", "", "    Alignment = taRightJustify\n",
                                 [](TProbeForm& f) { f.Panel1->SetAlignment(taRightJustify); }},
                      ChangeCase{"BevelOuter", "", "    BevelOuter = bvLowered\n",
                                 [](TProbeForm& f) { f.Panel1->SetBevelOuter(bvLowered); }},
                      ChangeCase{"BevelInner", "", "    BevelInner = bvRaised\n",
                                 [](TProbeForm& f) { f.Panel1->SetBevelInner(bvRaised); }},
                      ChangeCase{"BevelWidth", "", "    BevelWidth = 3\n",
                                 [](TProbeForm& f) { f.Panel1->SetBevelWidth(3); }},
                      ChangeCase{"BevelKind", "", "    BevelKind = bkTile\n",
                                 [](TProbeForm& f) { f.Panel1->SetBevelKind(bkTile); }},
                      ChangeCase{"Place", "",
                                 "    Left = 30\n    Top = 40\n    Width = 120\n    Height = 30\n",
                                 [](TProbeForm& f) { f.Panel1->SetBounds(30, 40, 120, 30); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& param_info) { return param_info.param.name; });

// ---------------------------------------------------------------------------------------------
// The display scale and the font

class ScaleTest : public ShownForm<int> {};

// The run's DPI reaches the form, so that every case above is checked at it; and the font's
// character height grows with the DPI as the sizes do.
TEST_F(ScaleTest, FormIsShownAtTheRunsDpiWithItsFontScaled) {
  TProbeForm& form = Show("  Font.Height = -12\n");
  EXPECT_EQ(peer_probe::PixelsPerInch(form), RunDpi());
  EXPECT_EQ(peer_probe::FontHeight(*form.Panel1), Px(12));
}

struct FontCase {
  const char* name;
  const char* settings;
  int lowest, highest;  // the character height drawn, in design pixels
  bool bold;
};

class FontTest : public ShownForm<FontCase> {};

TEST_P(FontTest, ControlsDrawTheFormsFontAtItsHeightAndWeight) {
  const FontCase& c = GetParam();
  TProbeForm& form = Show(c.settings);
  const int height = peer_probe::FontHeight(*form.Panel1);
  EXPECT_GE(height, Px(c.lowest));
  EXPECT_LE(height, Px(c.highest));
  EXPECT_EQ(peer_probe::FontIsBold(*form.Panel1), c.bold);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontTest,
    ::testing::Values(
        FontCase{"CharacterHeight", "  Font.Height = -20\n", 20, 20, false},
        // A positive height is the cell's, which holds the characters and the room
        // above them for accents.
        FontCase{"CellHeight", "  Font.Height = 20\n", 14, 18, false},
        FontCase{"Bold", "  Font.Height = -12\n  Font.Style = [fsBold]\n", 12, 12, true},
        FontCase{"BoldCellHeight", "  Font.Height = 20\n  Font.Style = [fsBold]\n", 14, 18, true}),
    [](const ::testing::TestParamInfo<FontCase>& param_info) { return param_info.param.name; });

struct StyleCase {
  const char* name;
  const char* style;  // the definition's Font.Style set
  TFontStyles shown;  // fsItalic, fsUnderline and fsStrikeOut of it
  bool bold;
};

// A caption of two digits and a blank between them, in the middle of a 100 x 25 panel.
std::string StyledPanel(const char* style) {
  return CaptionedPanel("8 8", "taCenter") + "    Font.Height = -16\n    Font.Style = " + style +
         "\n";
}

// Whether the picture has ink in the columns From to To (To not included) between the rows Top
// and Bottom (both included).
bool InkIn(const peer_probe::Picture& picture, std::uint32_t face, int From, int To, int Top,
           int Bottom) {
  for (int y = Top; y <= Bottom; ++y)
    for (int x = From; x < To; ++x)
      if (picture.At(x, y) != face) return true;
  return false;
}

// The ink's leftmost and rightmost columns in the rows Top to Bottom (both included), inside
// the panel's bevel and a pixel more, as InkOf looks.
int LeftmostInk(const peer_probe::Picture& picture, std::uint32_t face, int Top, int Bottom) {
  int x = Px(2);
  while (x < Px(98) && !InkIn(picture, face, x, x + 1, Top, Bottom)) ++x;
  return x;
}

int RightmostInk(const peer_probe::Picture& picture, std::uint32_t face, int Top, int Bottom) {
  int x = Px(98) - 1;
  while (x >= Px(2) && !InkIn(picture, face, x, x + 1, Top, Bottom)) --x;
  return x;
}

class FontStyleTest : public ShownForm<StyleCase> {};

// Each style the definition sets is in the face the control draws with, and its ink shows it,
// measured against the same caption drawn plain: italic leans the digits' tops to the right
// (the ink's left and right edges in its top quarter against its bottom quarter), an underline
// is ink below the digits, a strikeout is ink across the blank between them.
TEST_P(FontStyleTest, ControlsDrawTheFormsFontInItsStyles) {
  const StyleCase& c = GetParam();
  const peer_probe::Picture plain = peer_probe::Capture(*Show("", StyledPanel("[]")).Panel1);
  const std::uint32_t face = Drawn(clWhite);
  TProbeForm& form = Show("", StyledPanel(c.style));
  EXPECT_EQ(peer_probe::FontStyles(*form.Panel1), c.shown);
  EXPECT_EQ(peer_probe::FontIsBold(*form.Panel1), c.bold);
  const peer_probe::Picture styled = peer_probe::Capture(*form.Panel1);
  const InkBounds ink = InkOf(plain, face);
  ASSERT_GE(ink.bottom - ink.top, Px(8)) << "no caption drawn";
  // The blank's columns: from the first digit's last column of ink to the second's first.
  int blank_from = ink.left;
  while (InkIn(plain, face, blank_from, blank_from + 1, ink.top, ink.bottom)) ++blank_from;
  int blank_to = blank_from;
  while (blank_to < Px(98) && !InkIn(plain, face, blank_to, blank_to + 1, ink.top, ink.bottom))
    ++blank_to;
  ASSERT_GE(blank_to - blank_from, Px(4)) << "no blank between the digits";
  const int top_rows = ink.top + (ink.bottom - ink.top) / 4;
  const int bottom_rows = ink.bottom - (ink.bottom - ink.top) / 4;
  const auto lean = [&](const peer_probe::Picture& picture) {
    return LeftmostInk(picture, face, ink.top, top_rows) -
           LeftmostInk(picture, face, bottom_rows, ink.bottom) +
           RightmostInk(picture, face, ink.top, top_rows) -
           RightmostInk(picture, face, bottom_rows, ink.bottom);
  };
  EXPECT_EQ(lean(styled) > lean(plain), (c.shown & fsItalic) != 0)
      << "leans " << lean(styled) << " against " << lean(plain);
  EXPECT_EQ(InkIn(styled, face, Px(2), Px(98), ink.bottom + 1, Px(22)),
            (c.shown & fsUnderline) != 0)
      << "ink below the digits";
  // Well clear of the digits on either side, and of the rows of their tops and bottoms.
  EXPECT_EQ(InkIn(styled, face, blank_from + Px(1), blank_to - Px(1), ink.top + Px(2),
                  ink.bottom - Px(2)),
            (c.shown & fsStrikeOut) != 0)
      << "ink across the blank";
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontStyleTest,
    ::testing::Values(StyleCase{"Plain", "[]", 0, false},
                      StyleCase{"Italic", "[fsItalic]", fsItalic, false},
                      StyleCase{"Underline", "[fsUnderline]", fsUnderline, false},
                      StyleCase{"StrikeOut", "[fsStrikeOut]", fsStrikeOut, false},
                      StyleCase{"AllTogether", "[fsBold, fsItalic, fsUnderline, fsStrikeOut]",
                                fsItalic | fsUnderline | fsStrikeOut, true}),
    [](const ::testing::TestParamInfo<StyleCase>& param_info) { return param_info.param.name; });

// ---------------------------------------------------------------------------------------------
// The keyboard focus

// The test form with a third button, so that the tab order walked differs from the definition's
// order and from its reverse.
class TTabForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  TButton* Button3 = nullptr;
  static const TPublishedTable Published;
};

// Read from the test form's definition, with the third button among its controls.
const TPublishedTable TTabForm::Published{
    TTestForm::Published.ClassName,
    [] {
      auto fields = TTestForm::Published.Fields;
      fields.push_back(Publish("Button3", &TTabForm::Button3));
      return fields;
    }(),
    {}};

class FocusTest : public ShownForm<int> {};

// Tab walks the buttons in their tab order, which is not their order in the definition, and
// passes over the panel, which takes no focus.
TEST_F(FocusTest, FocusStartsFirstInTabOrderAndTabWalksThatOrder) {
  TTabForm form(nullptr);
  form.ReadForm(TTabForm::Published,
                TestFormDefinition({.Button1 = "    TabOrder = 3\n",
                                    .Button2 = "    TabOrder = 1\n",
                                    .Panel1 = "    TabOrder = 0\n",
                                    .Controls = "  object Button3: TButton\n    Left = 100\n"
                                                "    Top = 50\n    Width = 75\n    Height = 25\n"
                                                "    Caption = 'Button3'\n    TabOrder = 2\n"
                                                "  end\n"}),
                "tabs");
  form.Show();
  const std::vector<std::pair<const char*, TButton*>> walk{{"Button2", form.Button2},
                                                           {"Button3", form.Button3},
                                                           {"Button1", form.Button1},
                                                           {"Button2", form.Button2}};
  for (size_t i = 0; i < walk.size(); ++i) {
    if (i > 0) peer_probe::PressTab(form);
    EXPECT_EQ(peer_probe::FocusedHandle(form), walk[i].second->Handle())
        << "after " << i << " Tabs, not on " << walk[i].first;
  }
}

// The buttons sit where the definition puts them, and the form's font change reaches each.
TEST_F(FocusTest, ButtonsSitAtTheirPlacesAndFollowAFontChangeOfTheForm) {
  TTestForm form(nullptr);
  form.ReadForm(TTestForm::Published, TestFormDefinition({.Form = "  Font.Height = -12\n"}),
                "places");
  form.Show();
  EXPECT_EQ(peer_probe::PlaceInParent(*form.Button1),
            (peer_probe::Bounds{Px(10), Px(10), Px(75), Px(25)}));
  EXPECT_EQ(peer_probe::PlaceInParent(*form.Button2),
            (peer_probe::Bounds{Px(10), Px(50), Px(75), Px(25)}));
  EXPECT_EQ(peer_probe::PlaceInParent(*form.Panel1),
            (peer_probe::Bounds{Px(100), Px(10), Px(105), Px(25)}));
  EXPECT_EQ(peer_probe::Text(*form.Button1), "Button1");
  EXPECT_EQ(peer_probe::Text(*form.Panel1), "Panel1");

  TFont larger = form.Font();
  larger.Height = -20;
  larger.Style = fsBold;
  form.SetFont(larger);
  for (const TControl* control :
       {static_cast<const TControl*>(form.Button1), static_cast<const TControl*>(form.Panel1)}) {
    EXPECT_EQ(peer_probe::FontHeight(*control), Px(20)) << control->Name;
    EXPECT_TRUE(peer_probe::FontIsBold(*control)) << control->Name;
  }
}

// ---------------------------------------------------------------------------------------------
// Closing

class CloseTest : public ShownForm<int> {};

TEST_F(CloseTest, ClosingHidesTheFormAndKeepsItsWindow) {
  TProbeForm& form = Show("");
  ASSERT_TRUE(peer_probe::IsShown(form));
  void* const window = form.Handle();
  peer_probe::RequestClose(form);
  EXPECT_FALSE(peer_probe::IsShown(form));
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.Handle(), window);  // hidden, not destroyed
  form.Show();
  EXPECT_TRUE(peer_probe::IsShown(form));
}

// ---------------------------------------------------------------------------------------------
// Kept on top

class StayOnTopTest : public ShownForm<int> {};

// A form is kept above other windows from its definition and from a change on the screen, both
// ways, without being hidden, moved or resized by the change.
TEST_F(StayOnTopTest, FormStyleKeepsTheWindowOnTopAndAChangeTakesEffectInPlace) {
  EXPECT_FALSE(peer_probe::KeptOnTop(Show(""))) << "a normal form";
  TProbeForm& form = Show("  FormStyle = fsStayOnTop\n");
  EXPECT_TRUE(peer_probe::KeptOnTop(form)) << "from the definition";
  const peer_probe::Point place = peer_probe::Place(form);
  const peer_probe::Size size = peer_probe::ClientSize(form);
  for (const TFormStyle style : {fsNormal, fsStayOnTop}) {
    form.SetFormStyle(style);
    peer_probe::HandleQueued();
    EXPECT_EQ(peer_probe::KeptOnTop(form), style == fsStayOnTop) << "changed to " << style;
    EXPECT_TRUE(peer_probe::IsShown(form)) << "changed to " << style;
    EXPECT_EQ(peer_probe::Place(form), place) << "changed to " << style;
    EXPECT_EQ(peer_probe::ClientSize(form), size) << "changed to " << style;
  }
}

// ---------------------------------------------------------------------------------------------
// The form's items in its window menu

class WindowMenuTest : public ShownForm<int> {
 protected:
  TMenuItem* AddItem(const char* caption) {
    auto* item = new TMenuItem(form_.get());
    item->SetCaption(caption);
    form_->AddSystemMenuItem(item);
    return item;
  }
};

// The items follow the window system's own, each as it is when the menu opens: a screen reader
// reads its caption, its check mark and whether it can be chosen.
TEST_F(WindowMenuTest, ItemsFollowTheSystemsOwnAsTheyAreWhenTheMenuOpens) {
  Show("");
  const std::optional<std::vector<peer_probe::MenuEntry>> none =
      peer_probe::WindowMenuItems(*form_);
  if (!none) GTEST_SKIP() << "the window manager draws the window menu, with items of its own";
  EXPECT_EQ(*none, std::vector<peer_probe::MenuEntry>{}) << "a form that adds none";
  TMenuItem* first = AddItem("&First");
  TMenuItem* second = AddItem("二番目");
  second->SetChecked(true);
  second->SetEnabled(false);
  EXPECT_EQ(peer_probe::WindowMenuItems(*form_),
            (std::vector<peer_probe::MenuEntry>{{"&First", false, true}, {"二番目", true, false}}));
  first->SetChecked(true);
  delete second;
  EXPECT_EQ(peer_probe::WindowMenuItems(*form_),
            (std::vector<peer_probe::MenuEntry>{{"&First", true, true}}))
      << "changed and destroyed since";
}

TEST_F(WindowMenuTest, ChoosingAnItemRunsItsHandlerOnceWithTheItemAsSender) {
  Show("");
  if (!peer_probe::WindowMenuItems(*form_))
    GTEST_SKIP() << "the window manager draws the window menu, with items of its own";
  std::vector<std::string> chosen;
  for (const char* caption : {"One", "Two"})
    AddItem(caption)->OnClick = [&chosen](TObject* Sender) {
      chosen.push_back(static_cast<TMenuItem*>(Sender)->Caption());
    };
  peer_probe::ChooseWindowMenuItem(*form_, 1);
  EXPECT_EQ(chosen, std::vector<std::string>{"Two"});
  EXPECT_TRUE(peer_probe::IsShown(*form_)) << "the window's own commands are left alone";
}

// ---------------------------------------------------------------------------------------------
// The user's theme

// Sets the theme's colours for a test, and puts the old ones back, also on failure.
class Theme {
 public:
  explicit Theme(const std::vector<std::pair<TSystemColor, TColor>>& colors) {
    peer_probe::SetTheme(colors);
  }
  ~Theme() { peer_probe::ResetTheme(); }
  Theme(const Theme&) = delete;
  Theme& operator=(const Theme&) = delete;
};

// The picture's 0xRRGGBB as a TColor's 0x00BBGGRR.
TColor AsColor(std::uint32_t pixel) {
  return (pixel >> 16 & 0xFFu) | (pixel & 0xFF00u) | (pixel & 0xFFu) << 16;
}

class ThemeTest : public ShownForm<int> {};

// Each system colour is drawn as the theme sets its own element: none falls to another's.
TEST_F(ThemeTest, EverySystemColourIsDrawnAsTheThemeSetsIt) {
  const std::vector<std::pair<TSystemColor, TColor>> colors{
      {TSystemColor::WindowText, 0x102030u},
      {TSystemColor::BtnFace, 0x405060u},
      {TSystemColor::BtnShadow, 0x708090u},
      {TSystemColor::BtnText, 0xA0B0C0u},
      {TSystemColor::BtnHighlight, 0xD0E0F0u}};
  Show("");
  const Theme theme(colors);
  for (const auto& [element, color] : colors)
    EXPECT_EQ(AsColor(Drawn(SystemColor(element))), color)
        << "system colour " << static_cast<int>(element);
}

// What a panel's caption is drawn in: its face, the pixel of the caption that stands out most from
// it, and how many pixels are of a second colour: neither those two nor a blend of them, as
// smoothed edges are.
struct Ink {
  TColor face, text;
  int other_colour_pixels = 0;
};

bool Between(TColor pixel, TColor one, TColor other) {
  for (int shift = 0; shift < 24; shift += 8) {
    const auto channel = [shift](TColor color) { return static_cast<int>(color >> shift & 0xFF); };
    if (channel(pixel) < std::min(channel(one), channel(other)) ||
        channel(pixel) > std::max(channel(one), channel(other)))
      return false;
  }
  return true;
}

Ink CaptionInk(const TPanel& Panel) {
  peer_probe::DrawTextUnsmoothed(Panel);
  const peer_probe::Picture picture = peer_probe::Capture(Panel);
  // Inside the one-pixel bevel and a pixel more, of a 100 x 25 panel.
  const int left = Px(2), right = Px(98), top = Px(2), bottom = Px(23);
  Ink ink{AsColor(picture.At(left, top)), AsColor(picture.At(left, top))};
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const TColor pixel = AsColor(picture.At(x, y));
      if (contrast::Ratio(pixel, ink.face) > contrast::Ratio(ink.text, ink.face)) ink.text = pixel;
    }
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (!Between(AsColor(picture.At(x, y)), ink.face, ink.text)) ++ink.other_colour_pixels;
  return ink;
}

const char* const kDisplay = "    Width = 100\n    Height = 25\n    Caption = '0.000'\n";

struct SchemeCase {
  const char* name;
  TColor text, face, shadow, highlight;
};

class ReadableTextTest : public ShownForm<SchemeCase> {};

// A white display keeps a readable caption under a theme whose text colour is meant for dark
// faces: black, and not the theme's light text; its bevel is still the theme's.
TEST_P(ReadableTextTest, CaptionOnAWhiteFaceStaysReadable) {
  const SchemeCase& c = GetParam();
  const Theme theme({{TSystemColor::WindowText, c.text},
                     {TSystemColor::BtnText, c.text},
                     {TSystemColor::BtnFace, c.face},
                     {TSystemColor::BtnShadow, c.shadow},
                     {TSystemColor::BtnHighlight, c.highlight}});
  TProbeForm& form = Show("", kDisplay);
  const Ink ink = CaptionInk(*form.Panel1);
  EXPECT_EQ(ink.face, clWhite);
  EXPECT_EQ(ink.text, clBlack);
  EXPECT_GE(contrast::Ratio(ink.text, ink.face), 4.5);  // the contrast the program promises
  const peer_probe::Picture picture = peer_probe::Capture(*form.Panel1);
  EXPECT_EQ(AsColor(picture.At(Px(100) - 1, Px(12))), c.shadow);
  EXPECT_EQ(AsColor(picture.At(0, Px(12))), c.highlight);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, ReadableTextTest,
    ::testing::Values(SchemeCase{"Dark", 0xEEEEEEu, 0x353535u, 0x1B1B1Bu, 0x505050u},
                      SchemeCase{"WhiteOnBlack", 0xFFFFFFu, 0x000000u, 0x808080u, 0xFFFFFFu},
                      SchemeCase{"YellowOnBlack", 0x00FFFFu, 0x000000u, 0x808080u, 0xFFFFFFu},
                      SchemeCase{"LightGreyOnDarkGrey", 0xE6E6E6u, 0x202020u, 0x606060u,
                                 0xA0A0A0u}),
    [](const ::testing::TestParamInfo<SchemeCase>& param_info) { return param_info.param.name; });

// A text colour readable on white is drawn as the theme gives it, in that colour alone.
TEST_F(ReadableTextTest, ReadableTextColoursAreDrawnAsTheThemeGivesThem) {
  {
    TProbeForm& form = Show("", kDisplay);
    const Ink classic = CaptionInk(*form.Panel1);
    EXPECT_EQ(classic.text, AsColor(Drawn(clWindowText)));
    EXPECT_EQ(classic.other_colour_pixels, 0);
  }
  const TColor navy = 0x800000u;
  const Theme theme({{TSystemColor::WindowText, navy}, {TSystemColor::BtnFace, 0xEFEFEFu}});
  TProbeForm& form = Show("", kDisplay);
  const Ink own = CaptionInk(*form.Panel1);
  EXPECT_EQ(own.text, navy);
  EXPECT_EQ(own.other_colour_pixels, 0);
}

// ---------------------------------------------------------------------------------------------
// Values that no back end shows alike are refused when the definition is read

class RefusedTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedTest, DefinitionIsRefusedWithTheLineAndTheValue) {
  const Refusal& refused = GetParam();
  TDialogForm form(nullptr);
  EXPECT_EQ(RefusalOf([&] { form.ReadForm(TDialogForm::Published, refused.Text, "probe"); }),
            RefusalMessage("probe", refused));
}

INSTANTIATE_TEST_SUITE_P(Values, RefusedTest,
                         ::testing::ValuesIn(RefusalsBy(Refuser::UnlikeOnBackEnds)));

}  // namespace
