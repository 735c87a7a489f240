#pragma once
#include "engine/core/Math.h"

namespace zn {

class Transform;

/// Analytic IK for a limb of two segments (upper arm + forearm, thigh + shin).
struct TwoBoneIK {
  /// Turns `upper` and `lower` (world rotations) so that `end` lands on `target` when it is
  /// within reach, else as near as the straightened limb gets. `bendHint` is the world
  /// direction the middle joint should point to when the limb starts straight.
  static void Solve(Transform& upper, Transform& lower, Transform& end, Vec3 target, Vec3 bendHint);
};

}  // namespace zn
