#include "content/city/CityNavBakes.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"

namespace zn::content {

CityNavBakes CityNavBakes::For(const Scene& scene) {
  return {ShippedCityNavPath(RunningProgramPath()), CityNavBakePath(scene)};
}

std::string ShippedCityNavPath(const std::string& program) {
  namespace fs = std::filesystem;
  if (program.empty()) return {};
  const fs::path dir = fs::path(program).parent_path();
  const fs::path installed = dir / kShippedCityNavFile;
  const fs::path buildTree = (dir.parent_path() / kShippedCityNavFile).lexically_normal();
  std::error_code ec;
  if (!fs::exists(installed, ec) && fs::exists(buildTree, ec)) return buildTree.string();
  return installed.string();
}

std::string RunningProgramPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

std::string CityNavBakePath(const Scene& scene) {
  const PrefsStore* prefs = scene.Service<PrefsStore>();
  if (!prefs || prefs->path().empty()) return {};
  // Named after the preferences file, so that runs with stores of their own keep apart.
  const std::filesystem::path p(prefs->path());
  return (p.parent_path() / (p.stem().string() + "-city-nav.bin")).string();
}

}  // namespace zn::content
