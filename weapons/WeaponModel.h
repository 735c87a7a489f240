#pragma once
#include "weapons/Weapon.h"

namespace zn {
class GameObject;
class Scene;
}  // namespace zn

namespace Zarnet {

/// Builds the model of weapon `w` from its data, origin at the right hand's grip, +Z along the
/// barrel: a WeaponHook on the root, a "Scope" first child for scoped weapons (its parts are
/// moved to the scope layer when a character takes the weapon), the body and barrels, a
/// "LeftGrip" object when the data gives one and a muzzle-flash particle system at the
/// barrel's end. Bare hands get an empty root with a hook.
zn::GameObject* BuildWeaponModel(zn::Scene& scene, const Weapon& w);

}  // namespace Zarnet
