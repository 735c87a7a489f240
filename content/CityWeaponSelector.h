#pragma once
namespace Zarnet {
class PlayerManager;
}
namespace zn {
class Transform;
}

namespace zn::content {

/// The weapon selector under the canvas: the current-weapon button (top left, beside the
/// health ring), its bar of four pages and one button per weapon of the player's inventory
/// on the page its data names. Ties the buttons to the inventory entries and the pistol icon
/// to the player manager's start-up.
void BuildCityWeaponSelector(Transform& canvas, Zarnet::PlayerManager& pm);
/// The ammunition display on the player manager's magazine label (built before): the carried
/// bullets under it, both hidden while a melee weapon is in hand.
void BuildAmmoDisplay(Zarnet::PlayerManager& pm);

}  // namespace zn::content
