#pragma once
#include "engine/core/Scene.h"

namespace Zarnet {

/// A vehicle's side of a bullet hit: put a component deriving from this on the vehicle's root
/// object. Shots call HitVehicle with the weapon's base damage (no random part).
class VehicleHitDoor : public zn::Component {
 public:
  /// `damage` points from `shooter` (may be null); `fromGG`: the player fired; `expl`: an explosion.
  virtual void HitVehicle(float damage, zn::Transform* shooter, bool fromGG, bool expl) = 0;
};

/// A shooting target's side of a hit: a component deriving from this on the hit collider's object.
class ShootingTargetDoor : public zn::Component {
 public:
  /// One bullet hit the target.
  virtual void Hit() = 0;
};

/// What the combat code asks of a non-player character's own controller (zombie, pedestrian,
/// police): a component deriving from this on the character's root object. Every method has
/// a do-nothing default.
class CombatBrain : public zn::Component {
 public:
  /// True for zombies: head shots count and burning puts them on fire.
  virtual bool IsZombie() const { return false; }
  /// Head height above the character's feet, metres (head shots at or above it).
  virtual float HeadHeight() const { return 1.55f; }
  /// The head object a head shot makes vanish; may be null.
  virtual zn::GameObject* Head() { return nullptr; }
  /// Runs once when the character dies.
  virtual void AIDeath() {}
  /// Burning started (true) or ended (false).
  virtual void OnFire(bool /*burning*/) {}
  /// A shot from `shooter` hit this character (pedestrian and police reactions).
  virtual void Reaction(zn::Transform* /*shooter*/) {}
};

}  // namespace Zarnet
