#pragma once

namespace zn {
class GameObject;
struct Image;
class Transform;
}  // namespace zn

namespace zn::content {

/// The pause menu over the city HUD (hidden until opened), its free-money and quit panels,
/// the on-screen pause button, and the `GameMenu` component on `managers` wired to them.
/// `bigMap` (may be null) is the picture shown in the menu's pan-and-zoom map view.
/// Build it before the settings window, which opens over it.
void BuildCityPauseMenu(GameObject& managers, Transform& canvas, const Image* bigMap);

}  // namespace zn::content
