/*
 * Eases a scroll view's shown zoom towards a chosen one. Wheel and buttons only set _currentZoom
 * and a focus point, and OnLateFrame then closes part of the gap through ZoomAt. A pinch works the
 * other way round: the target copies the shown zoom, so no easing is left over.
 */
#include "hud/PinchOfZoom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace Zarnet {

PinchOfZoom::PinchOfZoom() {
  zoomEnabled = true;
  minZoom = _minZoom;
  maxZoom = _maxZoom;
}

zn::Vec2 PinchOfZoom::ViewCentre() const {
  const zn::RectTransform* v = gameObject().GetComponent<zn::RectTransform>();
  if (!v) return zn::Vec2(0.0f);
  const zn::UiRect r = v->screenRect();
  return (r.min + r.max) * 0.5f;
}

void PinchOfZoom::MapBigger(bool bigger) {
  _currentZoom = std::clamp(_currentZoom * (bigger ? 2.0f : 0.5f), _minZoom, _maxZoom);
  focus_ = ViewCentre();
  hasFocus_ = true;
}

void PinchOfZoom::SetContentAnchoredPosition(zn::Vec2 position) {
  if (isPinching() || blockPan) return;
  ScrollView::SetContentAnchoredPosition(position);
}

bool PinchOfZoom::OnScroll(const zn::PointerEvent& e) {
  if (e.scroll == 0.0f) return false;
  // At sensitivity 1, a scroll of 1 multiplies the target by 1.1.
  _currentZoom = std::clamp(_currentZoom * (1.0f + e.scroll * _mouseWheelSensitivity * 0.1f), _minZoom, _maxZoom);
  focus_ = e.position;  // zoom about the point under the mouse
  hasFocus_ = true;
  return true;
}

void PinchOfZoom::OnLateFrame() {
  minZoom = _minZoom;
  maxZoom = _maxZoom;
  if (isPinching()) {
    blockPan = true;
    _currentZoom = zoom();  // the fingers set the zoom directly
  } else if (pointerCount() == 0) {
    blockPan = false;
  }
  const float z = zoom();
  if (std::fabs(z - _currentZoom) > 0.001f) {
    // At speed 10 a 0.02 s frame gives k = 0.2, so a zoom of 1 heading for 2 becomes 1.2. The
    // clamp stops a long frame from overshooting.
    const float k = zn::Clamp01(_zoomLerpSpeed * time().unscaledDeltaTime);
    ZoomAt(z + (_currentZoom - z) * k, hasFocus_ ? focus_ : ViewCentre());
  }
  ScrollView::OnLateFrame();
}

}  // namespace Zarnet
