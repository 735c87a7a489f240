#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"
#include "engine/packages/OnScreenControl.h"

namespace zn {

class RectTransform;

/// A virtual stick: a finger on the widget's rectangle drags the knob within `radius` of the
/// base, and the knob's offset / radius is published on two named axes (screen up is +1 on
/// the vertical axis). The movement stick publishes "Horizontal"/"Vertical"; a fire stick also
/// holds a button name while touched. With dynamicBase the base jumps to where the finger
/// lands. Release() recentres without raising events.
class Joystick : public OnScreenControl {
 public:
  Joystick(std::string horizontal = "Horizontal", std::string vertical = "Vertical")
      : horizontalAxis(std::move(horizontal)), verticalAxis(std::move(vertical)) {}
  std::string horizontalAxis;
  std::string verticalAxis;
  /// Held while a finger is on the stick (empty: none), e.g. "Fire" for the fire stick.
  std::string buttonName;
  /// The knob graphic's rectangle (a child); the base is this object's rectangle centre.
  Weak<RectTransform> knob;
  /// The base graphic's rectangle (optional; moved with dynamicBase).
  Weak<RectTransform> base;
  /// Knob travel, canvas pixels.
  float radius = 120.0f;
  /// Offsets below this fraction of the radius read 0. [0, 1)
  float deadZone = 0.05f;
  bool dynamicBase = false;
  /// What the published axes are multiplied by (value() stays the knob's offset): a fire
  /// stick that also turns the view turns it gently.
  float outputScale = 1.0f;

  Event<> onPress;
  /// The stick's value after each move, [-1, 1] per axis.
  Event<Vec2> onMove;
  Event<> onRelease;

  /// Current value, [-1, 1] per axis (+y up).
  Vec2 value() const { return value_; }
  bool isHeld() const { return pointer_ != kNone; }
  void Release() override;

  void OnCreate() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent&, bool) override;
  void OnPointerCancel(const PointerEvent&) override { Release(); }

 private:
  static constexpr int64_t kNone = INT64_MIN;
  void MoveTo(Vec2 screen);
  void Publish();
  void Ids();
  int64_t pointer_ = kNone;
  Vec2 centre_{0.0f};  // base centre in this object's local coordinates
  Vec2 value_{0.0f};
  int hId_ = -1, vId_ = -1, bId_ = -1;
};

}  // namespace zn
