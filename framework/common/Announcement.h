// What screen readers are told of a panel's caption, decided here once so that every back end
// tells them the same: the back ends only carry it out.
//
// The panel's accessible name is its caption at all times, whether its form is shown or not: a
// back end names it so at each Sync. A new caption is announced once, and only while the form is
// shown; one set while the form is hidden, before its first show or after a Close, is read with
// the form when the form is shown, and is not news afterwards.
#pragma once

#include <string>

#include "Framework.h"

namespace announcement {

// The captions of one panel as screen readers have them.
class CaptionNews {
 public:
  // Whether the caption the panel's peer takes now is to be announced; asked at each Sync.
  bool IsNews(const TControl& Panel);

 private:
  std::string known_;  // announced, or read with the form when it is shown
};

}  // namespace announcement
