#pragma once
#include "engine/core/Scene.h"

namespace zn {
class Animator;
}

namespace Zarnet {

/// A stand-alone hand placer for a model without a controller (the weapon customisation
/// screen): the left hand on `leftArm`, and with `rot` head and body turned to `aim`.
class LeftArmIK : public zn::Component {
 public:
  zn::Weak<zn::GameObject> aim;
  zn::Weak<zn::GameObject> leftArm;
  /// The model's own animator, taken on creation.
  zn::Weak<zn::Animator> anim;
  bool rot = false;

  /// `leftArm` = `arm`, `rot` = `r`.
  void InitArm(zn::GameObject* arm, bool r) {
    leftArm = arm;
    rot = r;
  }

  void OnCreate() override;
  void OnIK(int layer) override;
};

/// Marks a collider with the number of the bone it covers; nothing in the game reads it.
class HitPosition : public zn::Component {
 public:
  int bone = 0;
};

}  // namespace Zarnet
