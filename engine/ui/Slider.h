#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Tracked.h"
#include "engine/ui/PointerHandler.h"

namespace zn {

class RectTransform;

/// A value between minValue and maxValue picked by pressing and dragging along the slider's
/// rectangle (left to right). The fill rectangle stretches to the value, the handle sits on it.
class Slider : public Component, public PointerHandler {
 public:
  bool interactable = true;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  /// Rounds the value to integers (halves to even).
  bool wholeNumbers = false;
  /// Its right anchor follows the value.
  Weak<RectTransform> fillRect;
  /// Its anchors follow the value horizontally.
  Weak<RectTransform> handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  /// Value in [0, 1] along the slider.
  float normalizedValue() const;
  /// Clamps (and rounds) v; raises onValueChanged on a change when notify.
  void SetValue(float v, bool notify = true);

  void OnStart() override { Refresh(); }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;

 private:
  void FromPointer(Vec2 screen);
  void Refresh();
  float value_ = 0.0f;
};

}  // namespace zn
