// One frame on the GPU: the texture cameras that need no shadow map, the shadow map, then the
// other cameras (opaque, sky behind them, transparent, sprites, flares), then the UI overlay,
// then the copy to the window.
#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/DrawList2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/RendererGpu.h"
#include "engine/render/gl/Shaders.h"

namespace zn {

using namespace gl;

void Renderer::Gpu::DrawFrame(Scene& scene, RenderLists& L, const RenderSettings& s, int width,
                              int height, bool batching, bool present) {
  drawCalls = 0;
  shadowCasters = 0;
  triangles = 0;
  mergeMs = 0.0;
  batching_ = batching;
  unflushed_ = 0;
  ++frame_;
  EnsureTarget(main_, width, height);
  FrontFace(GL_CW);  // left-handed: faces wound clockwise on screen face the camera
  CullFace(GL_BACK);
  Enable(GL_CULL_FACE);
  Enable(GL_DEPTH_TEST);
  DepthFunc(GL_LEQUAL);

  FindSun(L, s);
  const CameraView* mainView = nullptr;
  for (size_t i = 0; i < L.viewCount && !mainView; ++i)
    if (!L.views[i].target) mainView = &L.views[i];
  if (!mainView && L.viewCount) mainView = &L.views[0];
  const bool shadows = sun_.shadows && mainView;
  sun_.shadows = false;  // until the shadow map is drawn

  // The leading texture cameras that need no shadow map (the minimap's) draw before it. A
  // software rasteriser draws a pass's pixels when the next pass binds its framebuffer; after
  // the shadow pass, the map would wait for the whole shadow map, and its pixels would then
  // hold up the view that samples that map.
  size_t early = 0;
  while (early < L.viewCount && L.views[early].target && !NeedsShadowMap(L, L.views[early])) ++early;
  if (!shadows) early = 0;
  for (size_t i = 0; i < early; ++i) DrawCamera(scene, L, L.views[i], s, batching);
  if (shadows) {
    sun_.shadows = true;
    ShadowPass(L, *mainView, s);
  }

  // With no camera drawing to the screen, the screen still gets a defined picture.
  bool screenDrawn = false;
  for (size_t i = 0; i < L.viewCount; ++i) screenDrawn |= L.views[i].target == nullptr;
  if (!screenDrawn) {
    BindFramebuffer(GL_FRAMEBUFFER, main_.fbo);
    Viewport(0, 0, width, height);
    ClearColor(0, 0, 0, 1);
    DepthMask(GL_TRUE);
    Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = early; i < L.viewCount; ++i) DrawCamera(scene, L, L.views[i], s, batching);
  BindFramebuffer(GL_FRAMEBUFFER, main_.fbo);
  DrawOverlay(scene, width, height);
  if (present) CopyMainToWindow(width, height);
  // The frame's last pass goes to the GPU now, not when the next frame's first pass binds its
  // target (a software rasteriser would draw it then, on that pass's time).
  Flush();
  // Forget GPU copies of meshes nobody holds any more.
  if (frame_ % 120 == 0)
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (it->second.owner.expired()) {
        DeleteVertexArrays(1, &it->second.vao);
        DeleteBuffers(1, &it->second.vbo);
        DeleteBuffers(1, &it->second.ibo);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
}

bool Renderer::Gpu::NeedsShadowMap(const RenderLists& L, const CameraView& v) const {
  // Sprites test their blob shadows against the map; lit meshes that receive shadows sample it.
  if (!v.sprites.empty()) return true;
  for (uint32_t i : v.meshes) {
    const MeshRenderer* m = L.meshes[i];
    if (m->receiveShadows && !(m->material && m->material->unlit)) return true;
  }
  return false;
}

void Renderer::Gpu::DrawCamera(Scene& scene, RenderLists& L, CameraView& v, const RenderSettings& s, bool batching) {
  const bool measure = measurePasses && v.target;
  if (measure) Finish();  // earlier passes drawn to the end, outside this one's time
  const auto passStart = std::chrono::steady_clock::now();
  const int callsBefore = drawCalls;
  Target* t = &main_;
  if (v.target) {
    t = &textureTargets_[v.target];
    EnsureTarget(*t, v.width, v.height, true);
    targetImages_[&v.target->image] = t->texture;
  }
  BindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  DrawView(scene, L, v, s, batching, v.target != nullptr);
  if (v.target) {
    // Reading back waits for the GPU to finish everything so far: only when asked for.
    if (v.target->readBack()) ReadTarget(*t, v.target->image, false);
    ++v.target->image.version;
    ++v.target->renderCount;
  }
  v.drawCalls = drawCalls - callsBefore;
  const auto passEnd = std::chrono::steady_clock::now();
  if (measure) {
    Finish();
    v.totalMs = v.cpuMs + std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - passStart).count();
  }
  v.cpuMs += std::chrono::duration<double, std::milli>(passEnd - passStart).count();
}

void Renderer::Gpu::CopyMainToWindow(int width, int height) {
  BindFramebuffer(GL_READ_FRAMEBUFFER, main_.fbo);
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  BindFramebuffer(GL_FRAMEBUFFER, main_.fbo);
}

void Renderer::Gpu::DrawProgress(int width, int height, float fraction, bool present) {
  EnsureTarget(main_, width, height);
  BindFramebuffer(GL_FRAMEBUFFER, main_.fbo);
  Viewport(0, 0, width, height);
  Disable(GL_SCISSOR_TEST);
  DepthMask(GL_TRUE);
  ClearColor(0.06f, 0.07f, 0.09f, 1.0f);
  Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The bar is two scissored clears: no shader, so it works before anything else is loaded.
  const int barW = std::max(8, width * 3 / 5), barH = std::max(4, height / 40);
  const int x = (width - barW) / 2, y = height / 5;
  const int filled = static_cast<int>(std::lround(barW * std::clamp(fraction, 0.0f, 1.0f)));
  Enable(GL_SCISSOR_TEST);
  Scissor(x, y, barW, barH);
  ClearColor(0.22f, 0.24f, 0.28f, 1.0f);
  Clear(GL_COLOR_BUFFER_BIT);
  if (filled > 0) {
    Scissor(x, y, filled, barH);
    ClearColor(0.95f, 0.72f, 0.15f, 1.0f);
    Clear(GL_COLOR_BUFFER_BIT);
  }
  Disable(GL_SCISSOR_TEST);
  if (present) CopyMainToWindow(width, height);
}

void Renderer::Gpu::DrawView(Scene& scene, RenderLists& L, CameraView& v, const RenderSettings& s,
                             bool batching, bool topDown) {
  litView_.time = scene.time().time;
  const Camera& cam = *v.camera;
  const Vec4 vp = cam.viewport;
  GLint x = static_cast<GLint>(std::lround(vp.x * v.width));
  GLint w = static_cast<GLint>(std::lround(vp.z * v.width));
  GLint h = static_cast<GLint>(std::lround(vp.w * v.height));
  GLint y = v.height - static_cast<GLint>(std::lround(vp.y * v.height)) - h;  // GL counts from the bottom
  if (topDown) {
    // Clip space upside down: the picture's first row lands in the texture's first row. The
    // mirror turns the winding round too.
    y = static_cast<GLint>(std::lround(vp.y * v.height));
    v.viewProj = glm::scale(Mat4(1.0f), Vec3(1.0f, -1.0f, 1.0f)) * v.viewProj;
    FrontFace(GL_CCW);
  }
  Viewport(x, y, w, h);
  Scissor(x, y, w, h);
  Enable(GL_SCISSOR_TEST);
  DepthMask(GL_TRUE);
  ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (cam.clear) {
    case Camera::Clear::Sky:
    case Camera::Clear::SolidColor:
      ClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
      Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::Clear::DepthOnly: Clear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::Clear::Nothing: break;
  }
  Disable(GL_BLEND);
  PrepareLitView(L, v, s);
  DrawMeshes(L, v, false, batching);
  // The sky goes behind what is already there, so only uncovered pixels pay for it.
  if (cam.clear == Camera::Clear::Sky) DrawSky(v, s);
  Enable(GL_BLEND);
  BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DepthMask(GL_FALSE);
  DrawMeshes(L, v, true, batching);
  DrawSprites(L, v, s);
  DrawFlares(L, v, s);
  DepthMask(GL_TRUE);
  Disable(GL_BLEND);
  Disable(GL_SCISSOR_TEST);
  if (topDown) FrontFace(GL_CW);
}

void Renderer::Gpu::FogTerms(const RenderSettings& s, Vec2& linear, Vec2& expo) {
  linear = Vec2(0.0f, 1.0f);
  expo = Vec2(0.0f);
  switch (s.fog) {
    case RenderSettings::Fog::None: break;
    case RenderSettings::Fog::Linear: {
      const float range = std::max(s.fogEnd - s.fogStart, 0.001f);
      linear = Vec2(-1.0f / range, s.fogEnd / range);
      break;
    }
    case RenderSettings::Fog::Exponential: expo = Vec2(s.fogDensity, 0.0f); break;
    case RenderSettings::Fog::ExponentialSquared: expo = Vec2(s.fogDensity, 1.0f); break;
  }
}

void Renderer::Gpu::SetFog(const GlProgram& p, const RenderSettings& s, Vec3 camPos) {
  Vec2 linear, expo;
  FogTerms(s, linear, expo);
  Uniform3f(p.Loc("uCamPos"), camPos.x, camPos.y, camPos.z);
  Uniform2f(p.Loc("uFogLinear"), linear.x, linear.y);
  Uniform2f(p.Loc("uFogExp"), expo.x, expo.y);
  Uniform3f(p.Loc("uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
}

void Renderer::Gpu::DrawSky(const CameraView& v, const RenderSettings& s) {
  Disable(GL_CULL_FACE);
  DepthMask(GL_FALSE);  // drawn at the far plane: passes only where the depth is still clear
  sky_.Use();
  Mat4 inv = glm::inverse(v.viewProj);
  UniformMatrix4fv(sky_.Loc("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
  Uniform3f(sky_.Loc("uCamPos"), v.position.x, v.position.y, v.position.z);
  Uniform3f(sky_.Loc("uTop"), s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
  Uniform3f(sky_.Loc("uHorizon"), s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
  Uniform3f(sky_.Loc("uGround"), s.groundColor.r, s.groundColor.g, s.groundColor.b);
  Uniform3f(sky_.Loc("uSunDir"), sun_.dir.x, sun_.dir.y, sun_.dir.z);
  Vec3 sc = sun_.present ? sun_.color : Vec3(0.0f);
  Uniform3f(sky_.Loc("uSunColor"), sc.r, sc.g, sc.b);
  Uniform1f(sky_.Loc("uExposure"), s.skyExposure);
  Uniform1f(sky_.Loc("uSunDisc"), s.lensFlareBrightness > 0.0f ? 1.0f : 0.6f);
  Uniform1f(sky_.Loc("uFogOn"), s.fog == RenderSettings::Fog::None ? 0.0f : 1.0f);
  Uniform3f(sky_.Loc("uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
  BindVertexArray(emptyVao_);
  DrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls;
  ++triangles;
  Enable(GL_CULL_FACE);
  DepthMask(GL_TRUE);
}

void Renderer::Gpu::DrawOverlay(Scene& scene, int width, int height) {
  DrawList2D* ui = scene.Service<DrawList2D>();
  if (!ui || ui->commands.empty() || ui->vertices.empty()) return;
  Viewport(0, 0, width, height);
  Disable(GL_DEPTH_TEST);
  Disable(GL_CULL_FACE);
  Enable(GL_BLEND);
  BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  overlay_.Use();
  Uniform2f(overlay_.Loc("uScreen"), static_cast<float>(width), static_cast<float>(height));
  Uniform1i(overlay_.Loc("uTex"), 0);
  BindVertexArray(overlayVao_);
  BindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  static_assert(sizeof(DrawList2D::Vertex) == sizeof(OverlayVertex));
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui->vertices.size() * sizeof(DrawList2D::Vertex)),
             ui->vertices.data(), GL_STREAM_DRAW);
  overlayBatches_.Build(*ui);
  const std::vector<uint32_t>& idx = overlayBatches_.indices;
  BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STREAM_DRAW);
  for (const OverlayBatches::Batch& c : overlayBatches_.batches) {
    if (c.clip.z >= 0.0f) {
      Enable(GL_SCISSOR_TEST);
      Scissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(height - c.clip.y - c.clip.w),
              static_cast<GLsizei>(c.clip.z), static_cast<GLsizei>(c.clip.w));
    } else {
      Disable(GL_SCISSOR_TEST);
    }
    BindTexture(GL_TEXTURE_2D, GetTexture(c.image));
    DrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
    ++drawCalls;
    triangles += c.indexCount / 3;
  }
  Disable(GL_SCISSOR_TEST);
  Disable(GL_BLEND);
  Enable(GL_DEPTH_TEST);
  Enable(GL_CULL_FACE);
}

void Renderer::Gpu::ReadTarget(const Target& t, Image& out, bool bottomUp) {
  out.width = t.w;
  out.height = t.h;
  out.rgba.resize(static_cast<size_t>(t.w) * t.h * 4);
  BindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
  PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, t.w, t.h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  const size_t row = static_cast<size_t>(t.w) * 4;
  for (int y = 0; bottomUp && y < t.h / 2; ++y)
    std::swap_ranges(out.rgba.begin() + static_cast<long>(y * row), out.rgba.begin() + static_cast<long>((y + 1) * row),
                     out.rgba.begin() + static_cast<long>((t.h - 1 - y) * row));
  // The alpha channel holds blending leftovers; a picture of the screen is opaque.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
}

bool Renderer::Gpu::ReadMain(Image& out) {
  if (!main_.fbo) return false;
  ReadTarget(main_, out, true);
  ++out.version;
  return true;
}

}  // namespace zn
