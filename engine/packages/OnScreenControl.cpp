/*
 * Finds the scene's named controls afresh on each call, so callers must handle nullptr.
 */
#include "engine/packages/OnScreenControl.h"

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"

namespace zn {

VirtualInput* OnScreenControl::controls() const {
  InputSystem* input = scene().Service<InputSystem>();
  return input ? &input->controls() : nullptr;
}

}  // namespace zn
