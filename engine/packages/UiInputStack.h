#pragma once
#include <array>
#include <cstdint>

#include "engine/core/SceneSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

namespace zn {

/// The input and UI services of a scene, wired together: each frame's window (or scripted)
/// events go to the input state, then fingers and the mouse are routed to the UI, so that the
/// on-screen controls have published their names before physics steps and frame callbacks
/// run. The mouse is one pointer (id -1): on desktop it works the sticks and buttons.
class UiInputStack : public SceneSystem {
 public:
  UiInputStack() = default;
  /// Detaches from the scene it is attached to (which must still exist).
  ~UiInputStack() override;
  UiInputStack(const UiInputStack&) = delete;
  UiInputStack& operator=(const UiInputStack&) = delete;

  /// Adds input, routing and UI to the scene (in that order) and registers their services.
  /// Call before building the scene's objects; once per scene.
  void Attach(Scene& scene);
  /// Removes them again (also done by the destructor). Safe to call twice.
  void Detach(Scene& scene);
  /// The window's drawable size in pixels, applied in the next input phase.
  void QueueWindowSize(int width, int height);

  InputSystem& input() { return input_; }
  UiSystem& ui() { return ui_; }

  void PumpInput(Scene& scene) override;

 private:
  struct Last {
    int64_t id = 0;
    Vec2 position{0.0f};
    bool used = false;
  };
  Vec2 Delta(int64_t id, Vec2 position, bool forget);
  InputSystem input_;
  UiSystem ui_;
  std::array<Last, 12> last_{};
  Scene* scene_ = nullptr;
};

}  // namespace zn
