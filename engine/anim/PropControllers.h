#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Math.h"

namespace zn {

/// A panel or message box animating its own object's scale: states "Idle" (at rest, the
/// default), "Up" (grows in with a small overshoot, 0.3 s), "Down" (shrinks away, 0.3 s) and
/// "Ding" (one pulse, 0.3 s). Run it with Animator::unscaledTime to play while paused.
ControllerHandle MakePanelController();

/// One key of a cut-scene camera track: seconds, local position and Euler degrees of the
/// child object named "Camera".
struct CutsceneKey {
  float time = 0.0f;
  Vec3 position{0.0f};
  Vec3 euler{0.0f};
};
/// A cut-scene: state "Idle" (default, nothing moves), "Start" (the "Camera" child follows
/// the keys once) and "Black" (the child "Fade" grows from 0 to full scale over
/// `blackSeconds`, for a black card in front of the camera).
ControllerHandle MakeCutsceneController(const std::vector<CutsceneKey>& keys, float blackSeconds);

/// One state "Play" of `seconds` (the default state) that calls `operation` on its last frame.
ControllerHandle MakeOneShotController(const std::string& operation, float seconds);

}  // namespace zn
