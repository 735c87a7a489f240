#pragma once
#include <array>

#include "engine/core/Scene.h"

namespace zn {
class Animator;
struct HumanoidProportions;
}  // namespace zn

namespace Zarnet {

class PunchHit;
class StatesManager;

/// On a character's model: receives the hit events of its attack clips. The player's blow
/// arms the trigger of the striking limb (`limbs`, numbered as the clips name them) until the
/// clip's disarm event. A non-player character's blow is a short ray in front of it that hurts
/// the player (layer 10) or what the player drives (layer 14).
class MeleeFight : public zn::Component {
 public:
  static constexpr uint32_t kBlowMask = 0x4400;
  zn::Weak<StatesManager> states;
  float zomDistance = 2.0f;  ///< reach of a non-player character's blow, metres
  /// Right hand, left hand, right foot, left foot (the clips' limb numbers).
  std::array<zn::Weak<PunchHit>, 4> limbs;

  /// Puts a fighting component with disarmed trigger limbs on the hands and feet of the
  /// humanoid model `animator` drives (built with proportions `p`). Call once per model.
  static MeleeFight* Equip(zn::Animator& animator, const zn::HumanoidProportions& p, float zomDistance = 2.0f);
  /// The pooled "Blood" effect over a struck character, played.
  static void SpawnBlood(zn::Scene& scene, const zn::Transform& victim);

  void OnCreate() override;
  void OnStart() override;
  /// The blow lands now: the player arms limb `num` (0–3); others strike with a ray.
  void CheckForHit(int num);
  /// The blow is over: the player disarms limb `num`.
  void HitDis(int num);
  /// The swing sound of the weapon in hand.
  void PlaySFX();

 private:
  StatesManager* Owner();
};

}  // namespace Zarnet
