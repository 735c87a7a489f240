#include "projectiles/BulletPath.h"

#include <cmath>

#include "character/CameraHandler.h"
#include "core/GameManager.h"
#include "core/ObjectPooler.h"
#include "engine/core/GameStats.h"
#include "projectiles/Bullet.h"
#include "projectiles/GrenadePath.h"

namespace Zarnet {

void BulletPath::Predict() {
  grenadePathLength = 0;
  if (!bullet) return;
  const zn::Transform& muzzle = aim ? aim->transform() : transform();
  float yaw = 0.0f, pitch = 0.0f;
  GameManager* gm = scene().Service<GameManager>();
  CameraHandler* cam = gm ? gm->playerCamera.get() : nullptr;
  if (cam && cam->grenadeVerticalAngleInput && cam->grenadeHorizontalAngleInput) {
    yaw = cam->grenadeHorizontalAngleInput->value;
    pitch = cam->grenadeVerticalAngleInput->value;
  } else {
    const zn::Vec3 f = muzzle.forward();
    yaw = GrenadePath::AngleOfVector(f);
    pitch = std::asin(zn::Clamp(f.y, -1.0f, 1.0f)) * zn::kRad2Deg;
  }
  float speed = bullet->velocity;
  // Aiming down shortens the throw: full speed from −15° up, nothing at −45° or below.
  if (pitch < 45.0f) speed *= zn::Clamp01((pitch + 45.0f) / 30.0f);
  grenadePathLength = GrenadePath::Calculate(muzzle.position(), yaw, pitch, speed, bullet->gravity,
                                             bullet->destroyTime, grenadePath, kPathPoints, bullet->step);
}

void BulletPath::OnFrame() {
  GameManager* gm = scene().Service<GameManager>();
  CameraHandler* cam = gm ? gm->playerCamera.get() : nullptr;
  if (cam && cam->isAiming && cam->isAiming->value) Predict();
  else grenadePathLength = 0;
}

void BulletPath::ShootGrenade() {
  if (!bullet) return;
  Predict();
  if (grenadePathLength < 1) return;
  ObjectPooler* pool = scene().Service<ObjectPooler>();
  const zn::Transform& muzzle = aim ? aim->transform() : transform();
  zn::GameObject* o = pool ? pool->SpawnFromPool(bullet->name, muzzle.position(), muzzle.rotation()) : nullptr;
  Bullet* b = o ? o->GetComponent<Bullet>() : nullptr;
  if (!b) return;
  b->bullet = bullet;
  const zn::Vec3 v = grenadePathLength >= 2 ? (grenadePath[1] - grenadePath[0]) / bullet->step : zn::Vec3(0.0f);
  b->Fly(grenadePath[0], v);
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add(bullet->weapon == 18 ? "rockets_fired" : "grenades_thrown");
}

}  // namespace Zarnet
