// Tests of the main window's copy: the context menu's item and Ctrl+C put the display's value on
// the clipboard, through the back end's own menu, keys and clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputProbe.h"
#include "MainWindowFixture.h"
#include "PeerProbe.h"

namespace {

using Events = std::vector<std::string>;
using peer_probe::MenuItemShown;

constexpr char kSeed[] = "from another program";

class CopyTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    peer_probe::SetClipboardText(kSeed);
  }

  // Copies by the way given, the menu's item shown as Enabled says; what the clipboard holds then.
  std::string CopyBy(const std::string& way, bool enabled = true) {
    if (way == "Ctrl+C") {
      peer_probe::PressKey(*Form1, 'C', ssCtrl);
    } else {
      const std::vector<MenuItemShown> shown =
          peer_probe::ContextMenu(*Form1->Panel1, way == "menu by keyboard", 'C');
      EXPECT_EQ(shown, (std::vector<MenuItemShown>{{"コピー(&C)", enabled, false}}));
    }
    return peer_probe::ClipboardText();
  }

  const std::vector<std::string> ways_{"Ctrl+C", "menu by mouse", "menu by keyboard"};
};

// The value as shown without its trailing blank, and nothing else happens: no paint, no tone,
// no start or stop, the focus where it was.
TEST_F(CopyTest, EachWayCopiesTheShownValueWithoutItsBlank) {
  Form1->Button1->Click();
  Wait(12345);
  Form1->Button2->Click();
  ASSERT_EQ(Form1->Panel1->Caption(), "12.345 ");
  event_log::Take();
  void* const focused = peer_probe::FocusedHandle(*Form1);
  for (const std::string& way : ways_) {
    SCOPED_TRACE(way);
    peer_probe::SetClipboardText(kSeed);
    Wait(1000);
    EXPECT_EQ(CopyBy(way), "12.345");
    EXPECT_EQ(Form1->Panel1->Caption(), "12.345 ");
    EXPECT_EQ(event_log::Take(), Events{});
    EXPECT_EQ(peer_probe::FocusedHandle(*Form1), focused);
  }
}

TEST_F(CopyTest, AfterAStartZeroIsCopiedAndACommaSeparatorAsShown) {
  FormatSettings.DecimalSeparator = ",";
  Form1->Button1->Click();
  EXPECT_EQ(CopyBy("Ctrl+C"), "0,000");
  Wait(1500);
  Form1->Button2->Click();
  EXPECT_EQ(CopyBy("menu by mouse"), "1,500");
}

// Before the first start the item is greyed, and no way copies anything.
TEST_F(CopyTest, BeforeAnyStartTheItemIsGreyedAndNothingIsCopied) {
  EXPECT_EQ(peer_probe::ContextMenu(*Form1->Panel1, false, 'C'),
            (std::vector<MenuItemShown>{{"コピー(&C)", false, false}}));
  for (const std::string& way : ways_) {
    SCOPED_TRACE(way);
    EXPECT_EQ(peer_probe::ClipboardText(), kSeed);
    EXPECT_EQ(CopyBy(way, false), kSeed);
  }
  // The stop before a start still changes nothing, and now the item is there to choose.
  Form1->Button2->Click();
  EXPECT_FALSE(peer_probe::ContextMenu(*Form1->Panel1, false, 0).at(0).Enabled);
  Form1->Button1->Click();
  EXPECT_TRUE(peer_probe::ContextMenu(*Form1->Panel1, false, 0).at(0).Enabled);
}

// Other keys, and C with other modifiers, are left to the controls.
TEST_F(CopyTest, OnlyCtrlCCopies) {
  Form1->Button1->Click();
  for (const TShiftState shift :
       {TShiftState{0}, TShiftState{ssShift}, TShiftState{ssCtrl | ssShift}, TShiftState{ssAlt}}) {
    SCOPED_TRACE(shift);
    peer_probe::PressKey(*Form1, 'C', shift);
    EXPECT_EQ(peer_probe::ClipboardText(), kSeed);
  }
  peer_probe::PressKey(*Form1, 'V', ssCtrl);
  EXPECT_EQ(peer_probe::ClipboardText(), kSeed);
}

}  // namespace
