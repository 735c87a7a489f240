#include "content/CityEffects.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Light.h"
#include "projectiles/ProjectileTemplates.h"

namespace zn::content {
namespace {

// Plays its particle system each time the pooled object is switched on: for effects the
// caller does not play itself.
class PlayWhenEnabled : public Component {
 public:
  void OnEnable() override {
    if (auto* ps = gameObject().GetComponent<ParticleSystem>()) {
      ps->Clear();
      ps->Play();
    }
  }
};

// Plays its source's clip each time the pooled object is switched on (the impact's sound).
class SoundWhenEnabled : public Component {
 public:
  void OnEnable() override {
    if (auto* src = gameObject().GetComponent<AudioSource>(); src && src->clip) src->Play();
  }
};

// A 3-D source of the bank's `clip` on an effect template, played when the effect is spawned.
void AddImpactSound(GameObject& root, const char* clip) {
  auto* bank = root.scene().Service<SoundBank>();
  ClipRef c = bank ? bank->Get(clip) : nullptr;
  if (!c) return;
  auto* src = root.AddComponent<AudioSource>();
  src->clip = std::move(c);
  src->spatialBlend = 1.0f;
  src->maxDistance = 40.0f;
  src->volume = 0.7f;
  root.AddComponent<SoundWhenEnabled>();
}

struct Burst {
  int maxParticles;
  float duration, lifetime, speed, size, endSizeScale, cone, gravity, drag;
  Vec4 from, to;
  float rate;
  bool additive;
};

ParticleSystem* AddBurst(GameObject& o, const Burst& b) {
  auto* ps = o.AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->playOnStart = false;
  ps->maxParticles = b.maxParticles;
  ps->duration = b.duration;
  ps->startLifetime = b.lifetime;
  ps->startSpeed = b.speed;
  ps->startSize = b.size;
  ps->endSizeScale = b.endSizeScale;
  ps->coneAngle = b.cone;
  ps->gravity = Vec3(0, -b.gravity, 0);
  ps->drag = b.drag;
  ps->startColor = b.from;
  ps->endColor = b.to;
  ps->emissionRate = b.rate;
  ps->additive = b.additive;
  return ps;
}

void RegisterBurst(Scene& scene, const char* name, Burst b, bool playsItself, const char* sound = nullptr) {
  scene.templates().Register(name, [b, playsItself, sound](GameObject& root) {
    AddBurst(root, b);
    if (playsItself) root.AddComponent<PlayWhenEnabled>();
    if (sound) AddImpactSound(root, sound);
  });
}

}  // namespace

std::vector<Zarnet::Pool> RegisterEffectTemplates(Scene& scene) {
  // Dust and sparks where a bullet meets a wall or a car.
  RegisterBurst(scene, "Hit", {24, 0.08f, 0.45f, 3.5f, 0.12f, 2.0f, 40.0f, 6.0f, 1.5f,
                               Vec4(0.85f, 0.8f, 0.7f, 0.9f), Vec4(0.6f, 0.58f, 0.55f, 0.0f), 240.0f, false},
                false, "impact_concrete");
  // A red spray where a character is hit.
  RegisterBurst(scene, "Blood", {24, 0.08f, 0.5f, 2.5f, 0.14f, 1.6f, 35.0f, 9.0f, 0.5f,
                                 Vec4(0.6f, 0.02f, 0.02f, 1.0f), Vec4(0.35f, 0.0f, 0.0f, 0.0f), 260.0f, false},
                false, "impact_flesh");
  RegisterBurst(scene, "HeadShot", {40, 0.1f, 0.7f, 3.5f, 0.18f, 2.2f, 70.0f, 9.0f, 0.8f,
                                    Vec4(0.7f, 0.0f, 0.0f, 1.0f), Vec4(0.3f, 0.0f, 0.0f, 0.0f), 380.0f, false},
                true, "impact_flesh");
  // Fireball, then smoke.
  // Fireball, smoke and a flash of light; the bang carries far.
  scene.templates().Register("Expl", [](GameObject& root) {
    AddBurst(root, {60, 0.15f, 1.0f, 6.0f, 1.2f, 3.0f, 180.0f, -1.0f, 2.5f, Vec4(1.0f, 0.7f, 0.25f, 1.0f),
                    Vec4(0.25f, 0.22f, 0.2f, 0.0f), 400.0f, true});
    auto* light = root.AddComponent<Light>();
    light->color = Vec3(1.0f, 0.6f, 0.25f);
    light->range = 9.0f;
    light->intensity = 0.0f;
    root.AddComponent<Zarnet::ExplosionFlash>();
    AddImpactSound(root, "explosion");
    if (auto* src = root.GetComponent<AudioSource>()) {
      src->maxDistance = 150.0f;
      src->volume = 1.0f;
    }
  });
  RegisterBurst(scene, "BigExpl", {90, 0.2f, 1.6f, 8.0f, 2.0f, 3.5f, 180.0f, -1.0f, 2.0f,
                                   Vec4(1.0f, 0.6f, 0.2f, 1.0f), Vec4(0.2f, 0.18f, 0.16f, 0.0f), 450.0f, true},
                false);
  RegisterBurst(scene, "Muzzle", {6, 0.03f, 0.06f, 1.0f, 0.25f, 1.5f, 15.0f, 0.0f, 0.0f,
                                  Vec4(1.0f, 0.85f, 0.4f, 1.0f), Vec4(1.0f, 0.5f, 0.1f, 0.0f), 200.0f, true},
                false);
  // Splinters of a smashed crate: wooden chips that fall.
  scene.templates().Register("Box", [](GameObject& root) {
    AddBurst(root, {30, 0.05f, 1.2f, 4.0f, 0.2f, 0.8f, 80.0f, 9.8f, 0.3f, Vec4(0.55f, 0.38f, 0.2f, 1.0f),
                    Vec4(0.45f, 0.3f, 0.15f, 0.0f), 600.0f, false});
    root.AddComponent<PlayWhenEnabled>();
  });
  std::vector<Zarnet::Pool> pools = {{"Hit", "Hit", 10},         {"Blood", "Blood", 5}, {"HeadShot", "HeadShot", 3},
          {"Expl", "Expl", 4},        {"BigExpl", "BigExpl", 3}, {"Box", "Box", 3},
          {"Muzzle", "Muzzle", 4}};
  for (Zarnet::Pool& p : Zarnet::RegisterProjectileTemplates(scene)) pools.push_back(std::move(p));
  return pools;
}

}  // namespace zn::content
