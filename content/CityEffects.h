#pragma once
#include <vector>

#include "core/ObjectPooler.h"

namespace zn {
class Scene;
}

namespace zn::content {

/// Registers the short-lived effect templates ("Hit", "Blood", "HeadShot", "Expl", "BigExpl",
/// "Box", "Muzzle") and returns the pool records for the scene's ObjectPooler.
std::vector<Zarnet::Pool> RegisterEffectTemplates(Scene& scene);

}  // namespace zn::content
