#pragma once
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace zn {

/// The renderer's component tags (Component::systemTag), one per class it collects.
enum RenderTag : uint8_t {
  kTagMeshRenderer = 1,
  kTagSpriteRenderer,
  kTagParticleSystem,
  kTagLineRenderer,
  kTagTextMesh,
  kTagCamera,
  kTagLight,
  kTagLensFlare,
};

/// Base of everything the renderer draws. `isVisible` is recomputed every render phase, with
/// or without a GPU: true when some enabled camera that renders this frame sees the world
/// bounds (layer in its culling mask, within its far and per-layer distances, in its frustum).
class Renderable : public Component {
 public:
  /// Visible to any enabled camera in the last render phase.
  bool isVisible() const { return visible_; }
  /// World-space bounds used for culling, as of the last render phase.
  const Bounds& worldBounds() const { return worldBounds_; }

 protected:
  explicit Renderable(RenderTag tag) { SetSystemTag(tag); }
  friend class Renderer;
  Bounds worldBounds_;
  bool visible_ = false;
};

}  // namespace zn
