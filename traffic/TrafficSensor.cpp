#include "traffic/TrafficSensor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "traffic/Node.h"
#include "traffic/TrafficSpawner.h"
#include "traffic/WaysControl.h"
#include "vehicles/AIVehicle.h"

namespace Zarnet {
namespace {

/// Speed from which `comfort` braking stops within `distance`.
float StoppingSpeed(float distance, float comfort) { return std::sqrt(2.0f * comfort * std::max(0.0f, distance)); }

}  // namespace

float TrafficSensor::ObstacleGap(AIVehicle& v) {
  zn::Transform& t = v.transform();
  const zn::Vec3 pos = t.position();
  float best = lookAhead;
  blocker_ = nullptr;
  // Other traffic: anything in the lane ahead, in this car's own frame.
  if (TrafficSpawner* spawner = scene().Service<TrafficSpawner>()) {
    const zn::Mat4 toLocal = t.worldToLocal();
    for (const zn::Weak<AIVehicle>& w : spawner->cars()) {
      AIVehicle* o = w.get();
      if (!o || o == &v || o->dead) continue;
      const zn::Vec3 rel = zn::Vec3(toLocal * zn::Vec4(o->transform().position(), 1.0f));
      if (rel.z <= 0.0f || rel.z > lookAhead + 2.0f * halfLength || std::fabs(rel.x) > halfWidth + 1.0f) continue;
      const float g = rel.z - 2.0f * halfLength;
      if (g < best) {
        best = g;
        blocker_ = o;
      }
    }
  }
  // Everything else with a body: the player and parked cars, characters, wrecks (the city's
  // static colliders are no obstacle here, and would only take the hit slots).
  if (zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>()) {
    zn::RaycastHit hits[8];
    const zn::Vec3 origin = pos + t.up() * 0.9f + t.forward() * (halfLength - halfWidth);
    zn::Rigidbody* own = v.rb.get();
    const int n = world->SphereCastAll(origin, halfWidth, t.forward(), lookAhead, hits, 8, sweepMask,
                                       zn::QueryTriggers::Ignore, zn::QueryStatics::Skip, own);
    for (int i = 0; i < n; ++i) {
      if (!hits[i].rigidbody || hits[i].rigidbody == own) continue;
      const float g = hits[i].distance - halfWidth;
      if (g < best) {
        best = g;
        AIVehicle* o = hits[i].rigidbody->gameObject().GetComponent<AIVehicle>();
        blocker_ = o && o->vehicleStatus == VehicleStatus::AI ? o : nullptr;
      }
    }
  }
  return best;
}

void TrafficSensor::Sense(AIVehicle& v, float dt) {
  zn::Rigidbody* body = v.rb.get();
  const float speed = body ? glm::dot(body->velocity(), v.transform().forward()) : 0.0f;
  const zn::Vec3 front = v.raycastPoint ? v.raycastPoint->transform().position() : v.transform().position();

  // Backing up out of a jam: reverse with the wheels turned, then try again.
  if (backUp_ > 0.0f) {
    backUp_ -= dt;
    v.RearGear = true;
    v.stopTimer = 3.0f;
    // A slow reverse: a few metres, not a run backwards.
    if (speed < -maxReverseSpeed) v.currentFwdSpeed = 0.0f;
    if (backUp_ <= 0.0f) {
      v.RearGear = false;
      v.stopTimer = 0.0f;
      v.LeftHitDistance = v.RightHitDistance = 0.0f;
    }
    return;
  }

  float allowed = cruiseSpeed * (v.policeAI ? 1.25f : 1.0f);
  float turn = turnSpeed;
  if (v.hitting) {  // shot at: away, fast
    allowed *= panicFactor;
    turn *= 1.2f;
    v.hittingTimer -= dt;
    if (v.hittingTimer <= 0.0f) v.hitting = false;
  }
  zn::GameObject* next = v.nextNode.get();
  zn::GameObject* cur = v.currentNode.get();
  if ((cur && cur->GetComponent<WaysControl>()) ||
      (next && next->GetComponent<WaysControl>() && zn::Distance(front, next->transform().position()) < 30.0f))
    allowed = std::min(allowed, turn);
  // Just out of a junction (on a road's end waypoint) and whenever the road bends away
  // sharply from the heading: no faster than through a junction.
  if (cur) {
    const Node* n = cur->GetComponent<Node>();
    if (n && !n->nodeState.empty()) allowed = std::min(allowed, turn);
  }
  const float bend = std::fabs(v.targetAngle);
  if (bend > 12.0f) allowed = std::min(allowed, std::max(turn * 0.6f, turn * (1.0f - (bend - 12.0f) / 90.0f)));
  // A light ahead that this car must stop at: arrive slowly enough to stop at its line.
  bool atLight = false;
  for (zn::GameObject* w : {cur, next})
    if (w && v.MustStopAt(*w)) {
      atLight = true;
      allowed = std::min(allowed, StoppingSpeed(zn::Distance(front, w->transform().position()) - 1.0f, comfortBrake));
    }
  gap_ = ObstacleGap(v);
  allowed = std::min(allowed, StoppingSpeed(gap_ - keepGap, comfortBrake));
  AIVehicle* ahead = blocker_.get();
  TrafficSensor* aheadSensor = ahead ? ahead->sensor.get() : nullptr;
  queued_ = atLight || (ahead && gap_ < keepGap + 4.0f && (ahead->trafficStop || (aheadSensor && aheadSensor->queued_)));

  if (speed > allowed + 0.5f || allowed < 0.3f) {
    v.AIBrake = true;
    v.currentFwdSpeed = 0.0f;
  } else {
    v.currentFwdSpeed = v.forwardSpeed * zn::Clamp((allowed - speed) * 0.5f, 0.0f, 1.0f);
  }

  // Still rolling backwards (after backing up): stop before driving on, or the gearbox
  // stays in reverse.
  if (speed < -0.5f) {
    v.AIBrake = true;
    v.currentFwdSpeed = 0.0f;
  }
  // Standing still while not held by a light or a queue: after a while, back up and swerve.
  // Two cars blocking each other (a crossing inside a junction) both back up, one sooner.
  if (std::fabs(speed) < 0.3f) stillTime_ += dt;
  else stillTime_ = 0.0f;
  const bool mutual = ahead && ahead->sensor && ahead->sensor->blocker() == &v;
  const float patience = queued_ ? 1e9f : (mutual ? stuckTime * 0.5f : stuckTime * 2.0f);
  if (stillTime_ > patience) {
    stillTime_ = 0.0f;
    backUp_ = backUpTime * scene().random().Range(0.7f, 1.3f);
    const float side = scene().random().Value() < 0.5f ? -0.4f : 0.4f;
    v.LeftHitDistance = side;
    v.RightHitDistance = 0.0f;
  }
}

}  // namespace Zarnet
