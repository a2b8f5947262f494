// The input probe of the Qt back end: requests, keys and mouse buttons put in through Qt's
// window system interface, as its platform plugins put them, and the menu read from Qt's popup.
#include "InputProbe.h"

#include <qpa/qwindowsysteminterface.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace peer_probe {
namespace {

using Now = QWindowSystemInterface::SynchronousDelivery;

QWidget* Widget(const TControl& Control) { return static_cast<QWidget*>(Control.Handle()); }
QWindow* WindowOf(const TControl& Control) { return Widget(Control)->window()->windowHandle(); }

void Press(QWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QWindowSystemInterface::handleKeyEvent<Now>(window, QEvent::KeyPress, key, modifiers, text);
  QWindowSystemInterface::handleKeyEvent<Now>(window, QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::processEvents();
}

}  // namespace

std::vector<MenuItemShown> ContextMenu(const TControl& Control, bool ByKeyboard, char AccessKey) {
  QWindow* window = WindowOf(Control);
  if (ByKeyboard) {
    Press(window, Qt::Key_F10, Qt::ShiftModifier, QString());
  } else {
    const QWidget* widget = Widget(Control);
    // A right click, as the platform plugin passes it on: the window makes its press the
    // control's context menu event, which comes up to the form where the control leaves it.
    // Each click a good while after the last: two at one place in quick succession would be a
    // double click, whose second press goes to the menu the first one opened.
    static ulong time_ms = 0;
    time_ms += 10'000;
    const QPointF local = widget->mapTo(widget->window(), widget->rect().center());
    const QPointF global = widget->mapToGlobal(widget->rect().center());
    QWindowSystemInterface::handleMouseEvent<Now>(window, time_ms, local, global, Qt::RightButton,
                                                  Qt::RightButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Now>(window, time_ms + 50, local, global, Qt::NoButton,
                                                  Qt::RightButton, QEvent::MouseButtonRelease);
  }
  QCoreApplication::processEvents();
  // Guarded: the back end's menu may go once it has closed.
  const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) return {};
  std::vector<MenuItemShown> shown;
  for (const QAction* action : menu->actions())
    shown.push_back({action->text().toStdString(), action->isEnabled(), action->isChecked()});
  // The key goes to the popup, which has the keyboard while it is open.
  QKeyEvent press(QEvent::KeyPress, AccessKey != 0 ? int{AccessKey} : int{Qt::Key_Escape},
                  Qt::NoModifier, AccessKey != 0 ? QString(QChar(AccessKey).toLower()) : QString());
  QApplication::sendEvent(menu, &press);
  QCoreApplication::processEvents();
  // A greyed item's access key leaves the menu open: close it for the next request.
  if (menu != nullptr && menu->isVisible()) menu->close();
  QCoreApplication::processEvents();
  return shown;
}

void PressKey(const TForm& Form, char Key, TShiftState Shift) {
  Qt::KeyboardModifiers modifiers;
  if ((Shift & ssShift) != 0) modifiers |= Qt::ShiftModifier;
  if ((Shift & ssAlt) != 0) modifiers |= Qt::AltModifier;
  if ((Shift & ssCtrl) != 0) modifiers |= Qt::ControlModifier;
  // Qt's codes for letters, digits and the space bar are their characters'.
  Press(WindowOf(Form), Key, modifiers, QString(QChar(Key).toLower()));
}

std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

void SetClipboardText(const std::string& Text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
}

}  // namespace peer_probe
