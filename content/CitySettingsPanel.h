#pragma once

namespace zn {
class GameObject;
class Transform;
}  // namespace zn

namespace zn::content {

/// The settings window in the city HUD (hidden until the pause menu opens it) and the
/// `Settings` component on `managers` wired to it, the camera rig, the main camera's culling
/// list and the city's renderers. Build it after the pause menu, which opens it.
void BuildCitySettings(GameObject& managers, Transform& canvas);

}  // namespace zn::content
