#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"

namespace Zarnet {

/// A button that breathes between scale 1 and 1.15 (`speedScale` per second, real time) from
/// the frame after it starts, with an optional light sweep: `spark` crosses from
/// (-point, -point) along `loc` at `speedSpark` per second, rests 2 s, and starts again.
class ButtonScale : public zn::Component {
 public:
  zn::Weak<zn::GameObject> spark;
  float speedScale = 0.4f;
  float speedSpark = 160.0f;
  float point = 50.0f;
  bool down = false;
  bool init = false;
  float t = 0.0f;
  zn::Vec3 loc{1.0f, 1.0f, 0.0f};

  void OnStart() override;
  void OnFrame() override;

 private:
  zn::Routine InitIE();
};

}  // namespace Zarnet
