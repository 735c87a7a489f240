/*
 * Keeps a named control held between Press and Release. held_ guards both, so repeated calls
 * neither hold twice nor release twice, and the tint follows it. OnPointerUp raises onUp after
 * Release; a cancel or disable releases without it.
 */
#include "engine/packages/OnScreenButton.h"

#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Graphic.h"

namespace zn {

void OnScreenButton::OnCreate() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
  if (VirtualInput* vi = controls()) id_ = vi->Id(buttonName);
}

void OnScreenButton::Show() {
  if (Graphic* g = targetGraphic.get()) g->tint = held_ ? pressedTint : Vec4(1.0f);
}

void OnScreenButton::Press() {
  if (held_) return;
  held_ = true;
  if (VirtualInput* vi = controls()) vi->Hold(id_ >= 0 ? id_ : (id_ = vi->Id(buttonName)), VirtualInput::kScreen);
  Show();
  onDown.Invoke();
}

void OnScreenButton::OnPointerUp(const PointerEvent&, bool) {
  if (!held_) return;
  Release();
  onUp.Invoke();
}

void OnScreenButton::Release() {
  if (!held_) return;
  held_ = false;
  if (VirtualInput* vi = controls()) vi->Unhold(id_, VirtualInput::kScreen);
  Show();
}

}  // namespace zn
