#pragma once

namespace zn {
class Scene;
}

namespace zn::content {

/// A small lit street corner to check the renderer by eye and in tests: a ground plane,
/// boxes and rounded boxes, capsule figures, lamp posts, a sun with shadows, fog, sky, lens
/// flare, a smoke plume, blob shadows, a line arc and a world-space label. Sets the scene's
/// look on its Renderer service when one exists (create the Renderer before building).
void BuildRenderTestScene(Scene& scene);

}  // namespace zn::content
