#include "content/GameScenes.h"

#include "content/CityGame.h"

namespace zn::content {

const SceneRegistry& GameScenes() {
  static const SceneRegistry registry = [] {
    SceneRegistry r;
    // One line per scene; build index 0 is the start scene.
    r.Add("city", BuildCityGameScene);
    return r;
  }();
  return registry;
}

}  // namespace zn::content
