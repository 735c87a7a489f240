/*
 * Builds the outline in local coordinates, then maps each point to the window and to the texture
 * and adds the shape to the draw list.
 */
#include "engine/ui/UiImage.h"

#include "engine/core/DrawList2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace zn {

void UiImage::Build(DrawList2D& list, const UiDrawContext& ctx) {
  Vec4 c = FinalColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  const RectTransform& rt = ctx.rect;
  UiRect r = rt.localRect();
  Vec2 local[8];
  int n = 4;
  if (type == Type::Filled) {
    n = FillPolygon(r, fillMethod, fillOrigin, fillAmount, fillClockwise, local);
  } else {
    local[0] = r.min;
    local[1] = {r.max.x, r.min.y};
    local[2] = r.max;
    local[3] = {r.min.x, r.max.y};
  }
  // Fewer than three points enclose no area to draw.
  if (n < 3) return;
  Vec2 screen[8], uv[8];
  Vec2 size = glm::max(r.size(), Vec2(1e-6f));
  for (int i = 0; i < n; ++i) {
    screen[i] = rt.LocalToScreen(local[i]);
    // With uvMin 0 and uvMax 0.5, a point halfway across gets 0.25, so a partial fill crops the
    // sprite instead of squeezing it.
    uv[i] = uvMin + (local[i] - r.min) / size * (uvMax - uvMin);
  }
  if (n == 4 && !(type == Type::Filled && fillMethod >= FillMethod::Radial90)) {
    const Vec2 p[4] = {screen[0], screen[1], screen[2], screen[3]};
    const Vec2 t[4] = {uv[0], uv[1], uv[2], uv[3]};
    list.AddQuadPoints(p, t, c, sprite, ctx.clip);
  } else {
    list.AddFan(screen, uv, n, c, sprite, ctx.clip);
  }
}

}  // namespace zn
