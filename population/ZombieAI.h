#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "weapons/HitDoors.h"

namespace zn {
class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;
class NavAgent;
class Renderable;
}  // namespace zn

namespace Zarnet {

class Minimap;
class StatesManager;
class DestroyGameObject;
struct Sector;

enum class ZombieState : int32_t { none = 0, stay = 1, walk = 2, run = 3, onFire = 4 };

/// A zombie's mind on its pooled body: wanders its sector, notices the player by sight or by
/// the noise of shots and deaths, chases, hits (the player or the player's car), burns, dies
/// into a rag doll or into gore. Driven each frame; nothing allocates after Init.
class ZombieAI : public CombatBrain {
 public:
  /// Sight: the player's body (layer 10) and what the player drives (layer 14).
  static constexpr uint32_t kSightMask = 0x4400;
  /// Sight rays are blocked by the world (layer 0).
  static constexpr uint32_t kSightRayMask = 1u << 0;
  /// Colliders looked at per glance: street furniture and parked cars share layer 14.
  static constexpr int kMaxSeen = 64;

  float reactionDistance = 26.5f;  ///< metres; shots or deaths farther away are not heard
  zn::Weak<zn::GameObject> head;   ///< shrunk on a head shot, restored at Init
  float headHeight = 1.45f;        ///< metres above the feet from which a hit is a head shot
  float viewRadius = 25.0f;        ///< metres
  float viewAngle = 120.0f;        ///< full sight cone, degrees
  float delayFOV = 1.0f;           ///< seconds between sight checks
  zn::Weak<zn::NavAgent> navAgent;
  zn::Weak<StatesManager> states;
  zn::Weak<DestroyGameObject> dgo;
  zn::Weak<StatesManager> pl;
  zn::Weak<zn::GameObject> target;  ///< the player (its object) once noticed
  Sector* spawnPoint = nullptr;
  ZombieState aiState = ZombieState::none;
  bool dead = false, already = false, init = false, touchCar = false;
  float sqrReactDis = 0;
  float delta = 0;
  float mag = 0;
  zn::Vec3 tr{0.0f};
  float safeY = 0;
  float ts = 3.0f;
  /// Death clips played on the gore piece.
  std::vector<zn::ClipRef> deathAudio;
  /// Groans now and then while it roams (every 4–10 s, through the controller's sound).
  std::vector<zn::ClipRef> groanAudio;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnContactEnter(const zn::Collision& c) override { VehicleContact(c, true); }
  void OnContactStay(const zn::Collision& c) override { VehicleContact(c, false); }

  /// Puts a pooled body into play in `sector` (the spawner and the relocation call it).
  void Init(Sector& sector);
  /// Switches state (no change when equal after Init) and sets the move amount.
  void ChangeAIState(ZombieState state);
  /// The player's shot event: heard within reactionDistance (any distance with getHit); 0.3 s
  /// later a wandering zombie turns on fighterPos.
  void Reaction(zn::Transform* fighterPos, zn::Transform* deathPoint, bool getHit);
  /// Hit by a shot or a blow from `shooter`: heard whatever the distance.
  void Reaction(zn::Transform* shooter) override { Reaction(shooter, nullptr, true); }
  /// The player's death event: stop and stay.
  void TargetDeath(bool fromGG);
  /// Called by the controller when this zombie died: counters, events, alert the others.
  void AIDeath() override;
  bool IsZombie() const override { return true; }
  float HeadHeight() const override { return headHeight; }
  zn::GameObject* Head() override { return head.get(); }
  /// Burning holds the zombie still (onFire); when it ends it runs or walks on.
  void OnFire(bool burning) override;
  /// Stops the pending sight and reaction timers and leaves the player's events.
  void DisconnectEvents();
  /// Recycles the body at once and leaves a gore piece at its place.
  void MeatsCreate();

 private:
  void Aim();
  void Attack();
  void Navigate();
  void NewWalkPoint();
  void Look();
  void ColliderEconomy();
  /// Far or unseen zombies evaluate their animator every few frames.
  void AnimationEconomy();
  void VehicleContact(const zn::Collision& c, bool enter);
  void Scream();
  /// The minimap of this zombie's own scene, if there is one.
  Minimap* SceneMinimap() const;

  uint32_t shotToken_ = 0, deathToken_ = 0;
  zn::Weak<StatesManager> subscribedTo_;
  float sightTimer_ = 0;      // counts down to the next look while the sight routine runs
  bool sightRunning_ = false;
  float reactTimer_ = -1;     // counts down to a heard reaction; < 0 none pending
  zn::Weak<zn::GameObject> reactFrom_;
  bool colliderOn_ = true;
  int punchHash_ = 0;
  float groanTimer_ = 5.0f;
};

}  // namespace Zarnet
