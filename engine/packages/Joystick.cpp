/*
 * Turns one finger's position into two axis values and an optional held button. OnPointerDown
 * claims the finger and fixes the centre, MoveTo converts each position into value_ and publishes
 * it, and Release sets everything back to rest. Control ids are looked up on first need and then
 * kept, so changing a name afterwards has no effect.
 */
#include "engine/packages/Joystick.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransform.h"

namespace zn {

void Joystick::Ids() {
  VirtualInput* vi = controls();
  if (!vi) return;
  if (hId_ < 0) hId_ = vi->Id(horizontalAxis);
  if (vId_ < 0) vId_ = vi->Id(verticalAxis);
  if (bId_ < 0 && !buttonName.empty()) bId_ = vi->Id(buttonName);
}

void Joystick::OnCreate() { Ids(); }

void Joystick::Publish() {
  VirtualInput* vi = controls();
  if (!vi) return;
  Ids();
  vi->SetAxis(hId_, VirtualInput::kScreen, value_.x * outputScale);
  vi->SetAxis(vId_, VirtualInput::kScreen, value_.y * outputScale);
}

void Joystick::OnPointerDown(const PointerEvent& e) {
  if (pointer_ != kNone) return;  // one finger per stick
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  pointer_ = e.id;
  // With a dynamic base the centre is the finger itself, so the touch starts at zero; with a fixed
  // one an off-centre touch gives a value at once.
  centre_ = dynamicBase ? rt->ScreenToLocal(e.position) : rt->localRect().center();
  if (RectTransform* b = base.get(); b && dynamicBase) b->SetScreenPosition(e.position);
  if (VirtualInput* vi = controls(); vi && !buttonName.empty()) {
    Ids();
    vi->Hold(bId_, VirtualInput::kScreen);
  }
  onPress.Invoke();
  MoveTo(e.position);
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
  if (e.id == pointer_) MoveTo(e.position);
}

void Joystick::MoveTo(Vec2 screen) {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  Vec2 d = rt->ScreenToLocal(screen) - centre_;
  float r = std::max(radius, 1.0f);
  float len = glm::length(d);
  // With radius 120, a finger 200 to the right is pulled back to 120 and reads 1; one 60 above the
  // centre reads 0.5 on the vertical axis.
  if (len > r) d *= r / len;
  if (RectTransform* k = knob.get()) k->SetScreenPosition(rt->LocalToScreen(centre_ + d));
  Vec2 v = d / r;
  if (glm::length(v) < deadZone) v = Vec2(0.0f);
  value_ = {v.x, -v.y};  // screen +y is down; the stick's +1 is up
  Publish();
  onMove.Invoke(value_);
}

void Joystick::OnPointerUp(const PointerEvent&, bool) {
  if (pointer_ == kNone) return;
  // Releases first, so onRelease handlers already see a zero value and isHeld() false.
  Release();
  onRelease.Invoke();
}

void Joystick::Release() {
  // Remembered before pointer_ is cleared, because Release also runs on disable and reset, when
  // there may be no hold to undo.
  bool wasHeld = pointer_ != kNone;
  pointer_ = kNone;
  value_ = Vec2(0.0f);
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (RectTransform* k = knob.get(); k && rt) k->SetScreenPosition(rt->LocalToScreen(rt->localRect().center()));
  if (RectTransform* b = base.get(); b && rt && dynamicBase) b->SetScreenPosition(rt->LocalToScreen(rt->localRect().center()));
  Publish();
  if (VirtualInput* vi = controls(); vi && wasHeld && bId_ >= 0) vi->Unhold(bId_, VirtualInput::kScreen);
}

}  // namespace zn
