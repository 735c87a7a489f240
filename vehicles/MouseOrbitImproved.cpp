/*
 * Keeps yaw in x and pitch in y, and rebuilds the camera's whole pose from them and distance in
 * each late frame. Time or touches change these values first, then the pitch is clamped and the
 * pose set. A moving touch calls ManualRotate, which holds off the automatic turn until delay has
 * run out.
 */
#include "vehicles/MouseOrbitImproved.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace Zarnet {

float MouseOrbitImproved::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

void MouseOrbitImproved::OnStart() {
  initAngles = zn::EulerAngles(transform().rotation());
  x = initAngles.y;
  y = initAngles.x;
  if (auto* rb = gameObject().GetComponent<zn::Rigidbody>()) rb->SetConstraints(zn::RigidbodyConstraints::FreezeRotation);
  cam_ = gameObject().GetComponent<zn::Camera>();
  started_ = true;
}

void MouseOrbitImproved::OnEnable() {
  // Restores the starting view on a later enable; before OnStart there are no angles to restore.
  if (!started_ || initAngles == zn::Vec3(0.0f)) return;
  x = initAngles.y;
  y = initAngles.x;
}

void MouseOrbitImproved::ManualRotate() {
  isManualRotate = true;
  startTime = static_cast<float>(time().time);
  endTime = startTime + delay;
}

void MouseOrbitImproved::OnLateFrame() {
  zn::GameObject* t = target.get();
  if (!t || !cam_) return;
  const float dt = time().deltaTime;
  if (!isManualRotate) {
    // With the default values this turns 17.5 × 5 = 87.5 degrees per second.
    if (autoRotate) x += dt * xSpeed * static_cast<float>(cameraSpeed);
  } else {
    startTime += dt;
    if (startTime > endTime) isManualRotate = false;
  }
  if (auto* in = scene().Service<zn::InputSystem>()) {
    const zn::InputState& s = in->state();
    int n = s.touchCount();
    // Touch deltas are in window pixels with y down; dragging up tilts the view down.
    if (n == 1 && s.GetTouch(0).phase == zn::TouchPhase::Moved) {
      zn::Vec2 d = s.GetTouch(0).delta;
      // By default a 10 pixel drag turns 3.5 degrees sideways and 1.5 in pitch.
      x += d.x * xSpeed * 0.02f;
      y += d.y * ySpeed * 0.02f;
      ManualRotate();
    } else if (n >= 2 && (s.GetTouch(0).phase == zn::TouchPhase::Moved || s.GetTouch(1).phase == zn::TouchPhase::Moved)) {
      const zn::Touch& a = s.GetTouch(0);
      const zn::Touch& b = s.GetTouch(1);
      curDist = glm::length(a.position - b.position);
      // Finger movements that differ by 20 pixels change the distance by 2 at the default speed.
      float amount = glm::length(a.delta - b.delta) * pinchSpeed / 10.0f;
      distance += curDist > lastDist ? amount : -amount;
      lastDist = curDist;
      ManualRotate();
    }
  }
  y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  zn::Quat rot = zn::Euler(y, x, 0.0f);
  // The offset runs along the rotated z axis, which keeps the target on the camera's axis at any
  // angle.
  transform().SetPositionAndRotation(t->transform().position() + rot * zn::Vec3(0.0f, 0.0f, -distance), rot);
}

}  // namespace Zarnet
