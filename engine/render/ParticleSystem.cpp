/*
 * Runs a fixed pool of particles on the CPU. Each frame Simulate emits what the rate has earned,
 * then ages, moves and collides the live particles, newborn ones included. These fill the first
 * live_ slots of pool_, so a birth appends and a death copies the last one into the gap, which
 * does not keep their order. The pool is sized at the first Play or Emit; later changes to
 * maxParticles have no effect.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace zn {

void ParticleSystem::EnsurePool() {
  if (pool_.empty()) pool_.resize(static_cast<size_t>(std::max(maxParticles, 1)));
}

void ParticleSystem::OnStart() {
  if (playOnStart) Play();
}

void ParticleSystem::Play() {
  EnsurePool();
  playing_ = true;
  cycleTime_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { live_ = 0; }

void ParticleSystem::Emit(int n) {
  EnsurePool();
  // A full pool drops the rest of the request: with 98 of 100 slots live, Emit(5) adds two.
  for (int i = 0; i < n && live_ < pool_.size(); ++i) Spawn();
}

void ParticleSystem::Spawn() {
  Random& rng = scene().random();
  // Direction inside the cone around +Y (local), uniformly over the cap's solid angle.
  float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
  // Drawing the cosine instead of the angle avoids crowding near the axis. A coneAngle of 90 gives
  // cz in 0..1, the upper half sphere.
  float cz = rng.Range(cosMax, 1.0f);
  float phi = rng.Range(0.0f, 2.0f * kPi);
  float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
  Vec3 dir(sz * std::cos(phi), cz, sz * std::sin(phi));
  Vec3 offset(0.0f);
  if (shapeRadius > 0.0f)
    offset = Vec3(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)) * shapeRadius;
  Particle& p = pool_[live_++];
  if (simulationSpace == Space::World) {
    const Transform& t = transform();
    p.position = t.TransformPoint(offset);
    p.velocity = t.TransformDirection(dir) * startSpeed;
  } else {
    p.position = offset;
    p.velocity = dir * startSpeed;
  }
  p.age = 0.0f;
  p.lifetime = std::max(startLifetime, 1e-3f);
  p.size = startSize;
  p.color = startColor;
}

void ParticleSystem::OnFrame() { Simulate(time().deltaTime); }

void ParticleSystem::Simulate(float dt) {
  if (pool_.empty() || dt <= 0.0f) return;
  if (playing_) {
    float density = 1.0f;
    if (Renderer* r = scene().Service<Renderer>()) density = GetQualityLevel(r->settings().qualityLevel).effectsDensity;
    emitAccumulator_ += emissionRate * density * dt;
    // The fraction is carried over so that low rates still emit: 20 per second at density 0.5 over
    // 0.25 s gives 2.5, so two are born and 0.5 waits.
    int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    Emit(n);
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
      if (loop) cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
      else playing_ = false;
    }
  }
  // Gravity is a world acceleration; in local space it is turned into the object's frame.
  Vec3 g = simulationSpace == Space::World ? gravity : transform().InverseTransformDirection(gravity);
  float keep = std::max(0.0f, 1.0f - drag * dt);
  // i advances only past survivors, because a removal puts a particle not yet stepped into slot i.
  for (size_t i = 0; i < live_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = pool_[--live_];  // swap-remove keeps the pool dense
      continue;
    }
    p.velocity = (p.velocity + g * dt) * keep;
    Vec3 next = p.position + p.velocity * dt;
    if (collisionTest) {
      bool world = simulationSpace == Space::World;
      Vec3 from = world ? p.position : transform().TransformPoint(p.position);
      Vec3 to = world ? next : transform().TransformPoint(next);
      Vec3 hit, normal;
      if (collisionTest(from, to, hit, normal)) {
        if (onCollision) onCollision(hit, normal);
        if (killOnCollision) {
          p = pool_[--live_];
          continue;
        }
        Vec3 nLocal = world ? normal : transform().InverseTransformDirection(normal);
        Vec3 v = p.velocity;
        float vn = glm::dot(v, nLocal);
        // Only motion into the surface is reflected: with vn = -4 and bounce 0.3 the normal speed
        // becomes -4 + 5.2 = 1.2.
        if (vn < 0.0f) p.velocity = v - (1.0f + bounce) * vn * nLocal;
        // Starts the next move slightly off the surface, or its test could hit the same spot
        // again.
        next = (world ? hit : transform().InverseTransformPoint(hit)) + nLocal * 1e-3f;
      }
    }
    p.position = next;
    float t = p.age / p.lifetime;
    p.color = Lerp(startColor, endColor, t);
    p.size = startSize * LerpUnclamped(1.0f, endSizeScale, t);
    ++i;
  }
}

}  // namespace zn
