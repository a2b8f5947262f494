// Actions that wait for the first window: run once at its first show, or after its first frame.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

#include "QtBackend.h"

namespace qt {
namespace {

// Watches the application's events until the first of its type comes to a top-level widget, then
// stops watching and runs the action through the gate, before the widget handles the event.
class FirstWindowEvent : public QObject {
 public:
  FirstWindowEvent(QObject* Parent, QEvent::Type Type, std::function<void()> Action)
      : QObject(Parent), type_(Type), action_(std::move(Action)) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The action is taken before it runs: what it does may bring another such event here.
    if (Event->type() == type_ && Watched->isWidgetType() &&
        static_cast<QWidget*>(Watched)->isWindow() && action_) {
      QCoreApplication::instance()->removeEventFilter(this);
      Deliver(QCoreApplication::instance(), std::exchange(action_, nullptr));
      deleteLater();
    }
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> action_;
};

}  // namespace

void AtFirstWindowEvent(QEvent::Type Type, std::function<void()> Action) {
  QCoreApplication* application = QCoreApplication::instance();
  application->installEventFilter(new FirstWindowEvent(application, Type, std::move(Action)));
}

void AfterFirstFrame(std::function<void()> Action) {
  // The paint is drawn once the filter has let it through, and the frame goes to the display at
  // the end of that turn of the loop: the action waits for the next one.
  AtFirstWindowEvent(QEvent::Paint, [action = std::move(Action)]() mutable {
    QTimer::singleShot(0, QCoreApplication::instance(), [action = std::move(action)] {
      Deliver(QCoreApplication::instance(), action);
    });
  });
}

}  // namespace qt
