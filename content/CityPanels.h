#pragma once

namespace zn {
class Transform;
}
namespace Zarnet {
class GameManager;
}

namespace zn::content {

/// The combo counter and its bonus label (fed by the game manager's listed scores) and the
/// vehicle health bar (hidden until the player rides a vehicle).
void BuildCityPanels(Transform& canvas, Zarnet::GameManager& gm);

}  // namespace zn::content
