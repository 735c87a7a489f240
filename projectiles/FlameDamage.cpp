/*
 * Builds a flame stream and burns what it touches. The weapon calls Emit repeatedly while firing;
 * each call restarts a timer, and OnFrame stops the particles once no call has come for longer
 * than stopAfter. Calls spaced wider than that make the stream stop and start again.
 */
#include "projectiles/FlameDamage.h"

#include <algorithm>

#include "character/StatesManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "weapons/HitDoors.h"

namespace Zarnet {
namespace {
constexpr int kMaxHits = 32;
constexpr float kVehicleFlameDamage = 8.0f;
}  // namespace

FlameDamage* AddFlameStream(zn::Scene& scene, zn::Transform& parent, zn::Vec3 at) {
  zn::GameObject* o = scene.CreateObject("Flame", &parent);
  o->transform().SetLocalPosition(at);
  // Particles leave along their object's +Y: the fire child turns that onto the stream's +Z.
  zn::GameObject* fire = scene.CreateObject("Fire", &o->transform());
  fire->transform().SetLocalRotation(zn::Euler(90.0f, 0.0f, 0.0f));
  auto* p = fire->AddComponent<zn::ParticleSystem>();
  p->loop = true;
  p->playOnStart = false;
  // Enough for a steady stream: 220 particles a second living 0.45 s make about 99 at once.
  p->maxParticles = 120;
  p->startLifetime = 0.45f;
  p->startSpeed = 14.0f;
  p->startSize = 0.25f;
  p->endSizeScale = 5.0f;
  p->coneAngle = 8.0f;
  p->gravity = zn::Vec3(0, 1.5f, 0);
  p->drag = 2.0f;
  p->startColor = zn::Vec4(1.0f, 0.75f, 0.3f, 1.0f);
  p->endColor = zn::Vec4(0.6f, 0.15f, 0.05f, 0.0f);
  p->emissionRate = 220.0f;
  p->additive = true;
  auto* damage = o->AddComponent<FlameDamage>();
  damage->ps = fire;
  return damage;
}

// Returns the number of character hits; vehicles take damage but are not counted. Without a
// physics world the particles still play and the result is 0.
int FlameDamage::Emit(float range, StatesManager& owner) {
  zn::ParticleSystem* stream =
      ps ? ps->GetComponent<zn::ParticleSystem>() : gameObject().GetComponent<zn::ParticleSystem>();
  // Plays only after a pause, so continued fire does not restart a running stream.
  if (stream && sinceLast_ > stopAfter) stream->Play();
  sinceLast_ = 0.0f;
  zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>();
  if (!world) return 0;
  static thread_local zn::RaycastHit hits[kMaxHits];
  const zn::Vec3 from = transform().position();
  // The hand sways; the flame goes where the crosshair is.
  if (const zn::Vec3 to = owner.inp.aimPosition - from; followAim && zn::SqrMagnitude(to) > 1.0f)
    transform().SetRotation(zn::LookRotation(zn::SafeNormalize(to), zn::kUp));
  const zn::Vec3 dir = transform().forward();
  const int n = world->SphereCastAll(from, radius, dir, range, hits, kMaxHits, owner.ignoreLayers, zn::QueryTriggers::Ignore);
  // Nearest first, so that stopping at a wall also drops everything behind it.
  std::sort(hits, hits + n, [](const zn::RaycastHit& a, const zn::RaycastHit& b) { return a.distance < b.distance; });
  int burnt = 0;
  for (int i = 0; i < n; ++i) {
    zn::GameObject* o = hits[i].object;
    if (!o || o == &owner.gameObject()) continue;
    if (StatesManager* sm = o->GetComponent<StatesManager>()) {
      sm->FlameHit();
      ++burnt;
      continue;
    }
    zn::GameObject& root = o->transform().root().gameObject();
    if (auto* door = root.GetComponent<VehicleHitDoor>()) {
      // The flame carries on past a vehicle, so targets behind it can still burn.
      door->HitVehicle(kVehicleFlameDamage, &owner.transform().root(), !owner.isAI, false);
      continue;
    }
    if (!hits[i].rigidbody) break;  // a wall or the street: the flame goes no further
  }
  return burnt;
}

void FlameDamage::OnFrame() {
  const bool was = sinceLast_ <= stopAfter;
  sinceLast_ += time().deltaTime;
  // True only in the frame that crosses the limit, so Stop is called once per pause.
  if (was && sinceLast_ > stopAfter) {
    zn::ParticleSystem* stream =
        ps ? ps->GetComponent<zn::ParticleSystem>() : gameObject().GetComponent<zn::ParticleSystem>();
    if (stream) stream->Stop();
  }
}

}  // namespace Zarnet
