#include "core/BotGunner.h"

#include <algorithm>
#include <cmath>

#include "character/CameraHandler.h"
#include "character/CharacterList.h"
#include "character/StatesManager.h"
#include "core/BotWeapons.h"
#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "engine/physics/PhysicsWorld.h"

namespace Zarnet {
namespace {
constexpr float kChest = 1.2f;       // metres above the feet the bot aims at
constexpr float kOnTarget = 2.5f;    // degrees off the line that still count as on it (at most)
// Weapons whose shots are rays (the ones that hurt on their own here): not bare hands or
// blades, not the flame thrower, not projectile launchers.
bool Shoots(const Weapon* w) {
  return w && !w->useGren && w->weaponType != WeaponType::melee && w->weaponType != WeaponType::flame;
}
// A gun with bullets left by the inventory's count (magazine or carried). The bot keeps to that
// count: it neither fires nor reloads a gun that has none (then it takes its fists).
bool Loaded(const RuntimeWeapon& r) { return Shoots(r.w_actual) && r.curAmmo + r.curCarrying > 0; }
}  // namespace

StatesManager* BotGunner::FindTarget(zn::Scene& scene, StatesManager& player, zn::Vec3 eye, zn::Vec3 view) {
  // The scene's characters, as a scan of its active objects would find them, in their order.
  const std::vector<StatesManager*>* all = CharacterList::Of(scene);
  if (!all) return nullptr;
  zn::PhysicsWorld* world = scene.Service<zn::PhysicsWorld>();
  StatesManager* best = nullptr;
  float bestD = sightRange;
  for (StatesManager* c : *all) {
    const zn::GameObject& o = c->gameObject();
    if (o.pendingRemoval() || !o.activeInHierarchy()) continue;
    if (c == &player || !c->isAI || c->states.isDead) continue;
    const zn::Vec3 chest = c->transform().position() + zn::Vec3(0, kChest, 0);
    const float d = zn::Distance(eye, chest);
    if (d > bestD || zn::Angle(view, chest - eye) > sightAngle) continue;
    // Seen only when the first thing on the line is that character, from the eye and from
    // the shoulder the shots leave (a post between gun and target blocks the shot).
    auto clear = [&](zn::Vec3 from) {
      zn::RaycastHit hit;
      return !world || !world->Raycast(from, zn::SafeNormalize(chest - from), zn::Distance(from, chest) + 1.0f, hit,
                                       player.ignoreLayers, zn::QueryTriggers::Ignore) ||
             hit.object == &c->gameObject();
    };
    if (!clear(eye) || !clear(player.transform().position() + zn::Vec3(0, 1.4f, 0))) continue;
    best = c;
    bestD = d;
  }
  return best;
}

void BotGunner::MaybeSwitch(zn::Scene& scene, StatesManager& player, float now) {
  const bool unarmed = !Loaded(player.curWeapon);
  if ((now < nextSwitch_ && !unarmed) || player.states.isInteracting) return;
  nextSwitch_ = now + switchSeconds;
  PlayerManager* pm = scene.Service<PlayerManager>();
  if (!pm) return;
  // Another owned gun, picked through its selector button.
  auto usable = [&player](const UIWeapon& w) {
    const RuntimeWeapon* rw = w.have && w.weapUI ? player.RuntimeWeaponById(w.ID) : nullptr;
    return rw && Loaded(*rw);
  };
  int owned = 0;
  for (const UIWeapon& w : pm->weapons)
    if (usable(w)) ++owned;
  if (owned < (unarmed ? 1 : 2)) return;
  int pick = scene.random().Range(0, owned);
  for (const UIWeapon& w : pm->weapons) {
    if (!usable(w) || pick-- != 0) continue;
    if (w.ID != player.curWeapon.id) BotTakeWeapon(scene, player, w.ID);
    return;
  }
}

BotGunner::Controls BotGunner::Update(zn::Scene& scene, StatesManager& player, CameraHandler* cam, float now) {
  Controls out;
  // No fights from a seat, nor weapon changes there.
  if (player.states.isDead || player.curState == CharState::car || GameManager::driving) return out;
  zn::Transform* view = cam && cam->camObst ? &cam->camObst->transform() : &player.transform();
  const zn::Vec3 eye = view->position();
  const zn::Vec3 fwd = view->forward();
  StatesManager* t = target_.get();
  if (t && (t->states.isDead || zn::Distance(eye, t->transform().position()) > sightRange * 1.2f)) t = nullptr;
  if (now >= nextScan_) {
    nextScan_ = now + 0.4f;
    t = FindTarget(scene, player, eye, fwd);
  }
  // Bare hands, a launcher or a spent gun: take a loaded gun first (fists do nothing at range).
  if (t && !Loaded(player.curWeapon)) {
    MaybeSwitch(scene, player, now);
    t = nullptr;
  }
  target_ = t;
  if (!t) {
    // Between fights: top the magazine up, maybe change weapons.
    const RuntimeWeapon& w = player.curWeapon;
    out.reload = Loaded(w) && w.curCarrying > 0 && w.curAmmo * 2 < w.magazineAmmo;
    MaybeSwitch(scene, player, now);
    return out;
  }
  out.engaged = true;
  const zn::Vec3 to = t->transform().position() + zn::Vec3(0, kChest, 0) - eye;
  const float yawErr = zn::DeltaAngle(std::atan2(fwd.x, fwd.z) * zn::kRad2Deg, std::atan2(to.x, to.z) * zn::kRad2Deg);
  const float flat = std::sqrt(to.x * to.x + to.z * to.z), flatF = std::sqrt(fwd.x * fwd.x + fwd.z * fwd.z);
  const float pitchErr = std::atan2(to.y, flat) * zn::kRad2Deg - std::atan2(fwd.y, flatF) * zn::kRad2Deg;
  // The look pad turns about 8 degrees per unit a step, damped: close a third of the gap a frame.
  out.lookX = zn::Clamp(yawErr / 24.0f, -0.25f, 0.25f);
  out.lookY = zn::Clamp(pitchErr / 24.0f, -0.25f, 0.25f);
  out.aim = player.curWeapon.weaponType != WeaponType::melee;
  // On target: within the body's half width across and a third of its height up and down.
  const float d = std::max(glm::length(to), 1.0f);
  const float across = std::min(kOnTarget, std::atan(0.2f / d) * zn::kRad2Deg);
  const float upDown = std::min(kOnTarget * 2.0f, std::atan(0.6f / d) * zn::kRad2Deg);
  out.fire = std::fabs(yawErr) < across && std::fabs(pitchErr) < upDown;
  return out;
}

}  // namespace Zarnet
