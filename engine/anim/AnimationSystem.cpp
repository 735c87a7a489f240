#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace zn {

AnimationSystem::AnimationSystem(Scene& scene) : scene_(&scene) {
  animators_.reserve(256);
  events_.reserve(256);
  scene.AddSystem(this);
  scene.SetService<AnimationSystem>(this);
  std::vector<Animator*> existing;
  scene.FindObjectsOfType<Animator>(existing);
  for (Animator* a : existing)
    if (a->isActiveAndEnabled()) Register(a);
}

AnimationSystem::~AnimationSystem() {
  for (Animator* a : animators_)
    if (a) a->system_ = nullptr;
  if (scene_->Service<AnimationSystem>() == this) scene_->SetService<AnimationSystem>(nullptr);
  scene_->RemoveSystem(this);
}

void AnimationSystem::Register(Animator* animator) {
  if (animator->system_ == this) return;
  if (animator->system_) animator->system_->Unregister(animator);
  animator->system_ = this;
  animators_.push_back(animator);
  if (due_.capacity() < animators_.capacity()) due_.reserve(animators_.capacity());
}

void AnimationSystem::Unregister(Animator* animator) {
  if (animator->system_ != this) return;
  animator->system_ = nullptr;
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  if (iterating_) {
    *it = nullptr;
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

void AnimationSystem::QueueEvent(Animator* animator, const ClipEvent* event) {
  events_.push_back({animator, event});
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(),
                                           [](Animator* a) { return a != nullptr; }));
}

void AnimationSystem::Animate(Scene& scene, float dt) {
  iterating_ = true;
  const float unscaled = scene.time().unscaledDeltaTime;
  // Animators enabled by a callback below wait for the next frame.
  const size_t count = animators_.size();
  due_.clear();
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (!a) continue;
    a->pendingTime_ += dt;
    a->pendingUnscaled_ += unscaled;
    a->updatedThisFrame_ = --a->framesToUpdate_ < 0;
    if (a->updatedThisFrame_) due_.push_back(a);
  }
  // A character's pose data is spread over its animator's arrays and its bone objects, none
  // of it in the cache by now (the frame went through the whole city since): the arrays of the
  // animator after next and the bones of the next one are asked for while this one evaluates.
  const size_t due = due_.size();
  for (size_t i = 0; i < due; ++i) {
    if (i + 2 < due) due_[i + 2]->Prefetch(0);
    if (i + 1 < due) due_[i + 1]->Prefetch(1);
    Animator* a = due_[i];
    a->framesToUpdate_ = a->updateInterval_ - 1;
    const float elapsed = a->unscaledTime ? a->pendingUnscaled_ : a->pendingTime_;
    a->pendingTime_ = a->pendingUnscaled_ = 0.0f;
    a->Evaluate(elapsed);
    a->WritePose();
  }
  for (size_t i = 0; i < events_.size(); ++i) {
    Animator* a = events_[i].animator.get();
    if (a && a->isActiveAndEnabled()) a->gameObject().SendMessage(events_[i].event->function,
                                                                   events_[i].event->arg);
  }
  events_.clear();
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->updatedThisFrame_) continue;
    a->ApplyRootMotion();
    GameObject& o = a->gameObject();
    for (size_t c = 0; c < o.components().size(); ++c) {
      Component* comp = o.components()[c].get();
      if (comp->isActiveAndEnabled()) comp->OnRootMotion();
    }
  }
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->updatedThisFrame_ || !a->HasIKPass()) continue;
    // Every IK layer gets its callback; goals set by a later layer win. The limbs are then
    // solved once on the final pose.
    const auto& layers = a->controller()->layers();
    a->ClearIKGoals();
    GameObject& o = a->gameObject();
    for (size_t l = 0; l < layers.size() && animators_[i] == a; ++l) {
      if (!layers[l].ikPass) continue;
      for (size_t c = 0; c < o.components().size() && animators_[i] == a; ++c) {
        Component* comp = o.components()[c].get();
        if (comp->isActiveAndEnabled()) comp->OnIK(static_cast<int>(l));
      }
    }
    if (animators_[i] == a) a->ApplyIK();  // unless disabled by its own callback
  }
  iterating_ = false;
  if (holes_) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    holes_ = false;
  }
}

}  // namespace zn
