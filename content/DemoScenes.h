#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zn {
class Scene;
}

namespace zn::content {

/// Builds the objects of a named scene into an empty Scene.
using SceneBuilder = std::function<void(Scene&)>;

struct SceneEntry {
  std::string name;
  SceneBuilder build;
};

/// Every scene `--scene NAME` can start, in a fixed order; the first is the default.
const std::vector<SceneEntry>& SceneTable();
/// The builder for a name, or nullptr.
const SceneEntry* FindScene(std::string_view name);

}  // namespace zn::content
