/*
 * Sets the animator's look-at and left-hand goals on every IK pass, so both follow targets that
 * move; without an animator it does nothing.
 */
#include "character/LeftArmIK.h"

#include "engine/anim/Animator.h"

namespace Zarnet {

void LeftArmIK::OnCreate() {
  // An animator assigned beforehand is kept; otherwise the one on this object is taken.
  if (!anim) anim = gameObject().GetComponent<zn::Animator>();
}

void LeftArmIK::OnIK(int) {
  zn::Animator* a = anim.get();
  if (!a) return;
  if (rot)
    if (zn::GameObject* target = aim.get()) {
      a->SetLookAtWeight(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
      a->SetLookAtPosition(target->transform().position());
    }
  zn::GameObject* arm = leftArm.get();
  if (!arm) return;
  a->SetIKPositionWeight(zn::AvatarIKGoal::LeftHand, 1.0f);
  a->SetIKRotationWeight(zn::AvatarIKGoal::LeftHand, 1.0f);
  a->SetIKPosition(zn::AvatarIKGoal::LeftHand, arm->transform().position());
  a->SetIKRotation(zn::AvatarIKGoal::LeftHand, arm->transform().rotation());
}

}  // namespace Zarnet
