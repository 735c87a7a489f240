#pragma once
#include "core/Layers.h"
#include <array>
#include <memory>

#include "character/CameraValues.h"
#include "character/ValueVariables.h"
#include "engine/core/Scene.h"
#include "engine/physics/QueryTypes.h"
#include "engine/render/RenderSettings.h"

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
  uint32_t normalMask = ~LayerMask(kScopeLayer);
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
  /// Fog while the camera is under water (exponential; colour, density per metre).
  zn::Vec3 waterFogColor{0.10f, 0.30f, 0.38f};
  float waterFogDensity = 0.15f;

  /// Takes the player from the input handler; fog off (the scene's own above-water look).
  void Init(InputHandler& inp);
  /// After a respawn: level tilt, default distance, crosshair back, death view over.
  void ReInit();
  /// Sets the view's yaw in degrees; the next physics step turns the rig to it.
  void LookAngle(float degrees) { lookAngle = degrees; }
  /// Sets the view's tilt in degrees (positive looks down); the next step clamps it to the limits.
  void TiltAngle(float degrees) { tiltAngle = degrees; }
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
  void SetUnderwaterFog(bool on);
  void KeepSurfaceFog();
  /// Each frame: moves camObst toward the pull-in offset and view turn (see CameraPullIn.cpp).
  void PullIn(float dt);
  /// The pull-in offset (camTrans-local) for obstacle distance `d`, and the view turn (local)
  /// that keeps `middle` in the picture.
  zn::Vec3 KeepInView(zn::Transform& camTrans, zn::Vec3 head, zn::Vec3 middle, float d, zn::Quat& turn);
  /// How far a sphere of `radius` moves from `from` toward `to` before it meets something that
  /// is neither a trigger nor the player's own (the whole way when nothing).
  float FreeDistance(zn::Vec3 from, zn::Vec3 to, float radius);
  zn::Routine DeathIE(float z);
  zn::Routine ObstacleCheckBackIE();
  zn::Weak<StatesManager> player_;
  // The scene's fog above water as it was when the camera went under, put back when it surfaces.
  zn::RenderSettings::Fog surfaceFog_ = zn::RenderSettings::Fog::None;
  zn::Vec3 surfaceFogColor_{0.0f};
  float surfaceFogDensity_ = 0;
  std::array<zn::RaycastHit, 64> _hits{};
};

}  // namespace Zarnet
