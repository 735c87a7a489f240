#pragma once
#include "engine/core/Math.h"

namespace zn {

class Transform;

/// Turns spine, chest, neck and head so that the head faces a point.
struct LookAtSolver {
  struct Bones {
    Transform* spine;
    Transform* chest;
    Transform* neck;
    Transform* head;
  };
  /// weight scales everything; body is the share of spine + chest, head the share of neck +
  /// head (each 0–1); clamp 0 allows turning up to 180° off the animated facing, 1 up to 90°.
  /// Missing bones are skipped.
  static void Solve(const Bones& bones, Vec3 target, float weight, float body, float head,
                    float clamp);
};

}  // namespace zn
