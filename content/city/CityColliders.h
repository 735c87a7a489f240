#pragma once
// Static colliders for the city's tiles.
#include "content/city/CitySolids.h"

namespace zn {
class GameObject;
}

namespace zn::content {

/// One static box collider per box on the object (which sits at the origin, unrotated).
/// Returns how many were added.
int AddBoxColliders(GameObject& object, const std::vector<SolidBox>& boxes);
/// A static mesh collider of the soup on the object; false (nothing added) for an empty soup.
bool AddMeshCollider(GameObject& object, const TriangleSoup& soup);

}  // namespace zn::content
