#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zn {

class Graphic;
class PanelGroup;
class Mask;
class PointerHandler;

/// Axis-aligned rectangle in window pixels (origin top-left, +y down).
struct UiRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

/// The rectangle of a UI object inside its parent's rectangle. Coordinates follow the screen:
/// (0, 0) is the top-left corner and +y points down, so anchor (1, 1) is the parent's
/// bottom-right corner. Units are canvas pixels (window pixels divided by the canvas scale).
/// The object's transform supplies scale (x, y) and rotation (about z, positive turns
/// counter-clockwise on screen), both about the pivot. Layout runs in the UI system before
/// input routing and before drawing; the computed values below are those of the last layout.
class RectTransform : public Component {
 public:
  /// Parent-rect fractions the rectangle's corners hang from. [0, 1]
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// Fraction of the own rectangle that sits at the anchored position. [0, 1]
  Vec2 pivot{0.5f, 0.5f};
  /// Pivot offset from the anchors' reference point, canvas pixels.
  Vec2 anchoredPosition{0.0f};
  /// Size minus the anchors' span, canvas pixels (the size when both anchors coincide).
  Vec2 sizeDelta{100.0f, 100.0f};

  /// Anchors both corners at one parent point with a fixed size.
  void SetAnchor(Vec2 anchor, Vec2 size, Vec2 position = Vec2(0.0f));
  /// Stretches to the parent's rectangle inset by `inset` pixels on every side.
  void SetStretch(float inset = 0.0f);

  /// Computed size in canvas pixels.
  Vec2 size() const { return size_; }
  /// Own rectangle in local coordinates (origin at the pivot, canvas pixels).
  UiRect localRect() const { return {-size_ * pivot, size_ * (Vec2(1.0f) - pivot)}; }
  /// Local point → window pixels.
  Vec2 LocalToScreen(Vec2 local) const { return offset_ + basis_ * local; }
  /// Window pixels → local point.
  Vec2 ScreenToLocal(Vec2 screen) const;
  /// The four window-pixel corners, clockwise from top-left.
  void ScreenCorners(Vec2 (&out)[4]) const;
  /// Bounding box of the rectangle in window pixels.
  UiRect screenRect() const;
  bool ContainsScreenPoint(Vec2 screen) const;
  /// Window pixels per canvas pixel along x (with every scale up the tree).
  float screenScale() const { return glm::length(basis_[0]); }
  /// Moves anchoredPosition so that the pivot lands on a window point (uses the last layout).
  void SetScreenPosition(Vec2 screen);
  /// The pivot's window position.
  Vec2 screenPosition() const { return offset_; }
  /// Parent's rectangle transform, or nullptr at a canvas root.
  RectTransform* parentRect() const;

  // --- used by the UI system ---
  /// Computes this rectangle from the parent's (nullptr: root, given window offset and basis).
  void Compute(const RectTransform* parent, Vec2 rootSize, float rootScale);
  /// Sibling widget components, looked up once and again when the object's components change.
  Graphic* graphic();
  PanelGroup* panelGroup();
  Mask* mask();
  PointerHandler* handler();
  Component* handlerComponent();

 private:
  void Resolve();
  Vec2 size_{0.0f};
  Vec2 offset_{0.0f};
  glm::mat2 basis_{1.0f};
  size_t resolvedCount_ = static_cast<size_t>(-1);
  Weak<Graphic> graphic_;
  Weak<PanelGroup> group_;
  Weak<Mask> mask_;
  Weak<Component> handlerComponent_;
  PointerHandler* handler_ = nullptr;
  bool hadGraphic_ = false, hadGroup_ = false, hadMask_ = false, hadHandler_ = false;
};

}  // namespace zn
