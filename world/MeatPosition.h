#pragma once
#include <vector>

#include "engine/core/Scene.h"

namespace Zarnet {

/// On a gore piece: remembers the rest arrangement of its hierarchy so that a piece whose
/// parts flew apart can be put back together exactly for its next use.
class MeatPosition : public zn::Component {
 public:
  /// Rest local positions and rotations of every transform of the hierarchy (the root first,
  /// then depth first in child order).
  std::vector<zn::Vec3> pos;
  std::vector<zn::Quat> rot;

  void OnCreate() override;
  /// Puts every child transform (not the root) back to its rest local pose; bodies stop.
  void ResetMeat();
  /// Throws the parts apart: every body gets an outward and upward velocity (m/s) and a spin.
  void Burst(zn::Random& random, float speed = 5.0f);

 private:
  void Collect(zn::Transform& t);
  std::vector<zn::Transform*> order_;
};

}  // namespace Zarnet
