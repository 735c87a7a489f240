/*
 * Pointer events set the pressed and hovered flags, each frame turns them into a tint, and a valid
 * release runs the click handlers.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace zn {

void Button::BindOperation(GameObject* target, std::string name, Arg arg) {
  bindings_.push_back({target, std::move(name), std::move(arg)});
}

void Button::Click() {
  onClick.Invoke();
  // The size is read again each pass, so a binding added by a handler meanwhile is also reached.
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (GameObject* t = bindings_[i].target.get()) t->SendMessage(bindings_[i].name, bindings_[i].arg);
}

void Button::OnCreate() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::OnFrame() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  g->tint = !interactable ? disabledColor : pressed_ ? pressedColor : hovered_ ? highlightedColor : normalColor;
}

void Button::OnDisable() {
  // A press interrupted by disabling must not become a click on a later release.
  pressed_ = false;
  hovered_ = false;
  if (Graphic* g = targetGraphic.get()) g->tint = normalColor;
}

void Button::OnPointerDown(const PointerEvent&) { pressed_ = interactable; }

void Button::OnPointerUp(const PointerEvent&, bool inside) {
  bool click = pressed_ && inside && interactable;
  // Cleared before the click, so handlers already see the button as released.
  pressed_ = false;
  if (click) Click();
}

void Button::OnPointerCancel(const PointerEvent&) { pressed_ = false; }

}  // namespace zn
