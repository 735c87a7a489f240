/*
 * Decides when a body, gore piece or wreck leaves play, and how. Once armed, OnFrame weighs
 * distance, visibility and view direction, then removes the object, pools it or has the spawner
 * move it; Pooling recycles without those tests. A zombie that leaves play must also come off its
 * sector's count, the GameManager's total and the spawner's list, which is the work of LeaveCount.
 */
#include "population/DestroyGameObject.h"

#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "engine/render/Renderable.h"
#include "population/CreateAI.h"
#include "population/PoolerForAI.h"
#include "population/Sector.h"
#include "population/ZombieAI.h"

namespace Zarnet {
namespace {
constexpr float kCorpseSqr = 100.0f;  // an unseen corpse farther than 10 m goes at once
}

void DestroyGameObject::OnCreate() {
  if (!sm) sm = gameObject().GetComponent<StatesManager>();
  if (!zai) zai = gameObject().GetComponent<ZombieAI>();
  dis = clearDistance * clearDistance;
  if (!myBody && !myRoot) myBody = gameObject().GetComponent<zn::Renderable>();
}

void DestroyGameObject::OnStart() { dis = clearDistance * clearDistance; }

void DestroyGameObject::OnEnable() {
  if (!bodies.empty()) {
    int pick = scene().random().Range(0, static_cast<int>(bodies.size()));
    for (size_t i = 0; i < bodies.size(); ++i)
      if (zn::GameObject* b = bodies[i].get()) b->SetActive(static_cast<int>(i) == pick);
    // The pool switches a body off and on when handing it out, so a recycled zombie can return
    // with another model. ZombieAI::Init then binds the animator of the one chosen here.
    activeBody_ = bodies[static_cast<size_t>(pick)];
    if (zn::GameObject* b = activeBody_.get()) myBody = b->GetComponentInChildren<zn::Renderable>(true);
  }
  wait_ = false;
  armTimer_ = kGraceSeconds;
}

void DestroyGameObject::OnDisable() { wait_ = false; }

bool DestroyGameObject::Visible() const {
  zn::Renderable* r = myBody.get();
  return r && r->isVisible();
}

// Call this once per departure. A second call would leave the sector alone, since spawnPoint is
// cleared, but would lower currentZombie again.
void DestroyGameObject::LeaveCount() {
  if (ZombieAI* z = zai.get(); z && z->spawnPoint && z->spawnPoint->createrCount > 0) --z->spawnPoint->createrCount;
  if (ZombieAI* z = zai.get()) z->spawnPoint = nullptr;
  if (GameManager* gm = scene().Service<GameManager>()) --gm->currentZombie;
  if (CreateAI* spawner = scene().Service<CreateAI>()) spawner->Forget(*Root());
}

void DestroyGameObject::ToZombiePool() {
  if (ZombieAI* z = zai.get()) z->DisconnectEvents();
  if (PoolerForAI* pool = scene().Service<PoolerForAI>())
    pool->ReturnInPool(PoolObjs::zombies, Root(), id);
  else
    scene().Remove(Root());
}

void DestroyGameObject::ToMeatPool() {
  PoolerForAI* pool = scene().Service<PoolerForAI>();
  if (destroyObject || !pool)
    scene().Remove(Root());
  else
    pool->ReturnInPool(PoolObjs::meats, Root(), id);
}

void DestroyGameObject::OnFrame() {
  if (!wait_) {
    armTimer_ -= time().deltaTime;
    if (armTimer_ > 0.0f) return;
    wait_ = true;
  }
  GameManager* gm = scene().Service<GameManager>();
  if (!gm || !gm->player) return;
  zn::Vec3 player = gm->player->transform().position();
  zn::Vec3 at = transform().position();
  float s = zn::SqrMagnitude(at - player);

  // Tested before any distance, so an armed zombie goes even when it is near or in view, and it is
  // removed rather than pooled.
  if (human && gm->needDestroyBody) {
    LeaveCount();
    gm->TooManyZombie();
    if (ZombieAI* z = zai.get()) z->DisconnectEvents();
    wait_ = false;
    scene().Remove(Root());
    return;
  }
  StatesManager* c = sm.get();
  if (c && c->states.isDead && s > kCorpseSqr && !Visible()) {
    LeaveCount();
    if (destroyObject)
      scene().Remove(Root());
    else
      ToZombiePool();
    return;
  }
  if (s <= dis) return;
  CreateAI* spawner = scene().Service<CreateAI>();
  zn::Vec3 fwd = spawner ? spawner->ViewForward() : gm->player->transform().forward();
  // The vector runs from the object to the player, so a positive product means the object lies
  // behind the view. Whatever lies ahead stays, however far away it is.
  if (glm::dot(player - at, fwd) <= 0.0f) return;
  if (wreckage) {
    scene().Remove(Root());
  } else if (meats) {
    ToMeatPool();
  } else if (human) {
    // The old sector gives up its place first, because ChangeHumanTransorm raises the count of the
    // new one. currentZombie drops only if the move fails, as a moved zombie is still in play.
    if (ZombieAI* z = zai.get(); z && z->spawnPoint && z->spawnPoint->createrCount > 0) --z->spawnPoint->createrCount;
    if (destroyObject) {
      if (ZombieAI* z = zai.get()) z->spawnPoint = nullptr;
      --gm->currentZombie;
      if (spawner) spawner->Forget(*Root());
      scene().Remove(Root());
      return;
    }
    if (ZombieAI* z = zai.get()) z->spawnPoint = nullptr;
    if (spawner && spawner->ChangeHumanTransorm(*Root())) return;
    --gm->currentZombie;
    if (spawner) spawner->Forget(*Root());
    ToZombiePool();
  }
}

void DestroyGameObject::Pooling() {
  StatesManager* c = sm.get();
  // A dead body skips the kind flags and is recycled as a zombie. Wrecks and gore are not part of
  // the population counts, so they leave without LeaveCount.
  if (!c || !c->states.isDead) {
    if (wreckage) {
      scene().Remove(Root());
      return;
    }
    if (meats) {
      ToMeatPool();
      return;
    }
    if (!human) return;
  }
  LeaveCount();
  if (destroyObject)
    scene().Remove(Root());
  else
    ToZombiePool();
}

}  // namespace Zarnet
