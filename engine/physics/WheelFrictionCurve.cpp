#include "engine/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace zn {

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float exSlip = std::max(extremumSlip, 1e-4f);
  float exValue = std::max(extremumValue, 0.0f);
  if (s <= exSlip) {
    // A smooth rise (Hermite) so small slips give a proportional force without a kink.
    float t = s / exSlip;
    return exValue * t * (2.0f - t);
  }
  // Past the extremum grip may only fall towards the asymptote.
  float asValue = std::clamp(asymptoteValue, 0.0f, exValue);
  float asSlip = std::max(asymptoteSlip, exSlip + 1e-4f);
  if (s >= asSlip) return asValue;
  float t = (s - exSlip) / (asSlip - exSlip);
  return exValue + (asValue - exValue) * t;
}

}  // namespace zn
