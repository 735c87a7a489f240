#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Renderable.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"

namespace zn {

struct RenderTexture;

/// Looks along its transform's forward (+Z) with +Y up; left-handed projection.
/// Screen points are pixels of its target (window or texture) with the origin top-left.
class Camera : public Component {
 public:
  Camera() { SetSystemTag(kTagCamera); }
  enum class Clear { Sky, SolidColor, DepthOnly, Nothing };

  /// Vertical field of view in degrees (1–179).
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  /// Bit n set: objects on layer n are drawn.
  uint32_t cullingMask = 0xffffffffu;
  /// Order: lower depth renders first (later cameras draw over earlier ones).
  float depth = 0.0f;
  /// Part of the target as fractions (x, y from top-left, width, height).
  Vec4 viewport{0, 0, 1, 1};
  /// Render into this texture instead of the screen (not owned; must outlive the camera's use).
  RenderTexture* targetTexture = nullptr;
  Clear clear = Clear::Sky;
  /// The scene's distance fog applies to this camera's picture (map cameras turn it off).
  bool fog = true;
  Vec4 clearColor{0.2f, 0.3f, 0.4f, 1.0f};
  /// Per-layer culling distance in metres; 0 means farClip.
  std::array<float, 32> layerCullDistances{};

  /// Renders this camera in the next render phase even if it is disabled (once).
  void RenderOnce() { renderOnce_ = true; }
  bool renderOncePending() const { return renderOnce_; }

  /// Target size in pixels (set by the renderer each frame; 1280×720 until then).
  Vec2 pixelSize() const { return pixelSize_; }
  /// Draw calls of this camera's own pass (meshes, sky, sprites, flares; not the shadow map or
  /// the UI) the last time the renderer drew it; 0 until then.
  int drawCalls() const { return drawCalls_; }
  /// Milliseconds of our CPU that pass cost the last time it was drawn: culling, ordering and
  /// submitting it, and copying a texture target's picture back. Measurement only.
  double renderCpuMs() const { return renderCpuMs_; }
  /// With the renderer's measurePasses on, a texture camera's pass including the GPU drawing
  /// its pixels to the end; 0 otherwise. Measurement only.
  double renderTotalMs() const { return renderTotalMs_; }
  /// Width / height of the viewport.
  float aspect() const;
  /// World → view (camera at origin looking down +Z).
  Mat4 viewMatrix() const;
  /// World → view from where the camera is drawn this frame (render-time interpolation).
  Mat4 drawnViewMatrix() const;
  /// View → clip, left-handed, depth −1..1.
  Mat4 projectionMatrix() const;
  /// The ray from the camera through a screen pixel (origin on the near plane).
  Ray ScreenPointToRay(Vec2 pixel) const;
  /// Screen pixel (x, y, origin top-left) and z = distance in front of the camera in metres
  /// (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;

 private:
  friend class Renderer;
  Vec2 pixelSize_{1280, 720};
  bool renderOnce_ = false;
  int drawCalls_ = 0;
  double renderCpuMs_ = 0.0;
  double renderTotalMs_ = 0.0;
};

}  // namespace zn
