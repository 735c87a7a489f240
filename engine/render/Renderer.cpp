/*
 * Turns the scene into per-camera draw lists and hands them to the GPU backend. Render runs the
 * steps in a fixed order: Collect sorts components into the shared RenderLists by system tag and
 * refreshes their bounds, ComputeVisibility culls those lists for each camera, and DrawFrame then
 * draws the views. The first two also run without a GPU, so isVisible and worldBounds work
 * headless. Views refer to renderers by index into the lists, so the lists must not change between
 * culling and drawing.
 */
#include "engine/render/Renderer.h"

#include <chrono>

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderLists.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/RendererGpu.h"

namespace zn {
namespace {

using Planes = std::array<Vec4, 6>;

// Frustum planes (inside: dot(plane.xyz, p) + plane.w ≥ 0) from a clip matrix, depth −1..1.
Planes FrustumPlanes(const Mat4& m) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // The clip limit -w <= x reads (r3 + r0) · p >= 0 and x <= w reads (r3 - r0) · p >= 0; y and z
  // follow the same pattern.
  Planes p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& q : p) q /= glm::length(Vec3(q));
  return p;
}

// Tests, for each plane, the box corner lying furthest along its normal; if even that one is
// outside, the whole box is. A box near a frustum corner can pass without being in view, which
// costs a draw but never hides anything visible.
bool BoxInFrustum(const Planes& planes, const Bounds& b) {
  for (const Vec4& p : planes) {
    Vec3 far(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
    if (glm::dot(Vec3(p), far) + p.w < 0.0f) return false;
  }
  return true;
}

// Distance from p to the nearest point of the box (0 inside).
float DistanceToBox(Vec3 p, const Bounds& b) { return glm::length(p - glm::clamp(p, b.min, b.max)); }

Bounds PointBounds(Vec3 c, float r) {
  Bounds b;
  b.min = c - Vec3(r);
  b.max = c + Vec3(r);
  return b;
}

}  // namespace

// Registers with the scene both as a service, which ParticleSystem looks up for the quality level,
// and as a system. The scene must outlive this object, since the destructor calls back into it.
Renderer::Renderer(Scene& scene) : scene_(scene), lists_(std::make_unique<RenderLists>()) {
  scene_.SetService<Renderer>(this);
  scene_.AddSystem(this);
}

Renderer::~Renderer() {
  scene_.RemoveSystem(this);
  // Another renderer may have taken over the service since, and its registration must stay.
  if (scene_.Service<Renderer>() == this) scene_.SetService<Renderer>(nullptr);
}

bool Renderer::hasGpu() const { return gpu_ != nullptr; }

// Initialises a local backend and keeps it only on success, so after a failure gpu_ is what it was
// before and hasGpu() stays truthful.
Renderer::GpuResult Renderer::InitGpu(GlProcLoader loader, bool gles, std::string& error) {
  auto gpu = std::make_unique<Gpu>();
  GpuResult r = gpu->Init(loader, gles, error);
  if (r == GpuResult::Ok) gpu_ = std::move(gpu);
  return r;
}

// At least one pixel each way, so a window reported as 0 x 0 cannot give a camera a zero-sized
// view.
void Renderer::SetOutputSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

bool Renderer::ReadPixels(Image& out) { return gpu_ && gpu_->ReadMain(out); }

void Renderer::DrawLoadingBar(float fraction) {
  if (gpu_) gpu_->DrawProgress(width_, height_, fraction, presentToWindow_);
}

void Renderer::WaitForGpu() {
  if (gpu_) gpu_->Finish();
}

// Rebuilds the lists from scratch each frame. Each renderer is pushed together with its layer bit,
// and meshes also with their matrix; these arrays are read by the same index, so a push to one
// needs a push to the others.
void Renderer::Collect(Scene& scene) {
  RenderLists& L = *lists_;
  L.Clear();
  for (const auto& obj : scene.objects()) {
    const bool active = obj->activeInHierarchy() && !obj->pendingRemoval();
    const uint32_t layerBit = 1u << obj->layer();
    for (const auto& comp : obj->components()) {
      Component* c = comp.get();
      const uint8_t tag = c->systemTag();
      if (tag == 0) continue;  // not the renderer's: no cast needed
      // Relies on the order of RenderTag: the tags below kTagCamera belong to Renderable classes,
      // which makes the cast valid. A new drawable's tag must go before kTagCamera.
      if (tag < kTagCamera) {
        auto* r = static_cast<Renderable*>(c);
        // Cleared before the active check, so a renderer that has just been disabled stops
        // reporting itself visible. ComputeVisibility only ever sets the flag.
        r->visible_ = false;
        if (!active || !r->enabled()) continue;
      }
      switch (tag) {
        case kTagMeshRenderer: {
          auto* m = static_cast<MeshRenderer*>(c);
          if (!m->mesh) break;
          const Mat4 w = obj->transform().drawnLocalToWorld();
          m->worldBounds_ = m->mesh->bounds.Transformed(w);
          L.meshes.push_back(m);
          L.meshMatrices.push_back(w);
          L.meshLayers.push_back(layerBit);
          break;
        }
        case kTagSpriteRenderer: {
          auto* s = static_cast<SpriteRenderer*>(c);
          Vec3 scale = obj->transform().lossyScale();
          float ext = 0.5f * std::max(s->size.x, s->size.y) * std::max({scale.x, scale.y, scale.z});
          s->worldBounds_ = PointBounds(obj->transform().drawnPosition(), ext);
          L.sprites.push_back(s);
          L.spriteLayers.push_back(layerBit);
          break;
        }
        case kTagParticleSystem: {
          auto* p = static_cast<ParticleSystem*>(c);
          Bounds b;
          const bool local = p->simulationSpace == ParticleSystem::Space::Local;
          for (int i = 0; i < p->particleCount(); ++i) {
            const auto& q = p->particles()[i];
            Vec3 pos = local ? Vec3(obj->transform().drawnLocalToWorld() * Vec4(q.position, 1.0f)) : q.position;
            b.Encapsulate(PointBounds(pos, q.size * 0.5f));
          }
          p->worldBounds_ = b;
          // With no live particles the bounds stay empty and there is nothing to cull or draw.
          if (!b.empty()) {
            L.particles.push_back(p);
            L.particleLayers.push_back(layerBit);
          }
          break;
        }
        case kTagLineRenderer: {
          auto* l = static_cast<LineRenderer*>(c);
          Bounds b;
          float wmax = std::max(l->startWidth, l->endWidth) * 0.5f;
          for (Vec3 q : l->positions)
            b.Encapsulate(PointBounds(l->useWorldSpace ? q : obj->transform().TransformPoint(q), wmax));
          l->worldBounds_ = b;
          // A line needs two points to have a segment; the bounds are updated even when it is left
          // out.
          if (l->positions.size() >= 2) {
            L.lines.push_back(l);
            L.lineLayers.push_back(layerBit);
          }
          break;
        }
        case kTagTextMesh: {
          auto* t = static_cast<TextMesh*>(c);
          // The extent grows with the text: characterSize 1 and a text size of 5 give 0.5 + 1.75 =
          // 2.25 in each direction.
          float ext = t->characterSize * (0.5f + 0.35f * static_cast<float>(t->text.size()));
          t->worldBounds_ = PointBounds(obj->transform().drawnPosition(), ext);
          if (!t->text.empty()) {
            L.texts.push_back(t);
            L.textLayers.push_back(layerBit);
          }
          break;
        }
        case kTagCamera: {
          auto* cam = static_cast<Camera*>(c);
          // A disabled camera with renderOnce_ set still gets a view, but it does not count
          // towards isVisible.
          if (active && (cam->enabled() || cam->renderOnce_)) L.cameras.push_back(cam);
          else cam->renderOnce_ = false;  // an inactive object cannot render
          break;
        }
        case kTagLight: {
          auto* light = static_cast<Light*>(c);
          if (active && light->enabled()) L.lights.push_back(light);
          break;
        }
        case kTagLensFlare: {
          auto* flare = static_cast<LensFlare*>(c);
          if (active && flare->enabled()) L.flares.push_back(flare);
          break;
        }
        default:
          break;
      }
    }
  }
  // Insertion sort: stable, and unlike std::stable_sort it needs no scratch buffer per frame.
  for (size_t i = 1; i < L.cameras.size(); ++i)
    for (size_t j = i; j > 0 && L.cameras[j]->depth < L.cameras[j - 1]->depth; --j)
      std::swap(L.cameras[j], L.cameras[j - 1]);
}

// Fills one CameraView per collected camera and marks the renderers that enabled cameras see. It
// needs the bounds and cleared flags from Collect, and runs once per Collect because viewCount is
// reset there.
void Renderer::ComputeVisibility() {
  RenderLists& L = *lists_;
  const float distScale = GetQualityLevel(settings_.qualityLevel).renderDistanceScale;
  const bool wantLists = gpu_ != nullptr;
  // Only ever grown, so the index vectors inside unused views keep their storage when the number
  // of cameras drops and rises again.
  if (L.views.size() < L.cameras.size()) L.views.resize(L.cameras.size());
  for (Camera* cam : L.cameras) {
    const auto cullStart = std::chrono::steady_clock::now();
    CameraView& v = L.views[L.viewCount++];
    v.camera = cam;
    v.enabled = cam->enabled();
    // A frame that is not drawn (a headless screenshot run draws only its last frame) keeps a
    // one-off picture pending, or a render texture would hold nothing when the frame is drawn.
    if (drawing || !gpu_) cam->renderOnce_ = false;
    v.target = cam->targetTexture;
    v.width = v.target ? v.target->width() : width_;
    v.height = v.target ? v.target->height() : height_;
    cam->pixelSize_ = Vec2(static_cast<float>(v.width), static_cast<float>(v.height));
    v.view = cam->drawnViewMatrix();
    v.proj = cam->projectionMatrix();
    v.viewProj = v.proj * v.view;
    v.position = cam->transform().drawnPosition();
    for (auto* list : {&v.meshes, &v.sprites, &v.particles, &v.lines, &v.texts}) list->clear();
    const Planes planes = FrustumPlanes(v.viewProj);
    const float far = cam->farClip * distScale;
    auto sees = [&](Renderable* r) {
      int layer = r->gameObject().layer();
      // Measured to the nearest point of the box, not its centre, so a large mesh is kept while
      // any part of it is in range. A layer distance of 0 sets no limit of its own; 40 at quality
      // level 0 becomes 40 x 0.5 = 20.
      float d = DistanceToBox(v.position, r->worldBounds_);
      float layerDist = cam->layerCullDistances[static_cast<size_t>(layer)];
      if (d > far || (layerDist > 0.0f && d > layerDist * distScale)) return false;
      return BoxInFrustum(planes, r->worldBounds_);
    };
    // The layer bits sit in their own array: a camera that sees few layers (a map camera)
    // skips everything else without touching the renderers.
    const uint32_t mask = cam->cullingMask;
    auto test = [&](auto& items, const std::vector<uint32_t>& layers, std::vector<uint32_t>& out) {
      for (size_t i = 0; i < items.size(); ++i) {
        if (!(mask & layers[i]) || !sees(items[i])) continue;
        if (v.enabled) items[i]->visible_ = true;
        // The indices are read only when drawing, so without a GPU just the visible flags are
        // produced.
        if (wantLists) out.push_back(static_cast<uint32_t>(i));
      }
    };
    test(L.meshes, L.meshLayers, v.meshes);
    test(L.sprites, L.spriteLayers, v.sprites);
    test(L.particles, L.particleLayers, v.particles);
    test(L.lines, L.lineLayers, v.lines);
    test(L.texts, L.textLayers, v.texts);
    v.drawCalls = 0;
    v.totalMs = 0.0;
    v.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cullStart).count();
  }
}

uint64_t Renderer::gpuBytes() const { return gpu_ ? gpu_->Bytes() : 0; }

void Renderer::Render(Scene& scene) {
  const auto prepareStart = std::chrono::steady_clock::now();
  Collect(scene);
  ComputeVisibility();
  prepareMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - prepareStart).count();
  // Reset ahead of the early return, so a frame that is not drawn reports zeros instead of the
  // previous frame's counts.
  drawCalls_ = 0;
  triangles_ = 0;
  shadowCasters_ = 0;
  mergeMs_ = 0.0;
  if (!gpu_ || !drawing) return;
  gpu_->measurePasses = measurePasses;
  gpu_->DrawFrame(scene, *lists_, settings_, width_, height_, batching, presentToWindow_);
  drawCalls_ = gpu_->drawCalls;
  triangles_ = gpu_->triangles;
  shadowCasters_ = gpu_->shadowCasters;
  mergeMs_ = gpu_->mergeMs;
  for (size_t i = 0; i < lists_->viewCount; ++i) {
    const CameraView& v = lists_->views[i];
    // A view slot may serve another camera next frame, so its costs are copied to the camera
    // itself. When nothing is drawn, cameras keep their last figures.
    v.camera->drawCalls_ = v.drawCalls;
    v.camera->renderCpuMs_ = v.cpuMs;
    v.camera->renderTotalMs_ = v.totalMs;
  }
}

}  // namespace zn
