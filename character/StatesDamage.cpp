// How a character takes damage, burns, dies and falls as a rag doll.
#include "character/AnimatorHook.h"
#include "character/BloodScreen.h"
#include "character/CameraHandler.h"
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "core/ObjectPooler.h"
#include "core/PlayerManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/RagdollRig.h"
#include "engine/core/GameStats.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "weapons/HitDoors.h"

namespace Zarnet {

namespace {
constexpr int kKillScore = 1000, kHeadShotScore = 2000, kBurnKillScore = 15;
constexpr int kBurnTick = 8;
// At 8 health per 0.2 s, burning costs 40 health a second.
constexpr float kBurnTickSeconds = 0.2f;
const std::string kHeadShot = "HeadShot";

void Score(zn::Scene& scene, int points) {
  if (GameManager* gm = scene.Service<GameManager>()) gm->ListScore(points);
}
}  // namespace

CombatBrain* StatesManager::Brain() const { return gameObject().GetComponent<CombatBrain>(); }

// Armour soaks up damage first and the rest reaches health: 50 damage against 30 armour leaves 0
// armour and costs 20 health, while against 80 armour it leaves 30 and health is untouched. Health
// may drop below zero, which CheckDeath allows for.
void StatesManager::ApplyDamage(int dmg) {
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
}

// Alive after a hit: the red flash, now and then a cry, and a hit reaction.
void StatesManager::HitReaction(int soundChances, int outOf) {
  if (BloodScreen* b = blood.get()) b->Blood();
  zn::Random& r = scene().random();
  // PlayAudioShot itself skips one call in three, so chances of 5 in 8 give a cry for 5/8 × 2/3,
  // about 42% of hits.
  if (r.Range(0, outOf) < soundChances) PlayAudioShot(hitAudio, 1.0f);
  if (zn::Animator* a = anim.get()) {
    // Picks variant 0, 1 or 2 before the trigger, so the reaction that starts already sees it.
    a->SetFloat(hashAnim.damageRandom, static_cast<float>(r.Range(0, 3)));
    a->SetTrigger(hashAnim.damage);
  }
}

void StatesManager::GetHit(const RuntimeWeapon& c, bool fromGG, zn::Vec3 hit) {
  if (states.isDead) return;
  // A weapon without data does no damage, yet the hit is still reported and reacted to.
  const float base = c.w_actual ? c.w_actual->damage : 0.0f;
  const float spread = c.w_actual ? c.w_actual->randomDamage : 0.0f;
  // Damage 20 with a spread of 5 lands between 15 and 25; a half rounds to the even number, so
  // 22.5 becomes 22.
  ApplyDamage(zn::RoundHalfEven(base + scene().random().Range(-spread, spread)));
  hitEvent.Invoke(c.id);
  // CheckDeath returns true just for the hit that kills, so the score below is given once per
  // death.
  if (!CheckDeath(fromGG, true)) {
    HitReaction(5, 8);
    return;
  }
  if (!isAI) return;
  int score = kKillScore;
  CombatBrain* brain = Brain();
  // A head shot is judged by height alone: the hit must lie at or above the zombie's position plus
  // its head height.
  if (brain && brain->IsZombie() && hit.y >= transform().position().y + brain->HeadHeight()) {
    // The head is shrunk to a ten-thousandth to vanish from view, while its bone stays in the
    // skeleton.
    if (zn::GameObject* head = brain->Head()) head->transform().SetLocalScale(head->transform().localScale() * 0.0001f);
    if (ObjectPooler* pool = scene().Service<ObjectPooler>()) pool->SpawnFromPool(kHeadShot, hit, transform().rotation());
    if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("head_shots");
    score = kHeadShotScore;
  }
  Score(scene(), score);
}

// GroundCheck also sends fall damage through here, with realExpl false, so armour softens falls as
// well.
void StatesManager::ExplosionHit(float damage, bool fromGG, bool realExpl, bool rig) {
  ApplyDamage(zn::RoundHalfEven(damage));
  // The hit is reported with the weapon the player holds (explosions come from the player's
  // rockets and grenades, or from no weapon at all).
  int weapon = curWeapon.id;
  if (PlayerManager* pm = scene().Service<PlayerManager>())
    if (StatesManager* p = pm->player.get()) weapon = p->curWeapon.id;
  hitEvent.Invoke(weapon);
  if (!CheckDeath(fromGG, rig)) {
    HitReaction(2, 5);
    return;
  }
  if (isAI && realExpl) Score(scene(), kKillScore);
}

// Each call adds one burn tick, and the flame flag keeps a single routine running to use them up.
// Three quick calls make three ticks: 24 health over 0.6 s.
void StatesManager::FlameHit() {
  ++fl;
  if (!flame) {
    StartRoutine(BurnRoutine());
    PlayAudioShot(flameAudio, 1.0f);
  }
}

zn::Routine StatesManager::BurnRoutine() {
  flame = true;
  if (zn::ParticleSystem* p = flameParticle.get()) p->Play();
  CombatBrain* brain = Brain();
  const bool zombie = brain && brain->IsZombie();
  while (fl > 0) {
    // A body that dies in flames burns through its remaining ticks without further damage or
    // score.
    if (!states.isDead) {
      // Taken straight from health; armour does not help against fire.
      curHealth -= kBurnTick;
      if (CheckDeath(true, true) && isAI) Score(scene(), kBurnKillScore);
    }
    if (zombie) brain->OnFire(true);
    states.isInteracting = true;
    timeInteraction = kBurnTickSeconds;
    // Restarting the timer on each tick keeps the interaction alive while burning; Tick ends it
    // just over 0.2 s after the last one. Until then the player cannot aim, sprint or fire.
    rT = 0;
    if (zn::Animator* a = anim.get()) a->SetBool(hashAnim.flame, true);
    --fl;
    co_await zn::WaitSeconds{kBurnTickSeconds};
  }
  if (zn::ParticleSystem* p = flameParticle.get()) p->Stop();
  if (zombie) brain->OnFire(false);
  if (zn::Animator* a = anim.get()) a->SetBool(hashAnim.flame, false);
  // Cleared at the end, so that the next FlameHit starts a new routine.
  flame = false;
}

// Returns true once, on the call that finds health at or below zero; later calls see isDead and
// return false. With rig false the character dies without going limp.
bool StatesManager::CheckDeath(bool fromGG, bool rig) {
  if (states.isDead || curHealth > 0) return false;
  PlayAudioShot(deathAudio, 1.0f);
  // Set before the events below, so a listener that deals more damage cannot start a second death.
  states.isDead = true;
  // The hook and animator stop before the rag doll starts, or they would go on posing the bones
  // that physics now moves.
  if (AnimatorHook* h = a_hook.get()) h->SetEnabled(false);
  if (zn::Animator* a = anim.get()) a->SetEnabled(false);
  if (shadow) shadow->SetActive(false);
  if (zn::Collider* c = controllerCollider.get()) c->SetEnabled(false);
  // Remembered and written back after the rag doll starts, so that going limp does not shift the
  // character itself.
  const zn::Vec3 at = transform().position();
  if (rig) EnableRagdoolActual();
  transform().SetPosition(at);
  auto* gs = scene().Service<zn::GameStats>();
  if (isAI) {
    // The player's kill counter counts every non-player death, whoever caused it (with its
    // tenth-kill pulse and the visit's best).
    if (PlayerManager* pm = scene().Service<PlayerManager>()) pm->ZombieUpdate();
    if (gs && fromGG) gs->Add("kills");
    // The brain shuts down before the event, so listeners meet a character that no longer acts.
    if (CombatBrain* b = Brain()) b->AIDeath();
    deathEvent.Invoke(fromGG);
  } else {
    PlayerDeath(false);
  }
  return true;
}

// The player's own death: the event the death sequence listens to, and the death camera.
void StatesManager::PlayerDeath(bool inCar) {
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("deaths");
  deathEvent.Invoke(false);
  if (GameManager* gm = scene().Service<GameManager>())
    if (CameraHandler* cam = gm->playerCamera.get()) cam->DeathCamera(inCar ? 6.0f : 3.2f);
}

// Kills outright, whatever health or armour is left. Unlike CheckDeath it plays no cry and adds
// nothing to the kill counters itself.
void StatesManager::DeathInVehicle(bool fromGG) {
  if (states.isDead) return;
  curHealth = 0;
  states.isDead = true;
  if (zn::Animator* a = anim.get()) a->SetEnabled(false);
  if (AnimatorHook* h = a_hook.get()) h->SetEnabled(false);
  if (zn::Collider* c = controllerCollider.get()) c->SetEnabled(false);
  if (shadow) shadow->SetActive(false);
  EnableRagdoolActual();
  if (isAI) {
    if (CombatBrain* b = Brain()) b->AIDeath();
    deathEvent.Invoke(fromGG);
    return;
  }
  // Puts the character one unit to its own left.
  transform().SetPosition(transform().position() - transform().right());
  PlayerDeath(true);
}

void StatesManager::EnableRagdoolActual() {
  // SetUpRagdoll left this root inactive, and the parts under it cannot simulate until it is on.
  if (isAI && root) root->SetActive(true);
  if (zn::Collider* c = controllerCollider.get()) c->SetEnabled(false);
  zn::Vec3 v(0.0f);
  if (zn::Rigidbody* rb = rigid.get()) {
    // Read before the body turns kinematic, so the rig can carry the motion on into the fall.
    v = rb->velocity();
    rb->SetKinematic(true);
  }
  // Undoes what SetUpRagdoll did to the player's parts: colliders become solid and bodies dynamic.
  if (!isAI) {
    for (auto& c : ragdollColliders)
      if (zn::Collider* col = c.get()) {
        col->SetEnabled(true);
        col->SetTrigger(false);
      }
    for (auto& r : ragdollRigids)
      if (zn::Rigidbody* b = r.get()) b->SetKinematic(false);
  }
  // The generated rig keeps its bodies under a root of its own and lays them on the pose.
  if (zn::GameObject* m = activeModel.get())
    if (auto* rig = m->GetComponent<zn::RagdollRig>()) rig->GoLimp(v);
}

}  // namespace Zarnet
