/*
 * Adds noise-driven offsets to the object's local pose and takes them off again. ShakeOnce queues
 * a shake; OnLateFrame ages the queue, sums its shakes and writes the rest pose plus the offset.
 * The rest pose is kept apart from the written one, so offsets don't pile up from frame to frame,
 * and both the end of the last shake and OnDisable restore it.
 */
#include "engine/packages/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace zn {

void CameraShake::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) {
  Random& r = scene().random();
  Shake s{magnitude, std::max(roughness, 0.0f), std::max(fadeIn, 0.0f), std::max(fadeOut, 0.0f)};
  s.seed = Vec3(r.Range(0.0f, 1000.0f), r.Range(0.0f, 1000.0f), r.Range(0.0f, 1000.0f));
  shakes_.push_back(s);
}

// Smooth value noise in [-1, 1].
float CameraShake::Noise(float x) {
  // Gives each whole number a fixed pseudo-random value, so the curve is continuous where two
  // intervals meet. Only 24 bits are kept, which a float holds exactly: 0 maps to -1 and 0xFFFFFF
  // to 1.
  auto hash = [](int32_t i) {
    uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
  };
  float f = std::floor(x);
  int32_t i = static_cast<int32_t>(f);
  return SmoothStep(hash(i), hash(i + 1), x - f);
}

void CameraShake::OnEnable() { scene().SetService<CameraShake>(this); }

void CameraShake::OnDisable() {
  if (scene().Service<CameraShake>() == this) scene().SetService<CameraShake>(nullptr);
  shakes_.clear();
  position_ = rotation_ = Vec3(0.0f);
  if (applied_) {
    transform().SetLocalPosition(restPosition_);
    transform().SetLocalRotation(restRotation_);
    applied_ = false;
  }
}

void CameraShake::OnLateFrame() {
  if (shakes_.empty() && !applied_) return;
  Transform& t = transform();
  if (!applied_ || t.localPosition() != writtenPosition_ || t.localRotation() != writtenRotation_) {
    restPosition_ = t.localPosition();
    restRotation_ = t.localRotation();
  }
  float dt = time().unscaledDeltaTime;
  Vec3 sum(0.0f);
  for (Shake& s : shakes_) {
    s.age += dt;
    s.tick += dt * s.roughness;
    float strength;
    // A fadeIn of 0 skips this branch, so nothing divides by zero. With fadeIn 0.1 and fadeOut
    // 0.5, age 0.35 gives 1 - 0.25 / 0.5 = 0.5.
    if (s.age < s.fadeIn) strength = s.age / s.fadeIn;
    else if (s.fadeOut > 0.0f) strength = 1.0f - (s.age - s.fadeIn) / s.fadeOut;
    else strength = 0.0f;
    strength = Clamp01(strength);
    Vec3 n(Noise(s.seed.x + s.tick), Noise(s.seed.y + s.tick), Noise(s.seed.z + s.tick));
    sum += n * (s.magnitude * strength);
  }
  std::erase_if(shakes_, [](const Shake& s) { return s.age >= s.fadeIn + s.fadeOut; });
  if (shakes_.empty()) sum = Vec3(0.0f);  // exactly at rest once every shake has faded
  position_ = sum * positionInfluence;
  rotation_ = sum * rotationInfluence;
  applied_ = !shakes_.empty();
  // The offset is turned by the rest rotation, so it runs along the object's own axes.
  writtenPosition_ = applied_ ? restPosition_ + restRotation_ * position_ : restPosition_;
  writtenRotation_ = applied_ ? restRotation_ * Euler(rotation_) : restRotation_;
  t.SetLocalPosition(writtenPosition_);
  t.SetLocalRotation(writtenRotation_);
  writtenRotation_ = t.localRotation();  // as stored (normalised), for the change test above
}

}  // namespace zn
