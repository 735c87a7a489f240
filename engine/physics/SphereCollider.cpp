/*
 * Sets a sphere's radius, at least 0.0001, and flags the change.
 */
#include "engine/physics/SphereCollider.h"

namespace zn {

void SphereCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = std::max(r, 1e-4f);
  MarkShapeDirty();
}

}  // namespace zn
