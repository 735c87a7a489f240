#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "character/ControllerStats.h"
#include "core/Layers.h"
#include "core/ResourcesManager.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/physics/QueryTypes.h"
#include "weapons/RuntimeWeapon.h"

namespace zn {
class Animator;
class AudioSource;
class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;
class CapsuleCollider;
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace zn

namespace Zarnet {

class AnimatorHook;
class BloodScreen;
class CombatBrain;
struct BoolVariable;

enum class CharState { normal = 0, onAir = 1, car = 2 };

/// The one character controller shared by the player and every human-shaped character: body,
/// movement, turning, animator parameters, crouch shape, fall damage, health and armour.
class StatesManager : public zn::Component {
 public:
  struct ControllerStates {
    bool isAiming = false, isCrouching = false, isRunning = false, isInteracting = false,
         isDead = false;
  };
  struct InputVariables {
    float horizontal = 0, vertical = 0, moveAmount = 0;
    zn::Vec3 moveDirection{0.0f}, aimPosition{0.0f}, rotateDirection{0.0f};
    float targetSpread = 0;
  };
  /// Animator parameter ids, computed once from their names.
  struct HashContainer {
    int vertical, horizontal, crouch, aiming, sprint, weaponType, damageRandom, damage,
        deathRandom, death, punch, punchRandom, flame, falling;
    HashContainer();
  };

  // Layer masks (bit n = layer n): what this character's rays hit.
  static constexpr uint32_t kIgnorePlayerLayers =
      ~LayerMask(kWheelLayer, kPlayerLayer, kNpcRagdollLayer, kPickupLayer, kVehicleEntryLayer, kEffectLayer,
                 kPlayerRagdollLayer);
  static constexpr uint32_t kIgnoreEnemiesLayers =
      ~LayerMask(kWheelLayer, kNpcLayer, kNpcRagdollLayer, kPickupLayer, kVehicleEntryLayer, kEffectLayer,
                 kPlayerRagdollLayer);

  std::shared_ptr<const ResourcesManager> r_manager;
  ControllerStats stats;
  ControllerStates states;
  InputVariables inp;
  HashContainer hashAnim;
  zn::Event<zn::Transform*, zn::Transform*, bool> shootEvent;
  zn::Event<bool> deathEvent;
  zn::Event<int> hitEvent;
  zn::Weak<zn::GameObject> shadow;
  zn::Weak<zn::Animator> anim;
  zn::Weak<zn::GameObject> activeModel;
  /// Rag-doll root of a non-player character, kept inactive until death.
  zn::Weak<zn::GameObject> root;
  /// The pelvis bone; its local pose is put back on every Init after the first.
  zn::Weak<zn::GameObject> pelColPos;
  zn::Vec3 offsetPelPos{0.0f}, offsetPelRot{0.0f};
  zn::Weak<zn::Rigidbody> rigid;
  zn::Weak<zn::Collider> controllerCollider;
  zn::Weak<zn::AudioSource> source;
  zn::Weak<zn::CapsuleCollider> cc;
  zn::Weak<zn::ParticleSystem> flameParticle;
  /// The player's rag-doll parts, collected kinematic on Init.
  std::vector<zn::Weak<zn::Collider>> ragdollColliders;
  std::vector<zn::Weak<zn::Rigidbody>> ragdollRigids;
  uint32_t ignoreLayers = kIgnorePlayerLayers;
  uint32_t ignorePlayerLayers = kIgnorePlayerLayers, ignoreEnemiesLayers = kIgnoreEnemiesLayers;
  CharState curState = CharState::normal;
  float delta = 0;
  /// The weapon in hand. Its slot in runtime_weapons is stale while it is in hand: reach a
  /// weapon's counters through RuntimeWeaponById.
  RuntimeWeapon curWeapon;
  /// One per entry of r_manager->all_weapons, in that order; made on the first Init.
  std::vector<RuntimeWeapon> runtime_weapons;
  int curWeaponIndex = -1;
  zn::Weak<AnimatorHook> a_hook;
  /// The owner's "looking through a scope" flag, given to every weapon hook (player only).
  std::shared_ptr<BoolVariable> scopeFlag;
  int startWeaponID = 0;
  int maxHealth = 100, curHealth = 0, maxArmor = 50, curArmor = 0;
  bool isAI = false;
  bool crouch = false;  // shape latch: the capsule shape is applied when it equals isCrouching
  zn::Weak<BloodScreen> blood;
  float m_height = 1.8f;
  zn::Vec3 m_center{0, 0.9f, 0};
  std::vector<zn::ClipRef> footstepAudio, hitAudio, screamAudio, deathAudio, flameAudio;
  float rT = 0, timeInteraction = 0;
  float a = 0;       // punch release timer
  bool flame = false;  // the burn routine runs
  int fl = 0;          // pending burn ticks
  bool isFalling = false;
  float fallPos = 0;
  bool ground = false;
  bool floorTouched_ = false;  // floorTop_ holds a floor touched since the last ground check
  float floorTop_ = 0;
  float lastFoot = 0;

  /// (Re)starts the character: flags, body, capsule, animator; call before ticking.
  void Init();
  /// Physics-step work: ground check and fall (player), movement, turning.
  void FixedTick(float d);
  /// Frame work: animator parameters, crouch shape, interaction timer.
  void Tick(float d);
  /// Non-player characters each frame: Tick then FixedTick with the same step.
  void AITick(float d);
  void TakeHeal(int value) { curHealth = std::min(curHealth + value, maxHealth); }
  void TakeArmor(int value) { curArmor = std::min(curArmor + value, maxArmor); }
  /// Area or impact damage (falls, explosions, water, vehicles): armour first, then health;
  /// `realExpl` earns the kill score, `rig` allows the rag doll. Raises hitEvent with the
  /// player's weapon id. May be called on the dead (they keep losing health).
  void ExplosionHit(float damage, bool fromGG, bool realExpl, bool rig);
  /// A weapon hit at world point `hit`: damage ± randomDamage rounded half to even, armour
  /// first; head shots on zombies; ignored by the dead.
  void GetHit(const RuntimeWeapon& c, bool fromGG, zn::Vec3 hit);
  /// One contact with fire: one more 0.2 s burn tick of 8 damage (armour does not help).
  void FlameHit();
  /// Kills a character seated in a destroyed vehicle.
  void DeathInVehicle(bool fromGG);
  /// Marks a character without health dead: death cry, animator and hook off, rag doll,
  /// death event (and for the player the death camera and death sequence); true on the
  /// killing call only.
  bool CheckDeath(bool fromGG, bool rig);
  /// Switches the body to the rag doll.
  void EnableRagdoolActual();

  // --- weapons ---
  /// Makes one runtime weapon (and its model in the right hand, inactive) per weapon of
  /// r_manager, once.
  void CreateRuntimeWeapon();
  /// Takes weapon `w_id` in hand (0.3 s interaction, magazine refilled); the weapon already
  /// in hand is only shown again.
  void EquipRuntimeWeapon(int w_id);
  /// Hides the model of `rw` and clears the animator's weapon class.
  void UnEquipWeapon(RuntimeWeapon& rw);
  /// The next runtime weapon in list order (wraps), 0.3 s interaction, no refill.
  void EquipNextRuntimeWeapon();
  /// Refills the magazine (carried bullets untouched), reload animation and sound, 1.5 s.
  void Reload();
  /// The live counters of weapon `id` (the hand's when it is in hand); nullptr when none.
  RuntimeWeapon* RuntimeWeaponById(int id);
  /// Fires the weapon in hand if allowed at real time `t` (seconds): true when a shot left.
  bool ShootWeapon(float t);
  /// One flame-thrower burst at real time `t`: true when it left.
  bool ShootFlame(float t);
  /// Fire held with a melee weapon at real time `t` (seconds): a random punch variant when more
  /// than the weapon's fire rate has passed since the last one; "punch" drops 0.1 s later.
  void Punch(float t);
  /// The swing sound: the weapon's firing sound set, two-dimensional.
  void PunchSound();
  /// Casts the rays of one shot of `c` from the aim pivot toward the aim point.
  void HandleShootingLogic(const RuntimeWeapon& c);
  /// Applies one ray hit of weapon `c`.
  void HandleDamage(const zn::RaycastHit& h, const RuntimeWeapon& c);
  /// The character's own brain (zombie, pedestrian…), found on its root; may be null.
  CombatBrain* Brain() const;
  /// With chance 2/3 plays one of the clips at pitch 0.9, 1 or 1.1 and volume scale s.
  void PlayAudioShot(const std::vector<zn::ClipRef>& clips, float s);
  void OnContactEnter(const zn::Collision& c) override { NoteGround(c); }
  void OnContactStay(const zn::Collision& c) override { NoteGround(c); }
  /// Joins and leaves the scene's CharacterList.
  void OnCreate() override;
  void OnRemove() override;
  /// Creation order among characters.
  uint64_t order() const { return order_; }

 private:
  static inline uint64_t made_ = 0;
  uint64_t order_ = ++made_;
  void GroundCheck();
  /// Marks the body as touching something and keeps the top of any floor it touches.
  void NoteGround(const zn::Collision& c);
  /// The height of this object when its capsule stands on the highest floor touched since the
  /// last ground check; `fallback` when no floor was touched.
  float StandingHeight(float fallback) const;
  void NormalMovement();
  void AimingMovement();
  void Turning();
  void Footsteps();
  void UpdateAnimator();
  void ApplyCrouchShape(bool crouched);
  void RestorePelvis();
  void SetUpRagdoll();

  zn::Routine BurnRoutine();
  void ApplyDamage(int dmg);
  void HitReaction(int soundChanceOutOf, int soundChanceBase);
  void PlayerDeath(bool inCar);

  bool crouchShaped_ = false;  // the capsule carries the crouched shape
};

}  // namespace Zarnet
