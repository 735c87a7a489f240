#pragma once

namespace zn {

/// Tyre grip against slip: rises from 0 to (extremumSlip, extremumValue), then runs straight
/// to (asymptoteSlip, asymptoteValue) and stays there. The value times stiffness times the
/// wheel's load is the tyre force in newtons. Past the extremum the grip can only fall: an
/// asymptote above the extremum holds the extremum value (a tyre never grips harder by
/// sliding more). Forward slip is (wheel surface speed − ground speed) / max(|ground speed|,
/// 1 m/s); sideways slip is the sideways speed over the same divisor.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  /// Grip (before stiffness) at a slip of either sign; always ≥ 0.
  float Evaluate(float slip) const;
};

/// Defaults of a new wheel's sideways curve.
inline WheelFrictionCurve DefaultSidewaysFriction() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

}  // namespace zn
