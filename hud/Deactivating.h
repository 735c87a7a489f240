#pragma once
#include "engine/core/Component.h"

namespace Zarnet {

/// Switches its object off `lifetime` game seconds after it was switched on (waiting while
/// the game is paused); with a lifetime of 0 it goes off in the first frame it is on.
class Deactivating : public zn::Component {
 public:
  float lifetime = 2.0f;
  float time = 0.0f;

  void OnDisable() override { time = 0.0f; }
  void OnFrame() override;
};

}  // namespace Zarnet
