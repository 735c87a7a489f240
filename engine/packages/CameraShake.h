#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zn {

/// Camera shakes for explosions, shots and crashes. Put it on the object that carries the
/// camera, as a child of the logical camera rig: it adds its offset to its own object's local
/// pose (wherever that sits under the rig) and puts the exact pose back once every shake has
/// faded, so the rig — what game code moves and reads — never moves. A local pose set by other
/// code during a shake becomes the new rest pose. Shakes add up. Each shake fades in, then
/// fades out; noise comes from the scene's random generator, so a run with the same seed shakes
/// the same way. Unscaled time. The most recently enabled shaker is the scene's
/// CameraShake service ("the camera shakes" in game code).
class CameraShake : public Component {
 public:
  /// Offset per unit of magnitude: metres for position, degrees for rotation.
  Vec3 positionInfluence{0.15f, 0.15f, 0.15f};
  Vec3 rotationInfluence{1.0f, 1.0f, 1.0f};

  /// Starts one shake: strength `magnitude`, noise speed `roughness`, reaching full strength
  /// after fadeIn seconds and dying away over fadeOut seconds after that.
  void ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut);
  /// Position offset now (local, metres).
  Vec3 positionOffset() const { return position_; }
  /// Rotation offset now (Euler degrees).
  Vec3 rotationOffset() const { return rotation_; }
  int activeCount() const { return static_cast<int>(shakes_.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  struct Shake {
    float magnitude, roughness, fadeIn, fadeOut;
    float age = 0.0f;
    float tick = 0.0f;
    Vec3 seed{0.0f};
  };
  static float Noise(float x);
  std::vector<Shake> shakes_;
  Vec3 position_{0.0f};
  Vec3 rotation_{0.0f};
  // The local pose without the offset, and what was last written, while an offset is applied.
  bool applied_ = false;
  Vec3 restPosition_{0.0f}, writtenPosition_{0.0f};
  Quat restRotation_{kIdentity}, writtenRotation_{kIdentity};
};

}  // namespace zn
