#pragma once

namespace Zarnet {

/// Speeds shared by the characters of one kind (metres per second; rotateSpeed is a rate).
struct ControllerStats {
  float moveSpeed = 4.0f;
  float sprintSpeed = 6.0f;
  float crounhSpeed = 2.0f;
  float aimSpeed = 2.0f;
  float rotateSpeed = 8.0f;
};

}  // namespace Zarnet
