#pragma once
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace Zarnet {

class StatesManager;

/// The bot's fists: out of ammunition (no owned gun has bullets left, in the magazine or
/// carried) with a zombie coming within `engageRange`, it takes its fists, walks up to the
/// zombie and punches it while it stays near, then leaves the weapons to the gunner again.
class BotBrawler {
 public:
  static constexpr int kFists = 0;  ///< bare hands' weapon id
  /// What the fists want on the controls this frame.
  struct Controls {
    bool engaged = false;  ///< a fist fight: the gunner waits
    bool fire = false, aim = false;
    float forward = 0;     ///< the movement stick along the view (toward the zombie)
  };
  /// A zombie this near starts a fist fight, metres; the fight ends when none is within
  /// `leaveRange` for `leaveSeconds`. [1, 10]
  float engageRange = 5.0f, leaveRange = 7.0f, leaveSeconds = 1.5f;
  /// Punches are thrown from this distance (centre to centre) and nearer, metres.
  float reach = 0.95f;

  /// One frame at scene time `now`; `threat` is the nearest zombie coming for the player (may be
  /// null); `facing` is how far (degrees) the view is off it.
  Controls Update(zn::Scene& scene, StatesManager& player, zn::GameObject* threat, float facing, float now);
  /// Out of ammunition: no owned gun (grenades, the rocket launcher and the flame thrower are
  /// no guns here) has bullets left.
  static bool OutOfAmmo(zn::Scene& scene, StatesManager& player);

 private:
  bool fighting_ = false;
  float lastNear_ = -1e9f;
};

}  // namespace Zarnet
