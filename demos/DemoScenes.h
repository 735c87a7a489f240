#pragma once
#include "engine/scenes/SceneRegistry.h"

namespace zn::demos {

/// The engine's test scenes `--scene NAME` can start (render, loop, nav, ui, anim, citymap,
/// track), after the game's own scenes. The game never links this.
const SceneRegistry& DemoScenes();

}  // namespace zn::demos
