#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zn {

class GameObject;
class Scene;
class Rigidbody;
class WheelCollider;

/// A plain car for physics tests and benchmarks: a box body on four wheel colliders set up
/// with the game car's values (springs 25000, dampers 1500, radius 0.4, wheel mass 1000,
/// travel 0.2, centre of mass 0.8 below the root, the car's tyre curves).
struct TestCarSettings {
  float mass = 1500.0f;
  Vec3 bodySize{1.8f, 1.0f, 4.2f};
  float bodyHeight = 0.0f;  // body box centre above the root
  float halfTrack = 0.8f;
  float halfWheelbase = 1.3f;
  float wheelHeight = -0.3f;  // wheel objects above the root (the root sits 0.8 above ground)
  float radius = 0.4f;
  float wheelMass = 1000.0f;
  float travel = 0.2f;
  float spring = 25000.0f;
  float damper = 1500.0f;
  Vec3 centerOfMass{0.0f, -0.8f, 0.0f};
  float stiffness = 2.0f;
  int layer = 0;
  int wheelLayer = 8;
};

/// Drives a test car each physics step from three inputs, the way the game's controller
/// turns pedals into torques: throttle in first gear, service brake, idle brake, speed-
/// dependent steering and the grip rules of the car's tyres.
class TestCarDriver : public Component {
 public:
  /// −1 … 1: positive drives, negative brakes (never reverses).
  float throttle = 0.0f;
  /// −1 (left) … 1 (right).
  float steer = 0.0f;
  /// Locks the back wheels and loosens their grip.
  bool handBrake = false;

  Rigidbody* body = nullptr;
  WheelCollider* wheels[4] = {};  // front right, front left, back right, back left
  float maxSteerAngle = 25.0f;
  float motorTorque = 1200.0f;  // N·m per driven wheel at full throttle
  float brakeTorque = 8000.0f;
  float stiffness = 2.0f;
  /// Grip divisor of the game's controller (1.5 when rolling, up to 5 on the hand brake).
  float slip = 1.5f;

  /// Speed in m/s.
  float speed() const;
  void OnPhysicsStep() override;
};

/// Builds the car at pos facing rot; returns its root (Rigidbody + TestCarDriver on it).
GameObject* BuildTestCar(Scene& scene, Vec3 pos, Quat rot = kIdentity,
                         const TestCarSettings& s = {});

/// A motorbike on two wheel colliders with its roll frozen (springs 35000, dampers 4000,
/// radius 0.3, travel 0.2, centre of mass 0.6 below the root, the bike's tyre curves).
GameObject* BuildTestBike(Scene& scene, Vec3 pos, Quat rot = kIdentity, float mass = 250.0f);

}  // namespace zn
