#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zn {

/// Root of a UI tree, on an object with a RectTransform. Scales its tree to the window from a
/// reference resolution so that one layout fits a landscape phone and a desktop window: the
/// scale is the width ratio and the height ratio blended geometrically by matchWidthOrHeight.
/// Registers with the scene's UiSystem while enabled.
class Canvas : public Component {
 public:
  /// Size the layout is authored for, pixels.
  Vec2 referenceResolution{1920.0f, 1080.0f};
  /// 0 follows the width, 1 the height, 0.5 both equally. [0, 1]
  float matchWidthOrHeight = 0.5f;
  /// Higher draws later (on top) and receives pointers first.
  int sortOrder = 0;

  /// Window pixels per canvas pixel for a window of `screen` pixels.
  float ScaleFor(Vec2 screen) const;
  /// Scale of the last layout.
  float scaleFactor() const { return scale_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  float scale_ = 1.0f;
};

}  // namespace zn
