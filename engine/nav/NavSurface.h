#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace zn {

/// Owns a scene's navigation mesh and crowd: on creation makes them the scene's NavMesh and
/// NavCrowd services, on removal takes them away. Build or load the mesh at any time.
class NavSurface : public Component {
 public:
  /// `maxAgents` is the crowd's capacity [1, 1024].
  explicit NavSurface(int maxAgents = 256);
  ~NavSurface() override;

  NavMesh& mesh() { return *mesh_; }
  NavCrowd& crowd() { return *crowd_; }

  void OnCreate() override;
  void OnRemove() override;

 private:
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;
};

}  // namespace zn
