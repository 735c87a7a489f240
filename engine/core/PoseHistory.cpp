/*
 * Keeps two step poses, blends them for drawing, and expresses the blend as a correction on the
 * simulated pose.
 */
#include "engine/core/PoseHistory.h"

#include <cmath>

namespace zn {

void PoseHistory::Snap(Vec3 p, Quat q) {
  prev_ = cur_ = p;
  prevRot_ = curRot_ = q;
  started_ = true;
}

void PoseHistory::Record(Vec3 p, Quat q) {
  // The first pose fills both slots, so nothing is drawn sliding in from the origin.
  if (!started_) return Snap(p, q);
  prev_ = cur_;
  prevRot_ = curRot_;
  cur_ = p;
  curRot_ = q;
}

void PoseHistory::Written(Vec3 p, Quat q) {
  if (!started_ || Distance(p, cur_) > kTeleportDistance || Angle(q, curRot_) > kTeleportDegrees) Snap(p, q);
}

void PoseHistory::Drawn(float fraction, Vec3& p, Quat& q) const {
  p = Lerp(prev_, cur_, fraction);
  q = Lerp(prevRot_, curRot_, fraction);
}

bool PoseHistory::Correction(float fraction, Vec3 p, Quat q, DrawCorrection& out) const {
  if (!started_) return false;
  Vec3 dp;
  Quat dq;
  Drawn(fraction, dp, dq);
  if (dp == p && (dq == q || dq == -q)) return false;
  // drawn = correction × simulated, both rigid: correction = drawn × simulated⁻¹.
  Quat inv = glm::inverse(q);
  out.rotation = glm::normalize(dq * inv);
  // Rotation acts about the world origin and moves p, so the translation is what still separates
  // it from dp.
  out.matrix = Trs(dp - out.rotation * p, out.rotation, Vec3(1.0f));
  return true;
}

}  // namespace zn
