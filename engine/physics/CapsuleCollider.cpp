/*
 * Edits a capsule's radius, height and axis within their ranges; a value equal to the stored one
 * returns early without a rebuild.
 */
#include "engine/physics/CapsuleCollider.h"

namespace zn {

void CapsuleCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = std::max(r, 1e-4f);
  MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float h) {
  if (h == height_) return;
  height_ = std::max(h, 0.0f);
  MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
  axis = ClampInt(axis, 0, 2);
  if (axis == direction_) return;
  direction_ = axis;
  MarkShapeDirty();
}

}  // namespace zn
