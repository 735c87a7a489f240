#pragma once
#include "engine/core/Scene.h"

namespace Zarnet {

class StatesManager;

/// A standing practice target: ticks its character each frame like an idle AI, and a while
/// after it died (as a rag doll) puts it back on its spot, alive, to be shot again.
class TrainingDummy : public zn::Component {
 public:
  zn::Weak<StatesManager> states;
  /// Seconds a fallen dummy lies before it stands again. [0.5, 60]
  float respawnSeconds = 5.0f;
  /// Times it stood up again.
  int respawns = 0;

  void OnStart() override;
  void OnFrame() override;

 private:
  zn::Vec3 home_{0.0f};
  zn::Quat homeRotation_{zn::kIdentity};
  float deadFor_ = 0;
};

}  // namespace Zarnet
