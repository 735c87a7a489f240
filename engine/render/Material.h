#pragma once
#include <memory>

#include "engine/core/Math.h"

namespace zn {

struct Image;

/// Surface look, shared by every renderer that points at it (change it and they all change;
/// for one renderer's own colour use MeshRenderer::SetColor instead).
struct Material {
  Vec4 color{1.0f};                 // linear RGBA; alpha used when transparent
  const Image* texture = nullptr;   // optional; must outlive the material's use
  Vec3 emissive{0.0f};              // light the surface gives off, added to its lighting
  bool repeatTexture = false;       // UVs beyond 0–1 repeat the texture (mip-mapped for distance)
  Vec2 uvScroll{0.0f};              // texture drift in UV units per second of scene time (water)
  /// Facade texture windows (texels with alpha < 0.5): fraction 0–1 of them lit, for the night.
  float nightWindows = 0.0f;
  Vec3 windowLight{1.0f, 0.74f, 0.40f};  // a lit window's light
  bool transparent = false;         // alpha blended, drawn after opaque, back to front
  bool unlit = false;               // colour as is (signs, lamps, effects)
  bool doubleSided = false;
};

using MaterialHandle = std::shared_ptr<Material>;

/// A new material of that colour.
inline MaterialHandle MakeMaterial(Vec4 color, bool transparent = false) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->transparent = transparent;
  return m;
}

}  // namespace zn
