#pragma once
#include <string_view>

#include "engine/anim/AnimatorController.h"

namespace zn {

/// What a layer is playing, as read by game code.
struct AnimatorStateInfo {
  int nameHash = 0;
  int fullPathHash = 0;
  /// 0 at the start, 1 at the end of one pass; keeps growing (1.5 = half-way through the
  /// second loop) so the fractional part is the position in the cycle.
  float normalizedTime = 0.0f;
  float length = 0.0f;  ///< seconds of one pass
  float speed = 1.0f;
  bool loop = false;
  /// True for the state's own name or "Layer.State".
  bool IsName(std::string_view name) const {
    int h = AnimatorHash(name);
    return h == nameHash || h == fullPathHash;
  }
};

}  // namespace zn
