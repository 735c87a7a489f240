/*
 * Builds what the object pool needs for flying projectiles: for each record in the bullet table it
 * registers a template with a body mesh, a smoke trail and a Bullet, and returns a matching pool
 * record. The flash component fades a light on its own object by age.
 */
#include "projectiles/ProjectileTemplates.h"

#include "engine/core/GameStats.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "projectiles/Bullet.h"

namespace Zarnet {

void ExplosionFlash::OnEnable() {
  // The age restarts on enable, so an object that is switched on again flares anew instead of
  // staying dark.
  age_ = 0.0f;
  if (auto* l = gameObject().GetComponent<zn::Light>()) l->intensity = peak;
}

void ExplosionFlash::OnFrame() {
  age_ += time().deltaTime;
  // Linear fade: with peak 2 and duration 0.25, an age of 0.125 gives intensity 1; the clamp holds
  // it at 0 afterwards.
  if (auto* l = gameObject().GetComponent<zn::Light>()) l->intensity = peak * zn::Clamp01(1.0f - age_ / duration);
}

namespace {

// A grey smoke trail behind a flying projectile.
void AddTrail(zn::GameObject& o, float size) {
  auto* ps = o.AddComponent<zn::ParticleSystem>();
  ps->loop = true;
  ps->playOnStart = true;
  ps->maxParticles = 60;
  ps->startLifetime = 0.6f;
  ps->startSpeed = 0.3f;
  ps->startSize = size;
  ps->endSizeScale = 3.0f;
  ps->coneAngle = 20.0f;
  ps->gravity = zn::Vec3(0, 0.5f, 0);
  ps->startColor = zn::Vec4(0.8f, 0.78f, 0.75f, 0.7f);
  ps->endColor = zn::Vec4(0.5f, 0.5f, 0.5f, 0.0f);
  // 80 puffs a second living 0.6 s make about 48 at once, which fits under maxParticles.
  ps->emissionRate = 80.0f;
}

}  // namespace

std::vector<Pool> RegisterProjectileTemplates(zn::Scene& scene) {
  std::vector<Pool> pools;
  // Every projectile figure is reported, zero included.
  if (auto* stats = scene.Service<zn::GameStats>())
    for (const char* name : {"grenades_thrown", "rockets_fired", "explosions"}) stats->Add(name, 0.0);
  for (const BulletObject& b : Bullets().bullets) {
    const bool rocket = b.weapon == 18;
    // The template keeps this pointer after the loop ends, so the bullet table must not move or
    // shrink while templates can still be built.
    const BulletObject* kind = &b;
    scene.templates().Register(b.name, [kind, rocket](zn::GameObject& root) {
      zn::MeshHandle mesh = rocket ? zn::meshgen::Box(zn::Vec3(0.09f, 0.09f, 0.45f)) : zn::meshgen::Sphere(0.07f);
      const zn::Vec4 color = rocket ? zn::Vec4(0.35f, 0.4f, 0.3f, 1.0f) : zn::Vec4(0.2f, 0.25f, 0.15f, 1.0f);
      root.AddComponent<zn::MeshRenderer>(std::move(mesh), zn::MakeMaterial(color));
      AddTrail(root, rocket ? 0.25f : 0.08f);
      root.AddComponent<Bullet>()->bullet = kind;
    });
    pools.push_back({b.name, b.name, rocket ? 4 : 6});
  }
  return pools;
}

}  // namespace Zarnet
