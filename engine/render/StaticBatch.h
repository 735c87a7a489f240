#pragma once
#include "engine/render/MeshRenderer.h"

namespace zn {

class GameObject;

/// Merges static scenery into few meshes (buildings, props that never move).
class StaticBatch {
 public:
  /// Merges every enabled MeshRenderer under `root` (itself included) that shares a material
  /// into one mesh per material and layer, in root's local space; the merged renderers are disabled and
  /// new ones are added on child objects of root named "StaticBatch". Meshes past 65k
  /// vertices start a new batch. Returns how many renderers were merged.
  static int Combine(GameObject& root);
};

}  // namespace zn
