/*
 * Resolves anchored rectangles into screen space and converts points in both directions. Compute
 * must run on a parent before its children, since it reads the parent's size_, offset_ and basis_;
 * the screen queries use the results of the last run. offset_ is the pivot's place on screen and
 * basis_ the accumulated scale and rotation around it. Separately, Resolve caches the components
 * on the same object for the accessors.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/PointerHandler.h"

namespace zn {

void RectTransform::SetAnchor(Vec2 anchor, Vec2 size, Vec2 position) {
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  anchoredPosition = position;
}

void RectTransform::SetStretch(float inset) {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  // The size is added to the anchor span: inset 12 in a 200x100 parent gives 176x76. The pivot
  // divides the slack, evenly at 0.5.
  sizeDelta = Vec2(-2.0f * inset);
  anchoredPosition = Vec2(0.0f);
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  float det = glm::determinant(basis_);
  // A zero scale has no inverse, so the point falls back to the pivot.
  if (std::fabs(det) < 1e-12f) return Vec2(0.0f);
  return glm::inverse(basis_) * (screen - offset_);
}

void RectTransform::ScreenCorners(Vec2 (&out)[4]) const {
  UiRect r = localRect();
  out[0] = LocalToScreen(r.min);
  out[1] = LocalToScreen({r.max.x, r.min.y});
  out[2] = LocalToScreen(r.max);
  out[3] = LocalToScreen({r.min.x, r.max.y});
}

UiRect RectTransform::screenRect() const {
  Vec2 c[4];
  ScreenCorners(c);
  UiRect r{c[0], c[0]};
  for (const Vec2& p : c) {
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  // Checked here because ScreenToLocal's fallback of zero could count as inside.
  if (std::fabs(glm::determinant(basis_)) < 1e-12f) return false;
  return localRect().Contains(ScreenToLocal(screen));
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

void RectTransform::SetScreenPosition(Vec2 screen) {
  RectTransform* parent = parentRect();
  if (!parent) {
    anchoredPosition = screen;
    return;
  }
  // The pivot sits at parentLocal = anchorRef + anchoredPosition; solve for anchoredPosition.
  Vec2 target = parent->ScreenToLocal(screen);
  UiRect pr = parent->localRect();
  Vec2 amin = pr.min + anchorMin * parent->size_;
  Vec2 amax = pr.min + anchorMax * parent->size_;
  // Inverts the pivotPos formula in Compute; the two must change together.
  anchoredPosition = target - (amin + (amax - amin) * pivot);
}

void RectTransform::Compute(const RectTransform* parent, Vec2 rootSize, float rootScale) {
  Vec3 s3 = transform().localScale();
  glm::mat2 own(s3.x, 0.0f, 0.0f, s3.y);
  Quat q = transform().localRotation();
  if (q != kIdentity) {
    float a = EulerAngles(q).z * kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    // y points down on screen, so a counter-clockwise turn maps +x toward -y.
    glm::mat2 rot(c, -s, s, c);
    // Scale applies first, then rotation.
    own = rot * own;
  }
  // A root takes its size and scale from the arguments and ignores its own anchors, scale and
  // rotation. Pivot 0 puts its local origin at the top-left.
  if (!parent) {
    size_ = rootSize;
    pivot = Vec2(0.0f);
    offset_ = Vec2(0.0f);
    basis_ = glm::mat2(rootScale, 0.0f, 0.0f, rootScale);
    return;
  }
  UiRect pr = parent->localRect();
  Vec2 amin = pr.min + anchorMin * parent->size_;
  Vec2 amax = pr.min + anchorMax * parent->size_;
  // Equal anchors give a zero span, so sizeDelta is the size itself. Anchors 0 and 1 in a 400 wide
  // parent with sizeDelta -20 give 380.
  size_ = glm::max(Vec2(0.0f), (amax - amin) + sizeDelta);
  Vec2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
  offset_ = parent->offset_ + parent->basis_ * pivotPos;
  // own enters basis_ but not offset_, so an object scales and turns around its pivot.
  basis_ = parent->basis_ * own;
}

void RectTransform::Resolve() {
  size_t n = gameObject().components().size();
  // An empty weak handle can mean absent or destroyed. The had flags tell these apart; without
  // them an object lacking a mask would repeat the lookups on every call.
  bool stale = (hadGraphic_ && !graphic_) || (hadGroup_ && !group_) || (hadMask_ && !mask_) ||
               (hadHandler_ && !handlerComponent_);
  if (n == resolvedCount_ && !stale) return;
  resolvedCount_ = n;
  graphic_ = gameObject().GetComponent<Graphic>();
  group_ = gameObject().GetComponent<PanelGroup>();
  mask_ = gameObject().GetComponent<Mask>();
  handler_ = gameObject().GetComponent<PointerHandler>();
  // handler_ is a raw interface pointer, so this tracked handle to the same object tells whether
  // it is still alive.
  handlerComponent_ = handler_ ? dynamic_cast<Component*>(handler_) : nullptr;
  hadGraphic_ = static_cast<bool>(graphic_);
  hadGroup_ = static_cast<bool>(group_);
  hadMask_ = static_cast<bool>(mask_);
  hadHandler_ = handler_ != nullptr;
}

Graphic* RectTransform::graphic() {
  Resolve();
  return graphic_.get();
}
PanelGroup* RectTransform::panelGroup() {
  Resolve();
  return group_.get();
}
Mask* RectTransform::mask() {
  Resolve();
  return mask_.get();
}
PointerHandler* RectTransform::handler() {
  Resolve();
  return handlerComponent_ ? handler_ : nullptr;
}
Component* RectTransform::handlerComponent() {
  Resolve();
  return handlerComponent_.get();
}

}  // namespace zn
