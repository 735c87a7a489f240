// The obstacle pull-in of the on-foot camera. The algorithm is checkObstacles' distance d and
// the (−0.7, 0.5, d) offset; what is added keeps the character in the picture where that
// offset alone would lose it:
//  - with little room between the head and the obstacle (under kRoomFar), the offset blends
//    toward a point on the line from the head to the camera, short of the obstacle and raised
//    above the head, so the camera looks down on the character instead of at the back of its
//    neck (0.3 m behind and 2.1 m above the feet, which shows neither head nor torso);
//  - the camera ends no nearer the head than the first thing in the way (it never ends inside
//    a wall, trunk or pole, nor behind one, which the cap of 4 would allow);
//  - while pulled in, the view turns by the least angle that brings the middle of the
//    character within kKeepCone degrees of the view's centre.
// Aiming, in the scope and in the death view only the second applies.
#include <algorithm>
#include <cmath>

#include "character/CameraHandler.h"
#include "core/GameManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Zarnet {
namespace {

constexpr uint32_t kObstacleMask = (1u << 0) | (1u << 14);  // 16385, as checkObstacles
constexpr float kHeadHeight = 1.8f;  // the point the obstacle check starts from, above the feet
constexpr float kRoomNear = 0.6f;    // room behind the head (m) at which the camera is fully raised
constexpr float kRoomFar = 1.4f;     // and from which the offset is the plain (−0.7, 0.5, d)
constexpr float kRise = 1.2f;        // how far above the line the camera goes with no room
constexpr float kGap = 0.15f;        // kept between the camera and what is in the way
constexpr float kKeepCone = 12.0f;   // degrees off the view's centre the character may drift
constexpr float kMiddleHeight = 1.4f;  // the character's middle, between torso and head

}  // namespace

float CameraHandler::FreeDistance(zn::Vec3 from, zn::Vec3 to, float radius) {
  zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>();
  zn::Vec3 dir = to - from;
  const float dist = glm::length(dir);
  if (!world || dist < 1e-4f) return dist;
  int n = world->SphereCastAll(from, radius, dir / dist, dist, _hits.data(), static_cast<int>(_hits.size()),
                               kObstacleMask, zn::QueryTriggers::Ignore);
  float best = dist;
  for (int i = 0; i < n; ++i) {
    const zn::RaycastHit& h = _hits[static_cast<size_t>(i)];
    if (!h.collider || h.collider->isTrigger() || InHiearchyOf(h.object, target.get())) continue;
    best = std::min(best, h.distance);
  }
  return best;
}

void CameraHandler::PullIn(float dt) {
  zn::Transform* obst = camObst ? &camObst->transform() : nullptr;
  zn::Transform* ct = camTrans ? &camTrans->transform() : nullptr;
  if (!obst) return;
  GameManager* gm = scene().Service<GameManager>();
  zn::Vec3 goal(0.0f);
  zn::Quat turn = zn::kIdentity;
  float rate = 16.0f;
  if (!gm || gm->canCheckObstcl) {
    rate = 8.0f;
    if (ct && target) {
      const zn::Vec3 feet = target->transform().position();
      const zn::Vec3 head = feet + zn::Vec3(0, kHeadHeight, 0);
      const zn::Vec3 cam = ct->position();
      const float d = std::min(checkObstacles(cam, head, 0.1f), 4.0f);
      if (d != 0) goal = KeepInView(*ct, head, feet + zn::Vec3(0, kMiddleHeight, 0), d, turn);
    }
  }
  const float f = zn::Clamp01(dt * rate);
  obst->SetLocalPosition(zn::Lerp(obst->localPosition(), goal, f));
  obst->SetLocalRotation(zn::Lerp(obst->localRotation(), turn, f));
}

zn::Vec3 CameraHandler::KeepInView(zn::Transform& ct, zn::Vec3 head, zn::Vec3 middle, float d, zn::Quat& turn) {
  const zn::Vec3 cam = ct.position();
  const zn::Vec3 part(-0.7f, 0.5f, d);  // the plain pull-in
  const float len = zn::Distance(cam, head);
  const zn::Vec3 toCam = len > 1e-4f ? (cam - head) / len : -ct.forward();
  const float room = FreeDistance(head, cam, 0.1f);
  // Over the shoulder (aiming, scope) the view is the weapon's, and the death view frames the
  // body lying down: there only the clearance below applies.
  const bool framing = !dead && !(isAiming && isAiming->value) && !(isScope && isScope->value);
  const float k = framing ? zn::Clamp01((room - kRoomNear) / (kRoomFar - kRoomNear)) : 1.0f;
  zn::Vec3 goal = part;
  if (k < 1.0f) {
    // Short of the obstacle on the head's line to the camera, and up, as there is less room.
    const zn::Vec3 tight = head + toCam * std::max(0.0f, room - kGap) + zn::kUp * kRise;
    goal = zn::Lerp(ct.InverseTransformPoint(tight), part, k);
  }
  // Nothing between the head and the camera, the camera a gap off whatever is in the way.
  zn::Vec3 at = ct.TransformPoint(goal);
  const float want = zn::Distance(head, at);
  if (want > 1e-4f) {
    const float free = FreeDistance(head, at, 0.1f);
    if (free < want) {
      at = head + (at - head) * (std::max(0.0f, free - kGap) / want);
      goal = ct.InverseTransformPoint(at);
    }
  }
  // Turn the view by the least angle that keeps the character's middle near its centre.
  const zn::Vec3 fwd = ct.forward();
  zn::Vec3 toMiddle = middle - at;
  const float m = glm::length(toMiddle);
  turn = zn::kIdentity;
  if (framing && m > 1e-3f) {
    toMiddle /= m;
    const float off = std::acos(zn::Clamp(glm::dot(fwd, toMiddle), -1.0f, 1.0f)) * zn::kRad2Deg;
    if (off > kKeepCone) {
      const zn::Quat full = zn::FromToRotation(fwd, toMiddle);  // world
      const zn::Quat part = zn::Lerp(zn::kIdentity, full, (off - kKeepCone) / off);
      turn = glm::inverse(ct.rotation()) * part * ct.rotation();
    }
  }
  return goal;
}

}  // namespace Zarnet
