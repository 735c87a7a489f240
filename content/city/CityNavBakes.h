#pragma once
#include <string>

namespace zn {
class Scene;
}

namespace zn::content {

/// The content build's bake of the default city's navigation mesh, inside the game's data
/// folder (read only at run time).
inline constexpr const char* kShippedCityNavFile = "data/nav/city.bin";

/// Where a city's baked navigation mesh may be found, tried in this order.
struct CityNavBakes {
  /// Baked by the content build; read only. Empty: none offered.
  std::string shipped;
  /// Beside the preferences file: read, and written after a build. Empty: none.
  std::string profile;

  /// The game's own: ShippedCityNavPath of the running program and CityNavBakePath(scene).
  static CityNavBakes For(const Scene& scene);
};

/// kShippedCityNavFile beside `program` (an installed game), or beside the folder holding it
/// (the build tree keeps each program one folder down): the first that exists, else the
/// first place looked at. Empty for an empty `program`.
std::string ShippedCityNavPath(const std::string& program);

/// The running program's own file (from the system, never from outside input); empty when
/// the system does not say.
std::string RunningProgramPath();

/// Where the city's baked navigation mesh is kept for a profile: "<stem>-city-nav.bin" beside
/// the scene's preferences file "<stem>.<ext>" (the per-user data folder); empty without a
/// PrefsStore.
std::string CityNavBakePath(const Scene& scene);

}  // namespace zn::content
