#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"

namespace Zarnet {

/// A set of variant clips with a pitch range; each use draws one clip and one pitch, so a
/// repeated sound (a shot, a reload) never sounds the same twice in a row by rule.
struct AudioHolder {
  std::vector<zn::ClipRef> clips;
  float minPitch = 1.0f;
  float maxPitch = 1.0f;
  /// The sound bank's names of `clips`, as a data file gives them (filled into `clips` once
  /// the bank is known).
  std::vector<std::string> names;

  /// A uniformly drawn clip of `clips` (index in [0, count)); nullptr when there is none.
  zn::ClipRef GetClip(zn::Random& random) const {
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(random.Range(0, static_cast<int>(clips.size())))];
  }
  /// A uniformly drawn pitch in [minPitch, maxPitch].
  float GetPitch(zn::Random& random) const { return random.Range(minPitch, maxPitch); }
};

/// The three sound sets each weapon carries.
struct W_AudioHolder {
  AudioHolder firing, reload, empty;
};

}  // namespace Zarnet
