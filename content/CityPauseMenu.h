#pragma once

namespace zn {
class GameObject;
class Transform;
}  // namespace zn

namespace zn::content {

/// The pause menu over the city HUD (hidden until opened), its free-money and quit panels,
/// the on-screen pause button, and the `GameMenu` component on `managers` wired to them.
/// Build it before the settings window, which opens over it.
void BuildCityPauseMenu(GameObject& managers, Transform& canvas);

}  // namespace zn::content
