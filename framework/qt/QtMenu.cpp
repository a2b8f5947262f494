// The Qt back end's context menus: a QMenu made from the menu's items at each request, and gone
// once it has closed.
#include <QAction>
#include <QMenu>
#include <QString>

#include "Menus.h"
#include "QtBackend.h"

namespace qt {

bool OpenContextMenu(TForm& Form, QWidget* FormWidget, const QWidget* Source, QPoint Global) {
  TPopupMenu* menu = menus::MenuFor(menus::ControlWithHandle(Form, Source));
  if (menu == nullptr) return false;
  Deliver(FormWidget, [FormWidget, menu, Global] {
    menu->DoPopup();
    // Made afresh, so that it shows the items as they are now; owned by the form's widget until
    // it has closed and the choice, made as it closes, has been handled.
    auto* native = new QMenu(FormWidget);
    QObject::connect(native, &QMenu::aboutToHide, native, &QObject::deleteLater);
    for (TMenuItem* item : menu->Items()) {
      QAction* action = native->addAction(QString::fromStdString(item->Caption()));
      action->setEnabled(item->Enabled());
      action->setCheckable(item->Checked());
      action->setChecked(item->Checked());
      QObject::connect(action, &QAction::triggered, action,
                       [action, item] { Deliver(action, [item] { item->Click(); }); });
    }
    native->popup(Global);
  });
  return true;
}

}  // namespace qt
