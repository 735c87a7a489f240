#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace zn {

/// Triangles in local space. Flat shading comes from each face having its own vertices with
/// the face normal; vertex colours multiply the material colour. Triangles are wound so that
/// cross(b − a, c − a) points out of the surface.
struct Mesh {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color{1.0f};
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  Bounds bounds;                   // local; RecalculateBounds() after editing
  /// Bump after editing so the renderer uploads again.
  uint32_t version = 1;
  /// Unique per mesh object, for the renderer's GPU cache.
  const uint64_t id = NextId();

  void RecalculateBounds();
  /// Merges vertices that are identical in every field (the corners a flat quad's two
  /// triangles share), so each is shaded once. Triangles stay as they are.
  void Weld();
  size_t triangleCount() const { return indices.size() / 3; }
  /// Appends another mesh moved by `m`, its colours multiplied by `tint` (static batching).
  void Append(const Mesh& other, const Mat4& m, Vec4 tint = Vec4(1.0f));

 private:
  static uint64_t NextId();
};

using MeshHandle = std::shared_ptr<Mesh>;

}  // namespace zn
