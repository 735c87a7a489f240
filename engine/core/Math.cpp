/*
 * Implements the maths helpers on top of glm, converting degrees to radians where glm or the
 * trigonometric functions need them. The helpers build on one another: wrapped angles go through
 * Repeat and DeltaAngle, and Euler rotations through AngleAxis. No state is kept here; SmoothDamp
 * carries its speed in the caller's variable, which must survive from one call to the next.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace zn {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
Vec4 Lerp(Vec4 a, Vec4 b, float t) { return a + (b - a) * Clamp01(t); }
Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // q and −q are the same rotation; a negative dot means b is the farther of the two, so it is
  // flipped.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float MoveTowards(float a, float b, float maxDelta) {
  if (std::fabs(b - a) <= maxDelta) return b;
  return a + Sign(b - a) * maxDelta;
}
Vec3 MoveTowards(Vec3 a, Vec3 b, float maxDelta) {
  Vec3 d = b - a;
  float len = glm::length(d);
  // With a negative maxDelta the first test fails even at length 0, so the second one guards the
  // division below.
  if (len <= maxDelta || len == 0.0f) return b;
  return a + d / len * maxDelta;
}
Quat RotateTowards(Quat a, Quat b, float maxDegrees) {
  float angle = Angle(a, b);
  // Angle gives exactly 0 for nearly equal rotations, which would otherwise divide by zero below.
  // With 90° to go and maxDegrees 30, t is 1/3.
  if (angle == 0.0f) return b;
  return Lerp(a, b, std::min(1.0f, maxDegrees / angle));
}

float SmoothStep(float a, float b, float t) {
  t = Clamp01(t);
  float s = t * t * (3.0f - 2.0f * t);
  return a + (b - a) * s;
}

float Repeat(float t, float length) {
  // floor makes negative input wrap upwards: −30 with length 360 gives −30 + 360 = 330. The clamp
  // catches rounding, so the result can equal length itself.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // For t = 5 and length 3, Repeat over 6 leaves 5, and 3 − |5 − 3| = 1, on the way back down.
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  // From 350 to 10, −340 wraps to 20; from 10 to 350, 340 is over 180 and becomes −20.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // The result is not wrapped: 350 toward 10 by at most 15 gives 365.
  return MoveTowards(current, current + d, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(−x) by a polynomial quotient that stays between 0 and 1 for x ≥ 0, so long
  // frames do not make the motion blow up.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // Works toward a nearer target when maxSpeed cut the change; the real one is kept in `original`
  // for the overshoot test.
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Equal sides mean the result lies past the target: going from 0 to 10, an `out` of 10.2 becomes
  // 10 and the velocity 0.
  if ((original - current > 0.0f) == (out > original)) {  // never overshoot
    out = original;
    velocity = deltaTime > 0.0f ? (out - original) / deltaTime : 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
  Vec3 out;
  for (int i = 0; i < 3; ++i)
    out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
  return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
  // Moves the target to within 180° of current, so the plain SmoothDamp goes the short way; the
  // result may leave [0, 360).
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }  // FE_TONEAREST
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
bool Approximately(float a, float b) {
  // The tolerance is relative for magnitudes above 1 and 1e-6 below, so that values near 0 can
  // still match.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}
Quat Euler(float pitch, float yaw, float roll) {
  // The rightmost factor acts first: roll, then pitch, then yaw.
  return AngleAxis(yaw, kUp) * AngleAxis(pitch, kRight) * AngleAxis(roll, kForward);
}
Quat Euler(Vec3 d) { return Euler(d.x, d.y, d.z); }

Vec3 EulerAngles(Quat q) {
  // Inverse of yaw · pitch · roll: read pitch from forward's height, yaw from its heading,
  // roll from where right ended up.
  q = glm::normalize(q);
  Vec3 f = q * kForward;
  Vec3 u = q * kUp;
  Vec3 r = q * kRight;
  // Positive pitch tips forward downwards, hence the minus; the clamp keeps rounding from pushing
  // asin out of its domain.
  float pitch = std::asin(Clamp(-f.y, -1.0f, 1.0f));
  float yaw, roll;
  if (std::fabs(f.y) < 0.9999f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {  // gimbal: fold roll into yaw
    // Looking straight up or down, forward has no usable heading. With roll taken as 0, right is
    // (cos yaw, 0, −sin yaw), which gives yaw back.
    yaw = std::atan2(-r.z, r.x);
    roll = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = Repeat(rad * kRad2Deg, 360.0f);
    // Repeat can round a tiny negative angle up to 360, which belongs at 0.
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = SafeNormalize(forward);
  if (f == Vec3(0.0f)) return kIdentity;
  Vec3 r = glm::cross(up, f);
  // The cross product vanishes when up is zero or parallel to forward, so another axis that cannot
  // be parallel to f stands in.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kForward, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = SafeNormalize(from), b = SafeNormalize(to);
  float d = glm::dot(a, b);
  if (d > 0.999999f) return kIdentity;
  if (d < -0.999999f) {
    // Opposite directions have no unique axis: any perpendicular one works for the half turn, and
    // kUp serves when a lies along kRight.
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 axis = glm::normalize(glm::cross(a, b));
  return glm::angleAxis(std::acos(Clamp(d, -1.0f, 1.0f)), axis);
}

float Angle(Quat a, Quat b) {
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // The dot product is the cosine of half the angle, hence the doubling. Angles under about 0.16°
  // come out as 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}
float Angle(Vec3 a, Vec3 b) {
  float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
  float u = Angle(a, b);
  return glm::dot(axis, glm::cross(a, b)) < 0.0f ? -u : u;
}

Vec3 Forward(Quat q) { return q * kForward; }
Vec3 Right(Quat q) { return q * kRight; }
Vec3 Up(Quat q) { return q * kUp; }
Vec3 SafeNormalize(Vec3 v) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : Vec3(0.0f);
}
Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
  float sq = glm::dot(n, n);
  if (sq < 1e-12f) return v;
  // Dividing by the squared length lets n have any length.
  return v - n * (glm::dot(v, n) / sq);
}
float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float SqrMagnitude(Vec3 v) { return glm::dot(v, v); }
Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  float sq = SqrMagnitude(v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}
bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Mat4 Trs(Vec3 p, Quat r, Vec3 s) {
  // Scaling the rotation's columns applies scale before rotation.
  Mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}

}  // namespace zn
