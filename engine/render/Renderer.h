#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/render/RenderSettings.h"

namespace zn {

class Scene;
struct Image;
struct RenderLists;

/// The platform's GL function lookup (SDL_GL_GetProcAddress, eglGetProcAddress).
using GlProcLoader = void* (*)(const char* name);

/// Draws the scene's cameras, then the scene's DrawList2D service (the UI) on top. Without a
/// GPU it only computes visibility. Registers itself as the scene's Renderer service and as a
/// scene system; destroy it before the scene and before the GL context goes.
class Renderer : public SceneSystem {
 public:
  enum class GpuResult { Ok, Unsupported, ShaderError };

  explicit Renderer(Scene& scene);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Loads GL through `loader` (context current on this thread) and builds shaders.
  /// Unsupported: a needed function or feature is missing (error names it); ShaderError: a
  /// shader failed to compile or link (error holds its log). Either way it stays headless.
  GpuResult InitGpu(GlProcLoader loader, bool gles, std::string& error);
  bool hasGpu() const;
  /// Size of the screen image in pixels (window drawable or offscreen), ≥ 1.
  void SetOutputSize(int width, int height);
  int outputWidth() const { return width_; }
  int outputHeight() const { return height_; }
  /// After drawing, copy the picture to the window's framebuffer (off: offscreen only).
  void SetPresentToWindow(bool on) { presentToWindow_ = on; }

  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }
  /// Off: every object gets its own draw call (measurement of what instancing saves).
  bool batching = true;
  /// Off: this frame computes visibility only and leaves the GPU alone (a headless run that
  /// only wants one screenshot draws just that frame).
  bool drawing = true;
  /// Measurement only (benchmarks): the GPU finishes everything earlier before each texture
  /// camera's pass and that pass's own work after it, so the camera's renderCpuMs is its pass
  /// alone and renderTotalMs includes drawing its pixels. Makes frames slower.
  bool measurePasses = false;

  /// Frame step 5: visibility for every renderer, then (with a GPU) drawing.
  void Render(Scene& scene) override;
  /// Paints the loading screen (a bar filled to `fraction`, 0–1) in place of a frame, for long
  /// work while a scene is built; the caller presents it. No-op without a GPU.
  void DrawLoadingBar(float fraction);
  /// The last rendered screen picture (rows top to bottom); false without a GPU.
  bool ReadPixels(Image& out);

  /// Blocks until the GPU has finished everything submitted (measurement only).
  void WaitForGpu();

  /// Draw calls and triangles of the last render phase.
  int drawCalls() const { return drawCalls_; }
  int64_t triangles() const { return triangles_; }
  /// Meshes drawn into the sun's shadow map last frame (0 without shadows).
  int shadowCasters() const { return shadowCasters_; }
  /// Bytes of GPU buffers, textures and targets this renderer created (0 without a GPU).
  uint64_t gpuBytes() const;
  /// Milliseconds of CPU the last render phase spent preparing the frame before any GL call:
  /// collecting the renderers and lights, culling every camera's view. Measurement only.
  double prepareMs() const { return prepareMs_; }
  /// Milliseconds of CPU the last render phase spent moving small meshes into world space for
  /// merged drawing (every pass). Measurement only.
  double mergeMs() const { return mergeMs_; }

 private:
  struct Gpu;
  void Collect(Scene& scene);
  void ComputeVisibility();
  Scene& scene_;
  std::unique_ptr<RenderLists> lists_;
  std::unique_ptr<Gpu> gpu_;
  RenderSettings settings_;
  int width_ = 1280, height_ = 720;
  bool presentToWindow_ = false;
  int drawCalls_ = 0;
  int64_t triangles_ = 0;
  int shadowCasters_ = 0;
  double prepareMs_ = 0.0;
  double mergeMs_ = 0.0;
};

}  // namespace zn
