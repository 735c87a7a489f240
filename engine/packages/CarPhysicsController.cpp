/*
 * Adjusts wheel torques, front steer and body motion once per physics step. FindWheels caches the
 * body and wheels; OnPhysicsStep then makes one pass over the wheels for the engine cut and the
 * per-wheel aids, and afterwards corrects the body's yaw and velocity. The wheel aids edit values
 * already set on the colliders, so the code that sets those must run earlier in the step.
 */
#include "engine/packages/CarPhysicsController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace zn {

void CarPhysicsController::SetDrivingAids(bool on) {
  ABS = TCS = ESP = steeringHelper = tractionHelper = on;
}

// Sorts wheels into front and rear by their z in the car's space and takes the wheelbase from the
// extremes: wheels at 1.3 and -1.3 give 2.6 m. Wheels past kMaxWheels are ignored, and without two
// separate z positions the previous wheelbase stays, so it is not set to zero.
void CarPhysicsController::FindWheels() {
  body_ = gameObject().GetComponent<Rigidbody>();
  std::vector<WheelCollider*> found;
  gameObject().GetComponentsInChildren<WheelCollider>(found);
  count_ = 0;
  float zFront = -1e9f, zBack = 1e9f;
  for (WheelCollider* w : found) {
    if (count_ >= kMaxWheels) break;
    float z = transform().InverseTransformPoint(w->transform().position()).z;
    wheels_[static_cast<size_t>(count_)] = w;
    front_[static_cast<size_t>(count_)] = z > 0.0f;
    zFront = std::max(zFront, z);
    zBack = std::min(zBack, z);
    ++count_;
  }
  if (count_ > 1 && zFront > zBack) wheelbase_ = zFront - zBack;
}

void CarPhysicsController::OnPhysicsStep() {
  if (!body_ || count_ == 0) FindWheels();
  actions_ = 0;
  if (!body_) return;
  if (!engineRunning_)
    for (int i = 0; i < count_; ++i) wheels_[static_cast<size_t>(i)]->motorTorque = 0.0f;

  const Transform& t = transform();
  Vec3 up = t.up(), fwd = t.forward();
  Vec3 v = body_->velocity();
  float vf = glm::dot(v, fwd);
  float steerSum = 0.0f;
  int steerN = 0;
  bool anyGround = false;
  for (int i = 0; i < count_; ++i) {
    WheelCollider* w = wheels_[static_cast<size_t>(i)];
    WheelHit hit;
    bool ground = w->GetGroundHit(hit);
    anyGround |= ground;
    if (front_[static_cast<size_t>(i)]) {
      // Summed before the traction helper eases this wheel, so the stability control works from
      // the steer as it was set.
      steerSum += w->steerAngle;
      ++steerN;
    }
    if (!ground) continue;
    // Multiplying by the travel direction makes one test serve both ways: slip -0.5 going forward
    // and slip 0.5 in reverse both read 0.5, past the 0.35 limit.
    if (ABS && w->brakeTorque > 0.0f && std::fabs(vf) > 1.0f && -hit.forwardSlip * Sign(vf) > absThreshold) {
      w->brakeTorque = 0.0f;
      actions_ |= 1u;
    }
    if (TCS && w->motorTorque != 0.0f && hit.forwardSlip * Sign(w->motorTorque) > tcsThreshold) {
      w->motorTorque *= 0.2f;
      actions_ |= 2u;
    }
    if (tractionHelper && front_[static_cast<size_t>(i)] && std::fabs(hit.sidewaysSlip) > tractionHelperSlip) {
      w->steerAngle *= 0.85f;
      actions_ |= 16u;
    }
  }
  if (!anyGround) return;
  float dt = time().fixedDeltaTime;
  if (ESP && std::fabs(vf) > 2.0f && steerN > 0) {
    float steerRad = steerSum / static_cast<float>(steerN) * kDeg2Rad;
    // Yaw rate the steer should give at this speed: 10 m/s with 10 degrees on a 2.6 m wheelbase is
    // about 0.68 rad/s.
    float wanted = vf * std::tan(steerRad) / wheelbase_;
    float actual = glm::dot(body_->angularVelocity(), up);
    float err = actual - wanted;
    if (std::fabs(err) > espThreshold) {
      // Only the part beyond the threshold is corrected, so the torque grows from zero instead of
      // jumping: an error of 0.25 leaves 0.10.
      float excess = err - std::copysign(espThreshold, err);
      // A torque that removes the excess yaw rate at espStrength per second: I·Δω·k with the
      // body's yaw inertia approximated as a box of its wheelbase.
      float inertia = body_->mass() * (wheelbase_ * wheelbase_ + 1.8f * 1.8f) / 12.0f;
      body_->AddTorque(up * (-excess * espStrength * inertia));
      actions_ |= 4u;
    }
  }
  if (steeringHelper && std::fabs(vf) > 1.0f) {
    Vec3 flat = v - up * glm::dot(v, up);
    float sp = glm::length(flat);
    if (sp > 1.0f) {
      // Reversing flips the heading, or the helper would turn the car's motion around.
      Vec3 heading = SafeNormalize(fwd - up * glm::dot(fwd, up)) * (vf >= 0.0f ? 1.0f : -1.0f);
      Vec3 turned = Lerp(flat / sp, heading, std::clamp(steerHelperStrength * dt, 0.0f, 1.0f));
      // Restores the speed after the blend, which shortens the vector, and puts the part along the
      // car's up axis back.
      body_->SetVelocity(SafeNormalize(turned) * sp + up * glm::dot(v, up));
      actions_ |= 8u;
    }
  }
}

}  // namespace zn
