#pragma once
#include <cstdint>
#include <string>

namespace zn {
class Scene;
}

namespace zn::content {

/// The content build's bake of the default city's navigation mesh, inside the game's data
/// folder (read only at run time).
inline constexpr const char* kShippedCityNavFile = "data/nav/city.bin";

/// Bakes of other cities (seeds) a profile keeps; the least recently used goes beyond this.
inline constexpr int kMaxProfileCityBakes = 5;

/// Where a city's baked navigation mesh may be found, tried in this order.
struct CityNavBakes {
  /// Baked by the content build; read only. Empty: none offered.
  std::string shipped;
  /// A folder beside the preferences file holding one bake per city, named by the city's
  /// navigation source hash: read, and written after a build. Empty: none.
  std::string profile;

  /// The game's own: ShippedCityNavPath of the running program and CityNavBakeFolder(scene).
  static CityNavBakes For(const Scene& scene);
};

/// kShippedCityNavFile beside `program` (an installed game), or beside the folder holding it
/// (the build tree keeps each program one folder down): the first that exists, else the
/// first place looked at. Empty for an empty `program`.
std::string ShippedCityNavPath(const std::string& program);

/// The running program's own file (from the system, never from outside input); empty when
/// the system does not say.
std::string RunningProgramPath();

/// Where a profile keeps its cities' baked navigation meshes: the folder "<stem>-city-nav"
/// beside the scene's preferences file "<stem>.<ext>" (the per-user data folder); empty
/// without a PrefsStore.
std::string CityNavBakeFolder(const Scene& scene);

/// The file in a profile's bake folder for the city whose navigation source hash is `source`
/// ("city-<16 hex digits>.bin"); empty for an empty folder.
std::string ProfileCityBakeFile(const std::string& folder, uint64_t source);

/// Marks a profile bake as just used (its modification time), so that trimming keeps it.
void TouchProfileCityBake(const std::string& file);

/// Removes the least recently used city bakes of `folder` beyond `keep` (only files named as
/// ProfileCityBakeFile names them; anything else in the folder is left alone).
void TrimProfileCityBakes(const std::string& folder, int keep = kMaxProfileCityBakes);

}  // namespace zn::content
