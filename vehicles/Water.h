#pragma once
// A body of water: a trigger volume whose top is the surface (the object's height). It
// drowns the player who sinks deeper than waist-deep and wrecks vehicles that sink into it.
#include "engine/core/Component.h"

namespace Zarnet {

class Water : public zn::Component {
 public:
  /// Deeper than this below the surface (metres) the player drowns.
  static constexpr float kDrownDepth = 1.5f;
  float t = 0.0f;

  /// Each physics step for every collider inside the volume.
  void OnTriggerStay(zn::Collider& other) override;
};

}  // namespace Zarnet
