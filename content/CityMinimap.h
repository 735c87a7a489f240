#pragma once

namespace zn {
class GameObject;
class Scene;
class Transform;
}  // namespace zn

namespace zn::content {

/// The minimap: a flat map of the city (roads, blocks, buildings, parks, water) on the map
/// layer far below the streets, icon templates ("MapIconEnemy", "MapIconBase", "MapIconCar"),
/// the player's arrow, the map camera rendering into a texture, the picture in the HUD's
/// top-left corner and the `Minimap` component following `player` and the view `rig`.
void BuildCityMinimap(Scene& scene, Transform& canvas, GameObject& player, GameObject& rig);

}  // namespace zn::content
