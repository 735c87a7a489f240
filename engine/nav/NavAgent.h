#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavQueryTypes.h"

namespace zn {

class NavCrowd;

/// Walks its object over the scene's navigation mesh (the NavCrowd service) towards a
/// destination, avoiding other agents. Settings are read at every physics step.
class NavAgent : public Component {
 public:
  /// Top speed (m/s), acceleration (m/s²), turn rate (degrees/s) when updateRotation.
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 120.0f;
  /// The agent halts once the end of its path is this close (metres).
  float stoppingDistance = 0.0f;
  /// Body for avoidance (metres).
  float radius = 0.5f;
  float height = 2.0f;
  /// Areas the agent may walk (bit per area id).
  int areaMask = kNavAllAreas;
  /// On: the agent moves its object. Off: the object is driven by someone else (reading
  /// desiredVelocity) and the agent follows the object's position.
  bool updatePosition = true;
  /// On: the agent turns its object (about y) towards its velocity at angularSpeed.
  bool updateRotation = true;

  /// Sets the destination; off the mesh it becomes the nearest reachable point. False (and
  /// logged once) when the agent is disabled, inactive or not on the mesh.
  bool SetDestination(Vec3 target);
  /// The destination last asked for (as given).
  Vec3 destination() const { return destination_; }
  /// Halts along the current path (decelerating) / carries on along it.
  void Stop() { stopped_ = true; }
  void Resume() { stopped_ = false; }
  bool isStopped() const { return stopped_; }
  void SetStopped(bool stopped) { stopped_ = stopped; }
  /// Drops the path; the agent slows to a halt.
  void ResetPath();
  /// Moves the agent (and object) to the mesh point nearest position. False when none is near.
  bool Warp(Vec3 position);

  /// True while placed on the mesh (enabled, active, a mesh point near when enabled).
  bool isOnNavMesh() const;
  /// Velocity the agent wants this step including avoidance (m/s); zero off the mesh.
  Vec3 desiredVelocity() const;
  /// Velocity the agent moves with (m/s).
  Vec3 velocity() const;
  /// The agent's simulated position (on the mesh).
  Vec3 nextPosition() const;
  /// True while the path for the last destination is being computed.
  bool pathPending() const;
  /// True while the agent has a path towards its destination.
  bool hasPath() const;
  NavPathStatus pathStatus() const;
  /// Where the current path ends (the destination or the nearest reachable point to it); the
  /// agent's position without a path.
  Vec3 pathEndPosition() const;
  /// Distance left to pathEndPosition (metres): along the path over the next four corners,
  /// straight from there on. 0 without a path; +inf while the path is pending.
  float remainingDistance() const;

  void OnEnable() override;
  void OnDisable() override;
  ~NavAgent() override;

 private:
  friend class NavCrowd;
  bool ReportUnplaced(const char* what);
  NavCrowd* crowd_ = nullptr;  // set while placed
  int index_ = -1;             // crowd slot while placed
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool stopped_ = false;
  bool arrived_ = false;
  bool partial_ = false;    // the destination was unreachable and replaced
  bool onLeg_ = false;      // the crowd walks a leg towards endPoint_, not endPoint_ itself
  bool requested_ = false;  // a new destination's path is not computed yet
  uint32_t endRef_ = 0;     // polygon and point where the path ends
  Vec3 endPoint_{0.0f};
  Vec3 legPoint_{0.0f};
  bool reported_ = false;
  uint32_t writtenVersion_ = 0;
  // The crowd parameters last handed over (radius, height, acceleration, top speed, filter slot).
  float pushed_[4] = {};
  int pushedFilter_ = -1;  // −1: nothing handed over since the agent was placed
};

}  // namespace zn
