#pragma once
#include "engine/core/Scene.h"

namespace Zarnet {

class StatesManager;

/// On a character's model: receives the hit events of its attack clips. A non-player
/// character's blow is a short ray in front of it that hurts the player (layer 10) or what
/// the player drives (layer 14).
class MeleeFight : public zn::Component {
 public:
  static constexpr uint32_t kBlowMask = 0x4400;
  zn::Weak<StatesManager> states;
  float zomDistance = 2.0f;  ///< reach of a non-player character's blow, metres

  void OnCreate() override;
  void OnStart() override;
  /// The blow lands now (limb `num`, unused for non-player characters).
  void CheckForHit(int num);
};

}  // namespace Zarnet
