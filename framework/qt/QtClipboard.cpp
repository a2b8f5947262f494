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
  for (int attempt = 1;; ++attempt) {
    clipboard->setText(text, QClipboard::Clipboard);
    // As X11 programs do: what is copied can be pasted with the middle button as well.
    if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
    if (clipboard->ownsClipboard() || clipboard->text(QClipboard::Clipboard) == text) return true;
    if (attempt == kClipboardAttempts) return false;
    QThread::msleep(kClipboardRetryMs);
  }
}
