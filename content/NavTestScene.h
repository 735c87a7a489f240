#pragma once

namespace zn {
class Scene;
}

namespace zn::content {

/// Agents walking round box buildings on a ground plane: half of them chase a marker that
/// jumps to a new random spot every few seconds, half wander between random points. The
/// navigation mesh is built from the scene's static colliders at load.
void BuildNavTestScene(Scene& scene);

}  // namespace zn::content
