#pragma once
#include "engine/core/Component.h"
#include "engine/core/PoseHistory.h"

namespace zn {

/// Draws its object (and everything below it) between the poses of the last two physics
/// steps, for transforms that game code moves in physics steps without a body (a camera rig).
/// A move made by frame code is drawn as it stands. The simulated pose is never touched.
class InterpolatedTransform : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  /// After each physics step (the scene calls it): records the pose the step left.
  void AfterStep();
  /// Before drawing (the scene calls it): sets the draw correction for this frame.
  void BeforeDraw(float fraction);
  const PoseHistory& history() const { return history_; }

 private:
  PoseHistory history_;
  DrawCorrection correction_;
  uint32_t version_ = 0;
};

}  // namespace zn
