#pragma once

namespace zn {
class Scene;
}

namespace zn::content {

/// A small scene that exercises the frame loop: spinning and orbiting objects, physics-step
/// movers, routines that blink and respawn, all driven by the scene's seeded random.
void BuildLoopTestScene(Scene& scene);

}  // namespace zn::content
