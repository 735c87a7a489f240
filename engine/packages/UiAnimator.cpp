/*
 * Plays named states by turning their move, fade and scale parts into tweens on the scene's
 * Tweener. Play looks the state up, cancels the tweens of the previous one and keeps the new ids
 * in running_, which isPlaying checks against the tweener.
 */
#include "engine/packages/UiAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"

namespace zn {

void UiAnimator::AddPanelStates(float slide, float seconds) {
  State up{"Up", seconds, true, {0.0f, slide}, {0.0f, 0.0f}, true, 0.0f, 1.0f};
  State down{"Down", seconds, true, {0.0f, 0.0f}, {0.0f, slide}, true, 1.0f, 0.0f};
  State ding{"Ding", seconds};
  ding.scale = true;
  ding.toScale = Vec3(1.15f, 1.15f, 1.0f);
  ding.pingPong = true;
  states.push_back(up);
  states.push_back(down);
  states.push_back(ding);
}

void UiAnimator::OnCreate() {
  RegisterOperation("Play", [this](const Arg& a) { Play(a.AsString()); });
  if (RectTransform* rt = gameObject().GetComponent<RectTransform>()) {
    rest_ = rt->anchoredPosition;
    haveRest_ = true;
  }
}

bool UiAnimator::isPlaying() const {
  Tweener* tw = scene().Service<Tweener>();
  if (!tw) return false;
  for (Tweener::Id id : running_)
    if (tw->IsActive(id)) return true;
  return false;
}

bool UiAnimator::Play(std::string_view name) {
  const State* s = nullptr;
  // The scan does not stop at a match, so with duplicate names the state added last is played.
  for (const State& st : states)
    if (st.name == name) s = &st;
  if (!s) return false;
  Tweener& tw = Tweener::Get(scene());
  for (Tweener::Id id : running_) tw.Cancel(id);
  running_.clear();
  current_ = s->name;
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  // The rest position is taken only once; reading it again in the middle of a slide would shift
  // every later offset.
  if (rt && !haveRest_) {
    rest_ = rt->anchoredPosition;
    haveRest_ = true;
  }
  // With rest at (100, 40) and the default slide of 200, "Up" runs from (100, 240) to (100, 40).
  if (s->move && rt)
    running_.push_back(tw.MoveAnchored(rt, rest_ + s->fromOffset, rest_ + s->toOffset, s->seconds, Tweener::Ease::Out));
  if (s->fade) {
    if (PanelGroup* g = gameObject().GetComponent<PanelGroup>())
      running_.push_back(tw.FadeGroup(g, s->fromAlpha, s->toAlpha, s->seconds));
    else if (Graphic* gr = gameObject().GetComponent<Graphic>())
      running_.push_back(tw.Fade(gr, s->fromAlpha, s->toAlpha, s->seconds));
  }
  if (s->scale && rt) running_.push_back(tw.Scale(rt, s->fromScale, s->toScale, s->seconds, s->pingPong));
  return true;
}

}  // namespace zn
