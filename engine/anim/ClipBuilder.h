#pragma once
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/HumanBone.h"

namespace zn {

/// Writes a clip key by key in code. Keys of one track may come in any order; Build sorts
/// them and, for a looping clip, repeats each track's first key at the clip's end so the
/// cycle closes.
class ClipBuilder {
 public:
  ClipBuilder(std::string name, float lengthSeconds, bool loop);

  /// Local rotation key from Euler degrees (pitch, yaw, roll) at `seconds`.
  ClipBuilder& Rot(HumanBone bone, float seconds, Vec3 euler);
  ClipBuilder& Rot(std::string_view path, float seconds, Vec3 euler);
  /// Key of an offset added to the bone's rest position.
  ClipBuilder& Offset(HumanBone bone, float seconds, Vec3 offset);
  /// Absolute local position key.
  ClipBuilder& Pos(std::string_view path, float seconds, Vec3 position);
  ClipBuilder& Scale(std::string_view path, float seconds, Vec3 scale);
  /// Named operation called when playback passes `seconds`.
  ClipBuilder& Event(float seconds, std::string function, Arg arg = {});
  /// Root-motion velocity in the animator object's space, m/s.
  ClipBuilder& RootVelocity(Vec3 v);

  ClipHandle Build();

 private:
  ClipTrack& Track(std::string_view path, ClipProperty property);
  AnimationClip clip_;
};

}  // namespace zn
