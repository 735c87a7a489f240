#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

namespace zn {

/// A polyline drawn as a camera-facing ribbon (aiming arcs, debug lines).
class LineRenderer : public Renderable {
 public:
  LineRenderer() : Renderable(kTagLineRenderer) {}
  /// Points; world space, or local to the object when useWorldSpace is false.
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  float startWidth = 0.1f, endWidth = 0.1f;
  Vec4 startColor{1.0f}, endColor{1.0f};
};

}  // namespace zn
