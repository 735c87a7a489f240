#pragma once

namespace zn {
class Scene;
}

namespace zn::content {

/// A test screen for the on-screen controls: a movement stick, a look pad, a fire stick and
/// buttons ("Run", "Crouch", "Reload", "Change", "Zoom") that move, turn and colour a marker on
/// the screen and a box in the world, plus a sample settings panel (slider, toggle, drop-down)
/// and a read-out of every control. Needs the scene's input and UI services (UiInputStack).
void BuildUiTestScene(Scene& scene);

}  // namespace zn::content
