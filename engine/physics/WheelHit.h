#pragma once
#include "engine/core/Math.h"

namespace zn {

class Collider;
class GameObject;

/// Where a wheel touches the ground this step.
struct WheelHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  /// Rolling and sideways directions of the tyre on the ground (unit, world).
  Vec3 forwardDir{0.0f};
  Vec3 sidewaysDir{0.0f};
  /// Suspension force pressing the tyre on the ground, N.
  float force = 0.0f;
  /// Slip as the friction curves read it (see WheelFrictionCurve).
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
};

}  // namespace zn
