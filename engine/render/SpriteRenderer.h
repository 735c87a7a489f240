#pragma once
#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

namespace zn {

struct Image;

/// A textured quad at its object's position: facing the camera (icons, glows), lying flat on
/// the ground (blob shadows), or following the transform.
class SpriteRenderer : public Renderable {
 public:
  SpriteRenderer() : Renderable(kTagSpriteRenderer) {}
  enum class Mode { Billboard, Ground, Transform };
  Mode mode = Mode::Billboard;
  const Image* image = nullptr;  // nullptr: soft round dot
  Vec4 color{1.0f};
  Vec2 size{1.0f, 1.0f};         // metres
  bool additive = false;
  /// Ground mode: lifted this far above the object to avoid fighting the floor.
  float groundOffset = 0.02f;
  /// A stand-in for a shadow the object casts: skipped where the sun's shadow map reaches
  /// (there the real shadow is drawn), shown beyond it and at qualities without shadows.
  bool blobShadow = false;
};

}  // namespace zn
