#pragma once
#include "engine/core/Scene.h"
#include "weapons/RuntimeWeapon.h"

namespace zn {
class Animator;
}

namespace Zarnet {

class StatesManager;

/// On a character's model: keeps the aim pivot at the right shoulder turned toward the aim
/// point, holds the right hand on its target under the pivot, the left hand on the weapon's
/// grip, turns head and body toward the aim point and plays the weapon's recoil.
class AnimatorHook : public zn::Component {
 public:
  zn::Weak<zn::Animator> anim;
  zn::Weak<StatesManager> states;
  float m_h_weight = 0, o_h_weight = 0, l_weight = 0, b_weight = 0;
  zn::Weak<zn::GameObject> rh_target, lh_target, shoulder, aimPivot;
  zn::Vec3 lookDir{0.0f};
  bool OnIdleDisableOh = false;
  bool disable_o_h = false, disable_m_h = false;
  bool meleeWeapon = true;
  bool init = false;
  float recoilT = 0;
  zn::Vec3 offsetPosition{0.0f}, offsetRotation{0.0f}, basePosition{0.0f}, baseRotation{0.0f};
  bool recoilIsInit = false;
  /// Recoils started so far (RecoilAnim calls that began one).
  int recoils = 0;

  /// Takes the owner's animator and shoulder, makes "aim pivot" and "right hand target" and
  /// puts the aim point 15 m ahead, 1.4 m up. Called by the controller's Init (repeatable).
  void Init(StatesManager& st);
  /// Takes the weapon's hand pose and grip; called on every equip.
  void EquipWeapon(const RuntimeWeapon& rw);
  /// Starts a recoil of 1/3 s unless one is playing.
  void RecoilAnim();
  /// Each frame from the controller: advances the recoil by its time step.
  void Tick();
  /// The aim pivot onto the shoulder and turned toward the aim point.
  void HandleShoulder();

  void OnRootMotion() override;
  void OnIK(int layer) override;

 private:
  void UpdateWeights();
  const WeaponCurve* recoilY_ = nullptr;
  const WeaponCurve* recoilZ_ = nullptr;
  bool grip_ = false;
};

}  // namespace Zarnet
