/*
 * Finds the keys around a time by binary search and, in Sample, mixes them with Blend. FindKeys
 * returns just the place, so that tracks with equal key times can share one search. Both hold the
 * first or last key's value outside the key range.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace zn {

Vec4 AnimationClip::Sample(const ClipTrack& track, float seconds, size_t& segment) {
  const size_t n = track.times.size();
  if (n == 0) return Vec4(0.0f, 0.0f, 0.0f, 1.0f);
  if (n == 1 || seconds <= track.times.front()) return track.values.front();
  if (seconds >= track.times.back()) return track.values.back();
  size_t lo = segment;
  // The hint may come from a track with fewer or other keys, so it is checked before use.
  if (lo + 1 >= n || !(track.times[lo] <= seconds && seconds < track.times[lo + 1])) {
    // upper_bound gives the first key later than `seconds`: keys 0, 1, 2 at 1.5 give 2, so lo is
    // 1.
    lo = static_cast<size_t>(std::upper_bound(track.times.begin(), track.times.end(), seconds) -
                             track.times.begin()) - 1;
    segment = lo;
  }
  size_t hi = lo + 1;
  float span = track.times[hi] - track.times[lo];
  float t = span > 0.0f ? (seconds - track.times[lo]) / span : 0.0f;
  return Blend(track.property, track.values[lo], track.values[hi], t);
}

AnimationClip::KeySpan AnimationClip::FindKeys(const ClipTrack& track, float seconds) {
  KeySpan key;
  const size_t n = track.times.size();
  if (n == 0) return key;
  key.kind = KeySpan::First;
  if (n == 1 || seconds <= track.times.front()) return key;
  key.kind = KeySpan::Last;
  if (seconds >= track.times.back()) return key;
  key.kind = KeySpan::Between;
  key.lo = static_cast<size_t>(std::upper_bound(track.times.begin(), track.times.end(), seconds) -
                               track.times.begin()) - 1;
  const float span = track.times[key.lo + 1] - track.times[key.lo];
  key.t = span > 0.0f ? (seconds - track.times[key.lo]) / span : 0.0f;
  return key;
}

void AnimationClip::SortEvents() {
  // Stable, so events at the same time keep the order they were added in.
  std::stable_sort(events.begin(), events.end(),
                   [](const ClipEvent& x, const ClipEvent& y) { return x.time < y.time; });
}

}  // namespace zn
