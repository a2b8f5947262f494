// Which of a panel's captions screen readers are told of.
#include "Announcement.h"

namespace announcement {
namespace {

bool FormShown(const TControl& Control) {
  const TControl* outermost = &Control;
  while (outermost->Parent() != nullptr) outermost = outermost->Parent();
  const auto* form = dynamic_cast<const TForm*>(outermost);
  return form != nullptr && form->Visible();
}

}  // namespace

bool CaptionNews::IsNews(const TControl& Panel) {
  if (Panel.Caption() == known_) return false;
  known_ = Panel.Caption();
  return FormShown(Panel);
}

}  // namespace announcement
