/*
 * Predicts a projectile's arc while the player aims, draws it as a line and launches a pooled
 * Bullet along it. The preview and the shot share Predict, which keeps the flight in line with
 * what was drawn.
 */
#include "projectiles/BulletPath.h"

#include <cmath>

#include "character/CameraHandler.h"
#include "core/GameManager.h"
#include "core/ObjectPooler.h"
#include "engine/core/GameStats.h"
#include "engine/render/LineRenderer.h"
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
    // Rounding can push a unit vector's y slightly past 1, where asin would give NaN, hence the
    // clamp.
    pitch = std::asin(zn::Clamp(f.y, -1.0f, 1.0f)) * zn::kRad2Deg;
  }
  // At −30° the factor is (−30 + 45) / 30 = 0.5, so a 20 m/s throw leaves at 10 m/s.
  float speed = bullet->velocity;
  // Aiming down shortens the throw: full speed from −15° up, nothing at −45° or below.
  if (pitch < 45.0f) speed *= zn::Clamp01((pitch + 45.0f) / 30.0f);
  grenadePathLength = GrenadePath::Calculate(muzzle.position(), yaw, pitch, speed, bullet->gravity,
                                             bullet->destroyTime, grenadePath, kPathPoints, bullet->step);
}

void BulletPath::OnFrame() {
  GameManager* gm = scene().Service<GameManager>();
  CameraHandler* cam = gm ? gm->playerCamera.get() : nullptr;
  const bool aiming = cam && cam->isAiming && cam->isAiming->value;
  if (aiming) Predict();
  else grenadePathLength = 0;
  ShowLine(aiming && grenadePathLength > 1);
}

// The line is a separate scene object, so disabling the weapon model would not hide it by itself.
void BulletPath::OnDisable() { ShowLine(false); }

void BulletPath::ShowLine(bool on) {
  zn::GameObject* o = _pathPreview.get();
  if (!on) {
    if (o && o->activeSelf()) o->SetActive(false);
    return;
  }
  if (!o) {
    // Free-standing, so the arc stays in the world while the hand sways.
    o = scene().CreateObject("PathPreview");
    auto* line = o->AddComponent<zn::LineRenderer>();
    // Room for the longest path, so refilling the line while aiming does not reallocate.
    line->positions.reserve(kPathPoints);
    line->startWidth = line->endWidth = lineWidth;
    // Faint at the muzzle, bright where the grenade comes down; warm so it reads on grey asphalt.
    line->startColor = zn::Vec4(1.0f, 0.85f, 0.3f, 0.15f);
    line->endColor = zn::Vec4(1.0f, 0.6f, 0.1f, 0.9f);
    _pathPreview = o;
  }
  if (!o->activeSelf()) o->SetActive(true);
  o->transform().SetPosition(grenadePath[0]);
  if (auto* line = o->GetComponent<zn::LineRenderer>())
    line->positions.assign(grenadePath, grenadePath + grenadePathLength);
}

void BulletPath::ShootGrenade() {
  if (!bullet) return;
  // Needed even after a preview: OnFrame sets the length to zero while the player is not aiming.
  Predict();
  if (grenadePathLength < 1) return;
  ObjectPooler* pool = scene().Service<ObjectPooler>();
  const zn::Transform& muzzle = aim ? aim->transform() : transform();
  zn::GameObject* o = pool ? pool->SpawnFromPool(bullet->name, muzzle.position(), muzzle.rotation()) : nullptr;
  Bullet* b = o ? o->GetComponent<Bullet>() : nullptr;
  if (!b) return;
  // Assigned before Fly, since the pooled body reads its gravity, lifetime and blast from here.
  b->bullet = bullet;
  // Launch velocity comes from the first arc segment: points 0.6 m apart at a 0.03 s step give 20
  // m/s. A single point has no segment and gives zero.
  const zn::Vec3 v = grenadePathLength >= 2 ? (grenadePath[1] - grenadePath[0]) / bullet->step : zn::Vec3(0.0f);
  b->Fly(grenadePath[0], v);
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add(bullet->weapon == 18 ? "rockets_fired" : "grenades_thrown");
}

}  // namespace Zarnet
