/*
 * Gives each character kind its body measurements by starting from the struct's defaults and
 * overriding only what differs, so changing a default also changes every kind that doesn't set
 * that field.
 */
#include "engine/anim/HumanoidProportions.h"

namespace zn {

HumanoidProportions HumanoidProportions::For(CharacterKind kind) {
  HumanoidProportions p;
  switch (kind) {
    case CharacterKind::Player:
      p.shoulderWidth = 0.2f;
      p.bulk = 1.05f;
      break;
    case CharacterKind::Pedestrian: break;
    case CharacterKind::Police:
      p.upperLeg = p.lowerLeg = 0.45f;
      p.shoulderWidth = 0.21f;
      p.bulk = 1.1f;
      break;
    case CharacterKind::Enemy:
      p.shoulderWidth = 0.22f;
      p.upperArm = 0.29f;
      p.bulk = 1.15f;
      break;
    case CharacterKind::Zombie:
      // Longer arms and a thinner, hunched frame.
      p.upperArm = 0.31f;
      p.lowerArm = 0.28f;
      p.bulk = 0.9f;
      break;
    case CharacterKind::Child:
      // Shorter legs lower the hips through hipHeight(): 0.08 + 0.3 + 0.3 + 0.05 = 0.73 against
      // 0.99 by default. Neck, hand and foot lengths stay at the defaults.
      p.upperLeg = p.lowerLeg = 0.3f;
      p.spine = 0.12f;
      p.chest = 0.2f;
      p.upperArm = 0.2f;
      p.lowerArm = 0.18f;
      p.shoulderWidth = 0.14f;
      p.hipWidth = 0.07f;
      p.head = 0.21f;
      p.bulk = 0.75f;
      break;
  }
  return p;
}

}  // namespace zn
