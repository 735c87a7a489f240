/*
 * Moves the camera rig once the target has moved for the frame. OnLateFrame first slides camObst
 * toward or away from the view's blocker, then places the rig in one of three ways: the tank view
 * while tankCam is set, a fixed viewpoint while Switch is non-zero, otherwise the smoothed chase.
 * TankCamera snaps the rig into the tank view and sets the flag, after which OnLateFrame eases
 * along the same geometry.
 */
#include "vehicles/VehicleCamera.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Zarnet {

namespace {
constexpr zn::LayerMask kObstacleMask = (1u << 0) | (1u << 14);  // 16385

bool InHierarchyOf(const zn::GameObject* o, const zn::GameObject* root) {
  if (!o || !root) return false;
  for (const zn::Transform* t = &o->transform(); t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}
}  // namespace

float VehicleCamera::ObstacleDistance(zn::Vec3 camera, zn::Vec3 point, float radius) {
  zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>();
  zn::Vec3 dir = camera - point;
  float dist = glm::length(dir);
  // Also keeps the division by dist below away from zero.
  if (!world || dist < 1e-4f) return 0.0f;
  int n = world->SphereCastAll(point, radius, dir / dist, dist, _hits.data(), static_cast<int>(_hits.size()),
                               kObstacleMask, zn::QueryTriggers::Ignore);
  // The hit farthest from the camera is the one nearest the point, so moving in by this much
  // clears the blockers in between. With hits 1 m and 3 m from the camera the result is 3.
  float best = 0.0f;
  for (int i = 0; i < n; ++i) {
    const zn::RaycastHit& h = _hits[static_cast<size_t>(i)];
    if (!h.collider || h.collider->isTrigger() || InHierarchyOf(h.object, target.get())) continue;
    best = std::max(best, zn::Distance(camera, h.point));
  }
  return best;
}

float VehicleCamera::AdjustLineOfSight(zn::Vec3 from, zn::Vec3 direction) {
  zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>();
  zn::RaycastHit hit;
  if (world && world->Raycast(from, direction, distance, hit, lineOfSightMask, zn::QueryTriggers::Ignore))
    return hit.distance;
  return distance;
}

void VehicleCamera::TankCamera() {
  for (auto* part : {pivot.get(), camTrans.get()})
    if (part) {
      part->transform().SetLocalPosition(zn::Vec3(0.0f));
      part->transform().SetLocalRotation(zn::kIdentity);
    }
  if (zn::GameObject* t = target.get()) {
    zn::Vec3 fwd = t->transform().forward();
    zn::Vec3 p = t->transform().position() + fwd * distanceTank + Offset;
    zn::Vec3 look = t->transform().position() - fwd * distanceTank;
    transform().SetPositionAndRotation(p, zn::LookRotation(look - p));
  }
  tankCam = true;
}

void VehicleCamera::OnLateFrame() {
  const zn::Time& tm = time();
  if (tm.timeScale == 0.0f) return;
  zn::GameObject* t = target.get();
  if (!t) return;
  const float dt = tm.deltaTime;
  zn::Transform& me = transform();

  if (zn::GameObject* obst = camObst.get()) {
    auto* gm = scene().Service<GameManager>();
    zn::Vec3 lp = obst->transform().localPosition();
    if (gm && gm->canCheckObstcl && camTrans) {
      zn::GameObject* who = player ? player.get() : t;
      float d = ObstacleDistance(camTrans->transform().position(), who->transform().position() + zn::Vec3(0, 3, 0));
      // The cap at distance keeps camObst from being pushed past the target when the blocker is
      // right beside it.
      lp = zn::Lerp(lp, zn::Vec3(0.0f, 0.0f, std::min(d, distance)), zn::Clamp01(8.0f * dt));
    } else {
      lp = zn::Lerp(lp, zn::Vec3(0.0f), zn::Clamp01(16.0f * dt));
    }
    obst->transform().SetLocalPosition(lp);
  }

  const zn::Transform& tt = t->transform();
  if (tankCam) {
    zn::Vec3 fwd = tt.forward();
    zn::Vec3 look = tt.position() - fwd * distanceTank;
    zn::Vec3 p = zn::Lerp(me.position(), tt.position() + fwd * distanceTank + Offset, zn::Clamp01(damping));
    me.SetPositionAndRotation(p, zn::LookRotation(look - p));
    return;
  }
  // Switch 2 reads index 1. An index past the list, or an empty slot, leaves the rig where it
  // stands.
  if (Switch != 0) {
    size_t i = static_cast<size_t>(Switch - 1);
    if (i < cameraSwitchView.size())
      if (zn::GameObject* v = cameraSwitchView[i].get())
        me.SetPositionAndRotation(v->transform().position(),
                                  zn::Lerp(me.rotation(), v->transform().rotation(), dt * 5.0f));
    return;
  }
  zn::Vec3 cur = zn::EulerAngles(me.rotation());
  zn::Vec3 want = zn::EulerAngles(tt.rotation());
  // xVelocity and yVelocity carry the damping state from frame to frame. Roll is fixed at 0, so a
  // tilting car does not tilt the view.
  float pitch = zn::SmoothDampAngle(cur.x, want.x + Angle, xVelocity, smooth, dt);
  float yaw = zn::SmoothDampAngle(cur.y, want.y, yVelocity, smooth, dt);
  zn::Quat rot = zn::Euler(pitch, yaw, 0.0f);
  // Backing off along the rig's own view axis keeps the point height above the target centred,
  // whatever the smoothed angles are.
  me.SetPositionAndRotation(tt.position() + zn::Vec3(0.0f, height, 0.0f) + (rot * zn::Vec3(0, 0, -1)) * distance, rot);
  if (zn::GameObject* pv = pivot.get()) {
    float k = zn::Clamp01(5.0f * dt);
    pv->transform().SetLocalPosition(zn::Lerp(pv->transform().localPosition(), zn::Vec3(0.0f), k));
    pv->transform().SetLocalRotation(zn::Lerp(pv->transform().localRotation(), zn::kIdentity, k));
  }
}

}  // namespace Zarnet
