#pragma once
#include <memory>

#include "character/ValueVariables.h"
#include "engine/core/Scene.h"

namespace zn {
class RectTransform;
}

namespace Zarnet {

/// The crosshair image: follows the wanted size (opened by shots and movement) and lets it
/// relax back to its resting size.
class Crosshair : public zn::Component {
 public:
  std::shared_ptr<Vector2Variable> targetSpread;
  zn::Vec2 maxSpread{180.0f, 180.0f};
  zn::Vec2 defaultSpread{46.0f, 46.0f};
  float spreadSpeed = 5.0f;
  zn::Weak<zn::RectTransform> cross;
  float t = 0;
  zn::Vec2 curSpread{46.0f, 46.0f};

  /// One step of `frameTime` seconds (the frame callback calls it with the frame time).
  void Step(float frameTime);
  void OnFrame() override { Step(time().deltaTime); }
};

}  // namespace Zarnet
