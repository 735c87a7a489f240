/*
 * Derives the canvas scale from the window size and keeps the canvas registered with UiSystem
 * between enable and disable.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace zn {

float Canvas::ScaleFor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1.0f;
  // Blending logarithms blends the ratios geometrically: 960x1080 against 1920x1080 at 0.5 gives
  // exp2(-0.5), about 0.71.
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(LerpUnclamped(lw, lh, Clamp01(matchWidthOrHeight)));
}

void Canvas::OnEnable() {
  if (UiSystem* ui = scene().Service<UiSystem>()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = scene().Service<UiSystem>()) ui->RemoveCanvas(this);
}

}  // namespace zn
