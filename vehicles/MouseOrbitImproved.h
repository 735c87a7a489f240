#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace zn {
class Camera;
}

namespace Zarnet {

/// A touch-driven orbit camera for viewing a model: turns around `target` by itself
/// (autoRotate), one finger drags it round, two fingers pinch it closer or farther, and
/// `delay` seconds after the last touch it turns by itself again. Pitch is held in
/// [yMinLimit, yMaxLimit] degrees.
class MouseOrbitImproved : public zn::Component {
 public:
  zn::Weak<zn::GameObject> target;
  float distance = 1.5f;
  int cameraSpeed = 5;
  float xSpeed = 17.5f, ySpeed = 7.5f;
  float pinchSpeed = 1.0f;
  float lastDist = 0.0f, curDist = 0.0f;
  int yStart = 0, yMinLimit = 10, yMaxLimit = 80;
  float minDistance = 0.5f, maxDistance = 1.5f;
  /// Yaw and pitch, degrees.
  float x = 0.0f, y = 0.0f;
  bool isManualRotate = false;
  float startTime = 0.0f, endTime = 0.0f;
  float delay = 1.0f;
  bool autoRotate = true;
  zn::Event<> onInitPoint;
  zn::Vec3 initAngles{0.0f};

  void OnStart() override;
  void OnEnable() override;
  void OnLateFrame() override;
  /// Pauses the automatic turning for `delay` seconds.
  void ManualRotate();
  /// Wraps by one turn below −360 or above 360, then clamps to [min, max].
  static float ClampAngle(float angle, float min, float max);

 private:
  zn::Weak<zn::Camera> cam_;
  bool started_ = false;
};

}  // namespace Zarnet
