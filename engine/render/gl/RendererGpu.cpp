/*
 * Creates and frees the renderer's OpenGL objects, uploads meshes and images when they are first
 * needed, and draws the sun's shadow map. Init has to succeed before anything else here is used,
 * because it loads the GL functions and builds the programs, streams and fallback textures. For
 * shadows, FindSun first fills sun_, then ShadowPass reads its direction and adds the light
 * matrix. The draw lists (items_, groups_, buckets_, instances_) are members that a pass refills,
 * so their contents last only until the next pass. GetMesh and GetTexture compare version numbers
 * to decide whether the GPU copy is stale.
 */
#include "engine/render/gl/RendererGpu.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/Shaders.h"

namespace zn {

using namespace gl;

namespace {

constexpr GLuint kInstanceLoc = 4;  // 4..7 matrix columns, 8 colour

// With a buffer bound, GL reads the pointer argument of an attribute call as a byte offset into
// that buffer, hence the cast from a plain number.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// A new vertex array with its vertex and index buffers, all three bound.
void GenBoundVao(GLuint& vao, GLuint& vbo, GLuint& ibo) {
  GenVertexArrays(1, &vao);
  GenBuffers(1, &vbo);
  GenBuffers(1, &ibo);
  // The vertex array must be bound before the index buffer, because the GL_ELEMENT_ARRAY_BUFFER
  // binding is stored in the vertex array. The GL_ARRAY_BUFFER binding is not; only the attribute
  // pointers set later remember it.
  BindVertexArray(vao);
  BindBuffer(GL_ARRAY_BUFFER, vbo);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
}
// The per-instance attributes (model matrix rows and colour), one step per instance.
void EnableInstanceAttribs() {
  // This only switches the attributes on. Their pointers are set by BindInstances before each
  // draw, since they depend on which instance a draw starts from.
  for (GLuint i = kInstanceLoc; i < kInstanceLoc + 5; ++i) {
    EnableVertexAttribArray(i);
    VertexAttribDivisor(i, 1);
  }
}
}  // namespace

// Needs the GL context to be current. Names that are still 0 are ignored by the GL delete calls,
// so the arrays below need no checks.
Renderer::Gpu::~Gpu() {
  if (!ready_) return;
  for (auto& [id, m] : meshes_) {
    DeleteVertexArrays(1, &m.vao);
    DeleteBuffers(1, &m.vbo);
    DeleteBuffers(1, &m.ibo);
  }
  for (auto& [img, t] : textures_) DeleteTextures(1, &t.id);
  // FreeTarget resets the entry in place and erases only from targetImages_, so this loop's
  // iterators stay valid.
  for (auto& [rt, t] : textureTargets_) FreeTarget(t);
  FreeTarget(main_);
  GLuint bufs[] = {instanceVbo_, spriteVbo_, overlayVbo_, overlayIbo_, merged_.vbo, merged_.ibo, mergedDepth_.vbo, mergedDepth_.ibo};
  DeleteBuffers(8, bufs);
  GLuint vaos[] = {emptyVao_, spriteVao_, overlayVao_, merged_.vao, mergedDepth_.vao};
  DeleteVertexArrays(5, vaos);
  GLuint texs[] = {white_, shadowTex_};
  DeleteTextures(2, texs);
  if (shadowFbo_) DeleteFramebuffers(1, &shadowFbo_);
}

// An estimate from sizes kept on the CPU, without asking GL. Sizes are widened to 64 bits before
// multiplying: a 16384 x 16384 target at 8 bytes a pixel is 2^31 bytes, one more than an int can
// hold.
uint64_t Renderer::Gpu::Bytes() const {
  uint64_t b = 0;
  for (const auto& [id, m] : meshes_) b += m.bytes;
  for (const auto& [img, t] : textures_) b += static_cast<uint64_t>(t.w) * static_cast<uint64_t>(t.h) * 4;
  auto target = [](const Target& t) { return static_cast<uint64_t>(t.w) * static_cast<uint64_t>(t.h) * 8; };  // RGBA8 + D24S8
  for (const auto& [rt, t] : textureTargets_) b += target(t);
  b += target(main_);
  b += static_cast<uint64_t>(shadowRes_) * static_cast<uint64_t>(shadowRes_) * 4;
  // Streamed buffers hold at most what their staging arrays ever held.
  b += instances_.capacity() * sizeof(Instance) + spriteVerts_.capacity() * sizeof(SpriteVertex) +
       overlayVerts_.capacity() * sizeof(OverlayVertex) + merged_.bytes + mergedDepth_.bytes;
  return b;
}

// Loads the GL functions, checks the version, builds the programs and then creates the fixed
// objects. On failure `error` says why, and ready_ stays false.
Renderer::GpuResult Renderer::Gpu::Init(GlProcLoader loader, bool gles, std::string& error) {
  std::string missing;
  if (!Load(loader, missing)) {
    error = "OpenGL function " + missing + " is missing";
    return GpuResult::Unsupported;
  }
  gles_ = gles;
  // Starts at 0 because a context older than 3.0 does not know this query and leaves the value
  // untouched, which then fails the test below.
  GLint major = 0;
  GetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) {
    error = "OpenGL 3.3 / GLES 3.0 is missing (got version " + std::to_string(major) + ")";
    return GpuResult::Unsupported;
  }
  // GLSL wants #version ahead of all other code, so this header leads each source and the sprite
  // program's fog function is appended after it.
  const std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                                  : "#version 330 core\n";
  // The chain stops at the first program that fails, so `error` describes that one.
  if (!lit_.Build(header, error) ||
      !depth_.Build("depth", header, shaders::kDepthVertex, shaders::kDepthFragment, error) ||
      !sky_.Build("sky", header, shaders::kSkyVertex, shaders::kSkyFragment, error) ||
      !sprite_.Build("sprite", header + shaders::kFogFunction, shaders::kSpriteVertex, shaders::kSpriteFragment,
                     error) ||
      !overlay_.Build("overlay", header, shaders::kOverlayVertex, shaders::kOverlayFragment, error))
    return GpuResult::ShaderError;

  MakeMeshVao(merged_);
  MakePositionVao(mergedDepth_);
  // Unbinding keeps later index buffer bindings from being recorded in the merged stream's vertex
  // array.
  BindVertexArray(0);
  // A street's crowd and cars fit without growing the streams in a steady frame.
  mergedVerts_.resize(32 * 1024);
  // Resized rather than reserved, since staging is written by index and a pass uses only the first
  // part.
  mergedPositions_.resize(32 * 1024);
  mergedIndices_.resize(48 * 1024);
  buckets_.reserve(32);
  groupBucket_.reserve(512);
  GenVertexArrays(1, &emptyVao_);
  GenBuffers(1, &instanceVbo_);
  // Sprite stream: position, uv, colour.
  GenVertexArrays(1, &spriteVao_);
  GenBuffers(1, &spriteVbo_);
  BindVertexArray(spriteVao_);
  BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  EnableVertexAttribArray(0);
  EnableVertexAttribArray(1);
  EnableVertexAttribArray(2);
  VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), Offset(offsetof(SpriteVertex, pos)));
  VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), Offset(offsetof(SpriteVertex, uv)));
  VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), Offset(offsetof(SpriteVertex, color)));
  // Overlay stream: the UI's DrawList2D vertices.
  GenBoundVao(overlayVao_, overlayVbo_, overlayIbo_);
  EnableVertexAttribArray(0);
  EnableVertexAttribArray(1);
  EnableVertexAttribArray(2);
  VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, pos)));
  VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, uv)));
  VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, color)));
  BindVertexArray(0);

  const uint8_t whitePx[4] = {255, 255, 255, 255};
  GenTextures(1, &white_);
  BindTexture(GL_TEXTURE_2D, white_);
  TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePx);
  // The default minifying filter expects mip levels. This texture has just one, so without a plain
  // filter it would be incomplete and sample as black.
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // The soft round dot for particles, blob shadows and flares.
  dot_.width = dot_.height = 32;
  dot_.rgba.resize(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Pixel centres mapped to -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so the dot
      // is symmetric about the middle of the image.
      float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
      float a = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      uint8_t* p = &dot_.rgba[static_cast<size_t>(y * 32 + x) * 4];
      p[0] = p[1] = p[2] = 255;
      // Smoothstep of the falloff: halfway out a = 0.5 gives 0.25 * 2 = 0.5, alpha 127. The
      // corners lie beyond radius 1, so the clamp makes them fully transparent.
      p[3] = static_cast<uint8_t>(a * a * (3.0f - 2.0f * a) * 255.0f);
    }

  GenTextures(1, &shadowTex_);
  GenFramebuffers(1, &shadowFbo_);
  BindTexture(GL_TEXTURE_2D, shadowTex_);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With a compare mode set, a sampler2DShadow lookup returns the result of the depth test instead
  // of the stored depth.
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  // A single texel keeps the texture valid until ShadowPass sees a different resolution and
  // allocates the real size.
  TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  shadowRes_ = 1;
  textScratch_.resize(64 * 1024);
  // Room for a few thousand sprites and particles, so a busy frame does not grow the stream.
  spriteVerts_.reserve(6 * 4096);
  spriteBatches_.reserve(256);
  // GL keeps an error flag until it is read, so one query here covers the setup calls above.
  if (GLenum e = GetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
    return GpuResult::Unsupported;
  }
  // A software rasteriser (Mesa's llvmpipe) shades vertices on this thread and rasterises on
  // worker threads only once a batch is flushed: flushing the opaque pass in slices lets the two
  // overlap. Tile-based phone GPUs would pay for a mid-frame flush, so only software GL does it.
  const auto* rendererName = reinterpret_cast<const char*>(GetString(GL_RENDERER));
  if (rendererName && (std::strstr(rendererName, "llvmpipe") || std::strstr(rendererName, "softpipe")))
    flushTriangles_ = 15000;
  ready_ = true;
  return GpuResult::Ok;
}

// Rebuilds the target only when its size or kind of colour storage changes. The new framebuffer is
// left bound after a rebuild but not after the early return, so callers must bind it themselves.
void Renderer::Gpu::EnsureTarget(Target& t, int w, int h, bool sampled) {
  if (t.fbo && t.w == w && t.h == h && (t.texture != 0) == sampled) return;
  FreeTarget(t);
  t.w = w;
  t.h = h;
  GenFramebuffers(1, &t.fbo);
  GenRenderbuffers(1, &t.depth);
  BindRenderbuffer(GL_RENDERBUFFER, t.depth);
  RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (sampled) {
    GenTextures(1, &t.texture);
    BindTexture(GL_TEXTURE_2D, t.texture);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  } else {
    GenRenderbuffers(1, &t.color);
    BindRenderbuffer(GL_RENDERBUFFER, t.color);
    RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  }
  FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

// A zero fbo marks a target that was never made or is already freed, so calling this twice is
// harmless.
void Renderer::Gpu::FreeTarget(Target& t) {
  if (!t.fbo) return;
  DeleteFramebuffers(1, &t.fbo);
  if (t.color) DeleteRenderbuffers(1, &t.color);
  DeleteRenderbuffers(1, &t.depth);
  // Images that map to this texture must be forgotten with it. GL may hand the same name out
  // again, and GetTexture would then return an unrelated texture.
  if (t.texture) {
    for (auto it = targetImages_.begin(); it != targetImages_.end();)
      it = it->second == t.texture ? targetImages_.erase(it) : std::next(it);
    DeleteTextures(1, &t.texture);
  }
  t = Target();
}


void Renderer::Gpu::MakeMeshVao(GpuMesh& g) {
  GenBoundVao(g.vao, g.vbo, g.ibo);
  using V = Mesh::Vertex;
  for (GLuint i = 0; i < 4; ++i) EnableVertexAttribArray(i);
  VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, position)));
  VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, normal)));
  VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, uv)));
  VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, color)));
  EnableInstanceAttribs();
}

// Positions keep location 0, as in the mesh layout, so the one depth program can draw from either
// kind of vertex array.
void Renderer::Gpu::MakePositionVao(GpuMesh& g) {
  GenBoundVao(g.vao, g.vbo, g.ibo);
  EnableVertexAttribArray(0);
  VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), Offset(0));
  EnableInstanceAttribs();
}

// Returns the GPU copy of a non-null mesh, uploading it when it is new or its version changed. The
// pointer stays valid while the entry exists, as unordered_map does not move its elements when it
// grows.
Renderer::Gpu::GpuMesh* Renderer::Gpu::GetMesh(const MeshHandle& mesh) {
  GpuMesh& g = meshes_[mesh->id];
  if (g.vao && g.version == mesh->version) return &g;
  if (!g.vao) {
    MakeMeshVao(g);
  } else {
    // Binding the vertex array also brings back its index buffer, but the vertex buffer has to be
    // bound separately before the upload.
    BindVertexArray(g.vao);
    BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  }
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Mesh::Vertex)),
             mesh->vertices.data(), GL_STATIC_DRAW);
  BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
             mesh->indices.data(), GL_STATIC_DRAW);
  g.count = static_cast<GLsizei>(mesh->indices.size());
  g.bytes = mesh->vertices.size() * sizeof(Mesh::Vertex) + mesh->indices.size() * sizeof(uint32_t);
  g.version = mesh->version;
  // A weak reference, so this cache does not keep the CPU mesh alive.
  g.owner = mesh;
  return &g;
}

// Returns the texture for an image, uploading it if needed. A null image, an empty size or too few
// pixels gives the white texture, so a draw that multiplies by it keeps its own colour.
GLuint Renderer::Gpu::GetTexture(const Image* image, bool repeat) {
  // A camera's picture kept on the GPU holds no pixels of its own: it is its target's texture.
  if (image && image->rgba.empty() && image->width > 0)
    if (auto it = targetImages_.find(image); it != targetImages_.end()) return it->second;
  if (!image || image->width <= 0 || image->height <= 0 ||
      image->rgba.size() < static_cast<size_t>(image->width) * image->height * 4)
    return white_;
  // There is one entry per image, holding one wrap mode. Asking for the same image with the other
  // `repeat` value uploads it again.
  GpuTexture& t = textures_[image];
  if (t.id && t.version == image->version && t.w == image->width && t.h == image->height && t.repeat == repeat)
    return t.id;
  if (!t.id) GenTextures(1, &t.id);
  BindTexture(GL_TEXTURE_2D, t.id);
  PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
             image->rgba.data());
  GLint filter = image->filterLinear ? GL_LINEAR : GL_NEAREST;
  // A repeating texture covers far surfaces too: smoothed mip levels keep it from shimmering
  // there, whatever its filter up close.
  GLint minFilter = repeat ? GL_LINEAR_MIPMAP_NEAREST : filter;
  if (repeat) {
    // Few levels: a wall seen at a slant keeps its pattern rather than fading to one colour.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
    GenerateMipmap(GL_TEXTURE_2D);
  }
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  t.version = image->version;
  t.w = image->width;
  t.h = image->height;
  t.repeat = repeat;
  return t.id;
}

// Replaces the whole buffer storage, which lets the driver keep the old one for draws still in
// flight instead of waiting for them.
void Renderer::Gpu::UploadInstances() {
  BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
             instances_.data(), GL_STREAM_DRAW);
}

// GL 3.3 and GLES 3.0 have no draw call that takes a first instance, so the attribute pointers are
// moved instead. With 80-byte instances, firstInstance 3 puts the matrix columns at 240, 256, 272
// and 288 and the colour at 304.
void Renderer::Gpu::BindInstances(GpuMesh& m, size_t firstInstance) {
  BindVertexArray(m.vao);
  BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t base = firstInstance * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    VertexAttribPointer(kInstanceLoc + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        Offset(base + offsetof(Instance, model) + c * sizeof(Vec4)));
  VertexAttribPointer(kInstanceLoc + 4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                      Offset(base + offsetof(Instance, color)));
}

// Takes the first directional light, replaced only by a later one that casts shadows when the
// current choice does not. For A (no shadows), B (shadows), C (shadows) the result is B. With no
// directional light sun_ keeps its defaults, with `present` false.
void Renderer::Gpu::FindSun(const RenderLists& L, const RenderSettings& s) {
  sun_ = Sun();
  const Light* best = nullptr;
  for (const Light* l : L.lights)
    if (l->type == Light::Type::Directional && (!best || (l->shadows && !best->shadows))) best = l;
  if (!best) return;
  sun_.present = true;
  sun_.dir = glm::normalize(best->transform().forward());
  sun_.color = best->color * best->intensity;
  sun_.shadows = best->shadows && GetQualityLevel(s.qualityLevel).shadowResolution > 0;
  sun_.strength = Clamp01(best->shadowStrength);
}

// Needs FindSun to have run, and a quality level whose shadowResolution is above zero, since the
// texel size divides by it.
void Renderer::Gpu::ShadowPass(const RenderLists& L, const CameraView& mainView, const RenderSettings& s) {
  const QualityLevel& q = GetQualityLevel(s.qualityLevel);
  if (shadowRes_ != q.shadowResolution) {
    shadowRes_ = q.shadowResolution;
    BindTexture(GL_TEXTURE_2D, shadowTex_);
    TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowRes_, shadowRes_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
    BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has depth only. Turning off colour output and reading is stored in the
    // framebuffer, so it is needed only here.
    GLenum none = GL_NONE;
    DrawBuffers(1, &none);
    ReadBuffer(GL_NONE);
  }
  // A light-space box around the slice of the main view that gets shadows.
  const Camera& cam = *mainView.camera;
  // For a shadowDistance of 100 the box is 120 wide and centred 45 ahead of the camera, so it also
  // reaches a little behind the viewer.
  const float radius = q.shadowDistance * 0.6f;
  Vec3 centre = mainView.position + cam.transform().forward() * (q.shadowDistance * 0.45f);
  // An up vector parallel to the view direction gives no usable rotation, so a nearly vertical sun
  // uses forward instead.
  Quat rot = LookRotation(sun_.dir, std::abs(sun_.dir.y) > 0.99f ? kForward : kUp);
  // Snap to whole texels so shadow edges do not crawl as the camera moves.
  const float texel = 2.0f * radius / static_cast<float>(shadowRes_);
  // Rounding happens in light space, where the map's texels line up with x and y. With a texel of
  // 0.5, x = 7.3 becomes 7.0. Depth is left alone because it does not shift the picture.
  Vec3 lc = glm::inverse(rot) * centre;
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  centre = rot * lc;
  // The box extends this far both towards and away from the sun, at least 250, so casters well
  // outside the shadowed slice can still throw shadows into it.
  const float depthRange = std::max(radius * 2.0f, 250.0f);
  Mat4 lightView = glm::inverse(glm::translate(Mat4(1.0f), centre) * glm::mat4_cast(rot));
  Mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, -depthRange, depthRange);
  sun_.lightViewProj = lightProj * lightView;
  sun_.texelWorld = texel;

  // Casters inside the light box, grouped by mesh; double-sided ones apart (drawn unculled).
  items_.clear();
  Bounds box;
  box.min = Vec3(-radius, -radius, -depthRange);
  box.max = Vec3(radius, radius, depthRange);
  for (uint32_t i = 0; i < L.meshes.size(); ++i) {
    const MeshRenderer* m = L.meshes[i];
    if (!m->castShadows || (m->material && m->material->transparent)) continue;
    // Levels 0 and 1 let only the chosen layers cast: a mask of 5 (binary 101) admits layers 0 and
    // 2.
    if (s.qualityLevel < 2 && !(s.lowQualityShadowLayers & (1u << m->gameObject().layer()))) continue;
    Bounds lb = m->worldBounds().Transformed(lightView);
    // Only the sides are tested, in light space; a box that just touches an edge is kept.
    if (lb.max.x < box.min.x || lb.min.x > box.max.x || lb.max.y < box.min.y || lb.min.y > box.max.y) continue;
    const bool twoSided = m->material && m->material->doubleSided;
    items_.push_back({m->mesh->id, nullptr, i, 0.0f, false, twoSided});
  }
  // Equal meshes end up side by side so they can share a draw. The index breaks ties, which keeps
  // the order the same from run to run.
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.twoSided != b.twoSided) return a.twoSided < b.twoSided;
    return a.meshId != b.meshId ? a.meshId < b.meshId : a.index < b.index;
  });
  shadowCasters = static_cast<int>(items_.size());
  // Grouping relies on the sorted order, and merging picks from the groups, so these steps must
  // follow the sort in this order.
  GroupItems(batching_);
  PlanMerge(L, true, true);
  instances_.clear();
  // One instance per item in the same order, so a group's `first` is also its first instance.
  for (const DrawItem& it : items_) instances_.push_back({L.meshMatrices[it.index], Vec4(1.0f)});
  // Merged vertices are already in world space and need an identity matrix. It goes after the
  // items so their indices do not shift.
  identityInstance_ = static_cast<uint32_t>(instances_.size());
  instances_.push_back({Mat4(1.0f), Vec4(1.0f)});
  UploadInstances();

  BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  Viewport(0, 0, shadowRes_, shadowRes_);
  // Clear obeys the scissor box and the depth mask, so both are set before it; otherwise old depth
  // could survive.
  Disable(GL_SCISSOR_TEST);
  DepthMask(GL_TRUE);
  Clear(GL_DEPTH_BUFFER_BIT);
  // Only faces turned away from the sun go in: lit faces then never compare against their own
  // depth, so no depth bias is needed (a bias would let light leak where a wall meets the
  // ground), and ground and roofs facing the sun cost nothing here.
  Enable(GL_CULL_FACE);
  CullFace(GL_FRONT);
  depth_.Use();
  UniformMatrix4fv(depth_.Loc("uLightViewProj"), 1, GL_FALSE, &sun_.lightViewProj[0][0]);
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    const DrawGroup& grp = groups_[gi];
    const DrawItem& first = items_[grp.first];
    if (first.twoSided) Disable(GL_CULL_FACE);  // sorted last, so it stays off
    // Several groups can share a bucket. The first one reached draws the whole bucket and the rest
    // are skipped.
    if (const uint32_t bucket = groupBucket_[gi]; bucket != kNoBucket) {
      if (!buckets_[bucket].drawn) DrawMerged(bucket, true);
      buckets_[bucket].drawn = true;
      continue;
    }
    GpuMesh* g = GetMesh(L.meshes[first.index]->mesh);
    BindInstances(*g, grp.first);
    DrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(grp.count));
    ++drawCalls;
    // Widened before multiplying; 36 indices drawn 10 times count as 120 triangles.
    triangles += static_cast<int64_t>(g->count / 3) * static_cast<int64_t>(grp.count);
  }
  // Puts back ordinary back-face culling for later draws. The shadow framebuffer and its viewport
  // stay set, so the next pass must set its own.
  CullFace(GL_BACK);
  Enable(GL_CULL_FACE);
}

}  // namespace zn
