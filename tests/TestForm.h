// The fixture of the tests that show forms: the back end's platform, made for each test suite and
// ended after it, and the small form they show, two buttons and a panel.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Backend.h"
#include "Framework.h"

// A fixture whose suite runs on the back end's platform, made before its first test and ended
// after its last. Base is ::testing::Test, or ::testing::TestWithParam for a table of cases.
template <class Base = ::testing::Test>
class PlatformFixture : public Base {
 protected:
  static void SetUpTestSuite() { backend::InitializePlatform(); }
  static void TearDownTestSuite() { backend::FinalizePlatform(); }
};

using PlatformTest = PlatformFixture<>;

// Two buttons and a panel, by the names a definition gives them.
class TTestForm : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TPanel* Panel1 = nullptr;
  static const TPublishedTable Published;
};

inline const TPublishedTable TTestForm::Published{
    "TTestForm",
    {Publish("Button1", &TTestForm::Button1), Publish("Button2", &TTestForm::Button2),
     Publish("Panel1", &TTestForm::Panel1)},
    {}};

// What a test changes of the test form's definition: lines for the form and for each control,
// which come after the ones they replace, and controls of its own after the form's.
struct TestFormLines {
  std::string Form{}, Button1{}, Button2{}, Panel1{}, Controls{};
};

// The test form: 220 x 90 at (40, 30) where it is designed; Button1 above Button2 at the left, in
// that tab order, each captioned with its name; and Panel1 at the right, with its name as its
// caption.
inline std::string TestFormDefinition(const TestFormLines& Lines = {}) {
  return "object TestForm: TTestForm\n"
         "  Left = 40\n  Top = 30\n  ClientWidth = 220\n  ClientHeight = 90\n"
         "  Position = poDesigned\n" +
         Lines.Form +
         "  object Button1: TButton\n"
         "    Left = 10\n    Top = 10\n    Width = 75\n    Height = 25\n    Caption = 'Button1'\n"
         "    TabOrder = 0\n" +
         Lines.Button1 +
         "  end\n"
         "  object Button2: TButton\n"
         "    Left = 10\n    Top = 50\n    Width = 75\n    Height = 25\n    Caption = 'Button2'\n"
         "    TabOrder = 1\n" +
         Lines.Button2 +
         "  end\n"
         "  object Panel1: TPanel\n"
         "    Left = 100\n    Top = 10\n    Width = 105\n    Height = 25\n    Caption = "
         "'Panel1'\n" +
         Lines.Panel1 + "  end\n" + Lines.Controls + "end\n";
}
