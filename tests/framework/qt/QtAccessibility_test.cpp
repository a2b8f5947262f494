// Tests of what only the Qt back end tells screen readers: the roles they see, and the
// notification that announces the panel's captions. The names they read and the captions
// announced are read on every back end by Announcement_test.cpp.
#include <gtest/gtest.h>

#include <memory>

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

#include "TestForm.h"

namespace {

QWidget* Widget(const TControl* control) { return static_cast<QWidget*>(control->Handle()); }

// The form's notification as screen readers see it, or null.
QAccessibleInterface* Notification(QWidget* window) {
  QAccessibleInterface* form = QAccessible::queryAccessibleInterface(window);
  for (int i = 0; i < form->childCount(); ++i) {
    if (form->child(i)->role() == QAccessible::Notification) return form->child(i);
  }
  return nullptr;
}

// The test form, shown, exposed and painted.
class QtAccessibilityTest : public PlatformTest {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TTestForm>(nullptr);
    form_->ReadForm(TTestForm::Published, TestFormDefinition(), "accessible");
    form_->Show();
    // The first show is asynchronous: wait until the window is exposed and painted.
    QWindow* window = Widget(form_.get())->windowHandle();
    QDeadlineTimer deadline(5000);
    while (window != nullptr && !window->isExposed() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<TTestForm> form_;
};

TEST_F(QtAccessibilityTest, TheFormIsAFrameThePanelTheStatusBarTheButtonsButtons) {
  const struct {
    const TControl* control;
    QAccessible::Role role;
  } cases[] = {
      {form_.get(), QAccessible::Window},  // Window is what a frame is to AT-SPI
      {form_->Panel1, QAccessible::StatusBar},
      {form_->Button1, QAccessible::Button},
      {form_->Button2, QAccessible::Button},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->Name);
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(Widget(c.control));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->role(), c.role);
  }
}

// The announcer is a notification a reader speaks, hidden until the first caption it announces;
// it takes no focus and no room on the screen.
TEST_F(QtAccessibilityTest, TheAnnouncerTakesNeitherFocusNorRoom) {
  QAccessibleInterface* notification = Notification(Widget(form_.get()));
  ASSERT_NE(notification, nullptr);
  // The caption set before the form was shown is read with the form, not announced.
  EXPECT_TRUE(notification->state().invisible);
  form_->Panel1->SetCaption("0.500 ");
  EXPECT_FALSE(notification->state().invisible);
  EXPECT_FALSE(notification->state().focusable);
  EXPECT_TRUE(notification->rect().isEmpty());
  EXPECT_EQ(Widget(form_.get())->focusWidget(), Widget(form_->Button1));
}

}  // namespace
