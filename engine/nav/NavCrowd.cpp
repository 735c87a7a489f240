#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowdImpl.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"

namespace zn {
namespace {

// How far SetDestination looks for the mesh around a target (half extents, metres).
const float kDestinationSnap[3] = {20.0f, 10.0f, 20.0f};
// A followed object that jumps further than this is re-placed rather than slid.
constexpr float kTeleportDistance = 3.0f;
// Moving a destination by less than this slides the path's end instead of planning anew.
constexpr float kRetargetSlide = 1.0f;
// Polygons handed to the crowd at once, and how near the end of a leg the next is planned.
constexpr int kLegPolys = 64;
constexpr float kLegAdvance = 8.0f;

Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

void Prefetch(const void* p, size_t bytes) {
  const char* b = static_cast<const char*>(p);
  for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(b + k);
}

}  // namespace

NavCrowd::NavCrowd(NavMesh& mesh, int maxAgents, float maxAgentRadius)
    : mesh_(mesh),
      maxAgents_(std::clamp(maxAgents, 1, 1024)),
      maxAgentRadius_(maxAgentRadius),
      impl_(std::make_unique<NavCrowdImpl>()) {
  members_.reserve(static_cast<size_t>(maxAgents_));
}

NavCrowd::~NavCrowd() { Detach(); }

void NavCrowd::Attach(Scene& scene) {
  Detach();
  scene_ = &scene;
  scene.AddSystem(this);
  scene.SetService<NavCrowd>(this);
  std::vector<NavAgent*> agents;
  scene.FindObjectsOfType<NavAgent>(agents);
  for (NavAgent* a : agents)
    if (a->isActiveAndEnabled()) Add(*a);
}

void NavCrowd::Detach() {
  for (NavAgent* a : members_) {
    if (impl_->crowd && a->index_ >= 0) impl_->crowd->removeAgent(a->index_);
    a->crowd_ = nullptr;
    a->index_ = -1;
  }
  members_.clear();
  if (!scene_) return;
  scene_->RemoveSystem(this);
  if (scene_->Service<NavCrowd>() == this) scene_->SetService<NavCrowd>(nullptr);
  scene_ = nullptr;
}

int NavCrowd::agentCount() const {
  int n = 0;
  for (NavAgent* a : members_) n += a->index_ >= 0 ? 1 : 0;
  return n;
}

// The Detour crowd points at the mesh's dtNavMesh, which a build or load replaces: rebind and
// place every member again when that happened.
void NavCrowd::EnsureCrowd() {
  NavMeshImpl& m = mesh_.impl();
  if (impl_->crowd && impl_->boundMesh == m.mesh) return;
  dtFreeCrowd(impl_->crowd);
  impl_->crowd = nullptr;
  impl_->boundMesh = m.mesh;
  impl_->maskCount = 0;
  for (NavAgent* a : members_) a->index_ = -1;
  if (!m.mesh) return;
  impl_->crowd = dtAllocCrowd();
  if (!impl_->crowd->init(maxAgents_, maxAgentRadius_, m.mesh)) {
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = nullptr;
    LogError("navigation crowd: cannot initialise");
    return;
  }
  // One avoidance setting for everyone: adaptive sampling, 7 directions, 2 rings, 2 levels.
  dtObstacleAvoidanceParams oa = *impl_->crowd->getObstacleAvoidanceParams(0);
  oa.velBias = 0.5f;
  oa.adaptiveDivs = 7;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 2;
  impl_->crowd->setObstacleAvoidanceParams(0, &oa);
  impl_->FilterFor(kNavAllAreas);
  for (NavAgent* a : members_) Add(*a);
}

// Every step, since game code may change an agent's settings at any time; the crowd's copy is
// only rewritten when one of them did.
void NavCrowd::PushParams(NavAgent& a) {
  const float radius = std::clamp(a.radius, 0.05f, maxAgentRadius_);
  const float height = std::max(0.1f, a.height);
  const float acceleration = std::max(0.0f, a.acceleration);
  const float maxSpeed = (a.stopped_ || a.arrived_) ? 0.0f : std::max(0.0f, a.speed);
  const int filter = impl_->FilterFor(a.areaMask);
  if (filter == a.pushedFilter_ && radius == a.pushed_[0] && height == a.pushed_[1] &&
      acceleration == a.pushed_[2] && maxSpeed == a.pushed_[3])
    return;
  a.pushed_[0] = radius;
  a.pushed_[1] = height;
  a.pushed_[2] = acceleration;
  a.pushed_[3] = maxSpeed;
  a.pushedFilter_ = filter;
  dtCrowdAgentParams p = impl_->crowd->getAgent(a.index_)->params;
  p.radius = radius;
  p.height = height;
  p.maxAcceleration = acceleration;
  p.maxSpeed = maxSpeed;
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = static_cast<unsigned char>(filter);
  impl_->crowd->updateAgentParameters(a.index_, &p);
}

bool NavCrowd::Add(NavAgent& a) {
  if (std::find(members_.begin(), members_.end(), &a) == members_.end()) {
    if (static_cast<int>(members_.size()) >= maxAgents_) return false;
    members_.push_back(&a);
  }
  a.crowd_ = this;
  EnsureCrowd();
  if (a.index_ >= 0) return true;
  if (!impl_->crowd) return false;
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a.radius, 0.05f, maxAgentRadius_);
  p.height = std::max(0.1f, a.height);
  const Vec3 pos = a.transform().position();
  const int idx = impl_->crowd->addAgent(&pos.x, &p);
  if (idx < 0) return false;
  if (impl_->crowd->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
    impl_->crowd->removeAgent(idx);
    return false;
  }
  a.index_ = idx;
  a.arrived_ = false;
  a.writtenVersion_ = a.transform().version();
  a.pushedFilter_ = -1;
  PushParams(a);
  if (a.hasDestination_) RequestDestination(a, a.destination_);
  return true;
}

void NavCrowd::Remove(NavAgent& a) {
  auto it = std::find(members_.begin(), members_.end(), &a);
  if (it != members_.end()) {
    *it = members_.back();
    members_.pop_back();
  }
  if (impl_->crowd && a.index_ >= 0) impl_->crowd->removeAgent(a.index_);
  a.index_ = -1;
  a.crowd_ = nullptr;
}

bool NavCrowd::Warp(NavAgent& a, Vec3 position) {
  EnsureCrowd();
  if (!impl_->crowd || !IsFinite(position)) return false;
  // A failed warp leaves the agent as it was: look before letting go of the old place.
  dtPolyRef ref = 0;
  float nearest[3];
  mesh_.impl().query->findNearestPoly(&position.x, impl_->crowd->getQueryHalfExtents(),
                                      impl_->crowd->getFilter(0), &ref, nearest);
  if (!ref) return false;
  if (a.index_ >= 0) impl_->crowd->removeAgent(a.index_);
  a.index_ = -1;
  a.transform().SetPosition(position);
  if (!Add(a)) return false;
  if (a.updatePosition) {
    a.transform().SetPosition(ToVec(impl_->crowd->getAgent(a.index_)->npos));
    a.writtenVersion_ = a.transform().version();
  }
  return true;
}

bool NavCrowd::RequestDestination(NavAgent& a, Vec3 target) {
  EnsureCrowd();
  if (a.index_ < 0 || !impl_->crowd || !IsFinite(target)) return false;
  NavMeshImpl& m = mesh_.impl();
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.index_);
  const dtQueryFilter* filter = impl_->crowd->getFilter(ag->params.queryFilterType);
  const bool moved = !a.hasDestination_ || Distance(target, a.destination_) >= kRetargetSlide;
  a.destination_ = target;
  a.hasDestination_ = true;
  a.arrived_ = false;
  if (!moved && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
    // A destination that creeps (a chased target): on the last leg slide the end of the
    // path along the mesh; on an earlier leg only the end changes, the next leg finds it.
    if (!a.onLeg_ && ag->corridor.moveTargetPosition(&target.x, m.query, filter)) {
      dtVcopy(ag->targetPos, ag->corridor.getTarget());
      ag->targetRef = ag->corridor.getLastPoly();
      a.endPoint_ = ToVec(ag->targetPos);
      return true;
    }
    if (a.onLeg_) {
      dtPolyRef ref = 0;
      float p[3];
      m.query->findNearestPoly(&target.x, kDestinationSnap, filter, &ref, p);
      if (ref) {
        a.endRef_ = ref;
        a.endPoint_ = ToVec(p);
        return true;
      }
    }
  }
  dtPolyRef endRef = 0;
  float endPt[3];
  m.query->findNearestPoly(&target.x, kDestinationSnap, filter, &endRef, endPt);
  if (!endRef) return false;
  a.endRef_ = endRef;
  a.endPoint_ = ToVec(endPt);
  a.partial_ = false;
  a.requested_ = true;
  return PlanLeg(a);
}

// Plans from the agent to its end point and hands the crowd at most kLegPolys polygons of it.
// The crowd's corridor holds 256 polygons and walking a long corridor for corners costs every
// step, so long paths go in legs: the next leg is planned before the agent nears the end of
// the current one. An end that cannot be reached is replaced by the nearest reachable point,
// so the crowd does not keep re-planning towards it.
bool NavCrowd::PlanLeg(NavAgent& a) {
  NavMeshImpl& m = mesh_.impl();
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.index_);
  const dtQueryFilter* filter = impl_->crowd->getFilter(ag->params.queryFilterType);
  dtPolyRef endRef = a.endRef_;
  float endPt[3] = {a.endPoint_.x, a.endPoint_.y, a.endPoint_.z};
  const dtQueryFilter search = NavMeshImpl::SearchFilter(*filter, ag->npos, endPt);
  int n = 0;
  const dtStatus st = m.query->findPath(ag->corridor.getFirstPoly(), endRef, ag->npos, endPt,
                                        &search, m.polys.data(), &n, kNavMaxPathPolys);
  const bool ranOut = dtStatusDetail(st, DT_OUT_OF_NODES) || dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
  if (dtStatusSucceed(st) && n > 0 && m.polys[static_cast<size_t>(n - 1)] != endRef && !ranOut) {
    float clamped[3];
    a.partial_ = true;
    endRef = m.polys[static_cast<size_t>(n - 1)];
    if (dtStatusSucceed(m.query->closestPointOnPoly(endRef, endPt, clamped, nullptr)))
      dtVcopy(endPt, clamped);
    a.endRef_ = endRef;
    a.endPoint_ = ToVec(endPt);
  }
  a.onLeg_ = dtStatusSucceed(st) && n > kLegPolys;
  if (a.onLeg_) {
    const dtPolyRef legRef = m.polys[kLegPolys - 1];
    float legPt[3];
    if (dtStatusFailed(m.query->closestPointOnPoly(legRef, endPt, legPt, nullptr))) return false;
    a.legPoint_ = ToVec(legPt);
    return impl_->crowd->requestMoveTarget(a.index_, legRef, legPt);
  }
  return impl_->crowd->requestMoveTarget(a.index_, endRef, endPt);
}

void NavCrowd::ResetPath(NavAgent& a) {
  a.hasDestination_ = false;
  a.onLeg_ = false;
  a.requested_ = false;
  a.arrived_ = false;
  if (a.index_ >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(a.index_);
}

void NavCrowd::FollowObject(NavAgent& a) {
  const Transform& t = a.transform();
  if (a.updatePosition && t.version() == a.writtenVersion_) return;
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.index_);
  const Vec3 pos = t.position();
  const Vec3 at = ToVec(ag->npos);
  const Vec3 d = pos - at;
  if (d.x * d.x + d.z * d.z < 1e-8f) return;
  if (Distance(pos, at) > kTeleportDistance) {
    // Re-place; keeps the destination.
    impl_->crowd->removeAgent(a.index_);
    a.index_ = -1;
    if (!Add(a)) {
      Remove(a);
      a.ReportUnplaced("moved off the navigation mesh");
    }
    return;
  }
  const dtQueryFilter* filter = impl_->crowd->getFilter(ag->params.queryFilterType);
  ag->corridor.movePosition(&pos.x, mesh_.impl().query, filter);
  dtVcopy(ag->npos, ag->corridor.getPos());
}

void NavCrowd::WriteBack(NavAgent& a, float dt) {
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.index_);
  Transform& t = a.transform();
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
    a.requested_ = false;
  if (a.onLeg_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      dtVdist2D(ag->npos, &a.legPoint_.x) < kLegAdvance)
    PlanLeg(a);
  // Arrival within the stopping distance: the end is the next corner and close enough.
  if (!a.arrived_ && !a.onLeg_ && a.hasDestination_ && a.stoppingDistance > 0.0f &&
      ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
      (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) && ag->ncorners == 1 &&
      dtVdist2D(ag->npos, &ag->cornerVerts[0]) <= a.stoppingDistance)
    a.arrived_ = true;
  if (a.updatePosition) t.SetPosition(ToVec(ag->npos));
  if (a.updateRotation) {
    const Vec3 v(ag->vel[0], 0.0f, ag->vel[2]);
    if (v.x * v.x + v.z * v.z > 0.01f)
      t.SetRotation(RotateTowards(t.rotation(), LookRotation(glm::normalize(v)),
                                  a.angularSpeed * dt));
  }
  a.writtenVersion_ = t.version();
}

void NavCrowd::Simulate(Scene&, float dt) {
  EnsureCrowd();
  if (!impl_->crowd || members_.empty()) return;
  // Iterate by index: following an object may drop an agent from the list. The agents, their
  // objects and their crowd slots are far apart in memory and cold by now: the agent after
  // next, then the next one's transform and crowd slot are asked for ahead.
  for (size_t i = members_.size(); i-- > 0;) {
    if (i >= 2) Prefetch(members_[i - 2], sizeof(NavAgent));
    if (i >= 1) {
      const NavAgent& next = *members_[i - 1];
      Prefetch(&next.transform(), sizeof(Transform));
      if (next.index_ >= 0) {
        const dtCrowdAgent* ag = impl_->crowd->getAgent(next.index_);
        Prefetch(&ag->corridor, sizeof(ag->corridor));
        Prefetch(ag->npos, sizeof(ag->npos));
      }
    }
    NavAgent& a = *members_[i];
    if (a.index_ < 0) continue;
    PushParams(a);
    FollowObject(a);
  }
  impl_->crowd->update(dt, nullptr);
  for (NavAgent* a : members_)
    if (a->index_ >= 0) WriteBack(*a, dt);
}

}  // namespace zn
