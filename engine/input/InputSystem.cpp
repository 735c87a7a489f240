/*
 * Runs the input phase of a scene and answers named axis and button queries. PumpInput merges
 * scripted and queued events, applies them to the raw state, then publishes named controls; the
 * queries combine bindings with those controls. Physics may step zero or several times per frame,
 * so carried_ and stepped_ track the mouse motion a step has yet to read.
 */
#include "engine/input/InputSystem.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"

namespace zn {

InputSystem::InputSystem() {
  queue_.reserve(256);
  frame_.reserve(256);
}

void InputSystem::Attach(Scene& scene) {
  scene.SetService<InputSystem>(this);
  scene.AddSystem(this);
}

void InputSystem::Detach(Scene& scene) {
  // Leaves the service alone if another system has since been registered.
  if (scene.Service<InputSystem>() == this) scene.SetService<InputSystem>(nullptr);
  scene.RemoveSystem(this);
  // The clock belongs to the scene that goes; look motion it did not read goes with it.
  clock_ = nullptr;
  controls_.SetClock(nullptr);
  carried_ = Vec3(0.0f);
  stepped_ = false;
}

void InputSystem::Queue(const InputEvent& e) { queue_.push_back(e); }

void InputSystem::PumpInput(Scene& scene) {
  int64_t frame = scene.time().frameCount;
  clock_ = &scene.time();
  if (scene.time().timeScale <= 0.0f) carried_ = Vec3(0.0f);  // paused: nothing turns later
  else if (!stepped_) carried_ += Vec3(state_.mouseDelta(), state_.mouseWheel());
  stepped_ = false;
  state_.BeginFrame();
  controls_.SetClock(&scene.time());  // before BeginFrame, which reads whether play is paused
  controls_.BeginFrame(frame);
  frame_.clear();
  if (script_) script_->EventsAt(frame, frame_);
  // Scripted events come first, so queued ones are applied after them.
  frame_.insert(frame_.end(), queue_.begin(), queue_.end());
  queue_.clear();
  for (const InputEvent& e : frame_) state_.Apply(e);
  if (script_) script_->ApplyNamed(frame, controls_);
  bindings_.PublishGamepad(state_, controls_);
}

void InputSystem::Simulate(Scene&, float) {
  carried_ = Vec3(0.0f);
  stepped_ = true;
  controls_.EndStep();
}

float InputSystem::GetAxis(std::string_view name) const {
  float v;
  if (clock_ && clock_->inPhysicsStep) {
    // The first step of a frame gets the carried motion plus this frame's; further steps get zero,
    // so nothing turns the view twice.
    const Vec3 motion = stepped_ ? Vec3(0.0f) : carried_ + Vec3(state_.mouseDelta(), state_.mouseWheel());
    v = bindings_.ReadAxis(state_, name, &motion);
  } else {
    v = bindings_.ReadAxis(state_, name);
  }
  int id = controls_.Find(name);
  if (id >= 0) {
    float named = controls_.GetAxis(id);
    // Compares magnitudes, so a named -0.8 beats a bound 0.5.
    if (std::fabs(named) > std::fabs(v)) v = named;
  }
  return v;
}

bool InputSystem::GetButton(std::string_view name) const {
  return bindings_.ReadButton(state_, name, 0) == 1 || controls_.GetButton(name);
}
bool InputSystem::GetButtonDown(std::string_view name) const {
  return bindings_.ReadButton(state_, name, 1) == 1 || controls_.GetButtonDown(name);
}
bool InputSystem::GetButtonUp(std::string_view name) const {
  return bindings_.ReadButton(state_, name, 2) == 1 || controls_.GetButtonUp(name);
}

}  // namespace zn
