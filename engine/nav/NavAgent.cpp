/*
 * Connects a component to the scene's NavCrowd and reads its movement back from the Detour crowd
 * agent in slot index_. Enabling asks the crowd to place the agent, and disabling removes it and
 * clears the path flags. The getters test isOnNavMesh() before they touch the slot, directly or
 * through hasPath(), and fall back to neutral values otherwise.
 */
#include "engine/nav/NavAgent.h"

#include <DetourCommon.h>

#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavCrowdImpl.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"

namespace zn {
namespace {

Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

NavAgent::~NavAgent() {
  // The crowd was handed a reference to this agent, so it has to let go before the object is
  // destroyed.
  if (crowd_) crowd_->Remove(*this);
}

void NavAgent::OnEnable() {
  reported_ = false;
  if (NavCrowd* c = scene().Service<NavCrowd>()) {
    if (!c->Add(*this)) ReportUnplaced("is not close enough to the navigation mesh");
  }
}

void NavAgent::OnDisable() {
  if (crowd_) crowd_->Remove(*this);
  hasDestination_ = false;
  arrived_ = false;
  onLeg_ = false;
  requested_ = false;
}

// Always returns false so that callers can return its result directly. After one warning it stays
// silent until OnEnable or Warp clears reported_.
bool NavAgent::ReportUnplaced(const char* what) {
  if (!reported_) LogWarning("NavAgent " + gameObject().name() + ": " + what);
  reported_ = true;
  return false;
}

bool NavAgent::isOnNavMesh() const { return crowd_ && index_ >= 0 && isActiveAndEnabled(); }

bool NavAgent::SetDestination(Vec3 target) {
  if (!isOnNavMesh())
    return ReportUnplaced("SetDestination needs an active agent placed on the navigation mesh");
  return crowd_->RequestDestination(*this, target);
}

void NavAgent::ResetPath() {
  if (isOnNavMesh()) crowd_->ResetPath(*this);
  hasDestination_ = false;
}

bool NavAgent::Warp(Vec3 position) {
  if (!isActiveAndEnabled()) return ReportUnplaced("Warp needs an active, enabled agent");
  // The fallback lets Warp be tried on an agent that OnEnable could not place.
  NavCrowd* c = crowd_ ? crowd_ : scene().Service<NavCrowd>();
  if (!c) return ReportUnplaced("there is no navigation crowd in the scene");
  reported_ = false;
  if (!c->Warp(*this, position)) return ReportUnplaced("Warp target is not near the navigation mesh");
  return true;
}

Vec3 NavAgent::desiredVelocity() const {
  if (!isOnNavMesh()) return Vec3(0.0f);
  return ToVec(crowd_->impl().crowd->getAgent(index_)->nvel);
}

Vec3 NavAgent::velocity() const {
  if (!isOnNavMesh()) return Vec3(0.0f);
  return ToVec(crowd_->impl().crowd->getAgent(index_)->vel);
}

Vec3 NavAgent::nextPosition() const {
  if (!isOnNavMesh()) return transform().position();
  return ToVec(crowd_->impl().crowd->getAgent(index_)->npos);
}

bool NavAgent::pathPending() const {
  if (!isOnNavMesh() || !requested_) return false;
  const unsigned char s = crowd_->impl().crowd->getAgent(index_)->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavAgent::hasPath() const {
  if (!isOnNavMesh() || !hasDestination_ || pathPending()) return false;
  const dtCrowdAgent* ag = crowd_->impl().crowd->getAgent(index_);
  // A target state of NONE, FAILED or VELOCITY means the crowd is not following a path, whatever
  // the corridor still holds.
  return ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
         ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
         ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY && ag->corridor.getPathCount() > 0;
}

NavPathStatus NavAgent::pathStatus() const {
  if (!hasPath()) return NavPathStatus::Invalid;
  return partial_ || crowd_->impl().crowd->getAgent(index_)->partial ? NavPathStatus::Partial
                                                         : NavPathStatus::Complete;
}

Vec3 NavAgent::pathEndPosition() const {
  if (!hasPath()) return nextPosition();
  return endPoint_;
}

float NavAgent::remainingDistance() const {
  // Has to come before the hasPath() test: that is false while pending, and the 0 returned there
  // would look like arrival.
  if (pathPending()) return std::numeric_limits<float>::infinity();
  if (!hasPath()) return 0.0f;
  // Along the crowd's next corners (up to four); past them, straight to the end of the path.
  const dtCrowdAgent* ag = crowd_->impl().crowd->getAgent(index_);
  Vec3 at = ToVec(ag->npos);
  float sum = 0.0f;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 c = ToVec(&ag->cornerVerts[i * 3]);
    sum += Distance(at, c);
    at = c;
  }
  // Without the END flag the last corner is not the corridor's target, so the gap is added as a
  // straight line. On a straight route with corners at 3 m and 7 m and the target at 12 m, the sum
  // is 3 + 4 + 5 = 12.
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    sum += Distance(at, ToVec(ag->corridor.getTarget()));
    at = ToVec(ag->corridor.getTarget());
  }
  // On a leg the corridor stops short of the real end; with endPoint_ 8 m beyond the target above,
  // the result is 20.
  if (onLeg_) sum += Distance(at, endPoint_);
  return sum;
}

}  // namespace zn
