#pragma once
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"
#include "engine/ui/PointerHandler.h"

namespace zn {

class Graphic;

/// A clickable widget. Tints its target graphic for the normal, hover, pressed and disabled
/// looks; a release over the button is a click, which raises onClick and then calls every
/// bound named operation (the way scene data binds handlers such as "MenuUp").
class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  /// The graphic that shows the state; default: the graphic on the same object.
  Weak<Graphic> targetGraphic;
  Vec4 normalColor{1.0f};
  Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  Event<> onClick;

  /// On every click, sends the named message with `arg` to `target` (skipped once it is gone).
  void BindOperation(GameObject* target, std::string name, Arg arg = {});
  /// Clicks from code: raises onClick and the bound operations (even when not interactable).
  void Click();
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }

  void OnCreate() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&, bool inside) override;
  void OnPointerCancel(const PointerEvent&) override;
  void OnPointerEnter() override { hovered_ = true; }
  void OnPointerExit() override { hovered_ = false; }

 private:
  struct Binding {
    Weak<GameObject> target;
    std::string name;
    Arg arg;
  };
  std::vector<Binding> bindings_;
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace zn
