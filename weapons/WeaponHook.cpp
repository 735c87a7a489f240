/*
 * Gives a weapon its shot effects and sounds. Init must run first: it creates the audio source and
 * gathers the particle systems that Shoot and PlayAudio use, and both skip whatever is absent.
 */
#include "weapons/WeaponHook.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "projectiles/BulletPath.h"

namespace Zarnet {

void WeaponHook::Init() {
  if (init_) return;
  init_ = true;
  zn::GameObject* holder = scene().CreateObject("audio holder", &transform());
  holder->transform().SetLocalPosition(zn::Vec3(0, 0, 1));
  auto* src = holder->AddComponent<zn::AudioSource>();
  src->spatialBlend = 1.0f;
  src->outputAudioMixerGroup = mixer;
  source = src;
  static thread_local std::vector<zn::ParticleSystem*> found;
  // The buffer outlives the call, so results from the previous weapon have to go first.
  found.clear();
  gameObject().GetComponentsInChildren<zn::ParticleSystem>(found, true);
  particles.clear();
  for (zn::ParticleSystem* p : found) particles.emplace_back(p);
}

void WeaponHook::Shoot() {
  // Grenades and rockets leave along the predicted arc (even through the eyepiece).
  if (hasPath)
    if (auto* path = gameObject().GetComponent<BulletPath>()) path->ShootGrenade();
  if (scope && scope->value) return;  // no flash in the eyepiece
  ++flashes;
  for (auto& w : particles)
    if (zn::ParticleSystem* p = w.get()) {
      // Clearing first restarts the flash when shots follow each other faster than it fades.
      p->Clear();
      p->Play();
    }
}

void WeaponHook::PlayAudio(const AudioHolder& a, float s) {
  zn::AudioSource* src = source.get();
  if (!src || a.clips.empty()) return;
  zn::Random& r = scene().random();
  // One source serves the weapon's sounds, so pitch and blend are set anew before each clip.
  src->pitch = a.GetPitch(r);
  src->spatialBlend = s;
  if (zn::ClipRef c = a.GetClip(r)) src->PlayOneShot(c);
}

}  // namespace Zarnet
