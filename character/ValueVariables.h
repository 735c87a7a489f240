#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace Zarnet {

// Shared values that several components read and write (what an editor keeps as data assets).
// Holders keep them by shared_ptr so one value can sit in many components.
struct BoolVariable {
  bool value = false;
};
struct FloatVariable {
  float value = 0.0f;
};
struct IntVariable {
  int value = 0;
};
struct StringVariable {
  std::string value;
};
struct Vector2Variable {
  zn::Vec2 value{0.0f};
  void Apply(const Vector2Variable& v) { value += v.value; }
  void Apply(zn::Vec2 v) { value += v; }
};

/// Flags the camera, the crosshair and the grenade arc share with the input handler.
struct PlayerReferences {
  std::shared_ptr<BoolVariable> isAiming = std::make_shared<BoolVariable>();
  std::shared_ptr<BoolVariable> isScope = std::make_shared<BoolVariable>();
  std::shared_ptr<BoolVariable> isLeftPivot = std::make_shared<BoolVariable>();
  std::shared_ptr<BoolVariable> isCrouching = std::make_shared<BoolVariable>();
  std::shared_ptr<Vector2Variable> targetSpread = std::make_shared<Vector2Variable>();
  /// Clears aim, shoulder and crouch, and opens the crosshair to 80 × 80; keeps the scope flag.
  void Init() {
    isAiming->value = false;
    isLeftPivot->value = false;
    isCrouching->value = false;
    targetSpread->value = zn::Vec2(80.0f, 80.0f);
  }
};

}  // namespace Zarnet
