#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Math.h"

namespace zn {

class AudioSource;

/// One pooled playback slot. A voice owned by a source reads its settings from the source
/// each update; a free-standing one (a sound at a point) carries its own.
struct Voice {
  uint32_t generation = 1;
  bool active = false;
  bool paused = false;
  bool oneShot = false;
  const AudioSource* owner = nullptr;
  ClipRef clip;
  /// One-shot volume scale (owned) or the whole volume (free-standing).
  float volumeScale = 1.0f;
  // Free-standing settings.
  Vec3 position{0.0f};
  AudioMixerGroup group = AudioMixerGroup::SFX;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  int priority = 128;
  /// Start order, for stealing the oldest among equals.
  uint64_t order = 0;
  /// Gain heard at the last update, for stealing the quietest.
  float gain = 1.0f;
};

}  // namespace zn
