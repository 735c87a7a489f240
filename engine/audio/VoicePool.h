#pragma once
#include <array>

#include "engine/audio/Voice.h"
#include "engine/audio/VoiceHandle.h"

namespace zn {

/// A fixed set of voices; taking and freeing one never allocates.
class VoicePool {
 public:
  static constexpr int kMaxVoices = 64;

  /// Uses the first `count` voices [0, kMaxVoices].
  explicit VoicePool(int count);
  int count() const { return count_; }
  Voice& operator[](int i) { return voices_[static_cast<size_t>(i)]; }
  const Voice& operator[](int i) const { return voices_[static_cast<size_t>(i)]; }
  /// A free voice, or else the one to steal for a sound of `priority`: the least important
  /// (largest priority number), then the quietest, then the oldest; never one more important
  /// than the newcomer. −1 when none may be taken. `stolen` tells whether it was busy.
  int Pick(int priority, bool& stolen) const;
  /// Marks voice i busy with a new generation and start order; returns its handle.
  VoiceHandle Take(int i);
  /// Frees voice i (its handles go stale) and drops its clip.
  void Free(int i);
  /// The voice a handle names while that use lasts, else nullptr.
  Voice* Get(VoiceHandle h);
  const Voice* Get(VoiceHandle h) const;
  int activeCount() const;

 private:
  std::array<Voice, kMaxVoices> voices_{};
  int count_;
  uint64_t nextOrder_ = 1;
};

}  // namespace zn
