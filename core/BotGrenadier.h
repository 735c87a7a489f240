#pragma once
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace Zarnet {

class CameraHandler;
class StatesManager;

/// The bot's throwing arm: when it owns grenades with ammunition left and a group of zombies
/// gathers at throwing distance, it takes the grenades, turns the view until the predicted arc
/// comes down in the middle of the group, throws one and leaves the weapons to the gunner again.
class BotGrenadier {
 public:
  static constexpr int kGrenades = 17;  ///< the grenades' weapon id
  /// What the arm wants on the controls this frame.
  struct Controls {
    bool engaged = false;  ///< busy with a throw: stand still, the gunner waits
    float lookX = 0, lookY = 0;
    bool aim = false, fire = false;
  };
  /// Zombies within `groupRadius` metres of one another that make a group worth a grenade.
  int groupSize = 3;
  float groupRadius = 5.0f;
  /// Flat distances from the player at which a group is thrown at, metres. [5, 30]
  float minRange = 8.0f, maxRange = 26.0f;
  /// A landing this close to the group's middle is good enough to throw, metres.
  float landingTolerance = 1.0f;
  /// Seconds between throws, and longest time spent aiming one. [1, 60]
  float throwSeconds = 6.0f, aimSeconds = 4.0f;

  /// One frame at scene time `now` for `player`, viewed through `cam`.
  Controls Update(zn::Scene& scene, StatesManager& player, CameraHandler* cam, float now);
  /// The middle of the largest group of living zombies within range of `at`; false when no
  /// group has `groupSize` members.
  bool FindGroup(zn::Scene& scene, zn::Vec3 at, zn::Vec3& middle) const;

 private:
  float nextThrow_ = 0, aimUntil_ = -1;
  zn::Vec3 group_{0.0f};
};

}  // namespace Zarnet
