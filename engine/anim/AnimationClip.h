#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"

namespace zn {

/// What a clip track drives on its target transform.
enum class ClipProperty {
  LocalPosition,  ///< absolute local position
  PositionOffset, ///< added to the target's rest local position (rig proportions differ)
  LocalRotation,  ///< absolute local rotation
  LocalScale,
};

/// Keys of one property of one transform. The target is a path below the animator's object
/// ("" = the object itself, "Hips" or "a/b" = found by name as for Transform::Find / FindDeep).
struct ClipTrack {
  std::string path;
  ClipProperty property = ClipProperty::LocalRotation;
  std::vector<float> times;   ///< seconds, ascending
  std::vector<Vec4> values;   ///< xyz for vectors; x, y, z, w for rotations
};

/// A named operation called on the animator object's components when playback passes `time`.
struct ClipEvent {
  float time = 0.0f;  ///< seconds into the clip, [0, length]
  std::string function;
  Arg arg;
};

/// Keyframed motion: tracks sampled with linear interpolation (rotations normalised-lerped),
/// events, and an optional root-motion velocity. Built in code, shared by every animator that
/// plays it; never changed once an animator has bound it.
struct AnimationClip {
  std::string name;
  float length = 1.0f;  ///< seconds, > 0
  bool loop = true;
  /// Velocity in the animator object's local space (m/s) moved per second of playback when the
  /// animator applies root motion.
  Vec3 rootVelocity{0.0f};
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;  ///< ascending by time

  /// Where `seconds` falls among a track's keys: before the first key, past the last, or
  /// between keys `lo` and `lo + 1` at fraction `t`.
  struct KeySpan {
    enum Kind : uint8_t { None, First, Last, Between } kind = None;
    size_t lo = 0;
    float t = 0.0f;
  };
  static KeySpan FindKeys(const ClipTrack& track, float seconds);
  /// The value of a track at a key span found on it or on a track with the same key times.
  static Vec4 Sample(const ClipTrack& track, const KeySpan& key) {
    switch (key.kind) {
      case KeySpan::None: return Vec4(0.0f, 0.0f, 0.0f, 1.0f);
      case KeySpan::First: return track.values.front();
      case KeySpan::Last: return track.values.back();
      case KeySpan::Between: break;
    }
    return Blend(track.property, track.values[key.lo], track.values[key.lo + 1], key.t);
  }
  /// Value of one track at `seconds` (already wrapped into [0, length]).
  static Vec4 Sample(const ClipTrack& track, float seconds) {
    size_t segment = 0;
    return Sample(track, seconds, segment);
  }
  /// The same, trying key segment `segment` first and leaving there the one used (tracks of
  /// one clip usually share their key times, so the next track finds it at once).
  static Vec4 Sample(const ClipTrack& track, float seconds, size_t& segment);
  /// Key `a` moved toward key `b` by `t`: linear, rotations normalised-lerped the short way.
  static Vec4 Blend(ClipProperty property, Vec4 a, Vec4 b, float t) {
    if (property == ClipProperty::LocalRotation) {
      if (glm::dot(a, b) < 0.0f) b = -b;
      Vec4 q = a + (b - a) * t;
      float len = glm::length(q);
      return len > 1e-8f ? q / len : a;
    }
    return a + (b - a) * t;
  }
  /// Sorts events by time.
  void SortEvents();
};

using ClipHandle = std::shared_ptr<const AnimationClip>;

}  // namespace zn
