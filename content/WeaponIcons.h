#pragma once
// Selector icons drawn from the weapons' own model sizes: a side view of receiver, handle,
// barrel and scope, white on clear (the image's colour tints it); bare hands are a fist.
#include "engine/core/Image.h"

namespace Zarnet {
struct Weapon;
}

namespace zn::content {

/// A 128 × 64 icon of `w`.
void MakeWeaponIcon(const Zarnet::Weapon& w, Image& out);

}  // namespace zn::content
