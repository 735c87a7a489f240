#pragma once
#include "engine/core/Math.h"

namespace zn {

class RectTransform;
class UiSystem;

/// What a graphic needs to draw itself: its rectangle, the inherited alpha and clip.
struct UiDrawContext {
  const RectTransform& rect;
  /// Multiplier from panel groups, [0, 1].
  float alpha;
  /// Scissor in window pixels (x, y, width, height); width < 0 = none.
  Vec4 clip;
  UiSystem& ui;
};

}  // namespace zn
