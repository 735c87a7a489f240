#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace zn {

class VirtualInput;

/// Base of the on-screen sticks, buttons and touch pads: widgets that publish named controls
/// into the scene's VirtualInput (InputSystem::controls()) on the screen source.
class OnScreenControl : public Component, public PointerHandler {
 public:
  /// Returns the control to rest at once — values 0, buttons up — without raising its events
  /// (used before advertisements, on death, when panels switch).
  virtual void Release() = 0;
  /// The scene's named controls, or nullptr when the scene has no InputSystem.
  VirtualInput* controls() const;
  void OnDisable() override { Release(); }
};

}  // namespace zn
