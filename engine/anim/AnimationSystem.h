#pragma once
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/core/Tracked.h"

namespace zn {

class Animator;
class Scene;
struct ClipEvent;

/// The scene's animation phase: evaluates every enabled animator (state machines and pose),
/// writes bone transforms, dispatches clip events as named operations, then calls
/// OnRootMotion and, per IK layer, OnIK(layer) on the animator object's components and applies
/// the IK goals. Construct it with the scene (it adds itself as system and service, and takes
/// in the animators already enabled); destroy it before or after the scene. Main thread only.
class AnimationSystem : public SceneSystem {
 public:
  explicit AnimationSystem(Scene& scene);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Animate(Scene& scene, float dt) override;

  /// Animators join when enabled and leave when disabled or removed.
  void Register(Animator* animator);
  void Unregister(Animator* animator);
  /// Called by animators while they evaluate.
  void QueueEvent(Animator* animator, const ClipEvent* event);
  /// Animators currently evaluated.
  size_t animatorCount() const;
  /// 0, 1, 2, … in turn: where an animator with a longer update interval starts its cycle.
  int NextSpread() { return spread_++ & 0xFFFF; }

 private:
  struct Pending {
    Weak<Animator> animator;
    const ClipEvent* event;
  };
  Scene* scene_;
  std::vector<Animator*> animators_;
  std::vector<Animator*> due_;  // scratch: the animators evaluated this frame, in order
  std::vector<Pending> events_;
  bool iterating_ = false;
  bool holes_ = false;
  int spread_ = 0;
};

}  // namespace zn
