#pragma once
#include "engine/core/Scene.h"

namespace zn {
class CapsuleCollider;
class Rigidbody;
}  // namespace zn

namespace Zarnet {

class StatesManager;

/// On a striking limb (a hand or a foot): a capsule trigger that the punch clip arms for the
/// moment of the blow. Unarmed, the limb is out of the physics world (collider and its
/// kinematic carrier disabled), so a crowd of fighters costs the physics nothing between blows.
/// Armed, the first character it touches is hit once with the puncher's weapon in hand.
class PunchHit : public zn::Component {
 public:
  /// Longest time a limb stays armed when its clip is cut short before the disarm event.
  static constexpr float kMaxArmedSeconds = 0.6f;

  bool hit = false;                  ///< armed: the next character touched is hit
  zn::Weak<StatesManager> states;    ///< the puncher
  zn::Weak<zn::CapsuleCollider> cc;  ///< own trigger
  zn::Weak<zn::Rigidbody> carrier;   ///< kinematic body that carries the trigger with the bone

  /// Builds a disarmed limb under `bone`: capsule `radius` × `height` (metres) along local
  /// axis `direction` (0 X, 1 Y, 2 Z) around `center`.
  static PunchHit* Build(zn::GameObject& bone, zn::Vec3 center, float radius, float height, int direction);

  /// Arms the limb: trigger and carrier join the physics, `hit` = true.
  void HitTrue();
  /// Disarms the limb: both leave the physics, `hit` = false.
  void HitFalse();
  /// True while the trigger is in the physics world.
  bool armed() const { return armed_; }

  void OnFrame() override;
  void OnTriggerEnter(zn::Collider& other) override { Touch(other); }
  /// Also while staying: a limb re-armed before the physics stepped keeps its old touches,
  /// which then never enter again.
  void OnTriggerStay(zn::Collider& other) override { Touch(other); }

 private:
  void Touch(zn::Collider& other);
  bool armed_ = false;
  float armedFor_ = 0;
};

}  // namespace Zarnet
