#pragma once
#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/render/Renderable.h"

namespace zn {

/// Glow and ghost discs drawn over the view when the light on this object (a directional
/// sun, or a point lamp) is in front of the camera. Brightness multiplies the scene's
/// RenderSettings::lensFlareBrightness.
class LensFlare : public Component {
 public:
  LensFlare() { SetSystemTag(kTagLensFlare); }
  float brightness = 1.0f;
  Vec3 color{1.0f, 0.95f, 0.85f};
};

}  // namespace zn
