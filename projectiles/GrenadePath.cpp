/*
 * Traces a launch arc: Calculate turns two angles and a speed into a velocity, then lets Step move
 * a point along until time, buffer or speed runs out.
 */
#include "projectiles/GrenadePath.h"

#include <cmath>

namespace Zarnet::GrenadePath {

void Step(zn::Vec3& position, zn::Vec3& velocity, float step, float gravity) {
  position += velocity * step;
  velocity -= zn::kUp * (gravity * step);
}

int Calculate(zn::Vec3 start, float horizontalAngle, float angleInDegrees, float velocity, float gravity,
              float destroyTime, zn::Vec3* buffer, int count, float step) {
  if (!buffer || count <= 0) return 0;
  buffer[0] = start;
  const float yaw = horizontalAngle * zn::kDeg2Rad, a = angleInDegrees * zn::kDeg2Rad;
  const zn::Vec3 h(std::sin(yaw), 0.0f, std::cos(yaw));
  zn::Vec3 v = (h * std::cos(a) + zn::kUp * std::sin(a)) * velocity;
  if (destroyTime <= 0.0f || count < 2 || step <= 0.0f) return 1;
  zn::Vec3 p = start;
  int n = 1;
  float t = 0.0f;
  // Time is tested after a point is written: destroyTime 1 with step 0.5 and room to spare gives
  // three points, the start included.
  while (glm::length(v) > 0.1f) {
    Step(p, v, step, gravity);
    buffer[n++] = p;
    t += step;
    if (t >= destroyTime || n >= count) break;
  }
  return n;
}

float AngleOfVector(zn::Vec3 v) {
  if (v.x * v.x + v.z * v.z < 1e-12f) return 0.0f;
  return std::atan2(v.x, v.z) * zn::kRad2Deg;
}

}  // namespace Zarnet::GrenadePath
