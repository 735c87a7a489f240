#pragma once
#include "engine/core/Math.h"

namespace Zarnet::GrenadePath {

/// One explicit Euler step: position += velocity × step, then velocity −= up × gravity × step.
void Step(zn::Vec3& position, zn::Vec3& velocity, float step, float gravity);
/// Fills `buffer` (capacity `count`) with the arc launched from `start` at compass angle
/// `horizontalAngle` and elevation `angleInDegrees` at `velocity`; returns the points written.
int Calculate(zn::Vec3 start, float horizontalAngle, float angleInDegrees, float velocity, float gravity,
              float destroyTime, zn::Vec3* buffer, int count, float step);
/// Compass angle of v's horizontal part in degrees, atan2(x, z); 0 for a vertical v.
float AngleOfVector(zn::Vec3 v);

}  // namespace Zarnet::GrenadePath
