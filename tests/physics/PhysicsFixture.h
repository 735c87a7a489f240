#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace zn::testing {

/// A scene with a physics world on the virtual clock: one frame = one 0.02 s physics step.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    world = std::make_unique<PhysicsWorld>(scene);
    loop.SetScene(&scene);
  }
  ~PhysicsTest() override { world.reset(); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
  /// A flat static floor with its top at y = 0.
  GameObject* Ground(float half = 200.0f, int layer = 0) {
    GameObject* g = scene.CreateObject("Ground");
    g->SetLayer(layer);
    g->SetTag("street");
    g->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    g->AddComponent<BoxCollider>(Vec3(half * 2.0f, 1.0f, half * 2.0f));
    return g;
  }
  GameObject* Ball(Vec3 pos, float radius = 0.5f, float mass = 1.0f, int layer = 0) {
    GameObject* b = scene.CreateObject("Ball");
    b->SetLayer(layer);
    b->transform().SetPosition(pos);
    b->AddComponent<SphereCollider>(radius);
    b->AddComponent<Rigidbody>()->SetMass(mass);
    return b;
  }
  GameObject* StaticBox(const char* name, Vec3 pos, Vec3 size, int layer = 0) {
    GameObject* b = scene.CreateObject(name);
    b->SetLayer(layer);
    b->transform().SetPosition(pos);
    b->AddComponent<BoxCollider>(size);
    return b;
  }

  Scene scene;
  std::unique_ptr<PhysicsWorld> world;
  FrameLoop loop{0.02};
};

}  // namespace zn::testing
