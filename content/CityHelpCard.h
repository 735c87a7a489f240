#pragma once

namespace Zarnet {
class GameManager;
}

namespace zn {
class Transform;
}

namespace zn::content {

/// The help card of a first visit: the controls for the way the game is played (`desktop`:
/// mouse and keyboard), shown by the game manager's help routine, closed by a tap on it.
void BuildCityHelpCard(Transform& canvas, Zarnet::GameManager& gm, bool desktop);

}  // namespace zn::content
