#pragma once

namespace zn {
class GameObject;
class Scene;
class Transform;
}  // namespace zn

namespace Zarnet {
class CameraHandler;
class GameManager;
class PlayerManager;
}  // namespace Zarnet

namespace zn::content {

/// Cars in the city and everything to drive them: the car templates (a broken data file
/// throws, naming the file and the field), the player's cars on the parking spots nearest the
/// player (selected car on respOurCar[0], free cars after it, icons on the minimap), a parked
/// police car, getting in and out on the player (black panel, get-in button), the car-physics
/// package's manager and follow camera, and the driving panel `Car_UI` (pedals, steering,
/// hand brake, boost, headlights, horn, exit, dashboard) with its touch, key and pad controls.
void BuildCityDriving(Scene& scene, Transform& canvas, Zarnet::GameManager& gm, Zarnet::PlayerManager& pm,
                      GameObject& player, Zarnet::CameraHandler& cam);

}  // namespace zn::content
