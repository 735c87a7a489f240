/*
 * Turns the city's solid boxes and triangle soups into collider components on a given object.
 */
#include "content/city/CityColliders.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace zn::content {

int AddBoxColliders(GameObject& o, const std::vector<SolidBox>& boxes) {
  for (const SolidBox& b : boxes) {
    // At least 5 cm on each axis, so a flat box still has some thickness.
    auto* c = o.AddComponent<BoxCollider>(glm::max(b.max - b.min, Vec3(0.05f)));
    c->SetCenter((b.min + b.max) * 0.5f);
  }
  return static_cast<int>(boxes.size());
}

bool AddMeshCollider(GameObject& o, const TriangleSoup& soup) {
  if (soup.indices.empty()) return false;
  o.AddComponent<MeshCollider>(soup.vertices, soup.indices);
  return true;
}

}  // namespace zn::content
