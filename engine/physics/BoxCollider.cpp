/*
 * Sets a box's edge lengths, keeping each at least 1e-4.
 */
#include "engine/physics/BoxCollider.h"

namespace zn {

void BoxCollider::SetSize(Vec3 size) {
  if (size == size_) return;
  size_ = glm::max(size, Vec3(1e-4f));
  MarkShapeDirty();
}

}  // namespace zn
