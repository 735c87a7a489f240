#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/scenes/Runtime.h"

namespace zn::testing {

/// A runtime with only a physics world (no renderer, animation, UI or sound), seed 1, on the
/// virtual clock: one frame = one 0.02 s physics step.
inline std::unique_ptr<Runtime> MakePhysicsRuntime() {
  RuntimeDef def;
  def.frameSeconds = 0.02;
  def.renderer = def.animation = def.ui = def.sounds = false;
  def.audio = RuntimeDef::Audio::None;
  auto rt = std::make_unique<Runtime>(def);
  rt->LoadScene("scene", {});
  return rt;
}

/// A scene with a physics world on the virtual clock: one frame = one 0.02 s physics step.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest()
      : runtime(MakePhysicsRuntime()), scene(runtime->scene()), world(runtime->physics()), loop(runtime->loop()) {}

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

  std::unique_ptr<Runtime> runtime;  // owns the scene and its physics world
  Scene& scene;
  PhysicsWorld* world;
  FrameLoop& loop;
};

}  // namespace zn::testing
