// The hold of the Win32 back end: the work runs on the caller's thread, and the window waits.
//
// Nothing is painted and no screen reader's question is answered while it runs: messages that
// arrive meanwhile, clicks and close requests among them, stay in the thread's queue and are
// handled after it, in order.
#include "Backend.h"

namespace backend {

void HoldWhile(const std::function<void()>& Work) { Work(); }

}  // namespace backend
