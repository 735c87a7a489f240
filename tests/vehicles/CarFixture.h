#pragma once
// A flat stage for cars: a street floor (and optional patches of other ground), the physics
// world and the input service on the virtual clock (one frame = one 0.02 s physics step).
#include <gtest/gtest.h>

#include <memory>

#include "core/GameManager.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scenes/Runtime.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarAssembly.h"
#include "vehicles/CarSpec.h"
#include "vehicles/VehicleControl.h"

namespace Zarnet::testing {

/// The runtime a car stage runs on: headless, physics and bare input, no renderer, animation,
/// UI or sound, 50 frames a second (one 0.02 s physics step per frame), seed 3.
inline std::unique_ptr<zn::Runtime> MakeCarRuntime() {
  zn::RuntimeDef def;
  def.frameSeconds = 0.02;
  def.seed = 3;
  def.renderer = def.animation = def.ui = def.sounds = false;
  def.audio = zn::RuntimeDef::Audio::None;
  auto rt = std::make_unique<zn::Runtime>(def);
  rt->LoadScene("cars", {});
  return rt;
}

class CarTest : public ::testing::Test {
 protected:
  CarTest() : runtime(MakeCarRuntime()), scene(runtime->scene()), world(runtime->physics()), loop(runtime->loop()) {
    GameManager::ResetStatics();
  }
  ~CarTest() override { GameManager::ResetStatics(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
  /// A static floor with its top at y = 0, tagged as a ground kind.
  zn::GameObject* Floor(const char* tag = "street", zn::Vec3 centre = zn::Vec3(0.0f), float half = 600.0f) {
    zn::GameObject* g = scene.CreateObject("Ground");
    g->SetTag(tag);
    g->transform().SetPosition(centre + zn::Vec3(0.0f, -0.5f, 0.0f));
    g->AddComponent<zn::BoxCollider>(zn::Vec3(half * 2.0f, 1.0f, half * 2.0f));
    return g;
  }
  /// A car of a data kind resting on the floor at (x, z), facing +Z.
  VehicleControl* Car(const std::string& kind, zn::Vec3 at = zn::Vec3(0.0f), float yaw = 0.0f) {
    CarSpec spec = LoadCarSpec(CarDataDir(), kind);
    return Car(spec, at, yaw);
  }
  VehicleControl* Car(const CarSpec& spec, zn::Vec3 at = zn::Vec3(0.0f), float yaw = 0.0f) {
    float rest = -spec.wheelHeight + spec.wheel.Radius + spec.wheel.Distance * 0.5f;
    zn::GameObject* root = BuildCar(scene, spec, at + zn::Vec3(0.0f, rest + 0.02f, 0.0f), zn::Euler(0.0f, yaw, 0.0f));
    return root->GetComponent<VehicleControl>();
  }
  static void SetStatus(VehicleControl* c, VehicleStatus s) { c->AIVScript->vehicleStatus = s; }
  /// Speed in the game's unit.
  static float Speed(VehicleControl* c) { return glm::length(c->myRigidbody->velocity()) * 2.7f; }
  static float TiltDegrees(VehicleControl* c) { return zn::Angle(c->transform().up(), zn::kUp); }

  std::unique_ptr<zn::Runtime> runtime;  // owns the scene, its physics world and input
  zn::Scene& scene;
  zn::PhysicsWorld* world;
  zn::FrameLoop& loop;
};

}  // namespace Zarnet::testing
