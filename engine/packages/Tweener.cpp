/*
 * Runs timed changes of UI values from one list of items. The public starters all go through Add,
 * which applies the start value and queues the item; OnFrame then advances each live item and
 * passes its progress to Apply, which eases it and writes to the widget. Ending a tween only sets
 * its done flag, and the entry stays in the list until the sweep at the end of OnFrame.
 */
#include "engine/packages/Tweener.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"

namespace zn {

Tweener& Tweener::Get(Scene& scene) {
  if (Tweener* t = scene.Service<Tweener>()) return *t;
  return *scene.CreateObject("Tweener")->AddComponent<Tweener>();
}

void Tweener::OnCreate() {
  if (!scene().Service<Tweener>()) scene().SetService<Tweener>(this);
  items_.reserve(32);
}

void Tweener::OnRemove() {
  // Only the registered tweener clears the service, so removing a second one leaves the first
  // reachable.
  if (scene().Service<Tweener>() == this) scene().SetService<Tweener>(nullptr);
}

Tweener::Id Tweener::Add(Kind kind, Component* target, Vec3 from, Vec3 to, float seconds, Ease ease,
                         bool pingPong, std::function<void()> onComplete) {
  Item item{next_++, kind, target, from, to, std::max(seconds, 0.0f), 0.0f, ease, pingPong, false, std::move(onComplete)};
  // Shows the start value at once instead of leaving the old one visible until the next OnFrame.
  Apply(item, 0.0f);
  items_.push_back(std::move(item));
  return items_.back().id;
}

Tweener::Id Tweener::Move(RectTransform* r, Vec2 a, Vec2 b, float s, Ease e, std::function<void()> done) {
  return Add(Kind::Move, r, Vec3(a, 0), Vec3(b, 0), s, e, false, std::move(done));
}
Tweener::Id Tweener::MoveAnchored(RectTransform* r, Vec2 a, Vec2 b, float s, Ease e, std::function<void()> done) {
  return Add(Kind::Anchored, r, Vec3(a, 0), Vec3(b, 0), s, e, false, std::move(done));
}
Tweener::Id Tweener::Fade(Graphic* g, float a, float b, float s, Ease e, std::function<void()> done) {
  return Add(Kind::Fade, g, Vec3(a), Vec3(b), s, e, false, std::move(done));
}
Tweener::Id Tweener::FadeGroup(PanelGroup* g, float a, float b, float s, Ease e, std::function<void()> done) {
  return Add(Kind::FadeGroup, g, Vec3(a), Vec3(b), s, e, false, std::move(done));
}
Tweener::Id Tweener::Scale(RectTransform* r, Vec3 a, Vec3 b, float s, bool pingPong, std::function<void()> done) {
  return Add(Kind::Scale, r, a, b, s, Ease::InOut, pingPong, std::move(done));
}

void Tweener::Apply(Item& it, float t) {
  Component* c = it.target.get();
  if (!c) return;
  // Folds progress into a there-and-back ramp: t = 0.25 gives 0.5, t = 0.5 gives 1 and t = 1 gives
  // 0, so a ping-pong tween ends on its from value.
  float k = it.pingPong ? 1.0f - std::abs(1.0f - 2.0f * t) : t;
  if (it.ease == Ease::InOut) k = SmoothStep(0.0f, 1.0f, k);
  else if (it.ease == Ease::Out) k = 1.0f - (1.0f - k) * (1.0f - k);
  Vec3 v = Lerp(it.from, it.to, k);
  switch (it.kind) {
    case Kind::Move: static_cast<RectTransform*>(c)->SetScreenPosition(Vec2(v)); break;
    case Kind::Anchored: static_cast<RectTransform*>(c)->anchoredPosition = Vec2(v); break;
    case Kind::Fade: static_cast<Graphic*>(c)->color.a = v.x; break;
    case Kind::FadeGroup: static_cast<PanelGroup*>(c)->alpha = v.x; break;
    case Kind::Scale: c->transform().SetLocalScale(v); break;
  }
}

void Tweener::OnFrame() {
  float dt = time().unscaledDeltaTime;
  // Callbacks may start new tweens; index loop over the items that existed at the start.
  size_t n = items_.size();
  // A callback that adds a tween can reallocate items_, so every access indexes the vector afresh
  // and no reference is held.
  for (size_t i = 0; i < n; ++i) {
    if (items_[i].done) continue;
    if (!items_[i].target) {
      items_[i].done = true;
      continue;
    }
    items_[i].elapsed += dt;
    // A zero duration counts as finished, which also avoids dividing by zero.
    float t = items_[i].seconds > 0 ? Clamp01(items_[i].elapsed / items_[i].seconds) : 1.0f;
    Apply(items_[i], t);
    if (t >= 1.0f) {
      // Set before the callback runs, so a Complete on the same id from inside it finds nothing to
      // do.
      items_[i].done = true;
      // Moved to a local because the callback may grow items_ and relocate the very item that held
      // it.
      auto cb = std::move(items_[i].onComplete);
      if (cb) cb();
    }
  }
  std::erase_if(items_, [](const Item& it) { return it.done; });
}

void Tweener::Complete(Id id) {
  for (auto& it : items_)
    if (it.id == id && !it.done) {
      it.done = true;
      Apply(it, 1.0f);
      auto cb = std::move(it.onComplete);
      if (cb) cb();
      // Must leave the loop here: the callback may have added tweens and invalidated the
      // iterators.
      return;
    }
}

void Tweener::Cancel(Id id) {
  for (auto& it : items_)
    if (it.id == id) it.done = true;
}

void Tweener::CancelAllOn(const GameObject* target) {
  for (auto& it : items_)
    if (Component* c = it.target.get(); c && &c->gameObject() == target) it.done = true;
}

bool Tweener::IsActive(Id id) const {
  for (const auto& it : items_)
    if (it.id == id && !it.done) return true;
  return false;
}

int Tweener::activeCount() const {
  int n = 0;
  for (const auto& it : items_) n += it.done ? 0 : 1;
  return n;
}

}  // namespace zn
