#pragma once

namespace zn {
class GameObject;
struct Image;
class Scene;
class Transform;
}  // namespace zn

namespace zn::content {

/// The minimap: a flat map of the city (roads, blocks, buildings, parks, water) on the map
/// layer far below the streets, icon templates ("MapIconEnemy", "MapIconBase", "MapIconCar"),
/// the player's arrow, the map camera rendering into a texture, the picture in the HUD's
/// top-left corner and the `Minimap` component following `player` and the view `rig`.
/// Returns the big map's picture (filled when the pause menu opens), alive with the scene.
const Image* BuildCityMinimap(Scene& scene, Transform& canvas, GameObject& player, GameObject& rig);

}  // namespace zn::content
