// The Qt button: a push button whose click reaches TButton::Click.
#include <QPushButton>

#include "QtBackend.h"

namespace backend {

std::unique_ptr<ControlPeer> NewButtonPeer(TButton& Button) {
  auto* button = new QPushButton(ParentWidget(Button));
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, button,
                   [&Button, button] { Deliver(button, [&Button] { Button.Click(); }); });
  return std::make_unique<ChildPeer<QPushButton>>(Button, button);
}

}  // namespace backend
