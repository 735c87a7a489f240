// Shots: fire rate, magazine, rays with spread and where each hit goes.
#include "character/AnimatorHook.h"
#include "character/StatesManager.h"
#include "core/ObjectPooler.h"
#include "engine/core/GameStats.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "projectiles/FlameDamage.h"
#include "weapons/HitDoors.h"
#include "weapons/WeaponHook.h"

namespace Zarnet {
namespace {

const std::string kBlood = "Blood", kHit = "Hit";

void SpawnEffect(zn::Scene& scene, const std::string& tag, const zn::RaycastHit& h) {
  ObjectPooler* pool = scene.Service<ObjectPooler>();
  if (!pool) return;
  // A hit without a usable normal is treated as facing up.
  zn::Vec3 n = zn::SqrMagnitude(h.normal) > 1e-12f ? h.normal : zn::kUp;
  // The up vector must not be parallel to the facing direction, so floors and ceilings use forward
  // instead.
  zn::Vec3 up = std::abs(n.y) > 0.999f ? zn::kForward : zn::kUp;
  if (zn::GameObject* o = pool->SpawnFromPool(tag, h.point, zn::LookRotation(n, up)))
    if (auto* ps = o->GetComponent<zn::ParticleSystem>()) {
      // A pooled object may still hold particles from its last use.
      ps->Clear();
      ps->Play();
    }
}

}  // namespace

// Returns true only when a round left the weapon; a call that starts a reload returns false.
bool StatesManager::ShootWeapon(float t) {
  if (!curWeapon.w_actual) return false;
  // Tested before the fire rate, so an empty magazine starts reloading without waiting out the
  // interval.
  if (curWeapon.curAmmo <= 0) {
    Reload();
    return false;
  }
  // With a fireRate of 0.1 and the last shot at 2.0, a call at 2.05 is refused and one at 2.15
  // fires.
  if (!(t - curWeapon.lastFired > curWeapon.w_actual->fireRate)) return false;
  curWeapon.lastFired = t;
  shootEvent.Invoke(&transform(), nullptr, false);
  WeaponHook* hook = curWeapon.w_hook.get();
  if (hook) hook->Shoot();
  --curWeapon.curAmmo;
  if (hook) hook->PlayAudio(curWeapon.w_actual->audio.firing, 1.0f);
  if (AnimatorHook* h = a_hook.get()) h->RecoilAnim();
  if (!isAI)
    if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("shots_fired");
  // Weapons with useGren spend a round and play their effects like the others but cast no rays
  // here.
  if (!curWeapon.w_actual->useGren) HandleShootingLogic(curWeapon);
  return true;
}

// Passes the same checks as ShootWeapon, but casts no ray: the weapon's range and the shooter are
// handed to the FlameDamage under the model.
bool StatesManager::ShootFlame(float t) {
  if (!curWeapon.w_actual) return false;
  if (curWeapon.curAmmo <= 0) {
    Reload();
    return false;
  }
  if (!(t - curWeapon.lastFired > curWeapon.w_actual->fireRate)) return false;
  curWeapon.lastFired = t;
  shootEvent.Invoke(&transform(), nullptr, false);
  --curWeapon.curAmmo;
  if (WeaponHook* hook = curWeapon.w_hook.get()) {
    hook->PlayAudio(curWeapon.w_actual->audio.firing, 0.0f);
    if (auto* f = hook->gameObject().GetComponentInChildren<FlameDamage>()) f->Emit(curWeapon.w_actual->range, *this);
  }
  if (!isAI)
    if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("shots_fired");
  return true;
}

void StatesManager::HandleShootingLogic(const RuntimeWeapon& c) {
  const Weapon* w = c.w_actual;
  zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>();
  if (!w || !world) return;
  zn::Vec3 o;
  if (AnimatorHook* h = a_hook.get(); h && h->aimPivot) {
    const zn::Transform& p = h->aimPivot->transform();
    o = p.position() + p.forward() * 0.5f;
  } else {
    o = transform().position() + zn::Vec3(0, 1.4f, 0) + transform().forward() * 0.5f;
  }
  const zn::Vec3 aim = inp.aimPosition;
  // Scales the scatter with distance, so the cone keeps its angle. With spread 2, targetSpread 1
  // and range 50, m is 0.06: the offset per axis is up to 0.03 at 25 m and 0.06 at 50 m.
  const float k = zn::Distance(o, aim) / w->range;
  zn::Random& rnd = scene().random();
  for (int i = 0; i < w->bulletAmount; ++i) {
    // Written back to the input state, so the raised value stays for later shots too.
    if (inp.targetSpread < 0.1f) inp.targetSpread = 1.0f;
    const float m = w->spread * 0.03f * inp.targetSpread;
    const float rx = rnd.Range(-m, m), ry = rnd.Range(-m, m), rz = rnd.Range(-m, m);
    const zn::Vec3 dir = zn::SafeNormalize(aim + k * zn::Vec3(rx, ry, rz) - o);
    // The direction is zero when the aim point coincides with the origin; such a bullet is
    // dropped.
    if (zn::SqrMagnitude(dir) < 1e-12f) continue;
    zn::RaycastHit hit;
    if (world->Raycast(o, dir, w->range, hit, ignoreLayers, zn::QueryTriggers::Ignore)) HandleDamage(hit, c);
  }
}

// Sorts a hit by what was struck: a character first, then a vehicle by its root object, then a
// shooting target on the hit object itself. Whatever is not a character gets the "Hit" effect,
// including plain scenery.
void StatesManager::HandleDamage(const zn::RaycastHit& h, const RuntimeWeapon& c) {
  zn::GameObject* obj = h.object;
  if (!obj) return;
  // Null for AI shooters, so only the player's hits are counted.
  auto* gs = isAI ? nullptr : scene().Service<zn::GameStats>();
  if (StatesManager* target = obj->GetComponent<StatesManager>()) {
    SpawnEffect(scene(), kBlood, h);
    // Must be read before GetHit, which may kill the target; this way the killing shot still
    // counts and shots at a corpse do not.
    if (gs && !target->states.isDead) gs->Add("hits");
    target->GetHit(c, !isAI, h.point);
    if (CombatBrain* b = target->Brain()) b->Reaction(&transform());
    return;
  }
  if (auto* v = obj->transform().root().gameObject().GetComponent<VehicleHitDoor>()) {
    if (gs) gs->Add("hits");
    v->HitVehicle(c.w_actual ? c.w_actual->damage : 0.0f, &transform(), !isAI, false);
  } else if (auto* t = obj->GetComponent<ShootingTargetDoor>()) {
    if (gs) gs->Add("hits");
    t->Hit();
  }
  SpawnEffect(scene(), kHit, h);
}

}  // namespace Zarnet
