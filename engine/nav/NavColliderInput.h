#pragma once
#include <cstdint>

#include "engine/nav/NavBuildInput.h"

namespace zn {

class Scene;

/// What GatherStaticColliders takes and how it reads it.
struct NavGatherOptions {
  /// Colliders on these layers are read (bit per layer).
  uint32_t layerMask = 0xffffffffu;
  /// Upward surfaces higher than this (world y, metres) are roofs: never walkable, and a box
  /// reaching above it is a building whose footprint is marked unwalkable.
  float roofHeight = 1.0f;
  /// Trigger boxes on these layers are water: their footprint is marked unwalkable.
  uint32_t waterLayerMask = 0;
};

/// Appends every static (no Rigidbody above it), enabled Box and Mesh collider of the active
/// objects of `scene` to `out`, in world space. Main thread; call after the scene is built.
void GatherStaticColliders(const Scene& scene, NavBuildInput& out,
                           const NavGatherOptions& options = {});

}  // namespace zn
