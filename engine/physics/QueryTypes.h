#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace zn {

class Collider;
class GameObject;
class Rigidbody;

/// Bit n set = layer n included.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
/// The mask of one layer (0–31).
constexpr LayerMask LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

/// Whether a query reports trigger volumes.
enum class QueryTriggers { Collide, Ignore };
/// Whether a query reports colliders without a body (the city's ground, walls, kerbs): a query
/// that only wants what moves skips them, and their cost.
enum class QueryStatics { Include, Skip };

/// One hit of a ray or sphere cast. For a cast that starts inside a collider the distance is 0
/// and the point is the cast's origin.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  /// The body the collider belongs to; nullptr for static colliders.
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  /// Metres from the origin along the cast direction.
  float distance = 0.0f;
};

}  // namespace zn
