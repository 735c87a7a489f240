#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/QueryTypes.h"

namespace Zarnet {

/// Chase camera for vehicles, on the rig root: trails `target` at `distance` and `height`
/// with smoothed pitch and yaw, pulls `camObst` in when the view to the player is blocked,
/// jumps to fixed viewpoints (`Switch` n = viewpoint n, 1-based) and has a tank mode.
/// Runs each frame while the time scale is not 0.
class VehicleCamera : public zn::Component {
 public:
  zn::Weak<zn::GameObject> target, camObst, camTrans, pivot;
  /// The point the obstacle test looks at (3 m above it); the target when unset.
  zn::Weak<zn::GameObject> player;
  float smooth = 0.3f;
  float distance = 5.0f;
  float height = 1.0f;
  float Angle = 20.0f;
  zn::LayerMask lineOfSightMask = 0;
  std::vector<zn::Weak<zn::GameObject>> cameraSwitchView;
  int Switch = 0;
  float yVelocity = 0.0f, xVelocity = 0.0f;
  bool tankCam = false;
  zn::Vec3 Offset{0.0f, 2.0f, 0.0f};
  float distanceTank = 10.0f;
  float damping = 0.05f;

  void OnLateFrame() override;
  /// Switches to tank mode: rig parts reset, camera placed along the tank's forward axis.
  void TankCamera();
  /// Ray from `from` along `direction` (unit) up to `distance` against lineOfSightMask: the hit
  /// distance, or `distance` when nothing is hit.
  float AdjustLineOfSight(zn::Vec3 from, zn::Vec3 direction);
  /// Largest distance from `camera` to a hit of a 0.1 m sphere cast from `point` toward it
  /// (layers 0 and 14, triggers and the target's own colliders skipped); 0 without hits.
  float ObstacleDistance(zn::Vec3 camera, zn::Vec3 point, float radius = 0.1f);

 private:
  std::array<zn::RaycastHit, 64> _hits{};
};

}  // namespace Zarnet
