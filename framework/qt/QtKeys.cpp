// The Qt back end's key preview: the form's window shows each key to the form before Qt gives it
// to the widget with the focus, and Shift+F10 asks for a context menu as the Menu key does.
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWindow>

#include <memory>

#include "Keys.h"
#include "QtBackend.h"

namespace qt {
namespace {

// The key as TKeyEvent names it, or 0 for one the form does not see.
char KeyOf(const QKeyEvent& Event) {
  const int key = Event.key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
      key == Qt::Key_Space)
    return static_cast<char>(key);  // Qt's codes for these are their characters' own
  return 0;
}

TShiftState ShiftOf(const QKeyEvent& Event) {
  const Qt::KeyboardModifiers modifiers = Event.modifiers();
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

// Sits on the form's window, which receives each key before the widget with the focus does.
class KeyWatcher : public QObject {
 public:
  KeyWatcher(TForm& Form, QWidget* FormWidget) : QObject(FormWidget), form_(Form) {
    setObjectName(kName);
  }
  // Found by name: without a meta-object of its own, findChild would take any QObject for it.
  static constexpr char kName[] = "key preview";

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
    const auto& key_event = static_cast<const QKeyEvent&>(*Event);
    auto* form_widget = static_cast<QWidget*>(parent());
    if (key_event.key() == Qt::Key_F10 && key_event.modifiers() == Qt::ShiftModifier) {
      const QWidget* focused = form_widget->focusWidget();
      const QWidget* source = focused != nullptr ? focused : form_widget;
      return OpenContextMenu(form_, form_widget, source,
                             source->mapToGlobal(source->rect().center()));
    }
    const char key = KeyOf(key_event);
    if (key == 0) return false;
    // Shared, since a delivery kept for after a hold runs when this has returned; the key then
    // goes on to its control. The hold keeps the user's keys out of the loop, so only keys sent
    // from inside the program meet one.
    auto taken = std::make_shared<bool>(false);
    Deliver(form_widget, [this, taken, key, shift = ShiftOf(key_event)] {
      *taken = keys::Preview(form_, key, shift);
    });
    return *taken;
  }

 private:
  TForm& form_;
};

}  // namespace

void WatchKeys(TForm& Form, QWidget* FormWidget) {
  QWindow* window = FormWidget->windowHandle();
  if (window == nullptr ||
      FormWidget->findChild<QObject*>(KeyWatcher::kName, Qt::FindDirectChildrenOnly) != nullptr)
    return;
  window->installEventFilter(new KeyWatcher(Form, FormWidget));
}

}  // namespace qt
