/*
 * Finds the files that hold baked navigation meshes and keeps the profile's folder of them small.
 * A profile bake is named by its source hash, so looking one up needs no index, and its
 * modification time serves as the record of last use. File system errors are taken through error
 * codes and end in an empty path, a skipped file or no change.
 */
#include "content/city/CityNavBakes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"

namespace zn::content {
namespace {

namespace fs = std::filesystem;

// ProfileCityBakeFile writes names from these parts and IsCityBakeName recognises them, so a
// change to the format must reach both.
constexpr const char* kBakePrefix = "city-";
constexpr const char* kBakeSuffix = ".bin";
constexpr size_t kHexDigits = 16;

bool IsCityBakeName(const std::string& name) {
  const size_t prefix = std::char_traits<char>::length(kBakePrefix);
  const size_t suffix = std::char_traits<char>::length(kBakeSuffix);
  // The exact length, 5 + 16 + 4 = 25 characters, is checked first, which keeps the comparisons
  // and the digit range below inside the string.
  if (name.size() != prefix + kHexDigits + suffix) return false;
  if (name.compare(0, prefix, kBakePrefix) != 0 || name.compare(prefix + kHexDigits, suffix, kBakeSuffix) != 0)
    return false;
  return std::all_of(name.begin() + static_cast<long>(prefix), name.begin() + static_cast<long>(prefix + kHexDigits),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

CityNavBakes CityNavBakes::For(const Scene& scene) {
  return {ShippedCityNavPath(RunningProgramPath()), CityNavBakeFolder(scene)};
}

std::string ShippedCityNavPath(const std::string& program) {
  if (program.empty()) return {};
  const fs::path dir = fs::path(program).parent_path();
  const fs::path installed = dir / kShippedCityNavFile;
  const fs::path buildTree = (dir.parent_path() / kShippedCityNavFile).lexically_normal();
  std::error_code ec;
  // A failed existence check counts as absent. For a program at build/bin/game the places are
  // build/bin/data/nav/city.bin, then build/data/nav/city.bin.
  if (!fs::exists(installed, ec) && fs::exists(buildTree, ec)) return buildTree.string();
  return installed.string();
}

std::string RunningProgramPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

std::string CityNavBakeFolder(const Scene& scene) {
  const PrefsStore* prefs = scene.Service<PrefsStore>();
  if (!prefs || prefs->path().empty()) return {};
  // Named after the preferences file, so that runs with stores of their own keep apart.
  const fs::path p(prefs->path());
  return (p.parent_path() / (p.stem().string() + "-city-nav")).string();
}

std::string ProfileCityBakeFile(const std::string& folder, uint64_t source) {
  if (folder.empty()) return {};
  char hex[kHexDigits + 1];
  // Zero padding keeps the name at a fixed length, with lower-case digits as IsCityBakeName
  // demands: source 255 gives city-00000000000000ff.bin.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(source));
  return (fs::path(folder) / (std::string(kBakePrefix) + hex + kBakeSuffix)).string();
}

void TouchProfileCityBake(const std::string& file) {
  std::error_code ec;
  // A failure is ignored: the bake keeps its older time and may be trimmed sooner.
  fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
}

void TrimProfileCityBakes(const std::string& folder, int keep) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> bakes;
  // A folder that can't be opened yields no entries. An error on one file only skips that file,
  // because a successful increment clears the code before the loop tests it.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !IsCityBakeName(it->path().filename().string())) continue;
    const fs::file_time_type t = it->last_write_time(ec);
    if (!ec) bakes.emplace_back(t, it->path());
  }
  // The signed comparison lets a negative keep fall through, and the clamp below then treats it as
  // 0.
  if (static_cast<int>(bakes.size()) <= keep) return;
  // Newest first, so with seven bakes and keep = 5 the entries at 5 and 6, the two oldest, are
  // removed.
  std::sort(bakes.begin(), bakes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < bakes.size(); ++i) fs::remove(bakes[i].second, ec);
}

}  // namespace zn::content
