#pragma once
#include <array>
#include <string_view>

#include "engine/audio/AudioMixerGroup.h"

namespace zn {

/// The game's mixer: one volume per group in decibels, exposed by the group's name.
/// −80 dB (or less) is silence, 0 dB is unity, +20 dB the ceiling. Main thread only;
/// changes are heard from the next audio update.
class AudioMixer {
 public:
  static constexpr float kMinDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  /// Sets the exposed parameter `name` ("SFX", "UI", "Music") to dB, clamped to
  /// [−80, 20]; false (nothing changed) for an unknown name or a non-finite value.
  bool SetFloat(std::string_view name, float dB);
  /// Reads the exposed parameter into dB; false (dB untouched) for an unknown name.
  bool GetFloat(std::string_view name, float& dB) const;
  /// Volume of a group in decibels.
  float GroupDb(AudioMixerGroup g) const { return db_[static_cast<int>(g)]; }
  /// Linear gain of a group: 0 at −80 dB and below, 10^(dB/20) above.
  float GroupGain(AudioMixerGroup g) const;
  /// Decibels to linear gain with the mixer's silence floor.
  static float DbToGain(float dB);

 private:
  std::array<float, kAudioMixerGroupCount> db_{0.0f, 0.0f, 0.0f};
};

}  // namespace zn
