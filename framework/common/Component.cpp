// Ownership of components: owners destroy what they own, last created first.
#include <algorithm>

#include "Framework.h"

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) {
    owner_->OwnedComponentDestroyed(this);
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::DestroyComponents() {
  // Each destructor removes its component from the list, so always take the last one.
  while (!components_.empty()) delete components_.back();
}
