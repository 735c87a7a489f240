#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/QueryTypes.h"

namespace zn {

class Rigidbody;

/// The car-physics package's follow camera, on an object with a Camera and an AudioListener.
/// Each late frame it trails its target from behind and above, smoothly (critically damped),
/// aims at a point ahead of the car that moves further out with speed, and pulls in in front
/// of walls between the car and itself.
class CarFollowCamera : public Component {
 public:
  Weak<GameObject> target;
  /// Trailing distance and height above the car, metres.
  float distance = 6.5f;
  float height = 2.3f;
  /// Seconds of the car's velocity the aim point leads by, and its cap (metres).
  float lookAhead = 0.35f;
  float maxLookAhead = 8.0f;
  /// Smoothing time of the position, seconds (> 0).
  float smoothTime = 0.2f;
  /// Layers that block the view (walls, buildings) and the gap kept before them (m).
  LayerMask wallMask = LayerBit(0);
  float wallGap = 0.4f;

  /// Turns the camera's rendering and its audio listener on or off.
  void SetRendering(bool on);
  bool rendering() const { return rendering_; }
  /// Places the camera behind the target at once (no smoothing).
  void Snap();
  /// The aim point of the last update.
  Vec3 aimPoint() const { return aim_; }

  void OnLateFrame() override;

 private:
  Vec3 Desired(Vec3& aim) const;
  Vec3 velocity_{0.0f};
  Vec3 aim_{0.0f};
  bool rendering_ = true;
};

}  // namespace zn
