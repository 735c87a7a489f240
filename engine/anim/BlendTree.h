#pragma once
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"

namespace zn {

/// Clips mixed by one float parameter (1-D, by threshold) or two (2-D freeform, by position).
/// Every child plays at the same normalised time.
struct BlendTree {
  enum class Kind { Simple1D, Freeform2D };
  struct Child {
    ClipHandle clip;
    float threshold = 0.0f;  ///< 1-D: parameter value where this clip has full weight
    Vec2 position{0.0f};     ///< 2-D: (x, y) parameter values where this clip has full weight
    int clipIndex = -1;      ///< the clip's index in its controller, set when the state is added
  };
  Kind kind = Kind::Simple1D;
  int parameterX = -1;  ///< parameter index in the controller
  int parameterY = -1;  ///< 2-D only
  std::vector<Child> children;  ///< 1-D: ascending threshold

  /// Weights (summing to 1) of the children for parameter values x, y into out[children.size()].
  void ComputeWeights(float x, float y, float* out) const;
  /// Weighted length of the children in seconds for those weights.
  float Length(const float* weights) const;
};

}  // namespace zn
