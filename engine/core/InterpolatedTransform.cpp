/*
 * Records the pose after each step and, before drawing, turns the last two into a correction, with
 * version_ telling a pose left by a step from one written since.
 */
#include "engine/core/InterpolatedTransform.h"

#include "engine/core/Scene.h"

namespace zn {

void InterpolatedTransform::OnEnable() {
  history_.Snap(transform().position(), transform().rotation());
  version_ = transform().version();
  scene().AddInterpolated(this);
}

void InterpolatedTransform::OnDisable() {
  scene().RemoveInterpolated(this);
  transform().SetDrawCorrection(nullptr);
}

void InterpolatedTransform::AfterStep() {
  const Transform& t = transform();
  history_.Record(t.position(), t.rotation());
  version_ = t.version();
}

void InterpolatedTransform::BeforeDraw(float fraction) {
  Transform& t = transform();
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  if (t.version() != version_) {  // frame code moved it since the step: draw it where it is
    history_.Snap(p, q);
    version_ = t.version();
  }
  // Correction leaves correction_ unwritten when it returns false, so null is passed instead of an
  // earlier frame's value.
  t.SetDrawCorrection(history_.Correction(fraction, p, q, correction_) ? &correction_ : nullptr);
}

}  // namespace zn
