/*
 * Hands out playback slots from a fixed array. Pick only chooses an index and changes nothing;
 * Take then claims it, and Free releases it. Both raise the generation, which is how Get rejects
 * handles from an earlier use.
 */
#include "engine/audio/VoicePool.h"

#include <algorithm>

namespace zn {

VoicePool::VoicePool(int count) : count_(std::clamp(count, 0, kMaxVoices)) {}

int VoicePool::Pick(int priority, bool& stolen) const {
  stolen = false;
  int best = -1;
  for (int i = 0; i < count_; ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    if (!v.active) return i;
    // A larger number means less important: for a newcomer at 128, a voice at 100 is protected,
    // while those at 128 or 200 can be stolen.
    if (v.priority < priority) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    const Voice& b = voices_[static_cast<size_t>(best)];
    if (v.priority != b.priority ? v.priority > b.priority
        : v.gain != b.gain       ? v.gain < b.gain
                                 : v.order < b.order)
      best = i;
  }
  stolen = best >= 0;
  return best;
}

VoiceHandle VoicePool::Take(int i) {
  Voice& v = voices_[static_cast<size_t>(i)];
  // Makes the previous user's handles stale even when a busy voice is taken without Free. The
  // owner, clip and gain stay as they were.
  ++v.generation;
  v.active = true;
  v.paused = false;
  v.order = nextOrder_++;
  return VoiceHandle{static_cast<int16_t>(i), v.generation};
}

void VoicePool::Free(int i) {
  Voice& v = voices_[static_cast<size_t>(i)];
  ++v.generation;
  v.active = false;
  v.paused = false;
  v.owner = nullptr;
  v.clip.reset();
}

Voice* VoicePool::Get(VoiceHandle h) {
  if (h.index < 0 || h.index >= count_) return nullptr;
  Voice& v = voices_[static_cast<size_t>(h.index)];
  return v.active && v.generation == h.generation ? &v : nullptr;
}

const Voice* VoicePool::Get(VoiceHandle h) const {
  return const_cast<VoicePool*>(this)->Get(h);
}

int VoicePool::activeCount() const {
  int n = 0;
  for (int i = 0; i < count_; ++i) n += voices_[static_cast<size_t>(i)].active ? 1 : 0;
  return n;
}

}  // namespace zn
