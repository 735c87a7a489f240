#pragma once
// The street benchmarks' reference: the bodies of a running city game stepped by raw Bullet and
// Detour calls with no game logic. The city's static colliders go into a Bullet world set up as
// ours is (dynamic tree broadphase, statics never paired with statics, only moving bounds
// refreshed); the zombies get capsules where their colliders are on and agents on a Detour
// crowd on the city's own mesh with our agent parameters; every other body of the game's world
// (props, parked cars, training dummies) is copied with its shapes, mass and sleep state; the
// traffic cars are btRaycastVehicles. Each step: one 0.02 s physics step, one ground ray per
// character, one sight ray per zombie per second.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace zn {
class Scene;
class GameObject;
class NavMesh;
}  // namespace zn

namespace zn::bench {

/// What the raw side copies from the game at the start of the measurement.
struct RawSnapshot {
  struct Character {
    Vec3 at{0.0f}, destination{0.0f};
    bool collider = false;  // the capsule is in the world (zombies far away have it off)
    float speed = 2.0f;
    float radius = 0.3f, height = 1.8f;
  };
  /// A box, sphere or capsule of a body, relative to the body's pose.
  struct Part {
    enum Kind { Box, Sphere, Capsule } kind = Box;
    Vec3 size{1.0f};  // box: full size; sphere: x radius; capsule: x radius, y height, z axis
    Vec3 at{0.0f};
    Quat rotation{1, 0, 0, 0};
  };
  struct Body {
    Vec3 at{0.0f};
    Quat rotation{1, 0, 0, 0};
    float mass = 1.0f;
    bool kinematic = false, asleep = false;
    std::vector<Part> parts;
  };
  struct Car {
    Vec3 at{0.0f};
    Quat rotation{1, 0, 0, 0};
  };
  std::vector<Character> zombies;
  Vec3 player{0.0f};
  std::vector<Body> bodies;  // every other body in the game's world
  std::vector<Car> cars;     // traffic
};

/// The snapshot of a city game: the spawner's zombies, the player, `cars` as traffic, and every
/// other enabled rigid body with its solid colliders.
RawSnapshot TakeSnapshot(Scene& scene, const std::vector<GameObject*>& cars);

/// The raw world built from the scene's statics and a snapshot; Step() is one frame.
class RawWorld {
 public:
  RawWorld(const Scene& scene, const RawSnapshot& snap, NavMesh& nav);
  ~RawWorld();
  RawWorld(const RawWorld&) = delete;
  RawWorld& operator=(const RawWorld&) = delete;
  /// One frame: drivers' outputs, the crowd, one physics step, ground and sight rays.
  void Step();
  /// Median milliseconds of `frames` steps after 20 to settle.
  double MedianStepMs(int frames);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zn::bench
