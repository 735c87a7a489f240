// Opaque and transparent meshes of one camera: the lit program variant per draw, the view's
// uniforms, and the draw order (grouped for instancing, front to back when opaque).
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/RendererGpu.h"

namespace zn {

using namespace gl;

// Draws the meshes one camera sees, opaque or transparent, with the lit program variant each draw
// needs. PrepareLitView must run first: it stores the view's camera, fog and nearest lamps in
// litView_ and raises litViewStamp_. DrawMeshes then collects and sorts items_, cuts them into
// groups_, lets PlanMerge join small ones and uploads the instances. For each group it asks UseLit
// for a variant, which sends the stored view only to programs whose stamp is old. UseLit also
// reads sun_, so the sun must be set up before any draw.
void Renderer::Gpu::PrepareLitView(const RenderLists& L, const CameraView& v, const RenderSettings& s) {
  LitView& lv = litView_;
  lv.viewProj = v.viewProj;
  lv.camPos = v.position;
  lv.fogColor = s.fogColor;
  lv.ambient = s.ambientColor;
  lv.ambientGround = s.ambientGroundColor;
  FogTerms(s, lv.fogLinear, lv.fogExp);
  // With these terms the shader's fog factor is clamp(0·d + 1) · exp(0) = 1 at any distance, so
  // the fog colour never mixes in.
  if (v.camera && !v.camera->fog) {
    lv.fogLinear = Vec2(0.0f, 1.0f);
    lv.fogExp = Vec2(0.0f);
  }
  ++litViewStamp_;
  currentLit_ = nullptr;
  // The shadow map stays on unit 1 for the whole view. Unit 0 must be active again, because
  // DrawMeshes binds its textures without choosing a unit.
  ActiveTexture(GL_TEXTURE1);
  BindTexture(GL_TEXTURE_2D, shadowTex_);
  ActiveTexture(GL_TEXTURE0);

  // The lamps nearest the camera.
  const Light* lamps[shaders::kMaxLamps];
  float dist[shaders::kMaxLamps];
  const int cap = std::clamp(GetQualityLevel(s.qualityLevel).lampCount, 0, shaders::kMaxLamps);
  int n = 0;
  for (const Light* l : L.lights) {
    if (l->type == Light::Type::Directional || l->intensity <= 0.0f) continue;
    if (!(l->cullingMask & v.camera->cullingMask)) continue;
    // Ranked by distance to the edge of the lamp's reach: one 30 away with range 25 scores 5 and
    // beats one 10 away with range 2, which scores 8.
    float d = glm::length(l->transform().drawnPosition() - v.position) - l->range;
    // Insertion into a list sorted by d. When the list is full, at starts one past the end and
    // writes there are skipped, which drops the farthest lamp: with cap 2 and distances 1 and 4, a
    // new 2 pushes out the 4 and leaves 1 and 2.
    int at = n < cap ? n++ : cap;
    while (at > 0 && dist[at - 1] > d) {
      if (at < cap) {
        lamps[at] = lamps[at - 1];
        dist[at] = dist[at - 1];
      }
      --at;
    }
    if (at < cap) {
      lamps[at] = l;
      dist[at] = d;
    }
  }
  lv.lampCount = n;
  for (int i = 0; i < shaders::kMaxLamps; ++i) {
    // Empty slots add nothing: no colour, a finite range, a cone that passes everywhere.
    lv.lampPos[i] = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    lv.lampColor[i] = Vec4(0.0f, 0.0f, 0.0f, -3.0f);
    lv.lampDir[i] = Vec4(0.0f, 0.0f, 1.0f, -2.0f);
    if (i >= n) continue;
    const Light* l = lamps[i];
    Vec3 p = l->transform().drawnPosition(), f = l->transform().drawnRotation() * kForward, c = l->color * l->intensity;
    // The shader fades the cone between two cosines: a spotAngle of 60 gives cos 30° = 0.87 at the
    // rim and cos 22.5° = 0.92 where full light begins.
    float half = Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
    bool spot = l->type == Light::Type::Spot;
    lv.lampPos[i] = Vec4(p, std::max(l->range, 0.01f));
    lv.lampColor[i] = Vec4(c, spot ? std::cos(half) : -3.0f);
    if (spot) lv.lampDir[i] = Vec4(f, std::cos(half * 0.75f));
  }
}

LitShader::Variant& Renderer::Gpu::UseLit(const LitShader::Key& key) {
  LitShader::Variant& var = lit_.Get(key);
  if (&var != currentLit_) {
    var.program.Use();
    currentLit_ = &var;
  }
  // A GL program keeps its uniforms, so each variant needs the view's values once per stamp,
  // however often draws switch between programs.
  if (var.viewStamp == litViewStamp_) return var;
  var.viewStamp = litViewStamp_;
  const LitShader::Locations& u = var.loc;
  const LitView& lv = litView_;
  UniformMatrix4fv(u.viewProj, 1, GL_FALSE, &lv.viewProj[0][0]);
  UniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, &sun_.lightViewProj[0][0]);
  Uniform1f(u.shadowNormalOffset, sun_.texelWorld * 1.5f);
  // Half a texel in texture coordinates, the step of the shader's four shadow taps: a map of 2048
  // gives about 0.00024.
  Uniform1f(u.shadowTexel, shadowRes_ > 0 ? 0.5f / static_cast<float>(shadowRes_) : 0.0f);
  Uniform1f(u.shadowStrength, sun_.strength);
  Uniform1i(u.tex, 0);
  Uniform1i(u.shadowMap, 1);
  Uniform3f(u.camPos, lv.camPos.x, lv.camPos.y, lv.camPos.z);
  Uniform3f(u.sunDir, sun_.dir.x, sun_.dir.y, sun_.dir.z);
  Uniform3f(u.sunColor, sun_.color.r, sun_.color.g, sun_.color.b);
  Uniform3f(u.ambient, lv.ambient.r, lv.ambient.g, lv.ambient.b);
  Uniform3f(u.ambientGround, lv.ambientGround.r, lv.ambientGround.g, lv.ambientGround.b);
  Uniform3f(u.fogColor, lv.fogColor.r, lv.fogColor.g, lv.fogColor.b);
  Uniform2f(u.fogLinear, lv.fogLinear.x, lv.fogLinear.y);
  Uniform2f(u.fogExp, lv.fogExp.x, lv.fogExp.y);
  // A variant may have more slots than there are lamps; the neutral values from PrepareLitView
  // fill the rest.
  if (var.lampSlots > 0) {
    Uniform4fv(u.lampPos, var.lampSlots, &lv.lampPos[0][0]);
    Uniform4fv(u.lampColor, var.lampSlots, &lv.lampColor[0][0]);
    Uniform4fv(u.lampDir, var.lampSlots, &lv.lampDir[0][0]);
  }
  return var;
}

// Only neighbours are compared, so items_ must already be sorted by the same fields. A group takes
// the distance of its first item, which is the nearest one when runs go near to far. Without
// batching each item is its own group.
void Renderer::Gpu::GroupItems(bool batching) {
  groups_.clear();
  for (uint32_t i = 0; i < items_.size();) {
    const DrawItem& a = items_[i];
    uint32_t j = i + 1;
    if (batching)
      while (j < items_.size() && items_[j].meshId == a.meshId && items_[j].material == a.material &&
             items_[j].receiveShadows == a.receiveShadows && items_[j].twoSided == a.twoSided)
        ++j;
    groups_.push_back({i, j - i, a.distance});
    i = j;
  }
}

void Renderer::Gpu::DrawMeshes(RenderLists& L, CameraView& v, bool transparent, bool batching) {
  items_.clear();
  for (uint32_t i : v.meshes) {
    const MeshRenderer* m = L.meshes[i];
    bool t = m->material && m->material->transparent;
    if (t != transparent) continue;
    // The squared distance orders items just as well and needs no square root.
    Vec3 d = m->worldBounds().center() - v.position;
    items_.push_back({m->mesh->id, m->material.get(), i, glm::dot(d, d), m->receiveShadows, false});
  }
  if (items_.empty()) return;
  if (transparent) {
    // Blending needs the farthest surface first. The index settles ties, so equal distances do not
    // swap from frame to frame.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
      return a.distance != b.distance ? a.distance > b.distance : a.index < b.index;
    });
    GroupItems(false);
  } else {
    // Same mesh and material together, each run near to far; the runs then go front to back
    // by their nearest member, so hidden surfaces fail the depth test before they are shaded.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.meshId != b.meshId) return a.meshId < b.meshId;
      if (a.material != b.material) return a.material < b.material;
      if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
      if (a.distance != b.distance) return a.distance < b.distance;
      return a.index < b.index;
    });
    GroupItems(batching);
    std::sort(groups_.begin(), groups_.end(), [](const DrawGroup& a, const DrawGroup& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.first < b.first;
    });
  }
  // Must follow the sort of groups_, since groupBucket_ is indexed by position there. It is called
  // for transparent meshes too: with merging refused it still resets groupBucket_, which the loop
  // below reads. Merging them would break their back-to-front order.
  PlanMerge(L, false, !transparent);
  instances_.clear();
  // Instances lie in the order of items_, so a group's first item is also its first instance. The
  // extra one at the end, identity and white, serves merged streams, whose vertices already hold
  // world positions and tints.
  for (const DrawItem& it : items_) instances_.push_back({L.meshMatrices[it.index], L.meshes[it.index]->color()});
  identityInstance_ = static_cast<uint32_t>(instances_.size());
  instances_.push_back({Mat4(1.0f), Vec4(1.0f)});
  UploadInstances();
  currentLit_ = nullptr;  // another program may have been used since
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    const DrawGroup& grp = groups_[gi];
    // A merged bucket goes where its nearest group would have gone.
    const uint32_t bucket = groupBucket_[gi];
    if (bucket != kNoBucket && buckets_[bucket].drawn) continue;
    const DrawItem& first = items_[grp.first];
    const MeshRenderer* r = L.meshes[first.index];
    const Material* mat = first.material;
    LitShader::Key key;
    key.unlit = mat && mat->unlit;
    key.textured = mat && mat->texture;
    key.shadows = sun_.shadows && first.receiveShadows;
    key.lamps = litView_.lampCount;
    LitShader::Variant& var = UseLit(key);
    Vec3 em = mat ? mat->emissive : Vec3(0.0f);
    Uniform3f(var.loc.emissive, em.r, em.g, em.b);
    if (key.textured) {
      // Wrapped into [0, 1) so a long-running scene keeps its texture precision.
      const double ox = mat->uvScroll.x * litView_.time, oy = mat->uvScroll.y * litView_.time;
      // Subtracting the floor also wraps negative scrolls: -0.3 becomes 0.7.
      Uniform2f(var.loc.uvOffset, static_cast<float>(ox - std::floor(ox)), static_cast<float>(oy - std::floor(oy)));
      Vec3 wl = mat->windowLight;
      Uniform4f(var.loc.windowGlow, wl.r, wl.g, wl.b, Clamp(mat->nightWindows, 0.0f, 1.0f));
    }
    BindTexture(GL_TEXTURE_2D, GetTexture(mat ? mat->texture : nullptr, mat && mat->repeatTexture));
    if (mat && mat->doubleSided) Disable(GL_CULL_FACE);
    int64_t drawn = 0;
    // The state set above from this group fits the whole bucket, because PlanMerge joins only
    // groups with the same material and shadow setting.
    if (bucket != kNoBucket) {
      buckets_[bucket].drawn = true;
      DrawMerged(bucket, false);
      drawn = buckets_[bucket].indexCount / 3;
    } else {
      GpuMesh* g = GetMesh(r->mesh);
      BindInstances(*g, grp.first);
      DrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(grp.count));
      ++drawCalls;
      drawn = static_cast<int64_t>(g->count / 3) * static_cast<int64_t>(grp.count);
      triangles += drawn;
    }
    if (mat && mat->doubleSided) Enable(GL_CULL_FACE);
    unflushed_ += drawn;
    // Hands the queued work to the GPU each time enough triangles have gathered. The count carries
    // over between calls, and a limit of zero turns this off.
    if (flushTriangles_ > 0 && unflushed_ >= flushTriangles_) {
      Flush();
      unflushed_ = 0;
    }
  }
}

}  // namespace zn
