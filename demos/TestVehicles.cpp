/*
 * Assembles drivable physics bodies from a rigid body, a box shell and wheel colliders, with no
 * meshes to draw. The car also gets a driver component that turns throttle, steering and hand
 * brake into wheel torque, grip and steering angle on every physics step; the bike gets none.
 * Builder and driver share one rule: wheels 0 and 1 are the front pair.
 */
#include "demos/TestVehicles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace zn {

// The length of the whole velocity, falling and sliding included, so it is never negative;
// direction has to come from the dot product with forward.
float TestCarDriver::speed() const { return body ? glm::length(body->velocity()) : 0.0f; }

void TestCarDriver::OnPhysicsStep() {
  if (!body) return;
  float v = speed();
  float gameSpeed = v * 2.7f;  // the game's speed unit
  float forward = glm::dot(body->velocity(), transform().forward());
  // Moves a fixed share of the remaining gap per step: from 1.5, one step of hand brake gives
  // 1.85. Grip is lost faster than it returns.
  slip = handBrake ? Lerp(slip, 5.0f, 0.1f) : Lerp(slip, 1.5f, 0.05f);
  for (int i = 0; i < 4; ++i) {
    WheelCollider* w = wheels[i];
    if (!w) continue;
    bool front = i < 2;
    w->motorTorque = throttle > 0.0f ? throttle * motorTorque : 0.0f;
    // Negative throttle brakes all wheels, but only while the car rolls forwards. Otherwise the
    // hand brake locks the rear pair, and a throttle of exactly zero applies a light drag.
    if (throttle < 0.0f && forward > 0.1f)
      w->brakeTorque = -throttle * brakeTorque;
    else if (handBrake && !front)
      w->brakeTorque = brakeTorque;
    else
      w->brakeTorque = throttle == 0.0f ? 1000.0f : 0.0f;
    if (handBrake) w->motorTorque = 0.0f;
    // Front and rear grip match while slip is 1.5. At 5 the rear keeps only 0.3 of the front's
    // grip, and the tail slides out.
    float grip = stiffness / (front ? 1.5f : slip);
    w->forwardFriction.asymptoteValue = 50.0f;
    w->forwardFriction.extremumSlip = 0.4f;
    w->forwardFriction.asymptoteSlip = 20.0f;
    w->forwardFriction.stiffness = grip;
    w->sidewaysFriction.stiffness = grip;
    // The added 0.1 keeps the slip above zero when the wheels point straight ahead.
    w->sidewaysFriction.extremumSlip = std::fabs(steer) + 0.1f;
    // Each step scales the previous result: it falls towards 1 below a game speed of 50 and climbs
    // towards 3 above it.
    w->sidewaysFriction.extremumValue =
        std::clamp(w->sidewaysFriction.extremumValue * gameSpeed / 50.0f, 1.0f, 3.0f);
    if (front)
      w->steerAngle = steer * maxSteerAngle / std::clamp(gameSpeed / maxSteerAngle, 1.0f, maxSteerAngle);
  }
}

namespace {

WheelCollider* MakeWheel(Scene& scene, GameObject& root, const char* name, Vec3 local, float radius,
                         float mass, float travel, float spring, float damper, int layer) {
  GameObject* o = scene.CreateObject(name, &root.transform());
  o->transform().SetLocalPosition(local);
  o->SetLayer(layer);
  auto* w = o->AddComponent<WheelCollider>();
  w->radius = radius;
  w->mass = mass;
  w->suspensionDistance = travel;
  w->suspensionSpring.spring = spring;
  w->suspensionSpring.damper = damper;
  return w;
}

}  // namespace

GameObject* BuildTestCar(Scene& scene, Vec3 pos, Quat rot, const TestCarSettings& s) {
  scene.BeginBatch();
  GameObject* root = scene.CreateObject("TestCar");
  root->SetLayer(s.layer);
  root->SetTag("Vehicle");
  root->transform().SetPositionAndRotation(pos, rot);
  auto* body = root->AddComponent<Rigidbody>();
  body->SetMass(s.mass);
  body->SetCenterOfMass(s.centerOfMass);
  body->SetAngularDrag(0.05f);
  GameObject* shell = scene.CreateObject("Body", &root->transform());
  shell->transform().SetLocalPosition(Vec3(0.0f, s.bodyHeight, 0.0f));
  shell->SetLayer(s.layer);
  shell->AddComponent<BoxCollider>(s.bodySize);
  auto* driver = root->AddComponent<TestCarDriver>();
  driver->body = body;
  driver->stiffness = s.stiffness;
  // Front pair first, as OnPhysicsStep expects; names and both offset tables must keep the same
  // order.
  const char* names[4] = {"FR_Collider", "FL_Collider", "BR_Collider", "BL_Collider"};
  const float xs[4] = {s.halfTrack, -s.halfTrack, s.halfTrack, -s.halfTrack};
  const float zs[4] = {s.halfWheelbase, s.halfWheelbase, -s.halfWheelbase, -s.halfWheelbase};
  for (int i = 0; i < 4; ++i) {
    WheelCollider* w = MakeWheel(scene, *root, names[i], Vec3(xs[i], s.wheelHeight, zs[i]), s.radius,
                                 s.wheelMass, s.travel, s.spring, s.damper, s.wheelLayer);
    // The set-up curves of the game's car.
    w->forwardFriction.asymptoteValue = 5000.0f;
    w->forwardFriction.extremumSlip = 2.0f;
    w->forwardFriction.asymptoteSlip = 20.0f;
    w->forwardFriction.stiffness = s.stiffness;
    w->sidewaysFriction.asymptoteValue = 7500.0f;
    w->sidewaysFriction.asymptoteSlip = 2.0f;
    w->sidewaysFriction.stiffness = s.stiffness;
    driver->wheels[i] = w;
  }
  scene.EndBatch();
  return root;
}

GameObject* BuildTestBike(Scene& scene, Vec3 pos, Quat rot, float mass) {
  scene.BeginBatch();
  GameObject* root = scene.CreateObject("TestBike");
  root->SetTag("Vehicle");
  root->transform().SetPositionAndRotation(pos, rot);
  auto* body = root->AddComponent<Rigidbody>();
  body->SetMass(mass);
  body->SetCenterOfMass(Vec3(0.0f, -0.6f, 0.0f));
  // Two wheels in line can't hold the bike upright, so rolling about its long axis is locked.
  body->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
  body->SetAngularDrag(10.0f);
  GameObject* shell = scene.CreateObject("Body", &root->transform());
  shell->transform().SetLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
  shell->AddComponent<BoxCollider>(Vec3(0.4f, 0.6f, 1.8f));
  const char* names[2] = {"Front_Collider", "Back_Collider"};
  const float zs[2] = {0.75f, -0.75f};
  for (int i = 0; i < 2; ++i) {
    WheelCollider* w = MakeWheel(scene, *root, names[i], Vec3(0.0f, 0.2f, zs[i]), 0.3f, 1000.0f, 0.2f,
                                 35000.0f, 4000.0f, 8);
    w->forwardFriction = WheelFrictionCurve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    w->sidewaysFriction = WheelFrictionCurve{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  }
  scene.EndBatch();
  return root;
}

}  // namespace zn
