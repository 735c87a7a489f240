/*
 * Keeps a hinge's optional limits and reads its angle from the built constraint.
 */
#include "engine/physics/HingeJoint.h"

#include <algorithm>

#include "engine/physics/bullet/WorldImpl.h"

namespace zn {

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
  useLimits_ = true;
  // Arguments may come in either order: (90, -200) becomes -180 to 90.
  min_ = std::clamp(std::min(minDegrees, maxDegrees), -180.0f, 180.0f);
  max_ = std::clamp(std::max(minDegrees, maxDegrees), -180.0f, 180.0f);
  MarkDirty();
}

void HingeJoint::DisableLimits() {
  useLimits_ = false;
  MarkDirty();
}

float HingeJoint::angle() const {
  const detail::JointSlot* s = slot();
  // Reads 0 until a constraint exists.
  if (!s || !s->constraint) return 0.0f;
  auto* hinge = static_cast<btHingeConstraint*>(s->constraint.get());
  return hinge->getHingeAngle() * kRad2Deg;
}

}  // namespace zn
