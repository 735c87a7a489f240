#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace zn {

/// A triangle mesh in the object's local space. Static only: under a Rigidbody it is refused
/// with a log line and takes no part. Triggers are not supported on meshes either.
class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  ColliderShape shape() const override { return ColliderShape::Mesh; }
  /// Replaces the mesh: three indices per triangle into vertices.
  void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace zn
