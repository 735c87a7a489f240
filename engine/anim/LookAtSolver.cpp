#include "engine/anim/LookAtSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace zn {
namespace {

/// `share` (0–1) of the shortest rotation taking unit direction `from` to `to`.
Quat PartOfTurn(Vec3 from, Vec3 to, float share) {
  const float d = glm::dot(from, to);
  if (d > 0.999999f) return kIdentity;
  Vec3 axis = glm::cross(from, to);
  if (d < -0.999999f) {
    axis = glm::cross(kRight, from);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, from);
  }
  return glm::angleAxis(std::acos(Clamp(d, -1.0f, 1.0f)) * share, glm::normalize(axis));
}

}  // namespace

void LookAtSolver::Solve(const Bones& bones, Vec3 target, float weight, float body, float head,
                         float clamp) {
  if (!bones.head || weight <= 0.0f) return;
  const float maxAngle = 180.0f - 90.0f * Clamp01(clamp);
  // The head should end up facing `wanted` (the point, limited by clamp and scaled by weight);
  // each bone turns its share of what is left, so with a head share of 1 it gets there.
  struct Step {
    Transform* bone;
    float share;
  };
  const Step steps[] = {
      {bones.spine, 0.5f * body},
      {bones.chest, body},
      {bones.neck, 0.5f * head},
      {bones.head, head},
  };
  Vec3 facing = bones.head->forward();
  Vec3 toTarget = target - bones.head->position();
  if (glm::length(toTarget) < 1e-4f) return;
  toTarget = glm::normalize(toTarget);
  float angle = Angle(facing, toTarget);
  if (angle < 1e-3f) return;
  // The direction the head should end up facing, limited by the clamp.
  float allowed = std::min(angle, maxAngle);
  Vec3 wanted =
      glm::normalize(Lerp(kIdentity, FromToRotation(facing, toTarget), weight * allowed / angle) * facing);
  // Turning a bone turns the head's facing by the same world rotation, so the facing is
  // carried along instead of read back through the chain after every bone.
  Vec3 now = facing;
  for (const Step& s : steps) {
    if (!s.bone || s.share <= 0.0f) continue;
    Quat turn = PartOfTurn(now, wanted, s.share);
    s.bone->SetRotation(glm::normalize(turn * s.bone->rotation()));
    now = turn * now;
  }
}

}  // namespace zn
