#pragma once
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace zn {

/// The last two simulated world poses of something that moves in physics steps, and where it
/// is drawn between them. A move larger than a teleport (a respawn, a jump across the map)
/// snaps instead of smearing across a step.
class PoseHistory {
 public:
  /// Metres / degrees between the simulated path and a written pose beyond which it is a teleport.
  static constexpr float kTeleportDistance = 1.5f;
  static constexpr float kTeleportDegrees = 90.0f;

  bool started() const { return started_; }
  /// Forgets the past: drawn exactly at this pose until the next step.
  void Snap(Vec3 p, Quat q);
  /// The pose a physics step ended with.
  void Record(Vec3 p, Quat q);
  /// Game code wrote this pose between steps: a teleport snaps, a small change is kept for
  /// the next step to record.
  void Written(Vec3 p, Quat q);
  /// Pose drawn at `fraction` [0, 1] of the way from the previous step to the last.
  void Drawn(float fraction, Vec3& p, Quat& q) const;
  /// The correction that moves the simulated pose (p, q) to the drawn one; false (and
  /// nothing written) when they coincide.
  bool Correction(float fraction, Vec3 p, Quat q, DrawCorrection& out) const;
  Vec3 lastPosition() const { return cur_; }
  Vec3 previousPosition() const { return prev_; }

 private:
  Vec3 prev_{0.0f}, cur_{0.0f};
  Quat prevRot_{1, 0, 0, 0}, curRot_{1, 0, 0, 0};
  bool started_ = false;
};

}  // namespace zn
