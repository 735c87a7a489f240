/*
 * Builds the table from scene name to builder function once, on the first call, and hands out that
 * same object afterwards. The order of the Add calls sets the build index, so a new scene goes
 * last to leave the existing indices as they are.
 */
#include "demos/DemoScenes.h"

#include "content/city/CityScene.h"
#include "demos/AnimTestScene.h"
#include "demos/LoopTestScene.h"
#include "demos/NavTestScene.h"
#include "demos/RenderTestScene.h"
#include "demos/TrackTestScene.h"
#include "demos/TrafficTestScene.h"
#include "demos/UiTestScene.h"

namespace zn::demos {

const SceneRegistry& DemoScenes() {
  static const SceneRegistry registry = [] {
    SceneRegistry r;
    // One line per scene, in build-index order after the game's scenes.
    r.Add("render", content::BuildRenderTestScene);
    r.Add("loop", content::BuildLoopTestScene);
    r.Add("nav", content::BuildNavTestScene);
    r.Add("ui", content::BuildUiTestScene);
    r.Add("anim", content::BuildAnimTestScene);
    r.Add("citymap", content::BuildCityScene);
    r.Add("track", content::BuildTrackTestScene);
    r.Add("traffic", content::BuildTrafficTestScene);
    return r;
  }();
  return registry;
}

}  // namespace zn::demos
