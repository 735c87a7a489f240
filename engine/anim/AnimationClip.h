#pragma once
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

  /// Value of one track at `seconds` (already wrapped into [0, length]).
  static Vec4 Sample(const ClipTrack& track, float seconds) {
    size_t segment = 0;
    return Sample(track, seconds, segment);
  }
  /// The same, trying key segment `segment` first and leaving there the one used (tracks of
  /// one clip usually share their key times, so the next track finds it at once).
  static Vec4 Sample(const ClipTrack& track, float seconds, size_t& segment);
  /// Sorts events by time.
  void SortEvents();
};

using ClipHandle = std::shared_ptr<const AnimationClip>;

}  // namespace zn
