#pragma once
#include "engine/core/Component.h"
#include "engine/render/Renderable.h"
#include "engine/core/Math.h"

namespace zn {

/// A light at its object's transform. A directional light shines along forward (+Z); the
/// first enabled directional light with shadows is the sun and casts the shadow map.
class Light : public Component {
 public:
  Light() { SetSystemTag(kTagLight); }
  enum class Type { Directional, Point, Spot };
  Type type = Type::Point;
  Vec3 color{1.0f};
  float intensity = 1.0f;
  /// Point/spot reach in metres (light falls to zero there).
  float range = 10.0f;
  /// Spot cone full angle in degrees.
  float spotAngle = 30.0f;
  /// Directional only: casts the shadow map.
  bool shadows = false;
  /// Shadow darkness 0 (none) – 1 (only ambient in shadow).
  float shadowStrength = 0.8f;
  /// Bit n set: lights objects on layer n.
  uint32_t cullingMask = 0xffffffffu;
};

}  // namespace zn
