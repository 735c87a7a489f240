/*
 * Moves and scales a content rectangle under a viewport in response to pointer events. Dragging
 * goes through SetContentAnchoredPosition and pinching or wheel zoom through ZoomAt; both pass the
 * new position through Clamped before storing it. OnLateFrame then derives the scroll-bar anchors
 * from the stored position. Rectangle sizes are those of the last layout.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace zn {

RectTransform* ScrollView::view() const { return gameObject().GetComponent<RectTransform>(); }

float ScrollView::zoom() const {
  RectTransform* c = content.get();
  return c ? c->transform().localScale().x : 1.0f;
}

// Shifts the position so that the scaled content covers the viewport on each axis. With a viewport
// from 0 to 100 and content from -250 to 50, the right edge falls short and the shift is +50.
Vec2 ScrollView::Clamped(Vec2 position) const {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return position;
  UiRect vr = v->localRect();
  UiRect cr = c->localRect();
  float s = zoom();
  // Content bounds in viewport coordinates for the given anchored position.
  Vec2 amin = vr.min + c->anchorMin * v->size(), amax = vr.min + c->anchorMax * v->size();
  Vec2 pivotPos = amin + (amax - amin) * c->pivot + position;
  Vec2 lo = pivotPos + cr.min * s, hi = pivotPos + cr.max * s;
  Vec2 shift(0.0f);
  for (int a = 0; a < 2; ++a) {
    if (hi[a] - lo[a] >= vr.size()[a]) {
      if (lo[a] > vr.min[a]) shift[a] = vr.min[a] - lo[a];
      if (hi[a] < vr.max[a]) shift[a] = vr.max[a] - hi[a];
    } else {
      // Content smaller than the viewport cannot cover it, so it is held at the left or top edge.
      shift[a] = vr.min[a] - lo[a];
    }
  }
  return position + shift;
}

void ScrollView::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 p = Clamped(position);
  // A locked axis ignores the request but is still clamped, which pulls content back if its size
  // has changed.
  if (!horizontal) p.x = Clamped(c->anchoredPosition).x;
  if (!vertical) p.y = Clamped(c->anchoredPosition).y;
  if (p == c->anchoredPosition) return;
  c->anchoredPosition = p;
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollView::ZoomAt(float z, Vec2 screen) {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return;
  z = Clamp(z, std::min(minZoom, maxZoom), std::max(minZoom, maxZoom));
  float s = zoom();
  // Taken before the scale changes, while the computed mapping still belongs to the old scale s.
  // Going from scale 1 to 2 with q.x = 30 moves the pivot by -30.
  Vec2 q = c->ScreenToLocal(screen);  // content point under the screen point (unscaled)
  Vec3 scale = c->transform().localScale();
  c->transform().SetLocalScale(Vec3(z, z, scale.z));
  // Keep q where it was: pivot moves by (s - z) × q in the viewport's coordinates.
  Vec2 p = Clamped(c->anchoredPosition + (s - z) * q);
  c->anchoredPosition = p;
  // The content's own rectangle mapping changes with its scale; refresh it for later reads.
  c->Compute(v, Vec2(0.0f), 1.0f);
}

Vec2 ScrollView::normalizedPosition() const {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return Vec2(0.0f);
  UiRect vr = v->localRect();
  float s = zoom();
  Vec2 amin = vr.min + c->anchorMin * v->size(), amax = vr.min + c->anchorMax * v->size();
  Vec2 lo = amin + (amax - amin) * c->pivot + c->anchoredPosition + c->localRect().min * s;
  Vec2 room = c->size() * s - vr.size();
  Vec2 out(0.0f);
  // Content 300 wide in a viewport of 100 has 200 of room, so a left edge 50 beyond the viewport's
  // gives 0.25. Without room the result is 0, which also avoids dividing by zero.
  for (int a = 0; a < 2; ++a) out[a] = room[a] > 0 ? Clamp01((vr.min[a] - lo[a]) / room[a]) : 0.0f;
  return out;
}

void ScrollView::OnLateFrame() {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return;
  Vec2 visible = glm::min(Vec2(1.0f), v->size() / glm::max(c->size() * zoom(), Vec2(1e-3f)));
  Vec2 pos = normalizedPosition();
  if (RectTransform* h = horizontalBar.get()) {
    h->anchorMin.x = pos.x * (1.0f - visible.x);
    h->anchorMax.x = h->anchorMin.x + visible.x;
  }
  if (RectTransform* b = verticalBar.get()) {
    b->anchorMin.y = pos.y * (1.0f - visible.y);
    b->anchorMax.y = b->anchorMin.y + visible.y;
  }
}

void ScrollView::OnPointerDown(const PointerEvent& e) {
  if (pointers_ >= 2) return;
  fingers_[static_cast<size_t>(pointers_++)] = {e.id, e.position};
  if (pointers_ == 2 && zoomEnabled) {
    pinchStartDistance_ = glm::length(fingers_[0].position - fingers_[1].position);
    pinchStartZoom_ = zoom();
  }
}

void ScrollView::OnPointerDrag(const PointerEvent& e) {
  int i = pointers_ > 0 && fingers_[0].id == e.id ? 0 : pointers_ > 1 && fingers_[1].id == e.id ? 1 : -1;
  if (i < 0) return;
  Vec2 before = fingers_[static_cast<size_t>(i)].position;
  fingers_[static_cast<size_t>(i)].position = e.position;
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return;
  if (pointers_ == 2) {
    // Fingers that started less than a pixel apart give no usable ratio, so such a pinch does
    // nothing.
    if (!zoomEnabled || pinchStartDistance_ < 1.0f) return;
    float d = glm::length(fingers_[0].position - fingers_[1].position);
    ZoomAt(pinchStartZoom_ * d / pinchStartDistance_, (fingers_[0].position + fingers_[1].position) * 0.5f);
    return;
  }
  // Window pixels → the viewport's local units.
  Vec2 delta = v->ScreenToLocal(e.position) - v->ScreenToLocal(before);
  SetContentAnchoredPosition(c->anchoredPosition + delta);
}

void ScrollView::OnPointerUp(const PointerEvent& e, bool) {
  for (int i = 0; i < pointers_; ++i) {
    if (fingers_[static_cast<size_t>(i)].id != e.id) continue;
    // Live fingers stay packed at the front. The one left after a pinch goes on dragging from its
    // own last position, so the content does not jump.
    if (i == 0) fingers_[0] = fingers_[1];
    --pointers_;
    break;
  }
}

bool ScrollView::OnScroll(const PointerEvent& e) {
  RectTransform* c = content.get();
  if (!c) return false;
  if (zoomEnabled) {
    ZoomAt(zoom() * (1.0f + e.scroll * wheelZoomSensitivity), e.position);
  } else {
    SetContentAnchoredPosition(c->anchoredPosition + Vec2(0.0f, e.scroll * wheelScrollPixels));
  }
  // Taken even when clamping left nothing to move, so UiSystem does not offer the notch to an
  // outer handler.
  return true;
}

}  // namespace zn
