#pragma once

namespace zn {
class Scene;
}
namespace Zarnet {
class PlayerManager;
}

namespace zn::content {

/// The HUD pieces of the player's progress, added over the on-foot HUD: the ammunition label,
/// the message box (slides up and down), the large centre text, the mission reward text, the
/// black fade panel, and the player manager's links to the gauges and the kill counter panel.
/// Call after BuildCityHud.
void BuildProgressHud(Scene& scene, Zarnet::PlayerManager& pm);

}  // namespace zn::content
