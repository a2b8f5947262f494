// The program's clipboard: plain text handed to the platform's, and a quiet failure.
#include <cstdio>
#include <memory>

#include "Backend.h"
#include "Framework.h"
#include "Messages.h"

void TClipboard::SetAsText(const std::string& Value) {
  if (backend::PutClipboardText(Value)) return;
  // No message box: a copy that did not happen is no reason to stop the user. A process
  // without a standard error (a Windows program started from its icon) has the stream closed.
  (void)std::fputs(common::MessageLine("the clipboard cannot be had: nothing was copied.").c_str(),
                   stderr);
  (void)std::fflush(stderr);
}

TClipboard* Clipboard() {
  static const std::unique_ptr<TClipboard> clipboard = std::make_unique<TClipboard>();
  return clipboard.get();
}
