#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Tracked.h"
#include "engine/ui/PointerHandler.h"

namespace zn {

class Graphic;

/// An on/off switch: a click flips it; `checkmark` is shown only while on.
class Toggle : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Weak<Graphic> checkmark;
  Event<bool> onValueChanged;

  bool isOn() const { return on_; }
  /// Sets the state; raises onValueChanged on a change when notify.
  void SetIsOn(bool on, bool notify = true);

  void OnStart() override { Refresh(); }
  void OnPointerDown(const PointerEvent&) override { pressed_ = interactable; }
  void OnPointerUp(const PointerEvent&, bool inside) override;

 private:
  void Refresh();
  bool on_ = false;
  bool pressed_ = false;
};

}  // namespace zn
