#pragma once
#include <memory>
#include <vector>

#include "character/ValueVariables.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Scene.h"
#include "weapons/Weapon.h"

namespace zn {
class AudioSource;
class ParticleSystem;
}  // namespace zn

namespace Zarnet {

/// On each weapon model: its left-hand grip, muzzle particles and the "audio holder" source
/// one metre in front of it. Set up by Init when a character takes the weapon.
class WeaponHook : public zn::Component {
 public:
  /// The left-hand grip; empty for one-handed weapons.
  zn::Weak<zn::GameObject> leftHandIK;
  /// The owner's "looking through a scope" flag; empty for characters without one.
  std::shared_ptr<BoolVariable> scope;
  zn::AudioMixerGroup mixer = zn::AudioMixerGroup::SFX;
  std::vector<zn::Weak<zn::ParticleSystem>> particles;
  zn::Weak<zn::AudioSource> source;
  /// Weapon fires projectiles (their launch belongs to the projectile code).
  bool hasPath = false;
  /// Muzzle flashes shown so far (each Shoot outside the scope view counts one).
  int flashes = 0;

  /// Makes the "audio holder" and collects the particle systems below the model. Once.
  void Init();
  /// Muzzle particles unless the scope is in use.
  void Shoot();
  /// Plays a random clip of `a` at a random pitch with spatial blend `s` (0 = 2-D, 1 = 3-D).
  void PlayAudio(const AudioHolder& a, float s);

 private:
  bool init_ = false;
};

}  // namespace Zarnet
