#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace zn {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct WorldImpl;
}

/// Suspension spring: force = spring × (compression − target compression) + the wheel's share
/// of the body's weight + damper × compression speed, never pulling.
struct JointSpring {
  /// N/m.
  float spring = 35000.0f;
  /// N·s/m.
  float damper = 4500.0f;
  /// Rest point within the travel: 0 = fully extended, 1 = fully compressed.
  float targetPosition = 0.5f;
};

/// A wheel of a body above it (a Rigidbody on this object or an ancestor). Each physics step
/// it casts from its object's position along the body's down axis, pushes the body up with
/// its suspension and applies tyre forces at the contact from its friction curves, its motor
/// and brake torque and its steer angle. Its object's own transform is never moved: read
/// GetWorldPose for the visual wheel. Layer: the wheel's object layer picks which layers the
/// cast sees. Tuning and inputs are plain fields, read at the next step.
class WheelCollider : public Component {
 public:
  WheelCollider() = default;
  ~WheelCollider() override;

  /// Wheel radius, metres (> 0).
  float radius = 0.5f;
  /// Wheel mass, kg (> 0): its spin inertia is ½ × mass × radius².
  float mass = 20.0f;
  /// Suspension travel below the wheel object's position, metres (≥ 0).
  float suspensionDistance = 0.3f;
  JointSpring suspensionSpring;
  /// Offset of the wheel centre from the object's position, local metres.
  Vec3 center{0.0f};
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction = DefaultSidewaysFriction();
  /// Drive torque on the axle, N·m (negative drives backwards).
  float motorTorque = 0.0f;
  /// Brake torque, N·m (≥ 0).
  float brakeTorque = 0.0f;
  /// Steering about the body's up axis, degrees, positive turns right.
  float steerAngle = 0.0f;

  /// Wheel spin, revolutions per minute (positive rolls forward).
  float rpm() const { return rpm_; }
  /// True when the last step found ground within the travel.
  bool isGrounded() const { return grounded_; }
  /// The last step's contact; false (hit untouched) in the air.
  bool GetGroundHit(WheelHit& hit) const;
  /// Wheel centre on its suspension and its rotation (steer and spin), world space.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  /// Share of the body's mass this wheel carries, kg.
  float sprungMass() const { return sprungMass_; }
  /// Suspension compression as a fraction of the travel, 0 in the air.
  float compression() const { return compression_; }
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::WorldImpl;
  PhysicsWorld* world_ = nullptr;
  Rigidbody* body_ = nullptr;
  int index_ = -1;  // slot in the world's wheel list
  WheelHit hit_;
  bool grounded_ = false;
  float rpm_ = 0.0f;
  float omega_ = 0.0f;      // spin, rad/s
  float spin_ = 0.0f;       // visual spin angle, radians
  float compression_ = 0.0f;
  float lastCompression_ = 0.0f;  // metres, for the damper
  float sprungMass_ = 0.0f;
  float wheelDrop_ = 0.0f;  // metres below the object's position the centre sits
};

}  // namespace zn
