/*
 * Holds the default control tables and answers queries by name against an InputState. ReadAxis and
 * ReadButton scan their table and use the first entry whose name matches, combining its keys,
 * mouse and pad inputs into one value. PublishGamepad goes the other way: it pushes the pad's
 * state into a VirtualInput under the names in padControls. The tables are public and read afresh
 * on each query, so edits to keys or axes take effect at the next call.
 */
#include "engine/input/InputBindings.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"
#include "engine/input/VirtualInput.h"

namespace zn {
namespace {

// The right stick held over turns the view at half the rate a full look-pad swipe can:
// 200 degrees a second at full tilt rather than a twitchy 400.
constexpr float kLookStick = 0.5f;

}  // namespace

InputBindings::InputBindings() {
  // Keys are listed negative first, so S is -1 and W is +1 on "Vertical". The negative pad scale
  // there makes pushing the stick up positive as well.
  axes = {
      {"Horizontal", Key::A, Key::D, Key::Left, Key::Right, kPadLeftX, 1.0f, 0, 0.0f},
      {"Vertical", Key::S, Key::W, Key::Down, Key::Up, kPadLeftY, -1.0f, 0, 0.0f},
      {"Mouse X", 0, 0, 0, 0, kPadRightX, kLookStick, 1, 0.1f},
      {"Mouse Y", 0, 0, 0, 0, kPadRightY, -kLookStick, 2, -0.1f},
      {"Mouse ScrollWheel", 0, 0, 0, 0, -1, 0.0f, 3, 0.1f},
      // Driving: the pad's triggers are the pedals (keys drive through "Vertical").
      {"Accelerator", 0, 0, 0, 0, kPadTriggerRight, 1.0f, 0, 0.0f},
      {"BrakePedal", 0, 0, 0, 0, kPadTriggerLeft, 1.0f, 0, 0.0f},
  };
  // Unused keys are 0, but unused mouse and pad entries must be -1, since 0 is the left mouse
  // button and pad A. Names may share an input: Space answers both "Submit" and "HandBrake".
  buttons = {
      {"Fire", 0, 0, 0, -1, kPadTriggerRight},
      {"Zoom", 0, 0, 1, -1, kPadTriggerLeft},
      {"Run", Key::LeftShift, 0, -1, kPadLeftStick, -1},
      {"Crouch", Key::LeftCtrl, 0, -1, kPadB, -1},
      {"NextWeapon", Key::Tab, 0, -1, kPadY, -1},
      {"Submit", Key::Return, Key::Space, -1, kPadA, -1},
      {"Cancel", Key::Escape, 0, -1, kPadBack, -1},
      {"GetInOut", Key::F, Key::E, -1, kPadLeftShoulder, -1},
      {"HandBrake", Key::Space, 0, -1, kPadA, -1},
      {"Boost", Key::LeftShift, Key::RightShift, -1, kPadRightShoulder, -1},
      {"Lights", Key::L, 0, -1, kPadDpadUp, -1},
      {"Horn", Key::H, 0, -1, kPadDpadDown, -1},
      {"Pause", Key::Escape, Key::P, -1, kPadStart, -1},
  };
  padControls = {
      {"Horizontal", kPadLeftX, 1.0f, -1, -1},  {"Vertical", kPadLeftY, -1.0f, -1, -1},
      {"CNMouseX", kPadRightX, kLookStick, -1, -1}, {"CNMouseY", kPadRightY, -kLookStick, -1, -1},
      {"Zoom", -1, 0.0f, -1, kPadTriggerLeft},  {"Fire", -1, 0.0f, -1, kPadTriggerRight},
      {"Run", -1, 0.0f, kPadLeftStick, -1},     {"Crouch", -1, 0.0f, kPadB, -1},
      {"Reload", -1, 0.0f, kPadX, -1},          {"Change", -1, 0.0f, kPadY, -1},
  };
}

float InputBindings::ReadAxis(const InputState& s, std::string_view name, const Vec3* motion) const {
  // A given motion replaces the wheel as well as the pointer movement. Its components 0, 1 and 2
  // match mouseAxis 1, 2 and 3.
  const Vec3 m = motion ? *motion : Vec3(s.mouseDelta(), s.mouseWheel());
  for (const Axis& a : axes) {
    if (name != a.name) continue;
    float keys = 0.0f;
    // The main and alternative keys count once together, so D with Right is still 1, and opposite
    // directions cancel to 0.
    if ((a.positiveKey && s.GetKey(a.positiveKey)) || (a.altPositiveKey && s.GetKey(a.altPositiveKey))) keys += 1.0f;
    if ((a.negativeKey && s.GetKey(a.negativeKey)) || (a.altNegativeKey && s.GetKey(a.altNegativeKey))) keys -= 1.0f;
    float pad = a.padAxis >= 0 ? s.GetGamepadAxis(a.padAxis) * a.padScale : 0.0f;
    float mouse = 0.0f;
    if (a.mouseAxis >= 1 && a.mouseAxis <= 3) mouse = m[a.mouseAxis - 1] * a.mouseScale;
    // Mouse motion is not bounded; key and stick axes are.
    float bounded = std::fabs(pad) > std::fabs(keys) ? pad : keys;
    // Of keys and pad, the one further from zero wins, keys on a tie. Mouse motion is added on
    // top: a delta of 20 at scale 0.1 with the look stick fully right gives 2.0 + 0.5 = 2.5.
    return a.mouseAxis ? mouse + bounded : bounded;
  }
  // An unknown name reads the same as an axis at rest; ReadButton does tell the two apart.
  return 0.0f;
}

int InputBindings::ReadButton(const InputState& s, std::string_view name, int edge) const {
  for (const Button& b : buttons) {
    if (name != b.name) continue;
    auto key = [&](int32_t k) {
      // Code 0 marks an empty slot and must not reach the key state. An edge other than 0 or 1 is
      // read as "up".
      if (!k) return false;
      return edge == 0 ? s.GetKey(k) : edge == 1 ? s.GetKeyDown(k) : s.GetKeyUp(k);
    };
    bool on = key(b.key) || key(b.altKey);
    if (b.mouseButton >= 0)
      on = on || (edge == 0   ? s.GetMouseButton(b.mouseButton)
                  : edge == 1 ? s.GetMouseButtonDown(b.mouseButton)
                              : s.GetMouseButtonUp(b.mouseButton));
    if (b.padButton >= 0)
      on = on || (edge == 0   ? s.GetGamepadButton(b.padButton)
                  : edge == 1 ? s.GetGamepadButtonDown(b.padButton)
                              : s.GetGamepadButtonUp(b.padButton));
    // A trigger is an analogue axis without edges here, so it counts only in the held query;
    // exactly 0.5 is not yet held.
    if (b.padTrigger >= 0 && edge == 0) on = on || s.GetGamepadAxis(b.padTrigger) > 0.5f;
    return on ? 1 : 0;
  }
  return -1;
}

void InputBindings::PublishGamepad(const InputState& s, VirtualInput& controls) {
  // padIds_ runs parallel to padControls by index. The first call fills it, and later calls with
  // the same number of controls do no name lookups.
  if (padIds_.size() != padControls.size()) {
    padIds_.clear();
    for (const PadControl& p : padControls) padIds_.push_back(controls.Id(p.name));
  }
  for (size_t i = 0; i < padControls.size(); ++i) {
    const PadControl& p = padControls[i];
    // An axis takes precedence over a button or trigger in the same entry. Values are written on
    // every call, also at rest, so letting go of a stick or button sends 0 or false.
    if (p.padAxis >= 0) {
      controls.SetAxis(padIds_[i], VirtualInput::kGamepad, s.GetGamepadAxis(p.padAxis) * p.padScale);
    } else {
      bool held = (p.padButton >= 0 && s.GetGamepadButton(p.padButton)) ||
                  (p.padTrigger >= 0 && s.GetGamepadAxis(p.padTrigger) > 0.5f);
      controls.SetHeld(padIds_[i], VirtualInput::kGamepad, held);
    }
  }
}

}  // namespace zn
