#pragma once
// Static collision shapes of the city as plain data (kept apart from render and physics types).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace zn::content {

/// An axis-aligned solid box for a static collider.
struct SolidBox {
  Vec3 min, max;
};

/// Triangles for a static mesh collider.
struct TriangleSoup {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
  /// The five visible faces of a box from min to max (no bottom).
  void AddBox(Vec3 min, Vec3 max);
};

}  // namespace zn::content
