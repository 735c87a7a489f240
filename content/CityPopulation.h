#pragma once
#include "engine/core/Scene.h"

namespace Zarnet {
class GameManager;
class StatesManager;
}  // namespace Zarnet

namespace zn::content {

/// How many bodies of each zombie kind the pool makes at start: with three kinds this covers
/// the highest people-density setting and one wave's overshoot without growing in play.
constexpr int kZombiesPerKind = 30;
constexpr int kGorePerKind = 4;

/// The city's street population: zombie and gore templates, the pool (bodies waiting below
/// the map, out of sight) and the spawner fed with the scene's spawn-area markers, on the
/// game manager's object. Spawning starts switched off; the player's start switches it on.
void BuildCityPopulation(Scene& scene, GameObject& managers, Zarnet::GameManager& gm, GameObject* camera,
                         int zombiesPerKind = kZombiesPerKind);

}  // namespace zn::content
