// The paint probe for the Qt back end: an event filter on the control's widget.
#include "PaintProbe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "EventLog.h"

namespace {

class PaintFilter : public QObject {
 public:
  PaintFilter(QObject* parent, const TControl& control) : QObject(parent), control_(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) event_log::Record("paint " + control_.Caption());
    return QObject::eventFilter(watched, event);
  }

 private:
  const TControl& control_;
};

}  // namespace

void WatchPaints(TControl& Control) {
  auto* widget = static_cast<QWidget*>(Control.Handle());
  widget->installEventFilter(new PaintFilter(widget, Control));
  // Paints reach the screen only once the window is exposed; the first show is asynchronous.
  QWindow* window = widget->window()->windowHandle();
  QDeadlineTimer deadline(5000);
  while (window != nullptr && !window->isExposed() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
