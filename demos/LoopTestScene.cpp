/*
 * Fills a scene with one turning parent and sixteen children that circle it, each of which
 * switches a child of its own on and off. The movements run on three clocks: every frame, every
 * physics step, and a coroutine that sleeps between changes.
 */
#include "demos/LoopTestScene.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"

namespace zn::content {
namespace {

class Spinner : public Component {
 public:
  float degreesPerSecond = 90.0f;
  void OnFrame() override { transform().Rotate(Vec3(0, degreesPerSecond * time().deltaTime, 0)); }
};

class Orbiter : public Component {
 public:
  float radius = 4.0f;
  float speed = 1.0f;
  float phase = 0.0f;
  void OnPhysicsStep() override {
    phase += speed * time().deltaTime;
    // A local position, so the parent's spin adds to the orbit.
    transform().SetLocalPosition(Vec3(std::cos(phase) * radius, 1.0f, std::sin(phase) * radius));
  }
};

class Blinker : public Component {
 public:
  Weak<GameObject> target;
  void OnStart() override { StartRoutine(Blink()); }
  Routine Blink() {
    for (;;) {
      co_await WaitSeconds{scene().random().Range(0.2f, 0.8f)};
      // Tested after each wait, since the target may have been destroyed meanwhile.
      if (target) target->SetActive(!target->activeSelf());
    }
  }
};

}  // namespace

void BuildLoopTestScene(Scene& scene) {
  scene.BeginBatch();
  GameObject* centre = scene.CreateObject("Centre");
  centre->AddComponent<Spinner>();
  for (int i = 0; i < 16; ++i) {
    GameObject* o = scene.CreateObject("Orbiter" + std::to_string(i), &centre->transform());
    auto* orb = o->AddComponent<Orbiter>();
    orb->radius = scene.random().Range(2.0f, 8.0f);
    orb->speed = scene.random().Range(0.5f, 2.0f);
    orb->phase = scene.random().Range(0.0f, 6.28f);
    GameObject* blinkTarget = scene.CreateObject("Light" + std::to_string(i), &o->transform());
    // The blinker sits on the orbiter, not on the object it switches, so its routine's own object
    // stays active.
    auto* blink = o->AddComponent<Blinker>();
    blink->target = blinkTarget;
  }
  scene.EndBatch();
}

}  // namespace zn::content
