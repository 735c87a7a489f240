#pragma once

namespace zn {
class Scene;
}

namespace zn::content {

/// Registers the pick-up templates ("pickup_ammo", "pickup_armor", "pickup_health",
/// "pickup_money": a small model, a trigger and its sound) and places one at each of the
/// city's pick-up points, the kinds taking turns.
void PlaceCityPickups(Scene& scene);

}  // namespace zn::content
