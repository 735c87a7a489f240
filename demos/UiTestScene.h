#pragma once

namespace zn {
class Scene;
}

namespace zn::content {

/// A test screen for the on-screen controls: a movement stick, a look pad, a fire stick and
/// buttons ("Run", "Crouch", "Reload", "Change", "Zoom") that move, turn and colour a marker on
/// the screen and a box in the world, plus a sample settings panel (slider, toggle, drop-down,
/// a volume slider for the "SFX" and "UI" mixer groups) and a read-out of every control.
/// Buttons click through the "UI" group; the fire stick shoots from the box, 3-D, through
/// "SFX". Needs the scene's input and UI services (UiInputStack); sounds need an AudioSystem
/// and a SoundBank service (without them the screen is silent).
void BuildUiTestScene(Scene& scene);

}  // namespace zn::content
