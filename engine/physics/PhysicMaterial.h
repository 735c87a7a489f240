#pragma once

namespace zn {

/// Surface of a collider. Friction and bounce of a touching pair are combined by Bullet
/// (friction multiplied, restitution multiplied).
struct PhysicMaterial {
  /// Coulomb friction coefficient, 0 = ice. [0, 10]
  float friction = 0.6f;
  /// Restitution, 0 = no bounce, 1 = elastic. [0, 1]
  float bounciness = 0.0f;
};

}  // namespace zn
