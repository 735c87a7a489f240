#pragma once

namespace zn {
class Scene;
}
namespace Zarnet {
class CameraHandler;
class GameManager;
class PlayerManager;
}  // namespace Zarnet

namespace zn::content {

/// The on-foot HUD laid out for a phone in landscape: movement stick (left), look pad (right
/// half), fire stick and the Run, Crouch, Zoom, Reload and Change buttons, the health and
/// armour gauges, the stamina bar, money and kill counters, and the floating score labels.
void BuildCityHud(Scene& scene, Zarnet::GameManager& gm, Zarnet::PlayerManager& pm,
                  Zarnet::CameraHandler& cam);

}  // namespace zn::content
