#include "character/StatesManager.h"

#include <cmath>

#include "character/BloodScreen.h"
#include "core/GameManager.h"
#include "core/ObjectPooler.h"
#include "population/ZombieAI.h"
#include "engine/anim/Animator.h"
#include "engine/anim/RagdollRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CapsuleCollider.h"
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

void StatesManager::Init() {
  fl = 0;
  flame = false;
  states.isDead = false;
  states.isAiming = false;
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
  if (zn::Animator* a = anim.get()) {
    a->SetEnabled(true);
    a->applyRootMotion = false;
  }

  if (!rigid) rigid = gameObject().GetComponent<zn::Rigidbody>();
  if (zn::Rigidbody* rb = rigid.get()) {
    rb->SetKinematic(false);
    rb->SetAngularDrag(999.0f);
    rb->SetConstraints(zn::RigidbodyConstraints::FreezeRotation);
  }
  RestorePelvis();
  if (!cc) cc = gameObject().GetComponent<zn::CapsuleCollider>();
  if (zn::CapsuleCollider* c = cc.get()) {
    // Back to standing first, so that a restart while crouched keeps the real standing shape.
    if (crouchShaped_) ApplyCrouchShape(false);
    m_center = c->center();
    m_height = c->height();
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
  curWeapon = RuntimeWeapon{};
  curWeapon.id = startWeaponID;

  if (!shadow)
    if (zn::Transform* s = transform().Find("Sprites")) shadow = &s->gameObject();
  if (shadow) shadow->SetActive(true);
}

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
  model->GetComponentsInChildren<zn::Rigidbody>(bodies, true);
  if (!isAI) {
    ragdollColliders.clear();
    ragdollRigids.clear();
  }
  for (zn::Rigidbody* b : bodies) {
    if (b == rigid.get()) continue;
    zn::GameObject& part = b->gameObject();
    if (isAI) {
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
  if (curState != CharState::normal) return;
  if (!isAI) GroundCheck();
  if (states.isAiming)
    AimingMovement();
  else
    NormalMovement();
  Turning();
}

int StatesManager::FallDamage(float height) {
  if (height <= 2.0f) return 0;
  return zn::RoundHalfEven(std::min(height * 10.0f - 20.0f, 300.0f));
}

void StatesManager::GroundCheck() {
  float y = transform().position().y;
  if (isFalling && ground) {
    isFalling = false;
    float drop = fallPos - y;
    if (drop > 2.0f) ExplosionHit(std::min(drop * 10.0f - 20.0f, 300.0f), false, false, true);
  } else if (!isFalling && !ground) {
    if (zn::Rigidbody* rb = rigid.get(); rb && rb->velocity().y < -4.0f) {
      isFalling = true;
      fallPos = y;
    }
  }
  ground = false;
}

void StatesManager::NormalMovement() {
  zn::Rigidbody* rb = rigid.get();
  if (!rb) return;
  rb->SetDrag(0.0f);
  if (!isAI && inp.moveAmount > 0.05f) Footsteps();
  float speed = states.isCrouching ? stats.crounhSpeed
                                   : (states.isRunning ? stats.sprintSpeed : stats.moveSpeed);
  zn::Vec3 v = transform().forward() * (speed * inp.moveAmount);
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
  zn::Vec3 v = inp.moveDirection * stats.aimSpeed;
  v.y = rb->velocity().y;
  rb->SetVelocity(v);
}

void StatesManager::Turning() {
  if (!states.isAiming) inp.rotateDirection = inp.moveDirection;
  zn::Vec3 dir(inp.rotateDirection.x, 0.0f, inp.rotateDirection.z);
  if (zn::SqrMagnitude(dir) < 1e-12f) dir = transform().forward();
  zn::Quat target = zn::LookRotation(dir, zn::kUp);
  zn::Quat q = zn::Lerp(transform().rotation(), target, stats.rotateSpeed * delta);
  transform().SetRotation(q);
}

void StatesManager::Footsteps() {
  zn::Animator* a = anim.get();
  if (!a) return;
  float t = a->GetCurrentStateInfo(0).normalizedTime;
  t -= std::floor(t);
  float foot;
  if (t > 0.6f)
    foot = 1;
  else if (t > 0.1f)
    foot = 0;
  else
    return;
  if (foot != lastFoot) {
    lastFoot = foot;
    PlayAudioShot(footstepAudio, 0.5f);
  }
}

void StatesManager::Tick(float d) {
  delta = d;
  if (curState != CharState::normal) return;
  UpdateAnimator();
  if (crouch == states.isCrouching) {
    ApplyCrouchShape(states.isCrouching);
    crouch = !crouch;
  }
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
  if (states.isAiming) {
    a->SetFloat(hashAnim.horizontal, inp.horizontal, 0.2f, delta);
    a->SetFloat(hashAnim.vertical, inp.vertical, 0.2f, delta);
  } else {
    a->SetFloat(hashAnim.vertical, inp.moveAmount, 0.15f, delta);
    a->SetBool(hashAnim.punch, false);
  }
}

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

void StatesManager::ExplosionHit(float damage, bool fromGG, bool /*realExpl*/, bool rig) {
  int dmg = zn::RoundHalfEven(damage);
  if (curArmor != 0) {
    if (curArmor < dmg) {
      dmg -= curArmor;
      curArmor = 0;
    } else {
      curArmor -= dmg;
      dmg = 0;
    }
  }
  curHealth -= dmg;
  hitEvent.Invoke(curWeapon.id);
  bool killed = CheckDeath(fromGG, rig);
  if (!killed) {
    if (BloodScreen* b = blood.get()) b->Blood();
    if (scene().random().Range(0, 5) < 2) PlayAudioShot(hitAudio, 1.0f);
    if (zn::Animator* a = anim.get()) {
      a->SetFloat(hashAnim.damageRandom, static_cast<float>(scene().random().Range(0, 3)));
      a->SetTrigger(hashAnim.damage);
    }
  }
}

bool StatesManager::CheckDeath(bool fromGG, bool rig) {
  if (states.isDead || curHealth > 0) return false;
  PlayAudioShot(deathAudio, 1.0f);
  states.isDead = true;
  if (shadow) shadow->SetActive(false);
  if (zn::Collider* c = controllerCollider.get()) c->SetEnabled(false);
  if (isAI) {
    zn::Vec3 at = transform().position();
    if (rig) EnableRagdoolActual();
    transform().SetPosition(at);
    if (ZombieAI* z = aiManager.get()) z->AIDeath();
  }
  deathEvent.Invoke(isAI ? fromGG : false);
  return true;
}

void StatesManager::GetHit(const RuntimeWeapon& c, bool fromGG, zn::Vec3 hit) {
  if (states.isDead) return;
  zn::Random& rnd = scene().random();
  int dmg = zn::RoundHalfEven(c.damage + rnd.Range(-c.randomDamage, c.randomDamage));
  if (curArmor != 0) {
    if (curArmor < dmg) {
      dmg -= curArmor;
      curArmor = 0;
    } else {
      curArmor -= dmg;
      dmg = 0;
    }
  }
  curHealth -= dmg;
  hitEvent.Invoke(c.id);
  if (!CheckDeath(fromGG, true)) {
    if (BloodScreen* b = blood.get()) b->Blood();
    if (rnd.Range(0, 8) < 5) PlayAudioShot(hitAudio, 1.0f);
    if (zn::Animator* a = anim.get()) {
      a->SetFloat(hashAnim.damageRandom, static_cast<float>(rnd.Range(0, 3)));
      a->SetTrigger(hashAnim.damage);
    }
    return;
  }
  if (!isAI) return;
  int score = 1000;
  ZombieAI* z = aiManager.get();
  if (z && hit.y >= transform().position().y + z->headHeight) {
    if (zn::GameObject* h = z->head.get()) h->transform().SetLocalScale(h->transform().localScale() * 0.0001f);
    if (ObjectPooler* pooler = scene().Service<ObjectPooler>()) pooler->SpawnFromPool("HeadShot", hit, transform().rotation());
    score = 2000;
  }
  if (GameManager* gm = scene().Service<GameManager>()) gm->ListScore(score);
}

void StatesManager::FlameHit() {
  ++fl;
  if (flame) return;
  flame = true;  // set before the routine's first step so that contacts in one moment add ticks
  StartRoutine(BurnIE());
  PlayAudioShot(flameAudio, 1.0f);
}

zn::Routine StatesManager::BurnIE() {
  flame = true;
  if (zn::ParticleSystem* p = flameParticle.get()) p->Play();
  while (fl > 0) {
    if (!states.isDead) {
      curHealth -= 8;
      GameManager* gm = scene().Service<GameManager>();
      if (CheckDeath(true, true) && isAI && gm) gm->ListScore(15);
    }
    if (ZombieAI* z = aiManager.get(); z && !states.isDead) z->ChangeAIState(ZombieState::onFire);
    states.isInteracting = true;
    timeInteraction = 0.2f;
    rT = 0;
    if (zn::Animator* a = anim.get()) a->SetBool(hashAnim.flame, true);
    --fl;
    co_await zn::WaitSeconds{0.2f};
  }
  if (zn::ParticleSystem* p = flameParticle.get()) p->Stop();
  if (ZombieAI* z = aiManager.get(); z && !states.isDead)
    z->ChangeAIState(scene().random().Range(0, 2) == 0 ? ZombieState::run : ZombieState::walk);
  if (zn::Animator* a = anim.get()) a->SetBool(hashAnim.flame, false);
  flame = false;
}

void StatesManager::EnableRagdoolActual() {
  if (isAI && root) root->SetActive(true);
  if (zn::Collider* c = controllerCollider.get()) c->SetEnabled(false);
  zn::Vec3 v(0.0f);
  if (zn::Rigidbody* rb = rigid.get()) {
    v = rb->velocity();
    rb->SetKinematic(true);
  }
  if (zn::GameObject* m = activeModel.get())
    if (auto* rig = m->GetComponent<zn::RagdollRig>()) rig->GoLimp(v);
  if (!isAI) {
    for (auto& c : ragdollColliders)
      if (zn::Collider* col = c.get()) {
        col->SetEnabled(true);
        col->SetTrigger(false);
      }
    for (auto& r : ragdollRigids)
      if (zn::Rigidbody* b = r.get()) b->SetKinematic(false);
  }
}

void StatesManager::PlayAudioShot(const std::vector<zn::ClipRef>& clips, float s) {
  zn::Random& rnd = scene().random();
  if (rnd.Range(0, 3) == 0 || clips.empty()) return;
  zn::AudioSource* src = source.get();
  if (!src) return;
  static const float kPitches[3] = {0.9f, 1.0f, 1.1f};
  src->pitch = kPitches[rnd.Range(0, 3)];
  const zn::ClipRef& clip = clips[static_cast<size_t>(rnd.Range(0, static_cast<int>(clips.size())))];
  if (clip) src->PlayOneShot(clip, s);
}

}  // namespace Zarnet
