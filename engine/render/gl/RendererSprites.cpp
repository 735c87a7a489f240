// Camera-facing and flat quads: sprites, blob shadows, particles, lines, world text, flares.
#include <algorithm>
#include <cmath>

#include <stb/stb_easy_font.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/RendererGpu.h"

namespace zn {

using namespace gl;

// Turns sprites, particles, lines, text and lens flares into world-space triangles on the CPU and
// draws them with the one sprite program. AddQuad appends six vertices to spriteVerts_ and extends
// the last entry of spriteBatches_, or opens a new one when the image or blend mode changes.
// DrawSprites and DrawFlares share these two arrays: each clears them, fills them, uploads and
// draws before it returns. InShadowMap lets DrawSprites leave out blob shadows where the sun's
// shadow map already covers the spot.
void Renderer::Gpu::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, const Image* image, bool additive,
                            Vec2 uvMin, Vec2 uvMax) {
  // Only the last batch is compared, which keeps the drawing order: images A, B, A make three
  // batches, not two.
  if (spriteBatches_.empty() || spriteBatches_.back().image != image || spriteBatches_.back().additive != additive)
    spriteBatches_.push_back({image, additive, static_cast<uint32_t>(spriteVerts_.size()), 0});
  // The corners go round the quad, a to d, and both triangles share the diagonal from a to c.
  const SpriteVertex v[6] = {{a, uvMin, color}, {b, {uvMax.x, uvMin.y}, color}, {c, uvMax, color},
                             {a, uvMin, color}, {c, uvMax, color},           {d, {uvMin.x, uvMax.y}, color}};
  spriteVerts_.insert(spriteVerts_.end(), v, v + 6);
  spriteBatches_.back().count += 6;
}

bool Renderer::Gpu::InShadowMap(Vec3 p) const {
  // Without sun shadows no point counts as covered, so every blob is kept.
  if (!sun_.shadows) return false;
  // The sun's projection is orthographic; a margin keeps the blob where the map's filter fades.
  Vec4 q = sun_.lightViewProj * Vec4(p, 1.0f);
  // With w at 1 the clip coordinates need no division. A point at x = 0.97 is still inside the map
  // but counts as outside, so its blob is drawn.
  return std::abs(q.x) < 0.95f && std::abs(q.y) < 0.95f && std::abs(q.z) < 1.0f;
}

// Quads are drawn in the order they are added: ground sprites, other sprites, particles, lines,
// then text. Nothing is sorted by distance, so this order decides what blends over what.
void Renderer::Gpu::DrawSprites(RenderLists& L, CameraView& v, const RenderSettings& s) {
  spriteVerts_.clear();
  spriteBatches_.clear();
  const Quat camRot = v.camera->transform().drawnRotation();
  const Vec3 camRight = camRot * kRight, camUp = camRot * kUp;
  // The lower corners get v = 1 and the upper ones v = 0, which puts the image's v = 0 edge at the
  // top.
  auto billboard = [&](Vec3 c, Vec2 size, Vec4 color, const Image* img, bool add) {
    Vec3 r = camRight * (size.x * 0.5f), u = camUp * (size.y * 0.5f);
    AddQuad(c - r - u, c + r - u, c + r + u, c - r + u, color, img, add, Vec2(0, 1), Vec2(1, 0));
  };
  // Blob shadows and other flat sprites first: they sit on the ground under everything else.
  for (int pass = 0; pass < 2; ++pass)
    for (uint32_t i : v.sprites) {
      const SpriteRenderer* sp = L.sprites[i];
      const bool ground = sp->mode == SpriteRenderer::Mode::Ground;
      if (ground != (pass == 0)) continue;
      const Transform& t = sp->transform();
      if (sp->blobShadow && InShadowMap(t.position())) continue;
      const Image* img = sp->image ? sp->image : &dot_;
      Vec3 scale = t.lossyScale();
      // A ground quad lies flat, so its second side follows the z scale: size (1, 2) under scale
      // (3, 1, 2) becomes (3, 4) on the ground and (3, 2) in the other modes.
      Vec2 size = sp->size * Vec2(scale.x, sp->mode == SpriteRenderer::Mode::Ground ? scale.z : scale.y);
      Vec3 c = t.drawnPosition();
      if (sp->mode == SpriteRenderer::Mode::Billboard) {
        billboard(c, size, sp->color, img, sp->additive);
      } else if (ground) {
        // Only the heading counts, so a tilted object still gets a level quad. A forward that
        // points straight up or down has no heading, and kForward then keeps the quad from
        // collapsing.
        Vec3 f = SafeNormalize(ProjectOnPlane(t.drawnRotation() * kForward, kUp));
        if (f == Vec3(0.0f)) f = kForward;
        Vec3 r = glm::cross(kUp, f) * (size.x * 0.5f);
        f *= size.y * 0.5f;
        // In the very plane of the ground the quad would fight with it in the depth test.
        c.y += sp->groundOffset;
        AddQuad(c - r - f, c - r + f, c + r + f, c + r - f, sp->color, img, sp->additive);
      } else {
        Vec3 r = t.right() * (size.x * 0.5f), u = t.up() * (size.y * 0.5f);
        AddQuad(c - r - u, c + r - u, c + r + u, c - r + u, sp->color, img, sp->additive, Vec2(0, 1), Vec2(1, 0));
      }
    }
  for (uint32_t i : v.particles) {
    const ParticleSystem* ps = L.particles[i];
    const bool local = ps->simulationSpace == ParticleSystem::Space::Local;
    const Transform& t = ps->transform();
    const Image* img = ps->texture ? ps->texture : &dot_;
    for (int k = 0; k < ps->particleCount(); ++k) {
      const auto& p = ps->particles()[k];
      // Local particles go through the emitter's drawn matrix and move with it; world ones stay
      // where they are. The matrix moves only the centre and does not scale the size.
      billboard(local ? Vec3(t.drawnLocalToWorld() * Vec4(p.position, 1.0f)) : p.position, Vec2(p.size), p.color, img, ps->additive);
    }
  }
  for (uint32_t i : v.lines) {
    const LineRenderer* lr = L.lines[i];
    const size_t n = lr->positions.size();
    auto point = [&](size_t k) { return lr->useWorldSpace ? lr->positions[k] : lr->transform().TransformPoint(lr->positions[k]); };
    // Fewer than two points give no segment, so the divisions by n - 1 below never meet zero.
    for (size_t k = 0; k + 1 < n; ++k) {
      Vec3 a = point(k), b = point(k + 1);
      // Width and colour run by point number, not by length: with five points, segment 1 goes from
      // 0.25 to 0.5.
      float ta = static_cast<float>(k) / static_cast<float>(n - 1), tb = static_cast<float>(k + 1) / static_cast<float>(n - 1);
      // At right angles to both the segment and the line from its middle to the camera, which
      // turns the ribbon's flat side to the view.
      Vec3 side = SafeNormalize(glm::cross(b - a, v.position - (a + b) * 0.5f));
      Vec3 sa = side * (Lerp(lr->startWidth, lr->endWidth, ta) * 0.5f);
      Vec3 sb = side * (Lerp(lr->startWidth, lr->endWidth, tb) * 0.5f);
      Vec4 ca = Lerp(lr->startColor, lr->endColor, ta), cb = Lerp(lr->startColor, lr->endColor, tb);
      // Two triangles with their own colours at each end.
      if (spriteBatches_.empty() || spriteBatches_.back().image != nullptr || spriteBatches_.back().additive)
        spriteBatches_.push_back({nullptr, false, static_cast<uint32_t>(spriteVerts_.size()), 0});
      const Vec2 uv(0.5f);
      const SpriteVertex q[6] = {{a - sa, uv, ca}, {b - sb, uv, cb}, {b + sb, uv, cb},
                                 {a - sa, uv, ca}, {b + sb, uv, cb}, {a + sa, uv, ca}};
      spriteVerts_.insert(spriteVerts_.end(), q, q + 6);
      // AddQuad gives a quad one colour, so lines write their own vertices and must keep the batch
      // count in step themselves.
      spriteBatches_.back().count += 6;
    }
  }
  for (uint32_t i : v.texts) {
    const TextMesh* tm = L.texts[i];
    const Transform& t = tm->transform();
    Vec3 right = tm->billboard ? camRight : t.right(), up = tm->billboard ? camUp : t.up();
    // The built-in font is 7 units from cap top to baseline, y pointing down.
    const float unit = tm->characterSize / 7.0f;
    // The font functions take a non-const char pointer, hence the copy.
    std::string text = tm->text;
    float widthUnits = static_cast<float>(stb_easy_font_width(text.data()));
    // Each quad takes four vertices of 16 bytes; quads that no longer fit in textScratch_ are left
    // out.
    int quads = stb_easy_font_print(0.0f, 0.0f, text.data(), nullptr, textScratch_.data(),
                                    static_cast<int>(textScratch_.size()));
    const float* f = reinterpret_cast<const float*>(textScratch_.data());
    Vec3 origin = t.drawnPosition();
    for (int q = 0; q < quads; ++q) {
      Vec3 c[4];
      for (int k = 0; k < 4; ++k) {
        const float* vx = f + (q * 4 + k) * 4;  // x, y, z, packed colour
        // Centres the text on the origin: half the width is taken off x, and y = 0 at the cap top
        // lands 3.5 units above, y = 7 at the baseline 3.5 below.
        c[k] = origin + right * ((vx[0] - widthUnits * 0.5f) * unit) + up * ((3.5f - vx[1]) * unit);
      }
      AddQuad(c[0], c[1], c[2], c[3], tm->color, nullptr, false, Vec2(0.5f), Vec2(0.5f));
    }
  }
  if (spriteVerts_.empty()) return;
  Disable(GL_CULL_FACE);
  sprite_.Use();
  UniformMatrix4fv(sprite_.Loc("uViewProj"), 1, GL_FALSE, &v.viewProj[0][0]);
  Uniform1i(sprite_.Loc("uTex"), 0);
  SetFog(sprite_, s, v.position);
  const GLint locAdd = sprite_.Loc("uAdditive");
  BindVertexArray(spriteVao_);
  BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVerts_.size() * sizeof(SpriteVertex)), spriteVerts_.data(),
             GL_STREAM_DRAW);
  for (const SpriteBatch& b : spriteBatches_) {
    BindTexture(GL_TEXTURE_2D, GetTexture(b.image));
    Uniform1i(locAdd, b.additive ? 1 : 0);
    // Additive light leaves the background at full strength. In the other mode alpha has its own
    // factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1, where the
    // colour factors would give 0.75.
    if (b.additive) BlendFunc(GL_SRC_ALPHA, GL_ONE);
    else BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++drawCalls;
    triangles += b.count / 3;
  }
  BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Enable(GL_CULL_FACE);
}

void Renderer::Gpu::DrawFlares(const RenderLists& L, const CameraView& v, const RenderSettings& s) {
  if (s.lensFlareBrightness <= 0.0f || L.flares.empty()) return;
  spriteVerts_.clear();
  spriteBatches_.clear();
  const Camera& cam = *v.camera;
  const Quat camRot = cam.transform().drawnRotation();
  const Vec3 fwd = camRot * kForward, right = camRot * kRight, up = camRot * kUp;
  // Flares are built on a plane one metre in front of the camera, so they sit over the view.
  const float halfH = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad), halfW = halfH * cam.aspect();
  // Just behind the near plane, so the quads are not clipped: a nearClip of 0.1 puts them at 0.15.
  const Vec3 planeCentre = v.position + fwd * (cam.nearClip * 1.5f);
  const float planeDist = cam.nearClip * 1.5f;
  for (const LensFlare* lf : L.flares) {
    const Light* light = lf->gameObject().GetComponent<Light>();
    // A directional light has no place, so its flare lies against its forward direction; any other
    // flare lies at its own position.
    Vec3 toLight = light && light->type == Light::Type::Directional ? -lf->transform().forward()
                                                                     : lf->transform().position() - v.position;
    toLight = SafeNormalize(toLight);
    float facing = glm::dot(toLight, fwd);
    // Drops lights behind or almost beside the camera, and keeps the divisions by facing below
    // away from zero.
    if (facing <= 0.05f) continue;
    // Light position on the view plane in [-1, 1] screen units.
    Vec2 sp(glm::dot(toLight, right) / facing / halfW, glm::dot(toLight, up) / facing / halfH);
    // Full strength up to 0.8 of the way to the screen edge, half at the edge itself, gone at 1.2.
    float edge = 1.0f - Clamp01((std::max(std::abs(sp.x), std::abs(sp.y)) - 0.8f) / 0.4f);
    float b = lf->brightness * s.lensFlareBrightness * edge;
    if (b <= 0.0f) continue;
    // Place on the line from the light through the screen centre, size, and strength. A place of 1
    // is the light itself and a negative one lies across the centre: -0.6 moves (0.5, 0.2) to
    // (-0.3, -0.12).
    static const float kGhosts[][3] = {{1.0f, 0.45f, 0.35f}, {0.4f, 0.08f, 0.12f}, {-0.2f, 0.05f, 0.10f},
                                       {-0.6f, 0.12f, 0.08f}, {-1.1f, 0.18f, 0.06f}};
    for (const auto& g : kGhosts) {
      Vec2 p = sp * g[0];
      Vec3 c = planeCentre + right * (p.x * halfW * planeDist) + up * (p.y * halfH * planeDist);
      // Half the side of a square, as a share of half the view height: 0.45 covers 45% of the
      // height.
      float size = g[1] * halfH * planeDist;
      Vec3 r = right * size, u = up * size;
      AddQuad(c - r - u, c + r - u, c + r + u, c - r + u, Vec4(lf->color, g[2] * b), &dot_, true);
    }
  }
  if (spriteVerts_.empty()) return;
  // This also stops depth writes, so the flares leave the depth buffer as it was.
  Disable(GL_DEPTH_TEST);
  Disable(GL_CULL_FACE);
  sprite_.Use();
  UniformMatrix4fv(sprite_.Loc("uViewProj"), 1, GL_FALSE, &v.viewProj[0][0]);
  Uniform1i(sprite_.Loc("uTex"), 0);
  Uniform2f(sprite_.Loc("uFogLinear"), 0.0f, 1.0f);  // flares sit in front of any fog
  Uniform2f(sprite_.Loc("uFogExp"), 0.0f, 0.0f);
  Uniform1i(sprite_.Loc("uAdditive"), 1);
  BindVertexArray(spriteVao_);
  BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVerts_.size() * sizeof(SpriteVertex)), spriteVerts_.data(),
             GL_STREAM_DRAW);
  BindTexture(GL_TEXTURE_2D, GetTexture(&dot_));
  BlendFunc(GL_SRC_ALPHA, GL_ONE);
  // One call is enough, because every flare quad uses dot_ and additive blending.
  DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVerts_.size()));
  ++drawCalls;
  triangles += static_cast<int64_t>(spriteVerts_.size() / 3);
  BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Enable(GL_DEPTH_TEST);
  Enable(GL_CULL_FACE);
}

}  // namespace zn
