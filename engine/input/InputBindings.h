#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace zn {

class InputState;
class VirtualInput;

/// The engine's named axes and buttons on keyboard, mouse and gamepad (desktop mode), and the
/// gamepad's share of the on-screen control names. Tables are plain data; edit them to rebind.
class InputBindings {
 public:
  struct Axis {
    const char* name;
    int32_t negativeKey, positiveKey, altNegativeKey, altPositiveKey;  // 0 = none
    int padAxis;          // -1 = none
    float padScale;       // -1 flips the stick (SDL's +y is down)
    int mouseAxis;        // 0 none, 1 motion x, 2 motion y, 3 wheel
    float mouseScale;     // per pixel (or per notch)
  };
  struct Button {
    const char* name;
    int32_t key, altKey;  // 0 = none
    int mouseButton;      // -1 = none
    int padButton;        // -1 = none
    int padTrigger;       // -1 = none; held above half travel
  };
  /// Gamepad → on-screen name: a stick axis or a button (one of them, the other -1).
  struct PadControl {
    const char* name;
    int padAxis;
    float padScale;
    int padButton;
    int padTrigger;
  };

  /// The game's defaults: "Horizontal", "Vertical" (WASD / arrows / left stick), "Mouse X",
  /// "Mouse Y" (mouse motion / right stick), "Mouse ScrollWheel", "Accelerator" and
  /// "BrakePedal" (pad triggers); buttons "Fire" (left mouse), "Zoom" (right mouse), "Run"
  /// (left Shift), "Crouch" (left Control), "NextWeapon" (Tab), "Submit", "Cancel", and for
  /// cars "GetInOut" (F/E, left shoulder), "HandBrake" (Space, A), "Boost" (Shift, right
  /// shoulder), "Lights" (L, d-pad up), "Horn" (H, d-pad down), "Pause" (Esc/P, Start); the gamepad drives "Horizontal", "Vertical", "CNMouseX", "CNMouseY",
  /// "Zoom", "Fire", "Run", "Crouch", "Reload", "Change".
  InputBindings();

  std::vector<Axis> axes;
  std::vector<Button> buttons;
  std::vector<PadControl> padControls;

  /// Raw value of a named engine axis from keys, mouse and pad (no smoothing); 0 when unknown.
  /// The mouse part reads `motion` (x, y pixels and wheel notches) instead of this frame's when
  /// given (a physics step reads all motion since the previous step).
  float ReadAxis(const InputState& s, std::string_view name, const Vec3* motion = nullptr) const;
  /// -1 unknown, else 0/1 for held; `edge` 0 held, 1 down this frame, 2 up this frame.
  int ReadButton(const InputState& s, std::string_view name, int edge) const;
  /// Writes the gamepad's values into the gamepad source of `controls` (ids cached on first use).
  void PublishGamepad(const InputState& s, VirtualInput& controls);

 private:
  std::vector<int> padIds_;
};

}  // namespace zn
