#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zn {

struct DrawList2D;
struct UiDrawContext;
class RectTransform;

/// Base of everything drawn in the UI (images, labels). Lives next to a RectTransform; one
/// graphic per object (put a label over an image on a child object).
class Graphic : public Component {
 public:
  /// Linear RGBA; alpha 0 still takes pointers when raycastTarget is set.
  Vec4 color{1.0f};
  /// Multiplied with color; buttons tint their target graphic through it.
  Vec4 tint{1.0f};
  /// Takes pointers (the widget above it in the tree receives them).
  bool raycastTarget = true;

  /// Appends this graphic's triangles. Called by the UI system in draw order.
  virtual void Build(DrawList2D& list, const UiDrawContext& ctx) = 0;
  /// color × tint × group alpha.
  Vec4 FinalColor(float groupAlpha) const;
  /// The RectTransform on the same object (nullptr if there is none).
  RectTransform* rect() const;
};

}  // namespace zn
