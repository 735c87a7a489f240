#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace zn {

/// Result of a nearest-point query.
struct NavHit {
  bool hit = false;
  /// Point on the mesh (world metres).
  Vec3 position{0.0f};
  /// Distance from the query point to `position`, metres.
  float distance = 0.0f;
  /// Area id of the polygon under `position`.
  uint8_t area = 0;
};

enum class NavPathStatus : uint8_t {
  /// The path reaches the requested end.
  Complete,
  /// The end cannot be reached (or the search ran out of room); the path ends at the nearest
  /// reachable point.
  Partial,
  /// No path: start or end is not near the mesh.
  Invalid,
};

/// A path as straight segments between corners, start and end included.
struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vec3> corners;
  /// Sum of the segment lengths, metres.
  float Length() const;
  void Clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
  }
};

/// The walkable surface as triangles (detail mesh): world vertices, three indices per
/// triangle, an area id per triangle.
struct NavTriangulation {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
  std::vector<uint8_t> areas;
};

}  // namespace zn
