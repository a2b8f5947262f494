// The Qt button: a push button whose click reaches TButton::Click.
#include <QPushButton>

#include "QtBackend.h"

std::unique_ptr<backend::ControlPeer> backend::NewButtonPeer(TButton& Button) {
  auto* button = new QPushButton(qt::ParentWidget(Button));
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, button,
                   [&Button, button] { qt::Deliver(button, [&Button] { Button.Click(); }); });
  return std::make_unique<qt::ChildPeer<QPushButton>>(Button, button);
}
