#pragma once
#include <optional>

#include "content/city/CityParams.h"

namespace zn {
class Scene;
}

namespace zn::content {

/// Options of the playable city that come from the command line.
struct CityGameOptions {
  /// The player is driven by the bot instead of the controls.
  bool bot = false;
  /// Mouse and keyboard drive the player (desktop); otherwise the on-screen controls do.
  bool desktop = true;
  /// A smaller city of these parameters, without navigation (tests); empty: the game's city.
  std::optional<CityParams> town;
  /// Practice dummies across the street from the player's start.
  bool dummies = true;
  /// Bodies of each zombie kind the population pool makes at start (benchmarks raise it).
  int zombiesPerKind = 30;
};

/// Builds the playable city: the generated city, the player, the managers, the camera rig
/// and the on-foot HUD with its on-screen controls.
void BuildCityGame(Scene& scene, const CityGameOptions& options);
/// BuildCityGame with the defaults (for the scene table).
void BuildCityGameScene(Scene& scene);
/// Registers the "Player" template (controller, body, capsule, model, blob shadow, voice).
void RegisterPlayerTemplate(Scene& scene);

}  // namespace zn::content
