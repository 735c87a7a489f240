/*
 * Turns the drag of one pointer into motion on two virtual axes. OnPointerDown claims the pad for
 * a pointer id, OnPointerDrag adds up that pointer's steps and publishes the sum, and Release
 * frees the pad and publishes zero.
 */
#include "engine/packages/TouchPad.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransform.h"

namespace zn {

void TouchPad::OnCreate() {
  if (VirtualInput* vi = controls()) {
    hId_ = vi->Id(horizontalAxis);
    vId_ = vi->Id(verticalAxis);
  }
}

void TouchPad::Publish() {
  if (VirtualInput* vi = controls(); vi && hId_ >= 0) {
    vi->SetFrameMotion(hId_, VirtualInput::kScreen, value_.x);
    vi->SetFrameMotion(vId_, VirtualInput::kScreen, value_.y);
  }
}

void TouchPad::OnPointerDown(const PointerEvent& e) {
  if (pointer_ != kNone) return;
  pointer_ = e.id;
  last_ = e.position;
}

void TouchPad::OnPointerDrag(const PointerEvent& e) {
  if (e.id != pointer_) return;
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  // Dividing by the scale makes the pad feel alike at different resolutions: at scale 2 a 10 pixel
  // drag is 5 canvas pixels, or 0.25 at the default sensitivity.
  float toCanvas = rt && rt->screenScale() > 0 ? 1.0f / rt->screenScale() : 1.0f;
  Vec2 d = (e.position - last_) * toCanvas * sensitivity;
  last_ = e.position;
  // Several moves in one frame add up.
  int64_t frame = time().frameCount;
  if (frame != valueFrame_) value_ = Vec2(0.0f);
  valueFrame_ = frame;
  value_ = glm::clamp(value_ + Vec2(d.x, -d.y), Vec2(-1.0f), Vec2(1.0f));
  Publish();
}

void TouchPad::Release() {
  pointer_ = kNone;
  value_ = Vec2(0.0f);
  Publish();
}

}  // namespace zn
