#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/packages/OnScreenControl.h"

namespace zn {

/// A look pad: a finger dragged over the widget publishes its motion of this frame on two
/// named axes ("CNMouseX", "CNMouseY"; +y up), scaled by sensitivity and clamped to [-1, 1].
/// The axes read 0 from the next frame without motion on. Release() ends the touch at once.
class TouchPad : public OnScreenControl {
 public:
  TouchPad(std::string horizontal = "CNMouseX", std::string vertical = "CNMouseY")
      : horizontalAxis(std::move(horizontal)), verticalAxis(std::move(vertical)) {}
  std::string horizontalAxis;
  std::string verticalAxis;
  /// Axis units per canvas pixel of finger motion in one frame.
  float sensitivity = 0.05f;

  bool isHeld() const { return pointer_ != kNone; }
  /// Value of the last frame with motion.
  Vec2 value() const { return value_; }
  void Release() override;

  void OnCreate() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent&, bool) override { Release(); }

 private:
  static constexpr int64_t kNone = INT64_MIN;
  void Publish();
  int64_t pointer_ = kNone;
  Vec2 last_{0.0f};
  Vec2 value_{0.0f};
  int64_t valueFrame_ = -1;
  int hId_ = -1, vId_ = -1;
};

}  // namespace zn
