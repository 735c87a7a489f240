#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"
#include "engine/packages/OnScreenControl.h"

namespace zn {

class Graphic;

/// An on-screen button that holds a named control ("Fire", "Run", "Crouch", ...) while a
/// finger is on it; read it with GetButton / GetButtonDown of the scene's VirtualInput.
class OnScreenButton : public OnScreenControl {
 public:
  explicit OnScreenButton(std::string name = "Fire") : buttonName(std::move(name)) {}
  /// The published name; set before the first frame.
  std::string buttonName;
  /// Tinted while held; default: the graphic on the same object.
  Weak<Graphic> targetGraphic;
  Vec4 pressedTint{0.7f, 0.7f, 0.7f, 1.0f};
  Event<> onDown;
  Event<> onUp;

  bool isHeld() const { return held_; }
  /// Holds the button from code (raises onDown).
  void Press();
  void Release() override;

  void OnCreate() override;
  void OnPointerDown(const PointerEvent&) override { Press(); }
  void OnPointerUp(const PointerEvent&, bool) override;
  void OnPointerCancel(const PointerEvent&) override { Release(); }

 private:
  void Show();
  int id_ = -1;
  bool held_ = false;
};

}  // namespace zn
