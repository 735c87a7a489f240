/*
 * Flattens the canvases' object trees into one list of nodes, which then serves both drawing and
 * pointer routing. Layout computes rectangles and has Visit append nodes, parents before children;
 * BuildDrawList walks the list forwards and HitNode backwards, so what is drawn last is hit first.
 * HandlePointer looks up the handler for a hit and keeps a press bound to it in captures_ until
 * release or cancel. laidOut_ tells whether the list is current: HandlePointer and Raycast run
 * Layout when it is not, and BuildDrawList clears it.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace zn {
namespace {

bool HasClip(const Vec4& c) { return c.z >= 0.0f; }

// Disjoint rectangles must give width 0, not a negative one, which would mean no clip at all. A
// clip over x 0 to 100 and a rectangle over 150 to 200 leave 150 to 100, and the width becomes 0.
Vec4 Intersect(const Vec4& clip, const UiRect& r) {
  Vec2 mn = r.min, mx = r.max;
  if (HasClip(clip)) {
    mn = glm::max(mn, Vec2(clip.x, clip.y));
    mx = glm::min(mx, Vec2(clip.x + clip.z, clip.y + clip.w));
  }
  Vec2 size = glm::max(mx - mn, Vec2(0.0f));
  return {mn.x, mn.y, size.x, size.y};
}

bool InClip(const Vec4& c, Vec2 p) {
  return !HasClip(c) || (p.x >= c.x && p.y >= c.y && p.x <= c.x + c.z && p.y <= c.y + c.w);
}

}  // namespace

UiSystem::UiSystem() {
  font_.Load();
  nodes_.reserve(512);
  sorted_.reserve(8);
  list_.vertices.reserve(8192);
  list_.indices.reserve(12288);
  list_.commands.reserve(256);
}

void UiSystem::Attach(Scene& scene) {
  scene.SetService<UiSystem>(this);
  scene.SetService<DrawList2D>(&list_);
  scene.AddSystem(this);
}

void UiSystem::Detach(Scene& scene) {
  // Services are cleared only while they are still this object's, so a system registered since
  // then stays in place.
  if (scene.Service<UiSystem>() == this) scene.SetService<UiSystem>(nullptr);
  if (scene.Service<DrawList2D>() == &list_) scene.SetService<DrawList2D>(nullptr);
  scene.RemoveSystem(this);
}

void UiSystem::SetScreenSize(Vec2 pixels) {
  screen_ = glm::clamp(pixels, Vec2(1.0f), Vec2(16384.0f));
}

void UiSystem::AddCanvas(Canvas* canvas) {
  for (auto& c : canvases_)
    if (c.get() == canvas) return;
  canvases_.emplace_back(canvas);
  laidOut_ = false;
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  // Entries whose canvas no longer exists are dropped as well.
  std::erase_if(canvases_, [&](const Weak<Canvas>& c) { return !c || c.get() == canvas; });
  laidOut_ = false;
}

void UiSystem::Layout() {
  sorted_.clear();
  for (auto& c : canvases_)
    if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled()) sorted_.push_back(canvas);
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer (few canvases).
  for (size_t i = 1; i < sorted_.size(); ++i)
    for (size_t j = i; j > 0 && sorted_[j - 1]->sortOrder > sorted_[j]->sortOrder; --j)
      std::swap(sorted_[j - 1], sorted_[j]);
  nodes_.clear();
  for (Canvas* canvas : sorted_) {
    RectTransform* root = canvas->gameObject().GetComponent<RectTransform>();
    if (!root) continue;
    canvas->scale_ = canvas->ScaleFor(screen_);
    // The root is sized in canvas pixels: a 1920-wide window at scale 1.5 gives 1280.
    root->Compute(nullptr, screen_ / canvas->scale_, canvas->scale_);
    Visit(root, -1, 1.0f, Vec4(0, 0, -1, -1), true, true);
  }
  laidOut_ = true;
}

void UiSystem::Visit(RectTransform* rt, int parent, float alpha, Vec4 clip, bool interactable, bool blocks) {
  if (PanelGroup* g = rt->panelGroup(); g && g->enabled()) {
    alpha *= Clamp01(g->alpha);
    interactable = interactable && g->interactable;
    blocks = blocks && g->blocksInput;
  }
  Graphic* graphic = rt->graphic();
  if (graphic && !graphic->enabled()) graphic = nullptr;
  Vec4 selfClip = clip;
  // Children get the narrowed clip; the mask's own graphic keeps the outer one unless clipSelf is
  // set.
  if (Mask* m = rt->mask(); m && m->enabled()) {
    clip = Intersect(clip, rt->screenRect());
    if (m->clipSelf) selfClip = clip;
  }
  nodes_.push_back({rt, graphic, parent, alpha, clip, selfClip, interactable, blocks});
  // An index stays valid when nodes_ reallocates as children are added; a pointer would not.
  int self = static_cast<int>(nodes_.size()) - 1;
  for (Transform* child : rt->transform().children()) {
    GameObject& o = child->gameObject();
    if (!o.activeInHierarchy() || o.pendingRemoval()) continue;
    RectTransform* crt = o.GetComponent<RectTransform>();
    if (!crt) continue;
    // Must precede the visit, which reads this rectangle for a mask and for the next level of
    // children.
    crt->Compute(rt, Vec2(0.0f), 1.0f);
    Visit(crt, self, alpha, clip, interactable, blocks);
  }
}

int UiSystem::HitNode(Vec2 screen) const {
  for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
    const Node& n = nodes_[static_cast<size_t>(i)];
    if (!n.graphic || !n.graphic->raycastTarget || !n.blocks) continue;
    if (!InClip(n.selfClip, screen) || !n.rect->ContainsScreenPoint(screen)) continue;
    return i;
  }
  return -1;
}

// Climbs from the hit graphic to the nearest node with an enabled handler, so a press on a label
// inside a button reaches the button. Interactability is left to the callers.
int UiSystem::HandlerNode(int node) const {
  for (int k = node; k >= 0; k = nodes_[static_cast<size_t>(k)].parent) {
    Component* c = nodes_[static_cast<size_t>(k)].rect->handlerComponent();
    if (c && c->isActiveAndEnabled()) return k;
  }
  return -1;
}

Graphic* UiSystem::Raycast(Vec2 screen) {
  if (!laidOut_) Layout();
  int hit = HitNode(screen);
  return hit < 0 ? nullptr : nodes_[static_cast<size_t>(hit)].graphic;
}

bool UiSystem::IsOverUi(Vec2 screen) { return Raycast(screen) != nullptr; }

bool UiSystem::IsCaptured(int64_t id) const {
  for (const Capture& c : captures_)
    if (c.handler && c.id == id && c.owner) return true;
  return false;
}

// The handler is a raw pointer and may be used only while the weak owner still resolves.
PointerHandler* UiSystem::LiveHandler(const Capture& c) const {
  Component* owner = c.owner.get();
  return owner && owner->isActiveAndEnabled() ? c.handler : nullptr;
}

// A release counts as inside only if the topmost graphic there leads to the same handler, so
// another widget lying over it makes the release outside.
bool UiSystem::InsideHandler(const Capture& c, Vec2 screen) const {
  int hit = HitNode(screen);
  int h = hit < 0 ? -1 : HandlerNode(hit);
  return h >= 0 && nodes_[static_cast<size_t>(h)].rect->handlerComponent() == c.owner.get();
}

bool UiSystem::HandlePointer(const PointerEvent& e) {
  if (!laidOut_) Layout();
  using P = PointerEvent::Phase;
  Capture* cap = nullptr;
  for (Capture& c : captures_)
    if (c.handler && c.id == e.id) cap = &c;
  switch (e.phase) {
    case P::Down: {
      if (cap) {  // a lost release: end the old press first
        if (PointerHandler* h = LiveHandler(*cap)) h->OnPointerCancel(e);
        *cap = Capture{};
      }
      int hit = HitNode(e.position);
      if (hit < 0) return false;
      int hn = HandlerNode(hit);
      // The press is still reported as taken, so a widget that is not interactable does not let it
      // through.
      if (hn < 0 || !nodes_[static_cast<size_t>(hn)].interactable) return true;
      for (Capture& c : captures_) {
        // A slot whose owner is gone counts as free. With all slots busy the press is taken but
        // reaches no handler.
        if (c.handler && c.owner) continue;
        RectTransform* rt = nodes_[static_cast<size_t>(hn)].rect;
        c = Capture{e.id, rt->handlerComponent(), rt->handler(), hn};
        c.handler->OnPointerDown(e);
        break;
      }
      return true;
    }
    case P::Move:
      if (!cap) return false;
      if (PointerHandler* h = LiveHandler(*cap)) h->OnPointerDrag(e);
      return true;
    case P::Up:
    case P::Cancel: {
      if (!cap) return HitNode(e.position) >= 0;
      // The slot is freed before the callback, so a handler that calls CancelAllPointers is not
      // also cancelled for this pointer.
      Capture c = *cap;
      *cap = Capture{};
      if (PointerHandler* h = LiveHandler(c)) {
        if (e.phase == P::Up) h->OnPointerUp(e, InsideHandler(c, e.position));
        else h->OnPointerCancel(e);
      }
      return true;
    }
    case P::Hover: {
      int hit = HitNode(e.position);
      int hn = hit < 0 ? -1 : HandlerNode(hit);
      Component* now = hn >= 0 && nodes_[static_cast<size_t>(hn)].interactable
                           ? nodes_[static_cast<size_t>(hn)].rect->handlerComponent()
                           : nullptr;
      if (now != hovered_.get()) {
        // hoveredHandler_ is touched only if hovered_ still resolves, since the widget may have
        // been destroyed under the pointer.
        if (Component* old = hovered_.get(); old && old->isActiveAndEnabled()) hoveredHandler_->OnPointerExit();
        hovered_ = now;
        hoveredHandler_ = now ? nodes_[static_cast<size_t>(hn)].rect->handler() : nullptr;
        if (hoveredHandler_) hoveredHandler_->OnPointerEnter();
      }
      return hit >= 0;
    }
    case P::Scroll: {
      int hit = HitNode(e.position);
      if (hit < 0) return false;
      // The notch climbs from the innermost handler outwards until one accepts it, and counts as
      // taken even when none does.
      for (int k = HandlerNode(hit); k >= 0; k = HandlerNode(nodes_[static_cast<size_t>(k)].parent)) {
        const Node& n = nodes_[static_cast<size_t>(k)];
        if (n.interactable && n.rect->handler()->OnScroll(e)) break;
        if (n.parent < 0) break;
      }
      return true;
    }
  }
  return false;
}

void UiSystem::CancelAllPointers() {
  for (Capture& c : captures_) {
    if (!c.handler) continue;
    Capture old = c;
    c = Capture{};
    PointerEvent e;
    e.phase = PointerEvent::Phase::Cancel;
    e.id = old.id;
    if (PointerHandler* h = LiveHandler(old)) h->OnPointerCancel(e);
  }
}

void UiSystem::Animate(Scene&, float) { BuildDrawList(); }

void UiSystem::BuildDrawList() {
  // Runs even if pointers already caused a layout this frame, to pick up what callbacks changed
  // since.
  Layout();
  list_.Clear();
  for (const Node& n : nodes_) {
    if (!n.graphic) continue;
    UiDrawContext ctx{*n.rect, n.alpha, n.selfClip, *this};
    n.graphic->Build(list_, ctx);
  }
  // The next frame's pointers are routed against a fresh layout.
  laidOut_ = false;
}

}  // namespace zn
