#pragma once
#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"

namespace zn {
class AudioSource;
}

namespace Zarnet {

class StatesManager;

/// The minigun's three-part sound on its model: spin-up while the trigger is first held, the
/// firing loop from 0.6 s (when the first shot leaves), spin-down on release or when the
/// barrels stop (owner dead, magazine empty outside a reload).
class MinigunSound : public zn::Component {
 public:
  /// The owner at the model's root, found on first use.
  zn::Weak<StatesManager> sm;
  /// Own source, taken on creation when unset.
  zn::Weak<zn::AudioSource> source;
  /// 0 spin-up, 1 firing loop, 2 spin-down.
  std::array<zn::ClipRef, 3> gunClips;
  /// Desktop mode (the mouse's "Fire"); found from the owner's input handler on first use.
  bool mouse = false;
  /// Seconds the trigger has been held; the spin-up clip is playing.
  float s = 0;
  bool r = false;

  void OnCreate() override;
  void OnFrame() override;

 private:
  void Play(int clip, bool loop);
  bool resolved_ = false;
};

}  // namespace Zarnet
