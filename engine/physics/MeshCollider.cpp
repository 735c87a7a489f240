/*
 * Stores a triangle mesh by taking over the caller's vectors, and flags the shape as changed when
 * it is replaced.
 */
#include "engine/physics/MeshCollider.h"

namespace zn {

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  MarkShapeDirty();
}

}  // namespace zn
