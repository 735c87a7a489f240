#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

namespace zn {

struct Image;

/// CPU particles drawn as camera-facing quads. The pool is sized once by maxParticles (no
/// allocation while playing). Simulated in the frame phase on game time.
class ParticleSystem : public Renderable {
 public:
  ParticleSystem() : Renderable(kTagParticleSystem) {}
  enum class Space { World, Local };
  struct Particle {
    Vec3 position;  // in the simulation space: world, or the object's local frame
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
    Vec4 color;
  };
  /// Optional collision test along one move (world space). Returns true on a hit and fills
  /// the point and surface normal. The physics module can provide one.
  using CollisionTest = std::function<bool(Vec3 from, Vec3 to, Vec3& hitPoint, Vec3& hitNormal)>;

  // --- main ---
  float duration = 1.0f;     // seconds of one cycle
  bool loop = true;
  bool playOnStart = true;
  int maxParticles = 100;    // pool size, fixed at first play
  Space simulationSpace = Space::World;
  // --- start values ---
  float startLifetime = 1.0f;
  float startSpeed = 2.0f;
  float startSize = 0.3f;
  Vec4 startColor{1.0f};
  /// Particles per second while playing.
  float emissionRate = 20.0f;
  /// Emission cone around the object's +Y axis, degrees (0 straight up, 180 every way).
  float coneAngle = 25.0f;
  /// Emission from a sphere of this radius around the object.
  float shapeRadius = 0.0f;
  // --- over lifetime ---
  Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};  // colour lerps start → end
  float endSizeScale = 1.0f;              // size lerps ×1 → ×endSizeScale
  Vec3 gravity{0.0f};                     // m/s², world
  float drag = 0.0f;                      // fraction of speed lost per second
  // --- look ---
  const Image* texture = nullptr;         // nullptr: soft round dot
  bool additive = false;
  // --- collision ---
  CollisionTest collisionTest;
  float bounce = 0.3f;                    // kept fraction of normal speed on a hit
  bool killOnCollision = false;
  /// Called for each particle hit (world point, normal).
  std::function<void(Vec3 point, Vec3 normal)> onCollision;

  void Play();
  /// Stops emitting; live particles finish (or all vanish with clear).
  void Stop(bool clear = false);
  void Clear();
  /// Emits n particles now, playing or not.
  void Emit(int n);
  bool isPlaying() const { return playing_; }
  /// Live particles.
  int particleCount() const { return static_cast<int>(live_); }
  const Particle* particles() const { return pool_.data(); }
  /// Advances the simulation by dt seconds (called by the frame callback).
  void Simulate(float dt);

  void OnStart() override;
  void OnFrame() override;

 private:
  void EnsurePool();
  void Spawn();
  std::vector<Particle> pool_;
  size_t live_ = 0;
  bool playing_ = false;
  float cycleTime_ = 0.0f;
  float emitAccumulator_ = 0.0f;
};

}  // namespace zn
