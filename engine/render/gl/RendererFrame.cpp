// One frame on the GPU: shadow map, then each camera (sky, opaque, transparent, sprites,
// flares), then the UI overlay, then the copy to the window.
#include <algorithm>
#include <cmath>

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
  triangles = 0;
  batching_ = batching;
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
  if (sun_.shadows && mainView) ShadowPass(L, *mainView, s);
  else sun_.shadows = false;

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
  for (size_t i = 0; i < L.viewCount; ++i) {
    CameraView& v = L.views[i];
    Target* t = &main_;
    if (v.target) {
      t = &textureTargets_[v.target];
      EnsureTarget(*t, v.width, v.height);
    }
    BindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    DrawView(scene, L, v, s, batching);
    if (v.target) {
      ReadTarget(*t, v.target->image);
      ++v.target->image.version;
      ++v.target->renderCount;
    }
  }
  BindFramebuffer(GL_FRAMEBUFFER, main_.fbo);
  DrawOverlay(scene, width, height);
  if (present) {
    BindFramebuffer(GL_READ_FRAMEBUFFER, main_.fbo);
    BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindFramebuffer(GL_FRAMEBUFFER, main_.fbo);
  }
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

void Renderer::Gpu::DrawView(Scene& scene, RenderLists& L, CameraView& v, const RenderSettings& s,
                             bool batching) {
  (void)scene;
  const Camera& cam = *v.camera;
  const Vec4 vp = cam.viewport;
  GLint x = static_cast<GLint>(std::lround(vp.x * v.width));
  GLint w = static_cast<GLint>(std::lround(vp.z * v.width));
  GLint h = static_cast<GLint>(std::lround(vp.w * v.height));
  GLint y = v.height - static_cast<GLint>(std::lround(vp.y * v.height)) - h;  // GL counts from the bottom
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
  if (cam.clear == Camera::Clear::Sky) DrawSky(v, s);
  Disable(GL_BLEND);
  SetLitUniforms(L, v, s);
  DrawMeshes(L, v, false, batching);
  Enable(GL_BLEND);
  BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DepthMask(GL_FALSE);
  DrawMeshes(L, v, true, batching);
  DrawSprites(L, v, s);
  DrawFlares(L, v, s);
  DepthMask(GL_TRUE);
  Disable(GL_BLEND);
  Disable(GL_SCISSOR_TEST);
}

void Renderer::Gpu::SetFog(const GlProgram& p, const RenderSettings& s, Vec3 camPos) {
  Uniform3f(p.Loc("uCamPos"), camPos.x, camPos.y, camPos.z);
  Uniform4f(p.Loc("uFog"), static_cast<float>(s.fog), s.fogStart, s.fogEnd, s.fogDensity);
  Uniform3f(p.Loc("uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
}

void Renderer::Gpu::DrawSky(const CameraView& v, const RenderSettings& s) {
  Disable(GL_DEPTH_TEST);
  Disable(GL_CULL_FACE);
  DepthMask(GL_FALSE);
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
  Enable(GL_DEPTH_TEST);
  Enable(GL_CULL_FACE);
  DepthMask(GL_TRUE);
}

void Renderer::Gpu::SetLitUniforms(const RenderLists& L, const CameraView& v, const RenderSettings& s) {
  lit_.Use();
  UniformMatrix4fv(lit_.Loc("uViewProj"), 1, GL_FALSE, &v.viewProj[0][0]);
  UniformMatrix4fv(lit_.Loc("uLightViewProj"), 1, GL_FALSE, &sun_.lightViewProj[0][0]);
  Uniform1f(lit_.Loc("uShadowNormalOffset"), sun_.texelWorld * 1.5f);
  Uniform1f(lit_.Loc("uShadowTexel"), shadowRes_ > 0 ? 0.5f / static_cast<float>(shadowRes_) : 0.0f);
  Uniform3f(lit_.Loc("uSunDir"), sun_.dir.x, sun_.dir.y, sun_.dir.z);
  Uniform3f(lit_.Loc("uSunColor"), sun_.color.r, sun_.color.g, sun_.color.b);
  Uniform3f(lit_.Loc("uAmbient"), s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
  Uniform1f(lit_.Loc("uShadowStrength"), sun_.strength);
  Uniform1i(lit_.Loc("uTex"), 0);
  Uniform1i(lit_.Loc("uShadowMap"), 1);
  SetFog(lit_, s, v.position);
  ActiveTexture(GL_TEXTURE1);
  BindTexture(GL_TEXTURE_2D, shadowTex_);
  ActiveTexture(GL_TEXTURE0);

  // The lamps nearest the camera.
  const Light* lamps[shaders::kMaxLamps];
  float dist[shaders::kMaxLamps];
  int n = 0;
  for (const Light* l : L.lights) {
    if (l->type == Light::Type::Directional || l->intensity <= 0.0f) continue;
    if (!(l->cullingMask & v.camera->cullingMask)) continue;
    float d = glm::length(l->transform().position() - v.position) - l->range;
    int at = n < shaders::kMaxLamps ? n++ : shaders::kMaxLamps;
    while (at > 0 && dist[at - 1] > d) {
      if (at < shaders::kMaxLamps) {
        lamps[at] = lamps[at - 1];
        dist[at] = dist[at - 1];
      }
      --at;
    }
    if (at < shaders::kMaxLamps) {
      lamps[at] = l;
      dist[at] = d;
    }
  }
  Vec4 pos[shaders::kMaxLamps], col[shaders::kMaxLamps], dir[shaders::kMaxLamps];
  for (int i = 0; i < n; ++i) {
    const Light* l = lamps[i];
    Vec3 p = l->transform().position(), f = l->transform().forward(), c = l->color * l->intensity;
    float half = Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
    bool spot = l->type == Light::Type::Spot;
    pos[i] = Vec4(p, std::max(l->range, 0.01f));
    col[i] = Vec4(c, spot ? std::cos(half) : -2.0f);
    dir[i] = Vec4(f, spot ? std::cos(half * 0.75f) : 1.0f);
  }
  Uniform1i(lit_.Loc("uLampCount"), n);
  if (n) {
    Uniform4fv(lit_.Loc("uLampPos"), n, &pos[0][0]);
    Uniform4fv(lit_.Loc("uLampColor"), n, &col[0][0]);
    Uniform4fv(lit_.Loc("uLampDir"), n, &dir[0][0]);
  }
}

void Renderer::Gpu::DrawMeshes(RenderLists& L, CameraView& v, bool transparent, bool batching) {
  items_.clear();
  for (uint32_t i : v.meshes) {
    const MeshRenderer* m = L.meshes[i];
    bool t = m->material && m->material->transparent;
    if (t != transparent) continue;
    float d = transparent ? glm::length(m->worldBounds().center() - v.position) : 0.0f;
    items_.push_back({m->mesh->id, m->material.get(), m->receiveShadows, i, d});
  }
  if (items_.empty()) return;
  if (transparent) {
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  } else {
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.meshId != b.meshId) return a.meshId < b.meshId;
      if (a.material != b.material) return a.material < b.material;
      if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
      return a.index < b.index;
    });
  }
  instances_.clear();
  for (const DrawItem& it : items_) instances_.push_back({L.meshMatrices[it.index], L.meshes[it.index]->color()});
  UploadInstances();
  lit_.Use();
  const GLint locUnlit = lit_.Loc("uUnlit"), locTex = lit_.Loc("uHasTex"), locEm = lit_.Loc("uEmissive"),
              locShadow = lit_.Loc("uShadowOn");
  const bool group = batching && !transparent;
  for (size_t i = 0; i < items_.size();) {
    size_t j = i + 1;
    if (group)
      while (j < items_.size() && items_[j].meshId == items_[i].meshId && items_[j].material == items_[i].material &&
             items_[j].receiveShadows == items_[i].receiveShadows)
        ++j;
    const MeshRenderer* r = L.meshes[items_[i].index];
    const Material* mat = items_[i].material;
    Uniform1i(locUnlit, mat && mat->unlit ? 1 : 0);
    Uniform1i(locTex, mat && mat->texture ? 1 : 0);
    Vec3 em = mat ? mat->emissive : Vec3(0.0f);
    Uniform3f(locEm, em.r, em.g, em.b);
    Uniform1i(locShadow, sun_.shadows && items_[i].receiveShadows ? 1 : 0);
    BindTexture(GL_TEXTURE_2D, GetTexture(mat ? mat->texture : nullptr));
    if (mat && mat->doubleSided) Disable(GL_CULL_FACE);
    GpuMesh* g = GetMesh(r->mesh);
    BindInstances(*g, i);
    DrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
    ++drawCalls;
    triangles += static_cast<int64_t>(g->count / 3) * static_cast<int64_t>(j - i);
    if (mat && mat->doubleSided) Enable(GL_CULL_FACE);
    i = j;
  }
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
  BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui->indices.size() * sizeof(uint32_t)),
             ui->indices.data(), GL_STREAM_DRAW);
  for (const auto& c : ui->commands) {
    if (c.indexCount == 0 || c.firstIndex + c.indexCount > ui->indices.size()) continue;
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

void Renderer::Gpu::ReadTarget(const Target& t, Image& out) {
  out.width = t.w;
  out.height = t.h;
  out.rgba.resize(static_cast<size_t>(t.w) * t.h * 4);
  BindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
  PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, t.w, t.h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL rows run bottom to top; images run top to bottom.
  const size_t row = static_cast<size_t>(t.w) * 4;
  for (int y = 0; y < t.h / 2; ++y)
    std::swap_ranges(out.rgba.begin() + static_cast<long>(y * row), out.rgba.begin() + static_cast<long>((y + 1) * row),
                     out.rgba.begin() + static_cast<long>((t.h - 1 - y) * row));
  // The alpha channel holds blending leftovers; a picture of the screen is opaque.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
}

bool Renderer::Gpu::ReadMain(Image& out) {
  if (!main_.fbo) return false;
  ReadTarget(main_, out);
  ++out.version;
  return true;
}

}  // namespace zn
