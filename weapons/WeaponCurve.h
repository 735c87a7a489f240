#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace Zarnet {

/// A curve over recoil time 0..1 as (time, value) keys, read piecewise linearly; before the
/// first key and after the last the end values hold.
struct WeaponCurve {
  std::vector<zn::Vec2> keys;

  /// Value at time t (any t); 0 for a curve without keys.
  float Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().x) return keys.front().y;
    for (size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].x) {
        const zn::Vec2 a = keys[i - 1], b = keys[i];
        const float span = b.x - a.x;
        return span <= 0.0f ? b.y : a.y + (b.y - a.y) * (t - a.x) / span;
      }
    }
    return keys.back().y;
  }
};

}  // namespace Zarnet
