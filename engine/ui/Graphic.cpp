/*
 * Combines colour, tint and group alpha, which affects only transparency, and looks up the
 * rectangle beside the graphic.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace zn {

Vec4 Graphic::FinalColor(float groupAlpha) const {
  Vec4 c = color * tint;
  c.a *= groupAlpha;
  return c;
}

RectTransform* Graphic::rect() const { return gameObject().GetComponent<RectTransform>(); }

}  // namespace zn
