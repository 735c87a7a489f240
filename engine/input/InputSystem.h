#pragma once
#include <string_view>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputState.h"
#include "engine/input/VirtualInput.h"

namespace zn {

class ScriptedInput;
struct Time;

/// The input service of a scene. The window pump (or a test) queues events; in the frame's
/// input phase they are applied to the state, the scripted source adds its events and named
/// values, and the gamepad publishes its share of the on-screen control names.
/// Components reach it with scene.Service<InputSystem>().
class InputSystem : public SceneSystem {
 public:
  InputSystem();
  /// Registers as the scene's InputSystem service and adds itself to the frame.
  void Attach(Scene& scene);
  /// Removes itself from the scene (call before the scene or this system goes away).
  void Detach(Scene& scene);

  /// Queues an event for the next input phase. Allocation-free up to 256 events per frame.
  void Queue(const InputEvent& e);
  /// Replays a script from frame 0 of the scene (nullptr stops it). Not owned.
  void SetScript(ScriptedInput* script) { script_ = script; }

  void PumpInput(Scene& scene) override;
  /// After each physics step: the look motion read by it is spent (see VirtualInput).
  void Simulate(Scene& scene, float dt) override;

  const InputState& state() const { return state_; }
  InputState& state() { return state_; }
  /// The named on-screen controls (published by sticks, buttons, gamepad and script).
  VirtualInput& controls() { return controls_; }
  const VirtualInput& controls() const { return controls_; }
  InputBindings& bindings() { return bindings_; }
  /// Events applied in this frame's input phase, in order (for UI routing).
  const std::vector<InputEvent>& frameEvents() const { return frame_; }

  /// Engine axis by name ("Horizontal", "Vertical", "Mouse X", "Mouse Y",
  /// "Mouse ScrollWheel") from keys, mouse and gamepad; a control of the same name (script,
  /// screen) wins when larger. 0 when unknown. Mouse motion read in a physics step is all the
  /// motion since the previous step, so motion on a frame without a step is not lost.
  float GetAxis(std::string_view name) const;
  /// Engine button by name ("Fire", "Zoom", "Run", "Crouch", "NextWeapon", "Submit",
  /// "Cancel"), or a control of that name held (script, screen).
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

 private:
  InputState state_;
  VirtualInput controls_;
  InputBindings bindings_;
  ScriptedInput* script_ = nullptr;
  const Time* clock_ = nullptr;
  Vec3 carried_{0.0f};    // mouse motion (x, y, wheel) of earlier frames no step has read
  bool stepped_ = false;  // a physics step has read this frame's mouse motion
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> frame_;
};

}  // namespace zn
