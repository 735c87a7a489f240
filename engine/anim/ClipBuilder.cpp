/*
 * Collects keys, events and root velocity into one clip and finishes it in Build. The key methods
 * share a find-or-create lookup, so keys for the same path and property gather in one track
 * whatever order they arrive in. Times are kept as given until Build, which sorts, clamps and
 * closes the tracks and returns an immutable copy.
 */
#include "engine/anim/ClipBuilder.h"

#include <algorithm>
#include <numeric>

namespace zn {

ClipBuilder::ClipBuilder(std::string name, float lengthSeconds, bool loop) {
  clip_.name = std::move(name);
  // A zero or negative length is raised to a millisecond, so the clip length stays positive.
  clip_.length = std::max(lengthSeconds, 1e-3f);
  clip_.loop = loop;
}

// The returned reference lasts only until the next new track, because push_back may move the
// vector's elements. Callers use it at once.
ClipTrack& ClipBuilder::Track(std::string_view path, ClipProperty property) {
  for (auto& t : clip_.tracks)
    if (t.path == path && t.property == property) return t;
  ClipTrack t;
  t.path = std::string(path);
  t.property = property;
  clip_.tracks.push_back(std::move(t));
  return clip_.tracks.back();
}

ClipBuilder& ClipBuilder::Rot(HumanBone bone, float seconds, Vec3 euler) {
  return Rot(HumanBoneName(bone), seconds, euler);
}

ClipBuilder& ClipBuilder::Rot(std::string_view path, float seconds, Vec3 euler) {
  Quat q = Euler(euler);
  ClipTrack& t = Track(path, ClipProperty::LocalRotation);
  t.times.push_back(seconds);
  t.values.push_back(Vec4(q.x, q.y, q.z, q.w));
  return *this;
}

ClipBuilder& ClipBuilder::Offset(HumanBone bone, float seconds, Vec3 offset) {
  ClipTrack& t = Track(HumanBoneName(bone), ClipProperty::PositionOffset);
  t.times.push_back(seconds);
  t.values.push_back(Vec4(offset, 0.0f));
  return *this;
}

ClipBuilder& ClipBuilder::Pos(std::string_view path, float seconds, Vec3 position) {
  ClipTrack& t = Track(path, ClipProperty::LocalPosition);
  t.times.push_back(seconds);
  t.values.push_back(Vec4(position, 0.0f));
  return *this;
}

ClipBuilder& ClipBuilder::Scale(std::string_view path, float seconds, Vec3 scale) {
  ClipTrack& t = Track(path, ClipProperty::LocalScale);
  t.times.push_back(seconds);
  t.values.push_back(Vec4(scale, 0.0f));
  return *this;
}

ClipBuilder& ClipBuilder::Event(float seconds, std::string function, Arg arg) {
  // Uses the final length, which the constructor has already set, so an event past the end lands
  // on the end.
  clip_.events.push_back({Clamp(seconds, 0.0f, clip_.length), std::move(function), std::move(arg)});
  return *this;
}

ClipBuilder& ClipBuilder::RootVelocity(Vec3 v) {
  clip_.rootVelocity = v;
  return *this;
}

ClipHandle ClipBuilder::Build() {
  for (ClipTrack& t : clip_.tracks) {
    // Sorting indices keeps each time paired with its value; the stable sort leaves keys with
    // equal times in the order they were written.
    std::vector<size_t> order(t.times.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return t.times[a] < t.times[b]; });
    ClipTrack sorted;
    for (size_t i : order) {
      sorted.times.push_back(Clamp(t.times[i], 0.0f, clip_.length));
      sorted.values.push_back(t.values[i]);
    }
    // A 1 s loop keyed at 0, 0.25, 0.5 and 0.75 gets a fifth key at 1 equal to the first. A track
    // already keyed at the end is left as it is.
    if (clip_.loop && !sorted.times.empty() && sorted.times.back() < clip_.length - 1e-5f) {
      sorted.times.push_back(clip_.length);
      sorted.values.push_back(sorted.values.front());
    }
    t.times = std::move(sorted.times);
    t.values = std::move(sorted.values);
  }
  clip_.SortEvents();
  return std::make_shared<const AnimationClip>(clip_);
}

}  // namespace zn
