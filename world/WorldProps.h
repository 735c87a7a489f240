#pragma once
// The small components that hold the city's props together: spinning, ground snapping,
// boundary walls, collider-free debris and self-deactivation. One concept each, all tiny.
#include "engine/core/Scene.h"

namespace Zarnet {

enum class RotateAxe { X = 0, Y = 1, Z = 2 };

/// Spins its object about one of its own axes at speed × 10 degrees a second.
class Rotate : public zn::Component {
 public:
  RotateAxe rotateAxe = RotateAxe::Y;
  float speed = 1.0f;
  void OnFrame() override;
};

/// Keeps its object standing on what is below it: a ray straight down (all layers) puts it
/// 0.5 m above the hit, keeping x and z. Within kNearProbe metres of the player it probes every
/// frame; farther out, where nobody sees it or drives under it, once every kFarEvery frames
/// (each prop on its own frame of the cycle), so that a city of props costs a few rays a frame.
class Check : public zn::Component {
 public:
  static constexpr float kNearProbe = 60.0f;
  static constexpr int kFarEvery = 25;
  void OnFrame() override;

 private:
  int phase_ = -1;  // this prop's frame of the far cycle, from where it first stood
};

/// A boundary wall's trigger: whatever stays in it is held inside the map (x in
/// [−2000, 1500] for an X wall, otherwise z in [−1500, 650]).
class MapBlock : public zn::Component {
 public:
  static constexpr float kMinX = -2000.0f, kMaxX = 1500.0f, kMinZ = -1500.0f, kMaxZ = 650.0f;
  bool X = true;
  void OnTriggerStay(zn::Collider& other) override;
  /// The clamp itself, on a world position.
  zn::Vec3 Clamp(zn::Vec3 p) const;
};

/// Debris without collisions: disables every mesh collider among its children on creation.
class MeshInTrash : public zn::Component {
 public:
  void OnCreate() override;
};

/// Deactivates its own object through "Disable" (bound to an animation's last frame).
class DisableObj : public zn::Component {
 public:
  void OnCreate() override;
  void Disable() { gameObject().SetActive(false); }
};

}  // namespace Zarnet
