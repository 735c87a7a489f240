#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Tracked.h"
#include "engine/ui/PointerHandler.h"

namespace zn {

class RectTransform;

/// A viewport (this object's rectangle; add a Mask to clip) over a larger content rectangle
/// (a child). One finger or the mouse drags the content, kept covering the viewport; with
/// zoom enabled two fingers pinch and the wheel zooms the content's scale about the point
/// between the fingers or under the mouse. Scroll-bar handles show the visible part.
class ScrollView : public Component, public PointerHandler {
 public:
  /// The scrolled rectangle; a direct child of this object.
  Weak<RectTransform> content;
  bool horizontal = true;
  bool vertical = true;
  /// Handle rectangles inside their bar tracks; their anchors span the visible fraction.
  Weak<RectTransform> horizontalBar;
  Weak<RectTransform> verticalBar;
  /// Wheel scrolls this many canvas pixels per notch (when zoom is off).
  float wheelScrollPixels = 40.0f;

  bool zoomEnabled = false;
  float minZoom = 1.0f;
  float maxZoom = 5.0f;
  /// Zoom factor change per wheel notch: zoom × (1 + notches × wheelZoomSensitivity).
  float wheelZoomSensitivity = 0.1f;

  /// Content scale now.
  float zoom() const;
  /// Scales the content to z (clamped) keeping the content point under `screen` in place.
  void ZoomAt(float z, Vec2 screen);
  /// True while two fingers are down on the view.
  bool isPinching() const { return pointers_ >= 2; }
  int pointerCount() const { return pointers_; }
  /// Moves the content (clamped to cover the viewport). Override to veto moves.
  virtual void SetContentAnchoredPosition(Vec2 position);
  /// Scroll position in [0, 1] per axis (0 = left / top).
  Vec2 normalizedPosition() const;
  Event<Vec2> onValueChanged;

  void OnLateFrame() override;
  void OnDisable() override { pointers_ = 0; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool inside) override;
  bool OnScroll(const PointerEvent& e) override;

 private:
  struct Finger {
    int64_t id;
    Vec2 position;
  };
  Vec2 Clamped(Vec2 position) const;
  RectTransform* view() const;
  std::array<Finger, 2> fingers_{};
  int pointers_ = 0;
  float pinchStartDistance_ = 0.0f;
  float pinchStartZoom_ = 1.0f;
};

}  // namespace zn
