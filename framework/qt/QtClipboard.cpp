// The Qt back end's clipboard: Qt's, made at the first copy, with X11's primary selection.
#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QThread>

#include "Backend.h"

bool backend::PutClipboardText(const std::string& Text) {
  if (QGuiApplication::instance() == nullptr) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString text = QString::fromStdString(Text);
  // X11's and Wayland's clipboards tell whether the program holds them; reading them back could
  // wait on another program. Other platforms (offscreen) keep the text in the process, where
  // reading it back is immediate.
  const QString platform = QGuiApplication::platformName();
  const bool tells_owner = platform == "xcb" || platform.startsWith("wayland");
  for (int attempt = 1;; ++attempt) {
    clipboard->setText(text, QClipboard::Clipboard);
    // As X11 programs do: what is copied can be pasted with the middle button as well.
    if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
    if (tells_owner ? clipboard->ownsClipboard() : clipboard->text(QClipboard::Clipboard) == text)
      return true;
    if (attempt == kClipboardAttempts) return false;
    QThread::msleep(kClipboardRetryMs);
  }
}
