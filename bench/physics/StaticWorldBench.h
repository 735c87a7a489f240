#pragma once

namespace zn::bench {

/// Figures of a city-like static world: thousands of touching static boxes and ground meshes
/// with one character walking on them.
struct StaticWorldFigures {
  double firstStepMs = 0.0;  // the step in which every collider joins
  double stepMs = 0.0;       // median step afterwards
  int colliders = 0;
};

/// Builds the world and steps it `steps` times after the first.
StaticWorldFigures RunStaticWorld(int steps);

}  // namespace zn::bench
