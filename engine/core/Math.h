#pragma once
// Vectors, rotations and the game's maths helpers. Axes: +X right, +Y up, +Z forward.
// Metres, seconds and degrees in every public operation.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zn {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Quat kIdentity{1, 0, 0, 0};

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int ClampInt(int v, int lo, int hi);

/// a + (b − a) × clamp(t, 0, 1).
float Lerp(float a, float b, float t);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec4 Lerp(Vec4 a, Vec4 b, float t);
/// Spherical interpolation, shorter way round, t clamped to [0, 1].
Quat Lerp(Quat a, Quat b, float t);
/// a + (b − a) × t with no clamp.
float LerpUnclamped(float a, float b, float t);
/// Where t lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
/// Moves a toward b by at most maxDelta without passing it.
float MoveTowards(float a, float b, float maxDelta);
Vec3 MoveTowards(Vec3 a, Vec3 b, float maxDelta);
/// Rotates a toward b by at most maxDegrees.
Quat RotateTowards(Quat a, Quat b, float maxDegrees);
/// a + (b − a) × s with s = 3t² − 2t³, t clamped to [0, 1].
float SmoothStep(float a, float b, float t);
/// t − floor(t / length) × length; length > 0.
float Repeat(float t, float length);
/// Ping-pongs t between 0 and length.
float PingPong(float t, float length);
/// Shortest signed difference target − current in degrees, in (−180, 180].
float DeltaAngle(float current, float target);
/// Lerp of angles in degrees the shorter way round 360.
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Critically damped approach to target; velocity is stored by the caller. smoothTime in s.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);
/// SmoothDamp for angles in degrees, taking the shorter way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = 1e30f);
/// Nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4).
int RoundHalfEven(float v);
/// Sign: 1 for v ≥ 0, −1 otherwise.
float Sign(float v);
bool Approximately(float a, float b);

/// Rotation from Euler degrees (x pitch, y yaw, z roll), composed yaw · pitch · roll.
Quat Euler(float pitch, float yaw, float roll);
Quat Euler(Vec3 degrees);
/// Euler degrees of a rotation, each in [0, 360).
Vec3 EulerAngles(Quat q);
/// Rotation about an axis by degrees.
Quat AngleAxis(float degrees, Vec3 axis);
/// Rotation whose forward is `forward` and whose up is as near `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3{0, 1, 0});
/// Rotation turning direction `from` onto `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
/// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);
/// Unsigned angle in degrees between two directions.
float Angle(Vec3 a, Vec3 b);
/// Signed angle in degrees from a to b around axis.
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis);
Vec3 Forward(Quat q);
Vec3 Right(Quat q);
Vec3 Up(Quat q);
/// Normalised v, or zero when v is (near) zero.
Vec3 SafeNormalize(Vec3 v);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);
float Distance(Vec3 a, Vec3 b);
float SqrMagnitude(Vec3 v);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
/// True when every component is finite.
bool IsFinite(Vec3 v);
bool IsFinite(Quat q);

/// Translation · rotation · scale matrix.
Mat4 Trs(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace zn
