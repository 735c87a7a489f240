#pragma once

namespace zn {
class Scene;
}

namespace zn::content {

/// Agents walking round box buildings on a ground plane, seen from high above: half of them
/// (red) chase a yellow marker that jumps to a new random spot once one of them reaches it,
/// half (blue) wander between random points; each draws the way it still has to go. The
/// navigation mesh is built from the scene's static colliders at load.
void BuildNavTestScene(Scene& scene);

}  // namespace zn::content
