#pragma once

namespace zn {
class Scene;
class Transform;
}
namespace Zarnet {
class PlayerManager;
}

namespace zn::content {

/// The HUD pieces of the player's progress, added to `canvas` over the on-foot HUD (which links
/// the rings, money and kill counter): the ammunition label, the message box (slides up and
/// down), the large centre text, the mission reward text and the black fade panel, which covers
/// everything made before it. Call after the rest of the city's interface.
void BuildProgressHud(Scene& scene, Transform& canvas, Zarnet::PlayerManager& pm);

}  // namespace zn::content
