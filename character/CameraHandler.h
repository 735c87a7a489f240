#pragma once
#include <array>
#include <memory>

#include "character/CameraValues.h"
#include "character/ValueVariables.h"
#include "engine/core/Scene.h"
#include "engine/physics/QueryTypes.h"

namespace zn {
class Camera;
}

namespace Zarnet {

class InputHandler;
class StatesManager;

/// The on-foot camera rig: root (yaw, follows the player) → pivot (shoulder, height, tilt) →
/// camTrans (distance) → camObst (pull-in before walls) → the camera.
class CameraHandler : public zn::Component {
 public:
  zn::Weak<zn::GameObject> camObst, camTrans, pivot;
  zn::Weak<zn::GameObject> target;
  zn::Weak<zn::Camera> mainCamera;
  std::shared_ptr<BoolVariable> isLeftPivot, isAiming, isCrouching, isScope;
  uint32_t normalMask = 0xffffffffu & ~(1u << 11);
  uint32_t scopeMask = 0xffffffffu;
  zn::Weak<zn::GameObject> scopeImage, crouchBut, sprintBut, crosshair;
  std::shared_ptr<FloatVariable> grenadeVerticalAngleInput = std::make_shared<FloatVariable>();
  std::shared_ptr<FloatVariable> grenadeHorizontalAngleInput = std::make_shared<FloatVariable>();
  /// Touch look sensitivity (setting "Sens").
  float rotateSpeed = 0.01f;
  float offsetSpeed = 2.0f;
  bool mouse = false;
  float delta = 0, mouseX = 0, mouseY = 0, smoothX = 0, smoothY = 0, smoothXvelocity = 0,
        smoothYvelocity = 0;
  float lookAngle = 0, tiltAngle = 0;
  bool dead = false;
  float t = 0;
  zn::Weak<zn::GameObject> anotherTarget;
  bool re = false;
  CameraValues values;
  float waterLevel = -1.0f;
  bool isUnderwater = false;
  float timeOffset = 0;

  /// Takes the player from the input handler; fog off.
  void Init(InputHandler& inp);
  void ReInit();
  /// Death view after 0.5 s: high behind the body, slowly orbiting.
  void DeathCamera(float z);
  /// Slow motion (time scale 0.3) looking at `point` for `seconds` of real time.
  void TargetCamera(zn::Transform& point, float seconds);
  /// Pull-in distance: the farthest obstacle hit from `camera` by a sphere cast from `target`.
  float checkObstacles(zn::Vec3 camera, zn::Vec3 targetPos, float radius);
  static float CheckAngle(float x) { return x > 180.0f ? x - 360.0f : x; }
  static bool InHiearchyOf(const zn::GameObject* target, const zn::GameObject* parent);

  void OnPhysicsStep() override;
  void OnFrame() override;

 private:
  void HandleOffsets();
  void HandleRotation();
  zn::Routine DeathIE(float z);
  zn::Routine ObstacleCheckBackIE();
  zn::Weak<StatesManager> player_;
  std::array<zn::RaycastHit, 64> _hits{};
};

}  // namespace Zarnet
