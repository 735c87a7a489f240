#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace Zarnet {

class CameraHandler;
class PlayerManager;
class StatesManager;

/// The bot's trigger finger: picks the nearest living character it can see ahead, turns the
/// view onto it, aims and fires once the crosshair is on it, reloads a low magazine between
/// fights (while bullets are carried) and now and then takes another owned gun with bullets
/// left from the selector.
class BotGunner {
 public:
  /// What the gunner wants on the controls this frame.
  struct Controls {
    bool engaged = false;  ///< a target is in sight: stand still and shoot
    float lookX = 0, lookY = 0;
    bool aim = false, fire = false, reload = false;
  };
  /// How far it looks for targets, metres, and how far off the view's axis. [5, 100], [10, 90]
  float sightRange = 35.0f, sightAngle = 55.0f;
  /// Seconds between weapon changes. [1, 120]
  float switchSeconds = 9.0f;

  /// One frame at scene time `now` for `player`, viewed through `cam`.
  Controls Update(zn::Scene& scene, StatesManager& player, CameraHandler* cam, float now);

 private:
  StatesManager* FindTarget(zn::Scene& scene, StatesManager& player, zn::Vec3 eye, zn::Vec3 view);
  void MaybeSwitch(zn::Scene& scene, StatesManager& player, float now);
  zn::Weak<StatesManager> target_;
  float nextScan_ = 0, nextSwitch_ = 0;
};

}  // namespace Zarnet
