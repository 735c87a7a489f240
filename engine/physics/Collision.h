#pragma once
#include "engine/core/Math.h"

namespace zn {

class Collider;
class GameObject;
class Rigidbody;

/// One point of a contact, in world space; the normal points from the other collider to this one.
struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  /// Negative when penetrating (metres).
  float separation = 0.0f;
};

/// What a contact handler learns about the other side. Valid only during the callback.
struct Collision {
  static constexpr int kMaxContacts = 4;
  /// The collider of this side that is touched.
  Collider* thisCollider = nullptr;
  /// The other collider, its object and its body (nullptr when static).
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  /// The other body's velocity at the start of the step in which the contact was found (m/s;
  /// zero for static colliders) — the impact speed, before the solver changed it.
  Vec3 velocity{0.0f};
  /// The other body's velocity minus this body's, both taken at the start of the step (m/s).
  Vec3 relativeVelocity{0.0f};
  /// Total impulse the solver applied on this side in the step (N·s).
  Vec3 impulse{0.0f};
  int contactCount = 0;
  ContactPoint contacts[kMaxContacts];
};

}  // namespace zn
