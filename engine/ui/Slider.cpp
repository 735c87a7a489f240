/*
 * Turns a pointer position into a value and shows it by moving anchors. Both pointer events go
 * through FromPointer to SetValue, which stores the limited value and refreshes the rectangles
 * before raising the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace zn {

float Slider::normalizedValue() const {
  return maxValue > minValue ? InverseLerp(minValue, maxValue, value_) : 0.0f;
}

void Slider::SetValue(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Clamp(v, lo, hi);
  if (wholeNumbers) v = static_cast<float>(RoundHalfEven(v));
  bool changed = v != value_;
  value_ = v;
  Refresh();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::Refresh() {
  float t = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin.x = 0.0f;
    f->anchorMax.x = t;
  }
  if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}

void Slider::FromPointer(Vec2 screen) {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt || !interactable) return;
  UiRect r = rt->localRect();
  // In a 200-wide slider with a centred pivot, local x 50 gives (50 + 100) / 200 = 0.75; a slider
  // without width gives 0.
  float t = r.size().x > 0 ? (rt->ScreenToLocal(screen).x - r.min.x) / r.size().x : 0.0f;
  SetValue(LerpUnclamped(minValue, maxValue, Clamp01(t)));
}

void Slider::OnPointerDown(const PointerEvent& e) { FromPointer(e.position); }
void Slider::OnPointerDrag(const PointerEvent& e) { FromPointer(e.position); }

}  // namespace zn
