/*
 * Carries a tank rocket from trigger to burst. Shoot takes a "TankRocket" from the object pool and
 * turns it to a slightly scattered direction; MoverBullet then advances it by one ray per physics
 * step. On a hit or at the end of its life, Active plays the effect, calls RocketDamage at that
 * point and switches the rocket off. The template must be registered under the same tag that Shoot
 * asks for.
 */
#include "projectiles/WeaponLauncher.h"

#include "character/StatesManager.h"
#include "core/Layers.h"
#include "core/PlayerManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameStats.h"
#include "engine/packages/CameraShake.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "weapons/HitDoors.h"

namespace Zarnet {
namespace {

constexpr int kMaxColliders = 64;
// What a tank rocket bursts against: everything but triggers-like layers and its own effects.
constexpr uint32_t kRocketContactMask =
    ~LayerMask(kScopeLayer, kPickupLayer, kVehicleEntryLayer, kEffectLayer, kMapLayer, kMapIconLayer);

// Without a pool, or when the pool yields no object, the effect is skipped silently, so firing and
// bursting go on without it.
void PlayEffect(zn::Scene& scene, const char* tag, zn::Vec3 at, zn::Quat rot, zn::Transform* parent = nullptr) {
  ObjectPooler* pool = scene.Service<ObjectPooler>();
  zn::GameObject* o = pool ? pool->SpawnFromPool(tag, at, rot) : nullptr;
  if (!o) return;
  if (parent) o->transform().SetParent(parent, true);
  if (auto* ps = o->GetComponent<zn::ParticleSystem>()) {
    // The object may have been used before, so leftover particles are cleared before it plays
    // again.
    ps->Clear();
    ps->Play();
  }
}

}  // namespace

bool WeaponLauncher::Shoot() {
  const float now = static_cast<float>(time().time);
  // With FireRate 1, a shot at 10 s leaves nextFireTime at 11 after the addition further down, and
  // this test then holds until the clock has passed 12.
  if (!(now > nextFireTime + FireRate)) return false;
  nextFireTime = now;
  if (shake)
    if (auto* s = scene().Service<zn::CameraShake>()) s->ShakeOnce(4.0f, 6.0f, 0.2f, 1.2f);
  const zn::Transform& gun = transform();
  PlayEffect(scene(), "Muzzle", gun.position(), gun.rotation(), &transform());
  zn::Random& r = scene().random();
  // Spread 1 shifts each axis by at most 0.01 before normalizing, which is roughly half a degree
  // sideways.
  const zn::Vec3 dir = zn::SafeNormalize(
      gun.forward() + zn::Vec3(r.Range(-Spread, Spread), r.Range(-Spread, Spread), r.Range(-Spread, Spread)) / 100.0f);
  ObjectPooler* pool = scene().Service<ObjectPooler>();
  if (pool) pool->SpawnFromPool("TankRocket", gun.position(), zn::LookRotation(dir, zn::kUp));
  if (zn::AudioSource* src = audioSource.get(); src && !SoundGun.empty())
    src->PlayOneShot(SoundGun[static_cast<size_t>(r.Range(0, static_cast<int>(SoundGun.size())))]);
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("rockets_fired");
  nextFireTime += FireRate;
  return true;
}

int RocketDamage(zn::Scene& scene, zn::Vec3 at, float radius, float damage) {
  zn::PhysicsWorld* world = scene.Service<zn::PhysicsWorld>();
  if (!world) return 0;
  // Both overlap queries below depend on collider positions, so the transforms are synced before
  // either runs.
  world->SyncTransforms();
  if (auto* s = scene.Service<zn::CameraShake>()) s->ShakeOnce(2.5f, 4.0f, 0.2f, 0.7f);
  PlayerManager* pm = scene.Service<PlayerManager>();
  StatesManager* player = pm ? pm->player.get() : nullptr;
  // Both queries share this buffer, so the first loop must be done with its results before the
  // second query overwrites them.
  static thread_local zn::Collider* found[kMaxColliders];
  int hits = 0;
  // People (the player's body included) and vehicle hulls.
  const int n = world->OverlapSphere(at, radius, found, kMaxColliders, zn::LayerBit(kNpcLayer) | zn::LayerBit(kPlayerLayer) |
                                                                           zn::LayerBit(kVehicleLayer),
                                     zn::QueryTriggers::Ignore);
  for (int i = 0; i < n; ++i) {
    zn::GameObject& o = found[i]->gameObject();
    if (StatesManager* sm = o.GetComponent<StatesManager>()) {
      const float d = zn::Distance(at, o.transform().position());
      // Damage falls to half at the radius, not to zero: with damage 300 and radius 20 it is 300
      // at the centre, 225 at 10 m and 150 at 20 m. The distance runs to the object's position,
      // not to the nearest point of its collider. The radius must not be zero.
      sm->ExplosionHit(damage * (1.0f - d / (2.0f * radius)), true, true, true);
      ++hits;
    } else if (auto* door = o.transform().root().gameObject().GetComponent<VehicleHitDoor>()) {
      // Vehicles take ten times the damage with no falloff, 3000 for a 300 rocket, once for each
      // hull collider found.
      door->HitVehicle(damage * 10.0f, player ? &player->transform() : nullptr, true, false);
      ++hits;
    }
  }
  // Loose bodies fly off, the farther ones harder.
  const int m = world->OverlapSphere(at, radius, found, kMaxColliders, zn::LayerBit(kPlayerLayer), zn::QueryTriggers::Ignore);
  for (int i = 0; i < m; ++i) {
    zn::Rigidbody* rb = found[i]->attachedRigidbody();
    if (!rb || rb->isKinematic()) continue;
    // The push grows with the offset from the burst: a body 5 m away gets an impulse of 100, one
    // 10 m away 200.
    rb->AddForceAtPosition((found[i]->gameObject().transform().position() - at) * 20.0f, at, zn::ForceMode::Impulse);
  }
  return hits;
}

// A pooled rocket is enabled again for its next flight; without the reset it would burst early on
// its old age.
void MoverBullet::OnEnable() { age_ = 0.0f; }

void MoverBullet::OnPhysicsStep() {
  const float dt = time().fixedDeltaTime;
  age_ += dt;
  const zn::Vec3 cur = transform().position(), dir = transform().forward();
  zn::RaycastHit h;
  zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>();
  // The ray covers exactly this step's travel, 1.6 m at 80 m/s with a 0.02 s step. Successive rays
  // join end to end, so a thin wall between two positions is still met.
  if (world && world->Raycast(cur, dir, Speed * dt, h, kRocketContactMask, zn::QueryTriggers::Ignore)) {
    // Active takes the burst centre from the transform, so the rocket is moved to the contact
    // point first; the return keeps the lifetime check from bursting it a second time.
    transform().SetPosition(h.point);
    Active();
    return;
  }
  transform().SetPosition(cur + dir * (Speed * dt));
  if (age_ > maxLife) Active();
}

void MoverBullet::Active() {
  const zn::Vec3 at = transform().position();
  PlayEffect(scene(), "Expl", at, transform().rotation());
  RocketDamage(scene(), at, DamageRadius, bulDamage);
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("explosions");
  gameObject().SetActive(false);
}

Pool RegisterTankRocketTemplate(zn::Scene& scene) {
  scene.templates().Register("TankRocket", [](zn::GameObject& root) {
    root.AddComponent<zn::MeshRenderer>(zn::meshgen::Box(zn::Vec3(0.16f, 0.16f, 0.8f)),
                                        zn::MakeMaterial(zn::Vec4(0.3f, 0.32f, 0.25f, 1.0f)));
    root.AddComponent<MoverBullet>();
  });
  return {"TankRocket", "TankRocket", 4};
}

}  // namespace Zarnet
