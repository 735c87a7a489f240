#pragma once

namespace Zarnet {

/// Tuning of the on-foot camera. Distances in metres, angles and fields of view in degrees.
struct CameraValues {
  float turnSmooth = 0.1f;
  float moveSpeed = 9.0f;
  float aimSpeed = 25.0f;
  float y_rotate_speed = 8.0f;
  float x_rotate_speed = 8.0f;
  float minAngle = -35.0f;
  float maxAngle = 35.0f;
  float normalZ = -3.0f;
  float normalX = 0.35f;
  float aimZ = -0.5f;
  float aimX = 0.75f;
  float normalY = 1.6f;
  float crouchY = 1.05f;
  float adaptSpeed = 9.0f;
  float scopeZ = 0.2f;
  float scopeX = 0.3f;
  float scopeY = 1.55f;
  float normalFOV = 60.0f;
  float scopeFOV = 25.0f;
};

}  // namespace Zarnet
