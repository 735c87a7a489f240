#pragma once
#include <array>

#include "engine/anim/HumanBone.h"
#include "engine/anim/HumanoidProportions.h"

namespace zn {

class GameObject;
class Scene;
class Transform;

/// The bone objects of one humanoid rig, indexed by HumanBone.
struct HumanoidSkeleton {
  std::array<GameObject*, kHumanBoneCount> bones{};
  GameObject* bone(HumanBone b) const { return bones[static_cast<size_t>(b)]; }

  /// Creates the bones as child objects of `modelRoot` in the rest pose (every bone with
  /// identity local rotation, limbs along −Y, facing +Z, soles at the root's y = 0).
  static HumanoidSkeleton Build(Scene& scene, Transform& modelRoot, const HumanoidProportions& p);
};

}  // namespace zn
