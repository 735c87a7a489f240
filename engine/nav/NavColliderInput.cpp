/*
 * Turns the colliders of a scene's active objects into navigation build input. Solid boxes and
 * meshes become triangles, and box triggers on water layers become volumes that block walking.
 * Anything reaching above roofHeight is made unwalkable, judged per box or per mesh triangle.
 * Results are appended to whatever the output already holds.
 */
#include "engine/nav/NavColliderInput.h"

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace zn {
namespace {

// Yaw of a rotation, as a rotation about y (footprints are marked as upright prisms).
Quat YawOnly(const Quat& q) {
  // A forward axis pointing almost straight up or down has no usable heading once flattened, and
  // normalizing it would divide by nearly zero; identity is used instead.
  Vec3 f = q * kForward;
  f.y = 0.0f;
  return glm::length(f) > 1e-4f ? LookRotation(glm::normalize(f)) : kIdentity;
}

void AddBoxCollider(const BoxCollider& box, NavBuildInput& out, const NavGatherOptions& opt,
                    bool water) {
  const Transform& t = box.transform();
  const Vec3 scale = t.lossyScale();
  // Mirrored scales give negative products; abs keeps the extents positive, which the outward
  // winding of the box faces relies on.
  const Vec3 size = glm::abs(box.size() * scale);
  const Vec3 centre = t.TransformPoint(box.center());
  const Quat rot = t.rotation();
  if (water) {
    out.MarkBox(centre, size, YawOnly(rot), kNavAreaNotWalkable);
    return;
  }
  // Finds the highest corner after rotation. A 4 × 1 × 1 box turned 90° about z reaches 2 m above
  // its centre, not 0.5 m.
  float top = -1e30f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    top = std::fmax(top, (centre + rot * (c * size)).y);
  }
  if (top > opt.roofHeight) {
    out.AddBuilding(centre, size, rot);
  } else {
    out.AddBox(centre, size, rot, /*walkableTop=*/true);
  }
}

void AddMeshCollider(const MeshCollider& mesh, NavBuildInput& out, const NavGatherOptions& opt) {
  const std::vector<Vec3>& v = mesh.vertices();
  const std::vector<uint32_t>& idx = mesh.indices();
  if (v.empty() || idx.size() < 3) return;
  const Mat4& m = mesh.transform().localToWorld();
  const uint32_t base = static_cast<uint32_t>(out.vertices.size());
  for (const Vec3& p : v) out.vertices.push_back(Vec3(m * Vec4(p, 1.0f)));
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    // A triangle with an out-of-range index is skipped whole, before its vertices are read.
    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
    // These references stay valid because the loop grows indices and areas but not vertices.
    const Vec3& a = out.vertices[base + idx[i]];
    const Vec3& b = out.vertices[base + idx[i + 1]];
    const Vec3& c = out.vertices[base + idx[i + 2]];
    const bool roof = std::fmax(a.y, std::fmax(b.y, c.y)) > opt.roofHeight;
    out.indices.push_back(base + idx[i]);
    out.indices.push_back(base + idx[i + 1]);
    out.indices.push_back(base + idx[i + 2]);
    out.areas.push_back(roof ? kNavAreaNotWalkable : kNavAreaWalkable);
  }
}

}  // namespace

void GatherStaticColliders(const Scene& scene, NavBuildInput& out, const NavGatherOptions& opt) {
  std::vector<Collider*> colliders;
  for (const auto& o : scene.objects()) {
    if (o->pendingRemoval() || !o->activeInHierarchy()) continue;
    colliders.clear();
    o->GetComponents<Collider>(colliders);
    // The layer must lie in 0 to 31 for this shift to be defined.
    const uint32_t bit = 1u << static_cast<uint32_t>(o->layer());
    for (Collider* c : colliders) {
      // Part of a body (on this object or above it) moves: not navigation geometry.
      if (!c->enabled() || o->GetComponentInParent<Rigidbody>()) continue;
      // Triggers are tested against waterLayerMask alone, and the continue keeps them from ever
      // being added as solid geometry.
      if (c->isTrigger()) {
        if ((opt.waterLayerMask & bit) && c->shape() == ColliderShape::Box)
          AddBoxCollider(static_cast<const BoxCollider&>(*c), out, opt, true);
        continue;
      }
      if (!(opt.layerMask & bit)) continue;
      if (c->shape() == ColliderShape::Box)
        AddBoxCollider(static_cast<const BoxCollider&>(*c), out, opt, false);
      else if (c->shape() == ColliderShape::Mesh)
        AddMeshCollider(static_cast<const MeshCollider&>(*c), out, opt);
    }
  }
}

}  // namespace zn
