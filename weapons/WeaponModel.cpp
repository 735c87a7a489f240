/*
 * Assembles a weapon's object tree from its data, using boxes and cylinders placed relative to the
 * hand at the origin. BuildWeaponModel creates the root with its hook, then adds the parts that
 * the data and the weapon type call for. The particle systems made here are not handed to the
 * hook; WeaponHook::Init finds them in the tree, so it must run after the build.
 */
#include "weapons/WeaponModel.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "projectiles/BulletPath.h"
#include "projectiles/FlameDamage.h"
#include "weapons/MinigunSound.h"
#include "weapons/WeaponHook.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"

namespace Zarnet {
namespace {

zn::GameObject* Part(zn::Scene& s, const char* name, zn::MeshHandle mesh, zn::Vec3 color, zn::Vec3 at, zn::Transform* parent) {
  zn::GameObject* o = s.CreateObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->AddComponent<zn::MeshRenderer>(std::move(mesh), zn::MakeMaterial(zn::Vec4(color, 1.0f)));
  return o;
}

// Stays silent until WeaponHook::Shoot plays it. A rate of 260 over 0.03 seconds makes about 8
// particles, which matches maxParticles; raising the rate or duration alone would run into that
// cap.
void AddMuzzleFlash(zn::GameObject& o) {
  auto* ps = o.AddComponent<zn::ParticleSystem>();
  ps->loop = false;
  ps->playOnStart = false;
  ps->maxParticles = 8;
  ps->duration = 0.03f;
  ps->startLifetime = 0.06f;
  ps->startSpeed = 1.5f;
  ps->startSize = 0.12f;
  ps->endSizeScale = 1.6f;
  ps->coneAngle = 18.0f;
  ps->gravity = zn::Vec3(0.0f);
  ps->startColor = zn::Vec4(1.0f, 0.85f, 0.4f, 1.0f);
  ps->endColor = zn::Vec4(1.0f, 0.45f, 0.1f, 0.0f);
  ps->emissionRate = 260.0f;
  ps->additive = true;
}

}  // namespace

zn::GameObject* BuildWeaponModel(zn::Scene& scene, const Weapon& w) {
  zn::GameObject* root = scene.CreateObject("weapon " + w.name);
  auto* hook = root->AddComponent<WeaponHook>();
  hook->hasPath = w.useGren;
  if (w.useGren) root->AddComponent<BulletPath>()->bullet = Bullets().ForWeapon(w.id);
  const WeaponModelSpec& m = w.model;
  zn::Transform* rt = &root->transform();
  if (w.scope) {
    // First child: the scope, so it can go to the scope layer on its own.
    zn::GameObject* scope = scene.CreateObject("Scope", rt);
    // Height of the tube's axis: a body 0.1 high gives 0.085, while the body's top is at 0.07
    // because its centre sits at 0.02.
    const float y = m.body.y * 0.5f + 0.035f;
    Part(scene, "Tube", zn::meshgen::Cylinder(0.022f, 0.3f, 8), zn::Vec3(0.05f), zn::Vec3(0, y, m.body.z * 0.45f), &scope->transform())
        ->transform().SetLocalRotation(zn::Euler(90.0f, 0.0f, 0.0f));
    Part(scene, "Mount", zn::meshgen::Box(zn::Vec3(0.02f, 0.03f, 0.12f)), zn::Vec3(0.1f), zn::Vec3(0, y - 0.025f, m.body.z * 0.45f),
         &scope->transform());
  }
  if (m.body.x > 0.0f) {
    // The receiver reaches forward from the hand; the hand holds its rear third.
    Part(scene, "Body", zn::meshgen::Box(m.body), m.color, zn::Vec3(0, 0.02f, m.body.z * 0.5f - 0.05f), rt);
    Part(scene, "Handle", zn::meshgen::Box(zn::Vec3(m.body.x * 0.8f, 0.09f, 0.04f)), m.color * 0.7f,
         zn::Vec3(0, -0.04f, 0.0f), rt);
  }
  // Front face of the body, which begins 0.05 behind the hand: with a length of 0.6 it spans -0.05
  // to 0.55. Barrels, muzzle and flame stream are placed from here, so this must change together
  // with the body's offset.
  const float front = m.body.z - 0.05f;
  for (int b = 0; b < m.barrels && m.barrelLength > 0.0f; ++b) {
    zn::Vec3 at(0, 0.03f, front + m.barrelLength * 0.5f);
    if (m.barrels > 1) {
      // Spreads several barrels evenly on a ring of 2.5 barrel radii. With four barrels, b = 1
      // gives a quarter turn and sits straight above the centre. A single barrel stays on the
      // axis.
      const float a = 6.2831853f * static_cast<float>(b) / static_cast<float>(m.barrels);
      at += zn::Vec3(std::cos(a), std::sin(a), 0.0f) * (m.barrelRadius * 2.5f);
    }
    Part(scene, "Barrel", zn::meshgen::Cylinder(m.barrelRadius, m.barrelLength, 6), m.color * 0.6f, at, rt)
        ->transform().SetLocalRotation(zn::Euler(90.0f, 0.0f, 0.0f));
  }
  if (m.leftGrip) {
    zn::GameObject* g = scene.CreateObject("LeftGrip", rt);
    g->transform().SetLocalPosition(m.leftGripPos);
    hook->leftHandIK = g;
  }
  if (w.weaponType == WeaponType::minigun) {
    auto* src = root->AddComponent<zn::AudioSource>();
    src->spatialBlend = 1.0f;
    auto* sound = root->AddComponent<MinigunSound>();
    sound->source = src;
    if (auto* bank = scene.Service<zn::SoundBank>())
      sound->gunClips = {bank->Get("minigun_spinup"), bank->Get("minigun_loop"), bank->Get("minigun_spindown")};
  }
  // Flame weapons are left out because they get their own stream below; bare hands have a zero
  // body width and get no flash.
  if (w.weaponType != WeaponType::melee && m.body.x > 0.0f && w.weaponType != WeaponType::flame) {
    zn::GameObject* muzzle = scene.CreateObject("Muzzle", rt);
    muzzle->transform().SetLocalPosition(zn::Vec3(0, 0.03f, front + m.barrelLength));
    AddMuzzleFlash(*muzzle);
  }
  if (w.weaponType == WeaponType::flame) AddFlameStream(scene, *rt, zn::Vec3(0, 0.03f, front + m.barrelLength));
  return root;
}

}  // namespace Zarnet
