/*
 * A press arms the toggle and a release inside flips it through SetIsOn, which updates the
 * checkmark before raising the event.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace zn {

void Toggle::SetIsOn(bool on, bool notify) {
  bool changed = on != on_;
  on_ = on;
  Refresh();
  if (changed && notify) onValueChanged.Invoke(on_);
}

void Toggle::Refresh() {
  if (Graphic* g = checkmark.get()) g->SetEnabled(on_);
}

void Toggle::OnPointerUp(const PointerEvent&, bool inside) {
  // interactable is tested again, since it may have changed during the press.
  bool click = pressed_ && inside && interactable;
  pressed_ = false;
  if (click) SetIsOn(!on_);
}

}  // namespace zn
