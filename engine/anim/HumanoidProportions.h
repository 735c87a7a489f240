#pragma once

namespace zn {

/// Body types with their own proportions.
enum class CharacterKind { Player, Pedestrian, Police, Enemy, Zombie, Child };

/// Segment lengths of the humanoid rig in metres (rest pose: standing, arms hanging down,
/// facing +Z, feet on y = 0).
struct HumanoidProportions {
  float hipWidth = 0.09f;       ///< half distance between the hip joints
  float upperLeg = 0.43f;
  float lowerLeg = 0.43f;
  float ankleHeight = 0.08f;    ///< ankle joint above the sole
  float footLength = 0.24f;
  float spine = 0.16f;          ///< hips to chest
  float chest = 0.26f;          ///< chest to neck
  float neck = 0.09f;
  float head = 0.23f;           ///< height of the head
  float shoulderWidth = 0.19f;  ///< half distance between the shoulder joints
  float upperArm = 0.28f;
  float lowerArm = 0.25f;
  float hand = 0.17f;
  float bulk = 1.0f;            ///< thickness factor of the body parts

  /// Hip joint height above the ground.
  float hipHeight() const { return ankleHeight + lowerLeg + upperLeg + 0.05f; }
  /// The proportions of a character kind.
  static HumanoidProportions For(CharacterKind kind);
};

}  // namespace zn
