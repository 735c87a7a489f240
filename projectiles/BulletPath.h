#pragma once
#include "engine/core/Scene.h"
#include "projectiles/BulletObject.h"

namespace Zarnet {

/// On the model of a projectile weapon: predicts the arc from the muzzle along the view and
/// launches the projectile exactly on it.
class BulletPath : public zn::Component {
 public:
  static constexpr int kPathPoints = 128;

  const BulletObject* bullet = nullptr;
  zn::Weak<zn::GameObject> aim;  // the muzzle; the model itself when empty
  zn::Vec3 grenadePath[kPathPoints]{};
  int grenadePathLength = 0;
  float lineWidth = 0.06f;               // the arc line's width, metres
  zn::Weak<zn::GameObject> _pathPreview;  // the arc line, made on the first aim and kept

  /// Recomputes the arc from the muzzle along the player's view (or the muzzle's own forward).
  void Predict();
  /// Launches one projectile from the pool along the current view's arc.
  void ShootGrenade();
  void OnFrame() override;
  void OnDisable() override;

 private:
  void ShowLine(bool on);
};

}  // namespace Zarnet
