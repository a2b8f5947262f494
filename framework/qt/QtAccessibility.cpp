// What screen readers see of the Qt back end beyond Qt's own: the form as a frame, the panel as
// the status bar, and announcements of what the panel shows.
//
// Qt's accessibility bridge passes on no change of a label's text that a screen reader would
// speak, but a reader speaks an object of the notification role as soon as it is shown, with its
// name, wherever the focus is. So each announcement shows a zero-sized notification beside the
// panel, named with the text; it takes no focus and draws nothing.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

#include "QtBackend.h"

namespace qt {
namespace {

// The dynamic property that gives a widget of ours the role screen readers see.
constexpr char kRoleProperty[] = "framework-accessible-role";

class Announcer : public QWidget {
 public:
  explicit Announcer(QWidget* Parent) : QWidget(Parent) {
    ExposeAs(this, QAccessible::Notification);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();  // until there is something to say
  }
  QString Text;

 protected:
  void hideEvent(QHideEvent* /*event*/) override {
    // Hidden with its window, it stays hidden when the window is shown again: shown with it, it
    // would say its text a second time, and the text may be old by then.
    if (!isHidden()) hide();
  }
};

// A widget of ours as the role it is given, named by its text: a label's, an announcer's, or
// for a window, its title, as Qt names windows.
class AccessibleAs : public QAccessibleWidget {
 public:
  AccessibleAs(QWidget* Widget, QAccessible::Role Role) : QAccessibleWidget(Widget, Role) {}

  QString text(QAccessible::Text Kind) const override {
    if (Kind == QAccessible::Name) {
      if (const auto* label = dynamic_cast<const QLabel*>(widget())) return label->text();
      if (const auto* announcer = dynamic_cast<const Announcer*>(widget())) return announcer->Text;
    }
    return QAccessibleWidget::text(Kind);
  }
};

QAccessibleInterface* InterfaceFor(const QString& /*class_name*/, QObject* Object) {
  if (Object == nullptr || !Object->isWidgetType()) return nullptr;
  const QVariant role = Object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new AccessibleAs(static_cast<QWidget*>(Object),
                          static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void InstallAccessibility() {
  QAccessible::installFactory(InterfaceFor);
  // Qt keeps its factories for the process: this one goes with the application.
  qAddPostRoutine([] { QAccessible::removeFactory(InterfaceFor); });
}

void ExposeAs(QWidget* Widget, QAccessible::Role Role) {
  Widget->setProperty(kRoleProperty, static_cast<int>(Role));
}

QWidget* NewAnnouncer(QWidget* Parent) { return new Announcer(Parent); }

void Announce(QWidget* AnnouncerWidget, const QString& Text) {
  auto* announcer = dynamic_cast<Announcer*>(AnnouncerWidget);
  if (announcer == nullptr) return;
  announcer->Text = Text;
  // Shown afresh for each text: being shown is what a screen reader speaks.
  announcer->hide();
  announcer->show();
}

void KeepGtkOffTheAccessibilityBus() {
  // For the process's life: the environment is changed only before other threads start.
  if (!qEnvironmentVariableIsSet("NO_AT_BRIDGE")) qputenv("NO_AT_BRIDGE", "1");
}

}  // namespace qt
