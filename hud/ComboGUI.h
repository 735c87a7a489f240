#pragma once
#include "engine/core/Component.h"

namespace zn {
class Label;
}

namespace Zarnet {

/// Counts quick successive kills into a combo and pays 1000 money per kill of it, two seconds
/// after the last one. Sits on the combo display, so its frame step runs only while shown.
class ComboGUI : public zn::Component {
 public:
  /// Seconds within which the next kill keeps a combo going.
  static constexpr float kWindow = 2.0f;
  static constexpr int kBonusPerKill = 1000;

  zn::Weak<zn::Label> comboValue, bonusCombo;
  /// The combo display (this object when unset).
  zn::Weak<zn::GameObject> comboObj;
  /// Real time (seconds since start-up) of a combo's first kill.
  double s = 0.0;
  /// Game seconds since the last kill of the running combo.
  float t = 0.0f;
  int counter = 0;

  /// One score listed by the game manager (a kill or an explosion).
  void NewValue();
  void OnFrame() override;
  /// Extra scale of the display at `t` seconds after a kill: a quick swell that settles.
  static float Curve(float t);

 private:
  void ShowCount();
};

}  // namespace Zarnet
