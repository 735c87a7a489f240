#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"

namespace zn {

class NavAgent;
class NavMesh;
struct NavCrowdImpl;

/// Moves the scene's NavAgents over a NavMesh with local avoidance between them. Steps once
/// per physics step (fixed dt). Main thread only; allocates nothing per step.
class NavCrowd : public SceneSystem {
 public:
  /// `maxAgents` agents at most [1, 1024]; agent radii above `maxAgentRadius` metres are cut.
  explicit NavCrowd(NavMesh& mesh, int maxAgents = 256, float maxAgentRadius = 2.0f);
  ~NavCrowd() override;
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  /// Joins the scene's frame, becomes its NavCrowd service and takes in the enabled agents
  /// already there. One scene at a time.
  void Attach(Scene& scene);
  /// Leaves the scene (also done by the destructor); every agent goes off the mesh.
  void Detach();

  NavMesh& mesh() const { return mesh_; }
  /// Agents currently placed on the mesh.
  int agentCount() const;
  int capacity() const { return maxAgents_; }

  void Simulate(Scene& scene, float dt) override;

  // --- used by NavAgent ---
  /// Places an agent at its object's position; false (agent off the mesh) when no mesh point
  /// is near or the crowd is full.
  bool Add(NavAgent& agent);
  void Remove(NavAgent& agent);
  /// Moves a placed agent to the mesh point nearest `position`, keeping its destination.
  bool Warp(NavAgent& agent, Vec3 position);
  /// Sends a placed agent to the nearest reachable point to `target`. False when no mesh
  /// point is near the target.
  bool RequestDestination(NavAgent& agent, Vec3 target);
  void ResetPath(NavAgent& agent);
  /// The crowd's internals for NavAgent's getters.
  NavCrowdImpl& impl() const { return *impl_; }

 private:
  void EnsureCrowd();
  bool PlanLeg(NavAgent& agent);
  void PushParams(NavAgent& agent);
  void FollowObject(NavAgent& agent);
  void WriteBack(NavAgent& agent, float dt);

  NavMesh& mesh_;
  Scene* scene_ = nullptr;
  int maxAgents_;
  float maxAgentRadius_;
  std::unique_ptr<NavCrowdImpl> impl_;
  std::vector<NavAgent*> members_;  // enabled agents that asked to be placed
};

}  // namespace zn
