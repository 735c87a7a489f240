#pragma once
#include "engine/scenes/SceneRegistry.h"

namespace zn::content {

/// The game's scenes by build index; the first is the one that starts without --scene.
const SceneRegistry& GameScenes();

}  // namespace zn::content
