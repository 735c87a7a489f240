#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Tracked.h"

namespace zn {

class OnScreenButton;
class Joystick;
class TouchPad;

/// Knows the on-screen controls under its object and releases them all at once from code
/// (before an advertisement, on death). The lists are static and replaced whenever such a
/// component is created, as the game's panels expect.
class ResetButtons : public Component {
 public:
  void OnCreate() override;
  /// Releases every listed button, recentres every joystick and ends every touch-pad touch,
  /// without raising their events. Controls removed since are skipped.
  static void ResetBtns();

  static std::vector<Weak<OnScreenButton>> buttons;
  static std::vector<Weak<Joystick>> joysticks;
  static std::vector<Weak<TouchPad>> touchPads;
};

}  // namespace zn
