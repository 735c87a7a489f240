/*
 * Holds a character's body state and turns its input into motion, animation and collider shape.
 * Init prepares a life: animator, rigid body, capsule, rag-doll parts and weapon. From then on
 * FixedTick moves and turns the body, Tick feeds the animator, reshapes the capsule and times
 * interactions, and AITick runs both in one call. NoteGround collects contacts that the next
 * GroundCheck uses and clears. The driving code fills inp and states before it ticks.
 */
#include "character/StatesManager.h"

#include <cmath>

#include "character/AnimatorHook.h"
#include "character/CharacterList.h"
#include "character/BloodScreen.h"
#include "engine/anim/Animator.h"
#include "engine/anim/RagdollRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

namespace Zarnet {

StatesManager::HashContainer::HashContainer()
    : vertical(zn::Animator::StringToHash("vertical")),
      horizontal(zn::Animator::StringToHash("horizontal")),
      crouch(zn::Animator::StringToHash("crouch")),
      aiming(zn::Animator::StringToHash("aiming")),
      sprint(zn::Animator::StringToHash("sprint")),
      weaponType(zn::Animator::StringToHash("weaponType")),
      damageRandom(zn::Animator::StringToHash("damageRandom")),
      damage(zn::Animator::StringToHash("damage")),
      deathRandom(zn::Animator::StringToHash("deathRandom")),
      death(zn::Animator::StringToHash("death")),
      punch(zn::Animator::StringToHash("punch")),
      punchRandom(zn::Animator::StringToHash("punchRandom")),
      flame(zn::Animator::StringToHash("Flame")),
      falling(zn::Animator::StringToHash("Falling")) {}

// Safe to repeat for a new life: component pointers already found are kept, and what death
// switched off is switched on again.
void StatesManager::Init() {
  fl = 0;
  flame = false;
  states.isDead = false;
  states.isAiming = false;
  // Non-player characters start at full health without armour; the player's values are left as
  // they stand.
  if (isAI) {
    curArmor = 0;
    curHealth = maxHealth;
  }
  // Armed so that the first tick applies the shape for the current crouch flag.
  crouch = states.isCrouching;
  isFalling = false;

  if (!activeModel) {
    if (zn::Animator* a = gameObject().GetComponentInChildren<zn::Animator>(true)) {
      anim = a;
      activeModel = &a->gameObject();
    }
  }
  if (!anim && activeModel) anim = activeModel->GetComponent<zn::Animator>();
  // A rag doll from the last life goes back to the animated pose first.
  if (activeModel)
    if (auto* rig = activeModel->GetComponent<zn::RagdollRig>(); rig && rig->limp()) rig->Reset();
  if (zn::Animator* a = anim.get()) {
    a->SetEnabled(true);
    // The rigid body's velocity moves the character; root motion would move it a second time.
    a->applyRootMotion = false;
  }

  if (!rigid) rigid = gameObject().GetComponent<zn::Rigidbody>();
  if (zn::Rigidbody* rb = rigid.get()) {
    // Going limp made the body kinematic, which would ignore the velocities set by the movement
    // code.
    rb->SetKinematic(false);
    rb->SetAngularDrag(999.0f);
    // Turning sets the rotation itself, so contacts must not spin or tip the body.
    rb->SetConstraints(zn::RigidbodyConstraints::FreezeRotation);
  }
  RestorePelvis();
  if (!cc) cc = gameObject().GetComponent<zn::CapsuleCollider>();
  if (zn::CapsuleCollider* c = cc.get()) {
    // Back to standing first, so that a restart while crouched keeps the real standing shape.
    if (crouchShaped_) ApplyCrouchShape(false);
    // The standing shape that ApplyCrouchShape puts back when the character rises.
    m_center = c->center();
    m_height = c->height();
    // No friction on the body: it glides along walls and props (the walk sets its velocity
    // every step, so footing needs none, and a kerb is climbed by the capsule's round end).
    c->SetMaterial(zn::PhysicMaterial{0.0f, 0.0f});
  }
  if (!controllerCollider) controllerCollider = gameObject().GetComponent<zn::Collider>();
  if (zn::Collider* c = controllerCollider.get()) c->SetEnabled(true);
  if (!source) source = gameObject().GetComponent<zn::AudioSource>();
  if (!flameParticle) flameParticle = gameObject().GetComponentInChildren<zn::ParticleSystem>(true);
  SetUpRagdoll();

  ignorePlayerLayers = kIgnorePlayerLayers;
  ignoreEnemiesLayers = kIgnoreEnemiesLayers;
  ignoreLayers = isAI ? ignoreEnemiesLayers : ignorePlayerLayers;
  if (!isAI) blood = gameObject().GetComponent<BloodScreen>();
  if (zn::GameObject* m = activeModel.get(); m && anim && anim->isHuman()) {
    // Added once and reused; death disables it, hence the SetEnabled on each start.
    if (!a_hook) a_hook = m->AddComponent<AnimatorHook>();
    a_hook->SetEnabled(true);
    a_hook->Init(*this);
  }
  CreateRuntimeWeapon();
  // With no weapons at all, a blank one carrying the start id stands in, so hit reports still have
  // an id.
  if (runtime_weapons.empty()) {
    curWeapon = RuntimeWeapon{};
    curWeapon.id = startWeaponID;
  } else {
    EquipRuntimeWeapon(startWeaponID);
  }

  if (!shadow)
    if (zn::Transform* s = transform().Find("Sprites")) shadow = &s->gameObject();
  if (shadow) shadow->SetActive(true);
}

// The first call records the pelvis's rest pose, and later calls put it back after a rag doll has
// moved it. A zero offset means nothing has been recorded yet.
void StatesManager::RestorePelvis() {
  zn::GameObject* pel = pelColPos.get();
  if (!pel) return;
  zn::Transform& t = pel->transform();
  if (offsetPelPos != zn::Vec3(0.0f)) {
    t.SetLocalPosition(offsetPelPos);
    t.SetLocalRotation(zn::Euler(offsetPelRot));
  } else {
    offsetPelPos = t.localPosition();
    offsetPelRot = zn::EulerAngles(t.localRotation());
  }
}

// Every body below the model other than the character's own is a rag-doll part: a non-player
// character's live under its inactive root; the player's wait kinematic, as triggers.
void StatesManager::SetUpRagdoll() {
  zn::GameObject* model = activeModel.get();
  if (!model) return;
  static thread_local std::vector<zn::Rigidbody*> bodies;
  bodies.clear();
  // Inactive objects are included, because from the second life on a non-player character's parts
  // sit under a root that is switched off.
  model->GetComponentsInChildren<zn::Rigidbody>(bodies, true);
  // The lists are rebuilt on each Init; otherwise the same parts would be added again.
  if (!isAI) {
    ragdollColliders.clear();
    ragdollRigids.clear();
  }
  for (zn::Rigidbody* b : bodies) {
    // The character's own body must stay dynamic for walking.
    if (b == rigid.get()) continue;
    zn::GameObject& part = b->gameObject();
    if (isAI) {
      // Drops any speed left over from an earlier fall.
      b->SetVelocity(zn::Vec3(0.0f));
      part.SetLayer(kNpcRagdollLayer);
      continue;
    }
    if (zn::Collider* c = part.GetComponent<zn::Collider>()) {
      c->SetEnabled(false);
      c->SetTrigger(true);
      ragdollColliders.emplace_back(c);
    }
    ragdollRigids.emplace_back(b);
    b->SetKinematic(true);
    b->SetDrag(1.0f);
    part.SetLayer(kPlayerRagdollLayer);
  }
  if (isAI && root) root->SetActive(false);
}

void StatesManager::FixedTick(float d) {
  delta = d;
  // In any other state the body is neither moved nor turned here.
  if (curState != CharState::normal) return;
  if (!isAI) GroundCheck();
  if (states.isAiming)
    AimingMovement();
  else
    NormalMovement();
  Turning();
}

void StatesManager::NoteGround(const zn::Collision& c) {
  // Any contact counts as ground, walls included; the floor height comes just from the floor-like
  // ones below.
  ground = true;
  // Normals steeper than this are walls, not floors (about 45°).
  constexpr float kFloorNormalY = 0.7f;
  for (int i = 0; i < c.contactCount; ++i) {
    const zn::ContactPoint& p = c.contacts[i];
    if (p.normal.y < kFloorNormalY) continue;
    // The point lies halfway into an overlap, so the floor's top is half the overlap above it.
    const float top = p.point.y + 0.5f * std::max(-p.separation, 0.0f) * p.normal.y;
    // With the point at 1.95, separation -0.1 and an upright normal, the top is 1.95 + 0.05 = 2.0.
    // Among several floors the highest counts.
    floorTop_ = floorTouched_ ? std::max(floorTop_, top) : top;
    floorTouched_ = true;
  }
}

// The height of the character's origin when its capsule rests on the noted floor, or the fallback
// when no floor was touched.
float StatesManager::StandingHeight(float fallback) const {
  const zn::CapsuleCollider* c = cc.get();
  if (!floorTouched_ || !c) return fallback;
  // A capsule is never shorter than its two round ends, hence the 2r minimum. Crouched, with
  // centre 0.6 and height 1.2, the bottom is at 0 and the origin stands right on the floor.
  const float bottom = c->center().y - 0.5f * std::max(c->height(), 2.0f * c->radius());
  return floorTop_ - bottom * transform().lossyScale().y;
}

void StatesManager::GroundCheck() {
  float y = transform().position().y;
  if (isFalling && ground) {
    isFalling = false;
    // The contact that ends a fall comes while the capsule is still sunk into the floor (up to
    // a step's travel): the fall ends where the capsule stands on it, not that far below.
    float drop = fallPos - StandingHeight(y);
    // The first 2 m are free, then each metre costs 10: a 5 m drop does 30, and the 300 limit is
    // reached at 32 m.
    if (drop > 2.0f) ExplosionHit(std::min(drop * 10.0f - 20.0f, 300.0f), false, false, true);
  } else if (!isFalling && !ground) {
    // Losing contact is not enough; the body must also sink faster than 4 m/s, so small steps and
    // kerbs do not count as falls.
    if (zn::Rigidbody* rb = rigid.get(); rb && rb->velocity().y < -4.0f) {
      isFalling = true;
      fallPos = y;
    }
  }
  // Contacts must be noted afresh before the next check, or the character counts as airborne.
  ground = false;
  floorTouched_ = false;
}

void StatesManager::NormalMovement() {
  zn::Rigidbody* rb = rigid.get();
  if (!rb) return;
  // Standing still while aiming leaves a drag of 2, which would slow the walk.
  rb->SetDrag(0.0f);
  if (!isAI && inp.moveAmount > 0.05f) Footsteps();
  float speed = states.isCrouching ? stats.crounhSpeed
                                   : (states.isRunning ? stats.sprintSpeed : stats.moveSpeed);
  // Motion follows the facing, not the stick, so the character curves into a new direction as
  // Turning brings it round.
  zn::Vec3 v = transform().forward() * (speed * inp.moveAmount);
  // The vertical speed is kept, so gravity and falls go on working.
  v.y = rb->velocity().y;
  rb->SetVelocity(v);
}

void StatesManager::AimingMovement() {
  zn::Rigidbody* rb = rigid.get();
  if (!rb) return;
  if (inp.moveAmount > 0.05f) {
    rb->SetDrag(0.0f);
    if (!isAI) Footsteps();
  } else {
    rb->SetDrag(2.0f);
  }
  // Moves along the input direction whatever the facing, which allows sidestepping. The strength
  // of the push plays no part: the speed is aimSpeed or zero.
  zn::Vec3 v = inp.moveDirection * stats.aimSpeed;
  v.y = rb->velocity().y;
  rb->SetVelocity(v);
}

void StatesManager::Turning() {
  // Without aim the character faces the way it walks; with aim it keeps the heading given by its
  // driver.
  if (!states.isAiming) inp.rotateDirection = inp.moveDirection;
  zn::Vec3 dir(inp.rotateDirection.x, 0.0f, inp.rotateDirection.z);
  // With no direction to face, the current heading stays, since LookRotation needs a non-zero
  // vector.
  if (zn::SqrMagnitude(dir) < 1e-12f) dir = transform().forward();
  zn::Quat target = zn::LookRotation(dir, zn::kUp);
  // Covers a share of the remaining angle: rotateSpeed 8 over a 0.02 s step gives 0.16, so the
  // turn starts fast and eases out.
  zn::Quat q = zn::Lerp(transform().rotation(), target, stats.rotateSpeed * delta);
  transform().SetRotation(q);
}

void StatesManager::Footsteps() {
  zn::Animator* a = anim.get();
  if (!a) return;
  float t = a->GetCurrentStateInfo(0).normalizedTime;
  // Looping clips count past 1, so just the fraction is kept: 3.7 becomes 0.7.
  t -= std::floor(t);
  float foot;
  if (t > 0.6f)
    foot = 1;
  else if (t > 0.1f)
    foot = 0;
  else
    return;
  // Sounds on a change of foot: past 0.1 for one and past 0.6 for the other, so twice per loop and
  // not on each step in between.
  if (foot != lastFoot) {
    lastFoot = foot;
    PlayAudioShot(footstepAudio, 0.5f);
  }
}

void StatesManager::Tick(float d) {
  delta = d;
  if (curState != CharState::normal) return;
  UpdateAnimator();
  if (AnimatorHook* h = a_hook.get()) h->Tick();
  // The crouch field holds the opposite of the applied pose, so equality means the shape is out of
  // date. After standing it is true; when isCrouching turns true they match, the capsule shrinks
  // and the field flips to false.
  if (crouch == states.isCrouching) {
    ApplyCrouchShape(states.isCrouching);
    crouch = !crouch;
  }
  // The interaction lasts until rT passes timeInteraction; whoever starts one sets that length.
  if (states.isInteracting) {
    rT += delta;
    if (rT > timeInteraction) {
      states.isInteracting = false;
      rT = 0;
    }
  }
}

void StatesManager::AITick(float d) {
  delta = d;
  Tick(d);
  FixedTick(delta);
}

void StatesManager::UpdateAnimator() {
  zn::Animator* a = anim.get();
  if (!a) return;
  a->SetBool(hashAnim.sprint, states.isRunning);
  a->SetBool(hashAnim.aiming, states.isAiming);
  a->SetBool(hashAnim.crouch, states.isCrouching);
  a->SetBool(hashAnim.falling, isFalling);
  // Aiming blends sideways and forward steps separately; otherwise the character faces its path,
  // so the amount of movement is enough.
  if (states.isAiming) {
    a->SetFloat(hashAnim.horizontal, inp.horizontal, 0.2f, delta);
    a->SetFloat(hashAnim.vertical, inp.vertical, 0.2f, delta);
  } else {
    a->SetFloat(hashAnim.vertical, inp.moveAmount, 0.15f, delta);
    a->SetBool(hashAnim.punch, false);
  }
}

// Needs the standing shape that Init saved. Crouched, the capsule spans 0 to 1.2 above the origin,
// so the feet stay put. The crouchShaped_ flag tells Init which shape is on.
void StatesManager::ApplyCrouchShape(bool crouched) {
  zn::CapsuleCollider* c = cc.get();
  if (!c) return;
  crouchShaped_ = crouched;
  if (crouched) {
    c->SetCenter(zn::Vec3(0, 0.6f, 0));
    c->SetHeight(1.2f);
  } else {
    c->SetCenter(m_center);
    c->SetHeight(m_height);
  }
}

// ExplosionHit, GetHit, FlameHit, CheckDeath and the rag doll: StatesDamage.cpp.

void StatesManager::OnCreate() { CharacterList::Add(*this); }
void StatesManager::OnRemove() { CharacterList::Remove(*this); }

void StatesManager::PlayAudioShot(const std::vector<zn::ClipRef>& clips, float s) {
  zn::Random& rnd = scene().random();
  // One call in three stays silent, so repeated sounds do not become monotonous.
  if (rnd.Range(0, 3) == 0 || clips.empty()) return;
  zn::AudioSource* src = source.get();
  if (!src) return;
  static const float kPitches[3] = {0.9f, 1.0f, 1.1f};
  // A random pitch within 10% of normal makes the same clip sound less alike.
  src->pitch = kPitches[rnd.Range(0, 3)];
  const zn::ClipRef& clip = clips[static_cast<size_t>(rnd.Range(0, static_cast<int>(clips.size())))];
  // An empty slot in the list is passed over silently.
  if (clip) src->PlayOneShot(clip, s);
}

}  // namespace Zarnet
