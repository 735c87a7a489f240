#pragma once
#include "engine/core/Scene.h"

namespace Zarnet {

class StatesManager;
class FlameDamage;

/// Builds the flame stream (fire particles and its damage) under `parent` at local `at`.
FlameDamage* AddFlameStream(zn::Scene& scene, zn::Transform& parent, zn::Vec3 at);

/// On the flame thrower's model: its flame stream. Each puff sweeps the stream's reach and sets
/// every character in it on fire; vehicles in it take a little damage. Walls stop the flame.
class FlameDamage : public zn::Component {
 public:
  zn::Weak<zn::GameObject> ps;  // the stream's particles (this object's own when empty)
  float radius = 0.5f;          // half the stream's width
  float stopAfter = 0.25f;      // the stream dies out this long after the last puff
  bool followAim = true;        // each puff turns the stream toward the owner's aim point

  /// One puff reaching `range` metres from the muzzle, fired by `owner` (its ray mask is used).
  /// Returns the characters set on fire.
  int Emit(float range, StatesManager& owner);
  void OnFrame() override;

 private:
  float sinceLast_ = 1e9f;
};

}  // namespace Zarnet
