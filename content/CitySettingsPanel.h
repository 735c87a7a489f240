#pragma once

namespace zn {
class GameObject;
class Transform;
}  // namespace zn

namespace zn::content {

/// The settings window in the city HUD (hidden until opened) with its pause button, and the
/// `Settings` and `SettingsWindow` components on `managers` wired to it, the camera rig, the
/// main camera's culling list and the city's renderers.
void BuildCitySettings(GameObject& managers, Transform& canvas);

}  // namespace zn::content
