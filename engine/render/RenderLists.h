#pragma once
// What one render phase found in the scene, shared by visibility and the GPU backend.
// Internal to engine/render. Vectors are kept between frames so steady state allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace zn {

class Camera;
class Light;
class LensFlare;
class MeshRenderer;
class SpriteRenderer;
class ParticleSystem;
class LineRenderer;
class TextMesh;
class Renderable;
struct RenderTexture;

/// One camera's pass this frame.
struct CameraView {
  Camera* camera = nullptr;
  bool enabled = false;          // counts for "visible to any enabled camera"
  RenderTexture* target = nullptr;
  int width = 0, height = 0;     // target size in pixels
  Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
  Vec3 position{0.0f};
  // What drawing this view cost (filled by the GPU backend; culling time first).
  int drawCalls = 0;
  double cpuMs = 0.0;
  double totalMs = 0.0;  // measuring passes: with the GPU's work on it finished
  // Indices into the lists below that this camera sees.
  std::vector<uint32_t> meshes, sprites, particles, lines, texts;
};

struct RenderLists {
  std::vector<MeshRenderer*> meshes;
  std::vector<Mat4> meshMatrices;
  std::vector<SpriteRenderer*> sprites;
  std::vector<ParticleSystem*> particles;
  std::vector<LineRenderer*> lines;
  std::vector<TextMesh*> texts;
  // Each renderer's layer as a bit (1 << layer), index-aligned with the lists above.
  std::vector<uint32_t> meshLayers, spriteLayers, particleLayers, lineLayers, textLayers;
  std::vector<Light*> lights;
  std::vector<LensFlare*> flares;
  std::vector<Camera*> cameras;
  std::vector<CameraView> views;  // first viewCount are used, in render order
  size_t viewCount = 0;

  void Clear() {
    meshes.clear();
    meshMatrices.clear();
    sprites.clear();
    particles.clear();
    lines.clear();
    texts.clear();
    for (auto* l : {&meshLayers, &spriteLayers, &particleLayers, &lineLayers, &textLayers}) l->clear();
    lights.clear();
    flares.clear();
    cameras.clear();
    viewCount = 0;
  }
};

}  // namespace zn
