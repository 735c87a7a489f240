/*
 * Flies pooled projectiles and applies their blast. Fly arms a body; the physics step then moves
 * it along its arc, stores a predicted impact point on the first step and bursts it on contact or
 * when its lifetime runs out, while the frame update bursts it near the stored point. These routes
 * end in Explode, which plays the effect, hands the blast centre to ExplosionDamage and
 * deactivates the body for reuse. The kind in bullet must be set before flight, because the
 * physics step does nothing without it.
 */
#include "projectiles/Bullet.h"

#include "character/StatesManager.h"
#include "core/Layers.h"
#include "core/ObjectPooler.h"
#include "core/PlayerManager.h"
#include "engine/core/GameStats.h"
#include "engine/packages/CameraShake.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "population/CreateAI.h"
#include "population/ZombieAI.h"
#include "projectiles/GrenadePath.h"
#include "weapons/HitDoors.h"

namespace Zarnet {
namespace {

// Metres per physics step, so with a 0.02 s step the body covers at most 25 m/s whatever its
// velocity says.
constexpr float kMaxMovePerStep = 0.5f;  // a faster projectile lags behind its simulated path
// Squared metres, compared with a squared distance: the fuse acts within about 3.16 m.
constexpr float kFuseSqr = 10.0f;        // proximity fuse around the predicted impact point
constexpr float kShakeSqr = 400.0f;      // the camera shakes when the player is within 20 m
constexpr float kZombieDamage = 200.0f;
constexpr float kRagdollImpulse = 10.0f;
constexpr int kMaxColliders = 64;

// What a flying projectile bursts against: everything but the player's own bodies and the
// trigger-like layers.
constexpr uint32_t kContactMask =
    ~LayerMask(kPlayerLayer, kPlayerRagdollLayer, kScopeLayer, kPickupLayer, kVehicleEntryLayer, kEffectLayer,
               kMapLayer, kMapIconLayer);

zn::Transform* PlayerTransform(zn::Scene& scene) {
  PlayerManager* pm = scene.Service<PlayerManager>();
  StatesManager* p = pm ? pm->player.get() : nullptr;
  return p ? &p->transform() : nullptr;
}

}  // namespace

// Works in three passes: vehicles, zombies, then rag dolls. Damage is flat inside the radius, with
// no falloff towards the edge, and rag dolls are pushed but not counted in the result.
int ExplosionDamage(zn::Scene& scene, const BulletObject& b, zn::Vec3 at) {
  int hits = 0;
  zn::Transform* player = PlayerTransform(scene);
  static thread_local zn::Collider* found[kMaxColliders];
  if (zn::PhysicsWorld* world = scene.Service<zn::PhysicsWorld>()) {
    world->SyncTransforms();
    // Vehicles: one hit per hull collider inside the radius.
    const int n = world->OverlapSphere(at, b.explosionRadius, found, kMaxColliders, zn::LayerBit(kVehicleLayer),
                                       zn::QueryTriggers::Ignore);
    for (int i = 0; i < n; ++i)
      if (auto* door = found[i]->gameObject().transform().root().gameObject().GetComponent<VehicleHitDoor>()) {
        // With centerDamage 10 a hull collider costs 100, so a vehicle with three of them in the
        // radius takes 300 and adds three to the count. The player passed here is null when the
        // scene has none.
        door->HitVehicle(b.centerDamage * 10.0f, player, true, true);
        ++hits;
      }
  }
  // Zombies only: the player and other people are spared by grenades and rockets.
  if (CreateAI* spawner = scene.Service<CreateAI>()) {
    // Pointers are gathered first, so the damage loop does not iterate zombieList while hits and
    // gore run and may change it. The static buffer keeps its capacity between blasts.
    static thread_local std::vector<zn::GameObject*> zombies;
    zombies.clear();
    for (auto& w : spawner->zombieList)
      if (zn::GameObject* z = w.get()) zombies.push_back(z);
    for (zn::GameObject* z : zombies) {
      if (!z->activeInHierarchy()) continue;
      // Measured to the zombie's own position, not its colliders; one standing exactly at the
      // radius is spared.
      if (zn::Distance(z->transform().position(), at) >= b.explosionRadius) continue;
      StatesManager* sm = z->GetComponent<StatesManager>();
      if (!sm) continue;
      sm->ExplosionHit(kZombieDamage, true, true, true);
      ++hits;
      // A zombie the blast killed goes up in pieces.
      if (sm->states.isDead)
        if (auto* ai = z->GetComponent<ZombieAI>()) ai->MeatsCreate();
    }
  }
  // Rag dolls fly away from the blast.
  if (zn::PhysicsWorld* world = scene.Service<zn::PhysicsWorld>()) {
    const int n = world->OverlapSphere(at, b.explosionRadius, found, kMaxColliders, zn::LayerBit(kNpcRagdollLayer),
                                       zn::QueryTriggers::Ignore);
    for (int i = 0; i < n; ++i) {
      zn::Rigidbody* rb = found[i]->attachedRigidbody();
      // Kinematic bodies do not respond to impulses, so they are skipped.
      if (!rb || rb->isKinematic()) continue;
      const zn::Vec3 dir = zn::SafeNormalize(found[i]->gameObject().transform().position() - at);
      rb->AddForceAtPosition(dir * kRagdollImpulse, at, zn::ForceMode::Impulse);
    }
  }
  return hits;
}

// Clears what a former flight left behind: with check false and pos zero, the next physics step
// predicts a new impact point. A near-zero velocity has no direction, so the rotation is then left
// alone.
void Bullet::Fly(zn::Vec3 origin, zn::Vec3 velocity) {
  transform().SetPosition(origin);
  _velocity = velocity;
  t = 0.0f;
  pos = zn::Vec3(0.0f);
  expl = check = false;
  _isFlying = true;
  if (zn::SqrMagnitude(velocity) > 1e-8f) transform().SetRotation(zn::LookRotation(zn::SafeNormalize(velocity), zn::kUp));
}

void Bullet::OnPhysicsStep() {
  if (!_isFlying || !bullet) return;
  const float dt = time().fixedDeltaTime;
  const zn::Vec3 cur = transform().position();
  zn::Vec3 p = cur;
  GrenadePath::Step(p, _velocity, dt, bullet->gravity);
  zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>();
  const zn::Vec3 move = p - cur;
  const float len = glm::length(move);
  if (world && !check && len > 1e-6f) {
    // Set before the ray, so a miss is not retried on later steps. The ray is straight along the
    // first movement and ignores the later drop; a throw at the open sky finds nothing, leaving
    // contact and lifetime to end the flight.
    check = true;
    zn::RaycastHit h;
    pos = world->Raycast(cur, move / len, 1000.0f, h, zn::LayerBit(kDefaultLayer), zn::QueryTriggers::Ignore)
              ? h.point
              : zn::Vec3(0.0f);
  }
  // The contact ray below covers exactly this shortened move, so nothing between the old and new
  // position is skipped.
  const zn::Vec3 next = zn::MoveTowards(cur, p, kMaxMovePerStep);
  const float stepLen = zn::Distance(cur, next);
  zn::RaycastHit h;
  if (world && stepLen > 1e-6f &&
      world->Raycast(cur, (next - cur) / stepLen, stepLen, h, kContactMask, zn::QueryTriggers::Ignore)) {
    // Explode takes its centre from the transform, so the body must stand at the contact point
    // first.
    transform().SetPosition(h.point);
    Explode();
    return;
  }
  transform().SetPosition(next);
  if (zn::SqrMagnitude(_velocity) > 1e-8f) transform().SetRotation(zn::LookRotation(zn::SafeNormalize(_velocity), zn::kUp));
  t += dt;
  if (t > bullet->destroyTime) Explode();
}

void Bullet::OnFrame() {
  if (!_isFlying) return;
  if (pos != zn::Vec3(0.0f) && zn::SqrMagnitude(transform().position() - pos) < kFuseSqr) Explode();
}

// Runs when Explode deactivates the body, and also leaves it at rest if something else switches it
// off in flight.
void Bullet::OnDisable() {
  _isFlying = false;
  expl = check = false;
  t = 0.0f;
  pos = zn::Vec3(0.0f);
}

void Bullet::Explode() {
  // Guards against a second blast if the damage below leads back here before the first has
  // finished.
  if (expl) return;
  expl = true;
  _isFlying = false;
  const zn::Vec3 at = transform().position();
  if (zn::Transform* pl = PlayerTransform(scene()); pl && zn::SqrMagnitude(pl->position() - at) < kShakeSqr)
    if (auto* shake = scene().Service<zn::CameraShake>()) shake->ShakeOnce(2.5f, 4.0f, 0.2f, 0.7f);
  if (ObjectPooler* pool = scene().Service<ObjectPooler>())
    if (zn::GameObject* e = pool->SpawnFromPool("Expl", at, zn::kIdentity))
      if (auto* ps = e->GetComponent<zn::ParticleSystem>()) {
        // The effect is pooled too; clearing drops particles left from its last use before it
        // plays again.
        ps->Clear();
        ps->Play();
      }
  if (bullet) ExplosionDamage(scene(), *bullet, at);
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("explosions");
  // Comes after the damage and statistics, since from here the pool may hand the body out again.
  gameObject().SetActive(false);
  expl = check = false;
}

}  // namespace Zarnet
