/*
 * Maps scene names to builder functions through one static table, which FindScene scans from the
 * top.
 */
#include "content/DemoScenes.h"

#include "content/AnimTestScene.h"
#include "content/CityGame.h"
#include "content/LoopTestScene.h"
#include "content/NavTestScene.h"
#include "content/city/CityScene.h"
#include "content/RenderTestScene.h"
#include "content/TrackTestScene.h"
#include "content/UiTestScene.h"

namespace zn::content {

// The table is built on the first call and stays until the program ends, so pointers into it
// remain valid.
const std::vector<SceneEntry>& SceneTable() {
  // One line per scene; the first one is what starts without --scene.
  static const std::vector<SceneEntry> table = {
      {"city", BuildCityGameScene},
      {"render", BuildRenderTestScene},
      {"loop", BuildLoopTestScene},
      {"nav", BuildNavTestScene},
      {"ui", BuildUiTestScene},
      {"anim", BuildAnimTestScene},
      {"citymap", BuildCityScene},
      {"track", BuildTrackTestScene},
  };
  return table;
}

const SceneEntry* FindScene(std::string_view name) {
  // The match is exact and case-sensitive; of two equal names the earlier would win.
  for (const auto& e : SceneTable())
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace zn::content
