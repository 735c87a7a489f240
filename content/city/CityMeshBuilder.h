#pragma once
// Appends flat-shaded low-poly pieces (quads, boxes, roofs) with vertex colours to a Mesh.
// Used while building the city's batches.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "content/city/CitySolids.h"
#include "engine/render/Mesh.h"

namespace zn::content {

class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}
  /// A quad a-b-c-d wound counter-clockwise seen from the side it faces.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color);
  /// Horizontal rectangle facing up at height y; x is x, y is z of min/max.
  void Flat(Vec2 min, Vec2 max, float y, Vec3 color);
  /// Axis-aligned box; `bottom` adds the downward face.
  void Box(Vec3 min, Vec3 max, Vec3 color, bool bottom = false);
  /// Box with its own top colour (roofs).
  void Box(Vec3 min, Vec3 max, Vec3 sides, Vec3 top);
  /// Gable roof over the rectangle from height y0, ridge `rise` above, along the longer side.
  void Gable(Vec2 min, Vec2 max, float y0, float rise, Vec3 color);
  /// One triangle; cross(b − a, c − a) is its outward normal.
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 color) { Tri(a, b, c, color); }
  /// A template mesh moved by m, colours multiplied by tint.
  void Append(const Mesh& piece, const Mat4& m, Vec3 tint = Vec3(1.0f));

 private:
  void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 color);
  Mesh& mesh_;
};

}  // namespace zn::content
