/*
 * Runs one zombie from its release out of the pool until its death. Init resets the reused body,
 * ties it to a sector and subscribes to the player's events; OnFrame then advances the timers and
 * the current state and writes the steering into the `inp` of its StatesManager. A target comes
 * from sight (Look) or from a heard shot (Reaction), and `already` lets only the first of them
 * count until the next Init. VehicleContact handles being hit by a car, up to swapping the body
 * for gore. DisconnectEvents has to run before a body leaves play.
 */
#include "population/ZombieAI.h"

#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/RagdollRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameStats.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "hud/Minimap.h"
#include "population/DestroyGameObject.h"
#include "population/PoolerForAI.h"
#include "vehicles/AIVehicle.h"
#include "population/Sector.h"
#include "world/MeatPosition.h"

namespace Zarnet {
namespace {
constexpr float kCloseSqr = 400.0f;       // within 20 m the body collider always stays on
constexpr float kAttackSqr = 2.0f;        // squared reach of a hit
constexpr float kReactDelay = 0.3f;       // seconds from a heard shot to the turn
constexpr float kGoreSqrSpeed = 225.0f;   // faster than 15 m/s: gore
constexpr float kKnockSqrSpeed = 25.0f;   // faster than 5 m/s: knocked down
// Animation economy: every frame within 30 m of the target (of the player while there is none),
// every 2nd frame on screen within 80 m, every 4th beyond or off screen (a pose that far away
// hardly changes between frames).
constexpr float kAnimNearSqr = 30.0f * 30.0f;
constexpr float kAnimMidSqr = 80.0f * 80.0f;
constexpr int kAnimEveryMid = 2;
constexpr int kAnimEveryFar = 4;
constexpr float kRetargetSqr = 1.0f;      // chase: a new destination once the target moved 1 m
constexpr float kCarDamage = 200.0f;
constexpr int kCarScore = 1000;

zn::Vec3 Flat(zn::Vec3 v) { return zn::Vec3(v.x, 0.0f, v.z); }
}  // namespace

Minimap* ZombieAI::SceneMinimap() const {
  Minimap* m = Minimap::inst;
  // The pointer is static, so a minimap belonging to another scene is ignored.
  return m && &m->scene() == &scene() ? m : nullptr;
}

void ZombieAI::OnCreate() {
  if (!dgo) dgo = gameObject().GetComponent<DestroyGameObject>();
  if (!states) states = gameObject().GetComponent<StatesManager>();
  if (!navAgent) navAgent = gameObject().GetComponent<zn::NavAgent>();
  // The body moves the object (so cars push it); the agent follows it and steers.
  if (zn::NavAgent* a = navAgent.get()) {
    a->updatePosition = false;
    a->updateRotation = false;
  }
  if (StatesManager* sm = states.get()) sm->isAI = true;
  sqrReactDis = reactionDistance * reactionDistance;
  punchHash_ = zn::Animator::StringToHash("punch");
}

void ZombieAI::OnEnable() {
  if (Minimap* m = SceneMinimap()) m->AddObject(&gameObject(), Minimap::kEnemy);
}

void ZombieAI::OnDisable() {
  if (Minimap* m = SceneMinimap()) m->RemoveObject(&gameObject());
  // Back in the pool (or removed): nothing may call into a body that is not in play.
  sightRunning_ = false;
  reactTimer_ = -1;
  // A dead zombie has already dropped its subscriptions in AIDeath.
  if (!dead) DisconnectEvents();
}

void ZombieAI::Init(Sector& sector) {
  // Stays false until the end of this method, which holds OnFrame back and makes ChangeAIState
  // apply the first state unconditionally.
  init = false;
  sqrReactDis = reactionDistance * reactionDistance;
  if (!pl) {
    if (GameManager* gm = scene().Service<GameManager>(); gm && gm->player)
      pl = gm->player->GetComponent<StatesManager>();
    if (!pl)
      if (zn::GameObject* p = scene().FindWithTag("GG")) pl = p->GetComponent<StatesManager>();
  }
  StatesManager* sm = states.get();
  if (sm) {
    // The model is chosen anew at each enable, so the animator and the head bone have to be looked
    // up again for every life.
    if (DestroyGameObject* d = dgo.get(); d && d->activeBody()) {
      sm->activeModel = d->activeBody();
      sm->anim = d->activeBody()->GetComponent<zn::Animator>();
      if (zn::Animator* a = sm->anim.get())
        if (zn::Transform* h = a->GetBoneTransform(zn::HumanBone::Head)) head = &h->gameObject();
    }
    if (zn::GameObject* m = sm->activeModel.get())
      if (auto* rig = m->GetComponent<zn::RagdollRig>()) {
        // A corpse can come back from the pool with its ragdoll still limp.
        if (rig->limp()) rig->Reset();
        sm->root = rig->root();
      }
    sm->Init();
    sm->curState = CharState::normal;
    if (zn::Rigidbody* rb = sm->rigid.get()) rb->SetUseGravity(true);
  }
  colliderOn_ = true;
  safeY = transform().position().y;
  if (zn::GameObject* h = head.get()) h->transform().SetLocalScale(zn::Vec3(1.0f));
  target.reset();
  dead = false;
  already = false;
  touchCar = false;
  mag = 0;
  if (DestroyGameObject* d = dgo.get()) d->SetEnabled(true);
  if (zn::NavAgent* a = navAgent.get()) {
    if (a->enabled())
      a->Warp(transform().position());
    else
      a->SetEnabled(true);
  }
  // Not owned: it points into the spawner's spawnSectors, and DestroyGameObject clears it when the
  // zombie leaves the sector.
  spawnPoint = &sector;
  aiState = ZombieState::none;
  ChangeAIState(scene().random().Range(0, 2) == 0 ? ZombieState::walk : ZombieState::stay);
  // A zombie moved by ChangeHumanTransorm arrives here still subscribed. Without this call its old
  // tokens would be overwritten and it would hear each shot twice.
  DisconnectEvents();
  if (StatesManager* p = pl.get()) {
    shotToken_ = p->shootEvent.Subscribe(this, [this](zn::Transform* f, zn::Transform* d, bool h) { Reaction(f, d, h); });
    deathToken_ = p->deathEvent.Subscribe(this, [this](bool fromGG) { TargetDeath(fromGG); });
    // Kept apart from `pl`, so that the tokens go back to the object that issued them.
    subscribedTo_ = p;
  }
  // Must follow DisconnectEvents, which stops the sight timer.
  sightRunning_ = true;
  sightTimer_ = delayFOV;
  init = true;
}

void ZombieAI::ChangeAIState(ZombieState state) {
  // In play, asking for the current state again must not restart the `stay` timer or draw a new
  // running speed.
  if (state == aiState && init) return;
  aiState = state;
  StatesManager* sm = states.get();
  if (!sm) return;
  zn::Random& r = scene().random();
  switch (state) {
    case ZombieState::stay:
      sm->inp.moveAmount = 0.0f;
      ts = r.Range(2.0f, 3.0f);
      break;
    case ZombieState::walk:
      sm->inp.moveAmount = 0.2f;
      break;
    case ZombieState::run:
      sm->inp.moveAmount = r.Range(0.6f, 0.8f);
      break;
    case ZombieState::onFire:
      sm->inp.moveAmount = 0.0f;
      sm->inp.moveDirection = zn::Vec3(0.0f);
      break;
    case ZombieState::none:
      break;
  }
}

void ZombieAI::OnFrame() {
  if (!init) return;
  StatesManager* sm = states.get();
  if (!sm || sm->states.isDead) return;
  tr = transform().position();
  // A squared distance, left as it was while there is no target. After Init it is 0, so
  // ColliderEconomy treats a zombie that has not noticed anyone as close and leaves its collider
  // on.
  if (zn::GameObject* t = target.get()) mag = zn::SqrMagnitude(t->transform().position() - tr);
  // Runs before the other steps because it can lift the body back to safeY and then updates `tr`,
  // which they read.
  ColliderEconomy();
  AnimationEconomy();
  delta = time().deltaTime;
  if ((groanTimer_ -= delta) <= 0.0f) {
    zn::Random& r = scene().random();
    groanTimer_ = r.Range(4.0f, 10.0f);
    if (aiState != ZombieState::onFire) sm->PlayAudioShot(groanAudio, 0.6f);
  }

  // The sight routine and a heard reaction, as timers (no routine frames to allocate).
  if (sightRunning_) {
    // Once the player has been noticed there is nothing left to look for, and the overlap queries
    // stop until the next Init.
    if (already) {
      sightRunning_ = false;
    } else if ((sightTimer_ -= delta) <= 0.0f) {
      sightTimer_ = delayFOV;
      Look();
    }
  }
  // A negative reactTimer_ means that no reaction is pending.
  if (reactTimer_ >= 0.0f && (reactTimer_ -= delta) <= 0.0f) {
    reactTimer_ = -1;
    zn::GameObject* from = reactFrom_.get();
    // Checked again because the zombie may have died, caught fire or seen the player since the
    // shot was heard.
    if (from && !dead && (aiState == ZombieState::stay || aiState == ZombieState::walk) && !already) {
      if (scene().random().Range(0, 4) == 0) Scream();
      already = true;
      target = from;
      if (zn::NavAgent* a = navAgent.get(); a && a->isActiveAndEnabled()) a->SetDestination(from->transform().position());
      // One in three breaks into a run. The others keep their state, so a standing zombie sets off
      // only when `ts` runs out.
      if (scene().random().Range(0, 3) == 0) ChangeAIState(ZombieState::run);
    }
  }

  switch (aiState) {
    case ZombieState::stay:
      ts -= delta;
      if (ts <= 0.0f) ChangeAIState(ZombieState::walk);
      sm->AITick(delta);
      Aim();
      break;
    case ZombieState::walk:
    case ZombieState::run:
      // Attack sets its flags ahead of this frame's AITick. Aim and Navigate write after it, so
      // their steering is there for the next frame's tick.
      Attack();
      sm->AITick(delta);
      Aim();
      Navigate();
      break;
    case ZombieState::none:
    case ZombieState::onFire:
      break;
  }
}

void ZombieAI::AnimationEconomy() {
  StatesManager* sm = states.get();
  zn::Animator* a = sm ? sm->anim.get() : nullptr;
  if (!a) return;
  DestroyGameObject* d = dgo.get();
  const bool seen = d && d->Visible();
  // `mag` stays 0 until a target is noticed: a wandering zombie is judged by its distance to
  // the player instead, or every zombie of the street would animate at the full rate.
  float sqr = mag;
  if (!target)
    if (StatesManager* p = pl.get()) sqr = zn::SqrMagnitude(p->transform().position() - tr);
  int interval = kAnimEveryFar;
  // At 29 m (841) the pose updates every frame, seen or not; at 50 m (2500) every 2nd frame when
  // seen and every 4th otherwise.
  if (sqr < kAnimNearSqr) interval = 1;
  else if (seen && sqr < kAnimMidSqr) interval = kAnimEveryMid;
  a->SetUpdateInterval(interval);
}

void ZombieAI::ColliderEconomy() {
  StatesManager* sm = states.get();
  zn::Collider* col = sm ? sm->controllerCollider.get() : nullptr;
  if (!col) return;
  DestroyGameObject* d = dgo.get();
  bool seen = d && d->Visible();
  zn::Rigidbody* rb = sm->rigid.get();
  if (seen || mag < kCloseSqr) {
    if (!colliderOn_) {
      // The height saved at switch-off is restored before gravity and the collider return, so that
      // the body does not start out below the ground.
      transform().SetPosition(zn::Vec3(tr.x, safeY, tr.z));
      tr = transform().position();
      if (rb) rb->SetUseGravity(true);
      col->SetEnabled(true);
      colliderOn_ = true;
    }
  } else if (colliderOn_) {
    safeY = tr.y;
    col->SetEnabled(false);
    // Without a collider nothing holds the body up: it glides at the saved height.
    if (rb) {
      rb->SetUseGravity(false);
      zn::Vec3 v = rb->velocity();
      // With gravity off, a leftover falling speed would still carry the body down, so only the
      // horizontal part is kept.
      rb->SetVelocity(zn::Vec3(v.x, 0.0f, v.z));
    }
    colliderOn_ = false;
  }
}

void ZombieAI::Aim() {
  StatesManager* sm = states.get();
  if (zn::GameObject* t = target.get()) {
    // One metre up, so that the aim is at the body and not at the feet.
    sm->inp.aimPosition = t->transform().position() + zn::Vec3(0, 1, 0);
    if (zn::NavAgent* a = navAgent.get()) sm->inp.rotateDirection = Flat(a->desiredVelocity());
  } else {
    sm->inp.aimPosition = tr + zn::Vec3(0, 1, 0) + transform().forward() * 30.0f;
  }
}

void ZombieAI::Attack() {
  StatesManager* sm = states.get();
  // A squared reach of 2 is about 1.4 m. `target` has to be tested as well, because `mag` is 0
  // before anyone has been noticed.
  bool hit = (target && mag < kAttackSqr) || touchCar;
  sm->states.isAiming = hit;
  if (zn::Animator* a = sm->anim.get()) a->SetBool(punchHash_, hit);
  // Good for one attack only: VehicleContact has to set it again while the car is still touching.
  touchCar = false;
}

void ZombieAI::Navigate() {
  zn::NavAgent* a = navAgent.get();
  if (!a || !a->isActiveAndEnabled()) return;
  if (zn::GameObject* t = target.get()) {
    zn::Vec3 at = t->transform().position();
    // Asks for a new path only when there is none or the target has moved more than 1 m from the
    // last destination, which spares a path search every frame.
    if (!a->hasPath() || zn::SqrMagnitude(at - a->destination()) > kRetargetSqr) a->SetDestination(at);
  } else if (zn::SqrMagnitude(Flat(a->pathEndPosition() - tr)) < 0.1f) {
    // The end of the path is less than about 0.3 m away: half the time the zombie rests, otherwise
    // it picks another point in its sector.
    if (scene().random().Range(0, 2) != 0)
      ChangeAIState(ZombieState::stay);
    else
      NewWalkPoint();
  }
  // The agent does not move the body itself; its wanted velocity, without the vertical part,
  // becomes the walking input.
  states->inp.moveDirection = zn::SafeNormalize(Flat(a->desiredVelocity()));
}

void ZombieAI::NewWalkPoint() {
  const zn::NavMesh* mesh = scene().Service<zn::NavMesh>();
  zn::NavAgent* a = navAgent.get();
  if (!mesh || !spawnPoint || !a) return;
  zn::Random& r = scene().random();
  zn::Vec3 c = spawnPoint->center();
  // If all ten draws fail, the old destination stands and Navigate comes back here on a later
  // frame.
  for (int attempt = 0; attempt < 10; ++attempt) {
    zn::NavHit hit;
    if (!mesh->SamplePosition(c + r.InsideUnitSphere() * spawnPoint->radius, hit, spawnPoint->radius)) continue;
    if (hit.position.y > 2.0f) continue;
    a->SetDestination(hit.position);
    return;
  }
}

// Narrows down in steps, with the costliest last: colliders within viewRadius, then those of the
// player or the player's car, then the view cone, then a ray from the eye. The first collider to
// pass settles it.
void ZombieAI::Look() {
  auto* world = scene().Service<zn::PhysicsWorld>();
  StatesManager* p = pl.get();
  if (!world || !p) return;
  zn::Collider* seen[kMaxSeen];
  int n = world->OverlapSphere(tr, viewRadius, seen, kMaxSeen, kSightMask, zn::QueryTriggers::Ignore);
  zn::Vec3 eye = tr + zn::Vec3(0, 1.5f, 0);
  zn::Vec3 fwd = transform().forward();
  for (int i = 0; i < n; ++i) {
    zn::Collider* c = seen[i];
    // Layer 14 also holds street furniture and every other car: only the player's own body
    // or the car the player drives count.
    zn::Rigidbody* body = c->attachedRigidbody();
    if (!body) continue;
    if (&body->gameObject() != &p->gameObject()) {
      const AIVehicle* v = body->gameObject().GetComponent<AIVehicle>();
      if (!v || v->vehicleStatus != VehicleStatus::Player) continue;
    }
    zn::Vec3 to = c->bounds().center - tr;
    // viewAngle is the full width of the cone, so half of it is allowed to either side of forward.
    if (zn::Angle(fwd, to) >= viewAngle * 0.5f) continue;
    zn::Vec3 ray = c->bounds().center - eye;
    float dist = glm::length(ray);
    zn::RaycastHit hit;
    // Anything hit on the way to the centre blocks the view, so kSightRayMask must leave out the
    // layers of the player and the car, whose own surface the ray would meet first. The length
    // test avoids a division by zero.
    if (dist > 1e-3f && world->Raycast(eye, ray / dist, dist, hit, kSightRayMask, zn::QueryTriggers::Ignore)) continue;
    already = true;
    // The player is the target even when it was the car that was seen.
    target = &p->gameObject();
    Scream();
    if (zn::NavAgent* a = navAgent.get(); a && a->isActiveAndEnabled()) a->SetDestination(p->transform().position());
    ChangeAIState(scene().random().Range(0, 3) == 0 ? ZombieState::run : ZombieState::walk);
    return;
  }
}

void ZombieAI::Scream() {
  if (StatesManager* sm = states.get()) sm->PlayAudioShot(sm->screamAudio, 1.0f);
}

void ZombieAI::Reaction(zn::Transform* fighterPos, zn::Transform* deathPoint, bool getHit) {
  if (already || dead || !gameObject().activeInHierarchy() || !fighterPos) return;
  // A shot that hit this zombie is noticed at any distance. Otherwise the distance is measured
  // from deathPoint if there is one, though the zombie will go for the fighter.
  if (!getHit) {
    zn::Vec3 from = deathPoint ? deathPoint->position() : fighterPos->position();
    if (zn::SqrMagnitude(from - transform().position()) > sqrReactDis) return;
  }
  if (reactTimer_ >= 0.0f) return;  // already on its way to turn
  reactTimer_ = kReactDelay;
  reactFrom_ = &fighterPos->gameObject();
}

void ZombieAI::OnFire(bool burning) {
  if (dead) return;
  if (burning)
    ChangeAIState(ZombieState::onFire);
  else
    ChangeAIState(scene().random().Range(0, 2) == 0 ? ZombieState::run : ZombieState::walk);
}

void ZombieAI::TargetDeath(bool /*fromGG*/) {
  // A zombie that had noticed the player keeps `already` set, so until the next Init it rests and
  // wanders without looking or listening for a new target.
  target.reset();
  if (zn::NavAgent* a = navAgent.get(); a && a->isActiveAndEnabled()) a->Stop();
  if (StatesManager* sm = states.get()) sm->inp.moveDirection = zn::Vec3(0.0f);
  ChangeAIState(ZombieState::stay);
}

void ZombieAI::AIDeath() {
  if (auto* prefs = scene().Service<zn::PrefsStore>()) prefs->SetInt("Kills", prefs->GetInt("Kills", 0) + 1);
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("zombie_kills");
  if (Minimap* m = SceneMinimap()) m->RemoveObject(&gameObject());
  // Has to come before the Invoke below: `dead` is not set yet, so this zombie could otherwise
  // react to its own death.
  DisconnectEvents();
  // A death is announced like a shot at this spot, so other zombies within their reaction distance
  // of the body turn on the player.
  if (StatesManager* p = pl.get()) p->shootEvent.Invoke(&p->transform(), &transform(), false);
  if (zn::NavAgent* a = navAgent.get()) a->SetEnabled(false);
  dead = true;
}

void ZombieAI::DisconnectEvents() {
  sightRunning_ = false;
  reactTimer_ = -1;
  if (StatesManager* p = subscribedTo_.get()) {
    if (shotToken_) p->shootEvent.Unsubscribe(shotToken_);
    if (deathToken_) p->deathEvent.Unsubscribe(deathToken_);
  }
  // 0 stands for no subscription, so a repeated call finds nothing left to drop.
  shotToken_ = deathToken_ = 0;
  subscribedTo_.reset();
}

void ZombieAI::VehicleContact(const zn::Collision& c, bool enter) {
  if (dead || !init || !c.gameObject) return;
  StatesManager* sm = states.get();
  if (!sm || sm->states.isDead) return;
  // The tag may sit on the part that was touched or on the root of the vehicle, so both are
  // checked.
  zn::GameObject& other = c.gameObject->transform().root().gameObject();
  if (!c.gameObject->CompareTag("Vehicle") && !other.CompareTag("Vehicle")) return;
  touchCar = true;
  // Damage and score belong to the first touch; a lasting contact only keeps the attack going.
  if (!enter) return;
  float sq = zn::SqrMagnitude(c.velocity);
  // At 20 m/s (400) the body bursts, at 10 m/s (100) it is knocked down, and at 4 m/s (16) the
  // zombie only attacks the car.
  if (sq > kGoreSqrSpeed) {
    sm->ExplosionHit(kCarDamage, true, false, false);
    if (GameManager* gm = scene().Service<GameManager>()) gm->ListScore(kCarScore);
    MeatsCreate();
  } else if (sq > kKnockSqrSpeed) {
    // Back to the position last recorded by OnFrame, so that the fall does not start from where
    // the impact pushed the body.
    transform().SetPosition(tr);
    if (GameManager* gm = scene().Service<GameManager>()) gm->ListScore(kCarScore);
    sm->ExplosionHit(kCarDamage, true, false, true);
  }
}

void ZombieAI::MeatsCreate() {
  // Place, rotation and template index are read before Pooling, which parks or removes this body.
  zn::Vec3 at = tr;
  zn::Quat rot = transform().rotation();
  int id = 0;
  if (DestroyGameObject* d = dgo.get()) {
    id = d->id;
    d->Pooling();
  }
  PoolerForAI* pool = scene().Service<PoolerForAI>();
  if (!pool) return;
  zn::GameObject* meat = pool->TakeFromPool(PoolObjs::meats, at, rot, id);
  if (!meat) return;
  if (auto* mp = meat->GetComponent<MeatPosition>()) {
    mp->ResetMeat();
    mp->Burst(scene().random());
  }
  meat->transform().SetPosition(at);
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("gore_spawned");
  zn::Random& r = scene().random();
  // Two times in three a death sound is played. It comes from the gore piece, because the zombie's
  // own object has already been recycled.
  if (r.Range(0, 3) != 0 && !deathAudio.empty())
    if (auto* src = meat->GetComponent<zn::AudioSource>()) {
      src->pitch = r.Range(0.9f, 1.1f);
      src->PlayOneShot(deathAudio[static_cast<size_t>(r.Range(0, static_cast<int>(deathAudio.size())))]);
    }
}

}  // namespace Zarnet
