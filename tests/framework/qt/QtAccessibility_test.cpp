// Tests of what the Qt back end tells screen readers: the roles they see, the names they read
// and the captions announced to them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAccessible>
#include <QEvent>
#include <QObject>

#include "QtFormFixture.h"

namespace {

using ::testing::ElementsAre;

// The form's notification as screen readers see it, or null.
QAccessibleInterface* Notification(QWidget* window) {
  QAccessibleInterface* form = QAccessible::queryAccessibleInterface(window);
  for (int i = 0; i < form->childCount(); ++i) {
    if (form->child(i)->role() == QAccessible::Notification) return form->child(i);
  }
  return nullptr;
}

// Records the notification's name each time it is shown: being shown is what a screen reader
// speaks (Qt tells the reader of each show; the offscreen platform has no reader to tell).
class ShowRecorder : public QObject {
 public:
  explicit ShowRecorder(QAccessibleInterface* notification) : notification_(notification) {
    notification_->object()->installEventFilter(this);
  }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Show)
      shown.push_back(notification_->text(QAccessible::Name).toStdString());
    return false;
  }
  std::vector<std::string> shown;

 private:
  QAccessibleInterface* notification_;
};

using QtAccessibilityTest = QtFormTest;

TEST_F(QtAccessibilityTest, TheFormIsAFrameThePanelTheStatusBarTheButtonAButton) {
  form->SetCaption("Stopwatch");
  const struct {
    const TControl* control;
    QAccessible::Role role;
    const char* name;
  } cases[] = {
      {form.get(), QAccessible::Window, "Stopwatch"},  // Window is what a frame is to AT-SPI
      {panel, QAccessible::StatusBar, "ready"},
      {button, QAccessible::Button, "Go"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(Widget(c.control));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->role(), c.role);
    EXPECT_EQ(seen->text(QAccessible::Name).toStdString(), c.name);
  }
}

TEST_F(QtAccessibilityTest, EachNewCaptionOfTheShownFormIsAnnouncedOnce) {
  QAccessibleInterface* notification = Notification(Widget(form.get()));
  ASSERT_NE(notification, nullptr);
  // The caption set before the form was shown is read with the form, not announced.
  EXPECT_TRUE(notification->state().invisible);
  const ShowRecorder recorder(notification);
  panel->SetCaption("0.000 ");
  panel->SetCaption("0.000 ");  // the same again: nothing new to say
  TFont font = panel->Font();
  font.Height = -20;
  panel->SetFont(font);  // no new caption either
  panel->SetCaption("1.234 ");
  EXPECT_THAT(recorder.shown, ElementsAre("0.000 ", "1.234 "));
  EXPECT_FALSE(notification->state().invisible);
  // The panel itself now reads the last caption.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Widget(panel))->text(QAccessible::Name),
            QString("1.234 "));

  form->Close();
  panel->SetCaption("2.000 ");
  EXPECT_THAT(recorder.shown, ElementsAre("0.000 ", "1.234 ")) << "announced from a closed form";
}

// The announcer is a notification a reader speaks; it takes no focus and no room on the screen.
TEST_F(QtAccessibilityTest, TheAnnouncerTakesNeitherFocusNorRoom) {
  panel->SetCaption("0.500 ");
  QAccessibleInterface* notification = Notification(Widget(form.get()));
  ASSERT_NE(notification, nullptr);
  EXPECT_FALSE(notification->state().invisible);
  EXPECT_FALSE(notification->state().focusable);
  EXPECT_TRUE(notification->rect().isEmpty());
  EXPECT_EQ(Widget(form.get())->focusWidget(), Widget(button));
}

}  // namespace
