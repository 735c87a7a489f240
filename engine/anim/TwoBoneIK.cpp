/*
 * Sets the middle joint by the law of cosines so that the limb spans the distance to the target,
 * then swings the limb about the upper joint; the bend comes first because the swing starts from
 * where it leaves the end.
 */
#include "engine/anim/TwoBoneIK.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace zn {
namespace {

float AngleBetween(Vec3 a, Vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return 0.0f;
  return std::acos(Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

}  // namespace

void TwoBoneIK::Solve(Transform& upper, Transform& lower, Transform& end, Vec3 target, Vec3 bendHint) {
  const Vec3 a = upper.position();
  const Vec3 b = lower.position();
  const Vec3 c = end.position();
  const float lab = glm::length(b - a);
  const float lcb = glm::length(c - b);
  if (lab < 1e-6f || lcb < 1e-6f) return;
  const float reach = lab + lcb;
  const float minReach = std::fabs(lab - lcb);
  // Stops just short of fully folded and fully straight: segments of 0.3 and 0.25 allow 0.0501 to
  // 0.54999.
  const float lat = Clamp(glm::length(target - a), minReach + 1e-4f, reach - 1e-5f);

  // Bend the middle joint until the limb spans exactly the distance to the target.
  Vec3 bendAxis = glm::cross(b - a, c - b);
  // A straight limb defines no bend plane, so the hint supplies one, then Z, then plain X.
  if (glm::length(bendAxis) < 1e-6f * lab * lcb) bendAxis = glm::cross(bendHint, c - a);
  if (glm::length(bendAxis) < 1e-8f) bendAxis = glm::cross(Vec3(0, 0, 1), c - a);
  if (glm::length(bendAxis) < 1e-8f) bendAxis = Vec3(1, 0, 0);
  bendAxis = glm::normalize(bendAxis);
  const float interiorNow = AngleBetween(a - b, c - b);
  const float cosWanted = (lab * lab + lcb * lcb - lat * lat) / (2.0f * lab * lcb);
  const float interiorWanted = std::acos(Clamp(cosWanted, -1.0f, 1.0f));
  // A positive turn closes the joint: a straight limb of 0.3 and 0.4 with the target 0.5 away goes
  // from 180° to 90°, a turn of +90°.
  Quat bend = glm::angleAxis(interiorNow - interiorWanted, bendAxis);
  lower.SetRotation(glm::normalize(bend * lower.rotation()));

  // Swing the whole limb about the upper joint so that the end points at the target.
  const Vec3 c2 = end.position();
  Vec3 from = c2 - a, to = target - a;
  if (glm::length(from) > 1e-6f && glm::length(to) > 1e-6f) {
    Quat swing = FromToRotation(from, to);
    upper.SetRotation(glm::normalize(swing * upper.rotation()));
  }
}

}  // namespace zn
