// The Qt back end's context menus: a QMenu made at the first request, filled from the menu's
// items each time it opens.
#include <QAction>
#include <QMenu>
#include <QString>

#include "Menus.h"
#include "QtBackend.h"

namespace qt {
namespace {

// The form's one native context menu: a form shows one at a time. Owned by the form's widget.
QMenu* NativeMenu(QWidget* FormWidget) {
  if (auto* made = FormWidget->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
    return made;
  return new QMenu(FormWidget);
}

}  // namespace

bool OpenContextMenu(TForm& Form, QWidget* FormWidget, const QWidget* Source, QPoint Global) {
  TPopupMenu* menu = menus::MenuFor(menus::ControlWithHandle(Form, Source));
  if (menu == nullptr) return false;
  Deliver(FormWidget, [FormWidget, menu, Global] {
    menu->DoPopup();
    QMenu* native = NativeMenu(FormWidget);
    native->clear();  // the actions of the last time, and their connections, go
    for (TMenuItem* item : menu->Items()) {
      QAction* action = native->addAction(QString::fromStdString(item->Caption()));
      action->setEnabled(item->Enabled());
      action->setCheckable(item->Checked());
      action->setChecked(item->Checked());
      QObject::connect(action, &QAction::triggered, action,
                       [action, item] { Deliver(action, [item] { item->Click(); }); });
    }
    if (!native->isEmpty()) native->popup(Global);
  });
  return true;
}

}  // namespace qt
