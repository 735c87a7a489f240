#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavBuildSettings.h"

namespace zn {

/// A convex prism that overrides the area of whatever walkable surface lies inside it
/// (building footprints and water as kNavAreaNotWalkable, or a walkable area id).
struct NavVolume {
  std::vector<Vec2> outline;  // convex, (x, z) in metres, any winding, ≥ 3 points
  float minY = 0.0f;
  float maxY = 0.0f;
  uint8_t area = kNavAreaNotWalkable;
};

/// World geometry a navigation mesh is built from: triangles with an area id each, plus
/// volumes that re-mark areas. Triangles wound so that cross(b − a, c − a) points out of the
/// surface; only upward-facing ones can become walkable.
struct NavBuildInput {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  std::vector<uint8_t> areas;     // one per triangle
  std::vector<NavVolume> volumes;
  /// Walkable surfaces higher than this (metres, world y) are dropped: a second guard against
  /// roofs that came in with a walkable area.
  float maxWalkableY = 1e30f;

  /// Appends triangles (indices into `verts`) with one area id for all of them.
  void AddTriangles(const std::vector<Vec3>& verts, const std::vector<uint32_t>& idx,
                    uint8_t area = kNavAreaWalkable);
  /// Appends a horizontal rectangle at height y centred on (cx, cz), size sx × sz metres.
  void AddGround(float cx, float cz, float sx, float sz, float y = 0.0f,
                 uint8_t area = kNavAreaWalkable);
  /// Appends a solid box (centre, full size, rotation). Its top is walkable only with
  /// `walkableTop`; otherwise (roofs) the whole box is an obstacle.
  void AddBox(Vec3 centre, Vec3 size, Quat rotation = kIdentity, bool walkableTop = false);
  /// Marks the footprint of a box (centre, full size, rotation about y only is used) with an
  /// area, from its bottom minus `below` metres to its top: building interiors, water.
  void MarkBox(Vec3 centre, Vec3 size, Quat rotation = kIdentity,
               uint8_t area = kNavAreaNotWalkable, float below = 0.5f);
  /// A solid building: AddBox with an obstacle roof plus MarkBox of its footprint.
  void AddBuilding(Vec3 centre, Vec3 size, Quat rotation = kIdentity);

  size_t triangleCount() const { return indices.size() / 3; }
  /// Axis-aligned bounds of every vertex; false when there is none.
  bool Bounds(Vec3& min, Vec3& max) const;
};

/// FNV-1a over every value of the input and the settings (bit patterns of the floats): what a
/// baked mesh was built from. Equal hashes, the same mesh.
uint64_t HashNavSource(const NavBuildInput& input, const NavBuildSettings& settings);

}  // namespace zn
