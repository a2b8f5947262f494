// Tests of a form moved to a monitor of another DPI: Windows' WM_DPICHANGED, as it sends it.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "Backend.h"

namespace {

class TDpiForm : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
  TPanel* Panel1 = nullptr;
  static const TPublishedTable Published;
};

const TPublishedTable TDpiForm::Published{
    "TDpiForm", {Publish("Button1", &TDpiForm::Button1), Publish("Panel1", &TDpiForm::Panel1)}, {}};

constexpr char kDefinition[] =
    "object DpiForm: TDpiForm\n"
    "  Left = 40\n  Top = 30\n  ClientWidth = 200\n  ClientHeight = 100\n"
    "  Position = poDesigned\n  Font.Height = -12\n"
    "  object Button1: TButton\n"
    "    Left = 10\n    Top = 10\n    Width = 75\n    Height = 25\n    Caption = 'B'\n  end\n"
    "  object Panel1: TPanel\n"
    "    Left = 90\n    Top = 10\n    Width = 105\n    Height = 25\n    Caption = 'P'\n  end\n"
    "end\n";

HWND WindowOf(const TControl& Control) { return static_cast<HWND>(Control.Handle()); }

RECT PlaceInParent(HWND Window) {
  RECT rect;
  GetWindowRect(Window, &rect);
  MapWindowPoints(nullptr, GetParent(Window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LONG FontHeightOf(HWND Window) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Window, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font.lfHeight;
}

class DpiChangeTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { backend::InitializePlatform(); }
  static void TearDownTestSuite() { backend::FinalizePlatform(); }
};

// The form takes the rectangle Windows suggests for the new DPI, then its controls' places,
// sizes and fonts follow the DPI, also for what changes later.
TEST_P(DpiChangeTest, FormTakesTheSuggestedRectangleAndItsControlsTheNewDpi) {
  const int dpi = GetParam();
  TDpiForm form(nullptr);
  form.ReadForm(TDpiForm::Published, kDefinition, "dpi");
  form.Show();
  HWND window = WindowOf(form);

  RECT suggested{300, 200, 300 + 2 * dpi, 200 + dpi};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.top, suggested.top);
  EXPECT_EQ(outer.right, suggested.right);
  EXPECT_EQ(outer.bottom, suggested.bottom);

  struct Expected {
    const TControl* control;
    int left, top, width, height;
  };
  for (const Expected& e :
       {Expected{form.Button1, 10, 10, 75, 25}, Expected{form.Panel1, 90, 10, 105, 25}}) {
    SCOPED_TRACE(e.control->Name);
    const RECT place = PlaceInParent(WindowOf(*e.control));
    EXPECT_EQ(place.left, MulDiv(e.left, dpi, 96));
    EXPECT_EQ(place.top, MulDiv(e.top, dpi, 96));
    EXPECT_EQ(place.right - place.left, MulDiv(e.width, dpi, 96));
    EXPECT_EQ(place.bottom - place.top, MulDiv(e.height, dpi, 96));
    EXPECT_EQ(FontHeightOf(WindowOf(*e.control)), MulDiv(-12, dpi, 96));
  }
  EXPECT_EQ(FontHeightOf(window), MulDiv(-12, dpi, 96));

  // A control changed later is laid out at the DPI the form moved to.
  form.Panel1->SetBounds(90, 40, 105, 25);
  EXPECT_EQ(PlaceInParent(WindowOf(*form.Panel1)).top, MulDiv(40, dpi, 96));
}

INSTANTIATE_TEST_SUITE_P(Monitors, DpiChangeTest, ::testing::Values(96, 120, 144, 192));

}  // namespace
