#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"
#include "engine/ui/PointerHandler.h"

namespace zn {

class Label;
class GameObject;

/// Picks one of several text options. A click opens a list of the options below the widget
/// (on top of everything in its canvas); a click on an option selects it and closes the list,
/// a click anywhere else only closes it.
class Dropdown : public Component, public PointerHandler {
 public:
  bool interactable = true;
  std::vector<std::string> options;
  /// Shows the selected option's text.
  Weak<Label> caption;
  /// Option row height, canvas pixels.
  float itemHeight = 60.0f;
  float itemFontSize = 32.0f;
  Vec4 listColor{0.15f, 0.15f, 0.18f, 0.95f};
  Vec4 itemColor{0.25f, 0.25f, 0.3f, 1.0f};
  Vec4 textColor{1.0f};
  Event<int> onValueChanged;

  int value() const { return value_; }
  /// Selects an option index (clamped to the options); raises onValueChanged on a change
  /// when notify.
  void SetValue(int index, bool notify = true);
  void Show();
  void Hide();
  bool isShown() const { return static_cast<bool>(list_); }
  /// The open list's object (nullptr when closed); its children are the option rows.
  GameObject* listObject() const { return list_.get(); }

  void OnStart() override { RefreshCaption(); }
  void OnDisable() override { Hide(); }
  void OnPointerDown(const PointerEvent&) override { pressed_ = interactable; }
  void OnPointerUp(const PointerEvent&, bool inside) override;

 private:
  void RefreshCaption();
  int value_ = 0;
  bool pressed_ = false;
  Weak<GameObject> list_;
  Weak<GameObject> blocker_;
};

}  // namespace zn
