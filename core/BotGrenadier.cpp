#include "core/BotGrenadier.h"

#include <cmath>

#include "character/CameraHandler.h"
#include "character/StatesManager.h"
#include "core/BotWeapons.h"
#include "core/GameManager.h"
#include "population/CreateAI.h"
#include "population/ZombieAI.h"
#include "projectiles/BulletPath.h"

namespace Zarnet {
namespace {

zn::Vec3 Flat(zn::Vec3 v) { return zn::Vec3(v.x, 0.0f, v.z); }

// Where the predicted arc first comes down through height `y`; false when it never does.
bool Landing(const BulletPath& path, float y, zn::Vec3& at) {
  for (int i = 1; i < path.grenadePathLength; ++i) {
    const zn::Vec3 a = path.grenadePath[i - 1], b = path.grenadePath[i];
    if (a.y >= y && b.y < y) {
      at = zn::Lerp(a, b, (a.y - y) / std::max(a.y - b.y, 1e-6f));
      return true;
    }
  }
  return false;
}

}  // namespace

bool BotGrenadier::FindGroup(zn::Scene& scene, zn::Vec3 at, zn::Vec3& middle) const {
  CreateAI* spawner = scene.Service<CreateAI>();
  if (!spawner) return false;
  int best = 0;
  const float r2 = groupRadius * groupRadius;
  auto alive = [spawner](size_t i) -> zn::GameObject* {
    ZombieAI* ai = spawner->Brain(i);
    return ai && !ai->dead && ai->gameObject().activeInHierarchy() ? &ai->gameObject() : nullptr;
  };
  for (size_t ia = 0; ia < spawner->zombieList.size(); ++ia) {
    zn::GameObject* a = alive(ia);
    if (!a) continue;
    const zn::Vec3 pa = a->transform().position();
    const float d = glm::length(Flat(pa - at));
    if (d < minRange || d > maxRange) continue;
    int n = 0;
    zn::Vec3 sum(0.0f);
    for (size_t ib = 0; ib < spawner->zombieList.size(); ++ib) {
      zn::GameObject* b = alive(ib);
      if (!b || zn::SqrMagnitude(Flat(b->transform().position() - pa)) > r2) continue;
      ++n;
      sum += b->transform().position();
    }
    if (n > best) {
      best = n;
      middle = sum / static_cast<float>(n);
    }
  }
  return best >= groupSize;
}

BotGrenadier::Controls BotGrenadier::Update(zn::Scene& scene, StatesManager& player, CameraHandler* cam, float now) {
  Controls out;
  if (player.states.isDead || player.curState == CharState::car || GameManager::driving || !cam || !cam->camTrans)
    return out;
  const bool aiming = now < aimUntil_;
  if (!aiming) {
    if (now < nextThrow_) return out;
    nextThrow_ = now + 1.0f;  // look for a group about once a second
    if (!BotOwnedWithAmmo(scene, player, kGrenades) || !FindGroup(scene, player.transform().position(), group_))
      return out;
    aimUntil_ = now + aimSeconds;
  }
  // The group moves: aim at where it is now.
  if (aiming && !FindGroup(scene, player.transform().position(), group_)) {
    aimUntil_ = -1;
    return out;
  }
  out.engaged = true;
  if (!BotTakeWeapon(scene, player, kGrenades) || player.curWeapon.id != kGrenades || player.states.isInteracting)
    return out;  // the grenades are on their way to the hand
  out.aim = true;
  // Turn toward the group's middle; raise or lower the view until the arc lands on it.
  const zn::Transform& view = cam->camTrans->transform();
  const zn::Vec3 fwd = view.forward(), to = group_ - player.transform().position();
  const float yawErr = zn::DeltaAngle(std::atan2(fwd.x, fwd.z) * zn::kRad2Deg, std::atan2(to.x, to.z) * zn::kRad2Deg);
  out.lookX = zn::Clamp(yawErr / 24.0f, -0.25f, 0.25f);
  zn::GameObject* model = player.curWeapon.m_instance.get();
  const BulletPath* path = model ? model->GetComponent<BulletPath>() : nullptr;
  zn::Vec3 land;
  if (!path || !Landing(*path, group_.y + 0.2f, land)) {
    out.lookY = 0.1f;  // the arc is not shown yet, or never comes down: raise the view
    return out;
  }
  const zn::Vec3 me = player.transform().position();
  const float short_ = glm::length(Flat(to)) - glm::length(Flat(land - me));
  out.lookY = zn::Clamp(short_ / 30.0f, -0.15f, 0.15f);
  if (std::fabs(yawErr) < 2.0f && glm::length(Flat(land - group_)) < landingTolerance) {
    out.fire = true;
    aimUntil_ = -1;
    nextThrow_ = now + throwSeconds;
  } else if (now >= aimUntil_ - 1e-3f) {
    nextThrow_ = now + throwSeconds;  // could not line it up: try again later
  }
  return out;
}

}  // namespace Zarnet
