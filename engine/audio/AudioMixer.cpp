/*
 * Stores one clamped decibel value per group, found by a linear search over the group names, and
 * turns it into linear gain when asked.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace zn {

namespace {
int GroupIndex(std::string_view name) {
  for (int i = 0; i < kAudioMixerGroupCount; ++i)
    if (AudioMixerGroupName(static_cast<AudioMixerGroup>(i)) == name) return i;
  return -1;
}
}  // namespace

bool AudioMixer::SetFloat(std::string_view name, float dB) {
  int i = GroupIndex(name);
  if (i < 0 || !std::isfinite(dB)) return false;
  db_[static_cast<size_t>(i)] = std::clamp(dB, kMinDb, kMaxDb);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
  int i = GroupIndex(name);
  if (i < 0) return false;
  dB = db_[static_cast<size_t>(i)];
  return true;
}

float AudioMixer::GroupGain(AudioMixerGroup g) const { return DbToGain(GroupDb(g)); }

float AudioMixer::DbToGain(float dB) {
  // The negated test also sends NaN to silence. Above the floor, −20 dB gives 0.1 and +20 dB gives
  // 10.
  if (!(dB > kMinDb)) return 0.0f;
  return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

}  // namespace zn
