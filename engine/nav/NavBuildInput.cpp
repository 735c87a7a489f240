/*
 * Collects world geometry as flat lists of vertices, index triples and areas, plus volumes that
 * override areas, and hashes the whole input. Shapes are appended, so several calls build up one
 * input. Code that adds triangles must push one area per three indices, or later areas shift onto
 * the wrong triangles.
 */
#include "engine/nav/NavBuildInput.h"

#include <algorithm>

namespace zn {

void NavBuildInput::AddTriangles(const std::vector<Vec3>& verts, const std::vector<uint32_t>& idx,
                                 uint8_t area) {
  // Taken before the insert, so that local indices can be shifted past the existing vertices: with
  // 8 already stored, index 2 becomes 10. Indices are not range-checked, and an incomplete last
  // triple is dropped.
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    indices.push_back(base + idx[i]);
    indices.push_back(base + idx[i + 1]);
    indices.push_back(base + idx[i + 2]);
    areas.push_back(area);
  }
}

void NavBuildInput::AddGround(float cx, float cz, float sx, float sz, float y, uint8_t area) {
  const float hx = sx * 0.5f, hz = sz * 0.5f;
  // Wound so that cross(b − a, c − a) points up.
  AddTriangles({{cx - hx, y, cz - hz}, {cx - hx, y, cz + hz}, {cx + hx, y, cz + hz},
                {cx + hx, y, cz - hz}},
               {0, 1, 2, 0, 2, 3}, area);
}

void NavBuildInput::AddBox(Vec3 centre, Vec3 size, Quat rotation, bool walkableTop) {
  const Vec3 h = size * 0.5f;
  std::vector<Vec3> v(8);
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs, so corner 5 (binary 101) is +x, -y, +z. The face tables below
    // depend on this numbering.
    Vec3 c((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    v[i] = centre + rotation * c;
  }
  // Faces wound outward (x bit 1, y bit 2, z bit 4).
  const std::vector<uint32_t> sides = {
      0, 4, 6, 0, 6, 2,  // -x
      1, 3, 7, 1, 7, 5,  // +x
      0, 1, 5, 0, 5, 4,  // -y
      0, 2, 3, 0, 3, 1,  // -z
      4, 5, 7, 4, 7, 6,  // +z
  };
  AddTriangles(v, sides, kNavAreaNotWalkable);
  // Valid only straight after AddTriangles, which has just appended these 8 vertices. The top
  // shares them but is added separately because its area may differ from the sides.
  const uint32_t base = static_cast<uint32_t>(vertices.size()) - 8;
  const uint32_t top[6] = {2, 6, 7, 2, 7, 3};  // +y
  for (int i = 0; i < 6; i += 3) {
    indices.push_back(base + top[i]);
    indices.push_back(base + top[i + 1]);
    indices.push_back(base + top[i + 2]);
    areas.push_back(walkableTop ? kNavAreaWalkable : kNavAreaNotWalkable);
  }
}

void NavBuildInput::MarkBox(Vec3 centre, Vec3 size, Quat rotation, uint8_t area, float below) {
  const Vec3 h = size * 0.5f;
  NavVolume vol;
  const Vec2 corners[4] = {{-h.x, -h.z}, {h.x, -h.z}, {h.x, h.z}, {-h.x, h.z}};
  for (const Vec2& c : corners) {
    Vec3 w = centre + rotation * Vec3(c.x, 0.0f, c.y);
    vol.outline.push_back({w.x, w.z});
  }
  // A box centred at y = 5 with height 4 and below = 0.5 spans 2.5 to 7. The extra depth takes in
  // ground level with the box's bottom.
  vol.minY = centre.y - h.y - below;
  vol.maxY = centre.y + h.y;
  vol.area = area;
  volumes.push_back(std::move(vol));
}

void NavBuildInput::AddBuilding(Vec3 centre, Vec3 size, Quat rotation) {
  AddBox(centre, size, rotation, false);
  // The box alone would leave ground triangles running beneath the building walkable.
  MarkBox(centre, size, rotation, kNavAreaNotWalkable);
}

namespace {

// Part of every source hash: raise it when the tile pipeline starts making different tiles
// from the same input, so that meshes baked by the old one are rebuilt.
constexpr uint32_t kNavPipelineRevision = 1;

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    // Hashes raw bytes, so T must have no padding or pointers; this is why volumes are fed in
    // field by field.
    Bytes(&v, sizeof(v));
  }
  template <class T>
  void Array(const std::vector<T>& v) {
    // Hashing the length first keeps array boundaries distinct: an element moved from the end of
    // one array to the start of the next changes the hash.
    Value(v.size());
    if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
  }
};

}  // namespace

uint64_t HashNavSource(const NavBuildInput& in, const NavBuildSettings& s) {
  Fnv f;
  f.Value(kNavPipelineRevision);
  f.Array(in.vertices);
  f.Array(in.indices);
  f.Array(in.areas);
  f.Value(in.volumes.size());
  for (const NavVolume& v : in.volumes) {
    f.Array(v.outline);
    f.Value(v.minY);
    f.Value(v.maxY);
    f.Value(v.area);
  }
  f.Value(in.maxWalkableY);
  // A new build setting has to be added here, or changing it will leave the hash the same.
  for (float x : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb,
                  s.agentMaxSlope, s.regionMinSize, s.regionMergeSize, s.edgeMaxLength,
                  s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
    f.Value(x);
  f.Value(s.tileSizeCells);
  return f.h;
}

bool NavBuildInput::Bounds(Vec3& min, Vec3& max) const {
  if (vertices.empty()) return false;
  min = max = vertices.front();
  for (const Vec3& v : vertices) {
    min = glm::min(min, v);
    max = glm::max(max, v);
  }
  return true;
}

}  // namespace zn
