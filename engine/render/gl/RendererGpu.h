#pragma once
// The GL side of the Renderer (backend-only header).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/OverlayBatches.h"
#include "engine/render/RenderLists.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/LitShader.h"
#include "engine/render/gl/Shaders.h"

namespace zn {

struct Material;

struct Renderer::Gpu {
  Gpu() = default;
  ~Gpu();

  Renderer::GpuResult Init(GlProcLoader loader, bool gles, std::string& error);
  void DrawFrame(Scene& scene, RenderLists& lists, const RenderSettings& settings, int width,
                 int height, bool batching, bool present);
  bool ReadMain(Image& out);
  void Finish() { gl::Finish(); }
  /// The loading screen: a dark screen with a bar filled to `fraction` (0–1).
  void DrawProgress(int width, int height, float fraction, bool present);

  int drawCalls = 0;
  int64_t triangles = 0;
  int shadowCasters = 0;  // meshes drawn into the shadow map this frame
  double mergeMs = 0.0;   // CPU spent building merged streams this frame
  bool measurePasses = false;  // see Renderer::measurePasses
  /// Bytes of the buffers, textures and render targets this renderer created on the GPU
  /// (streamed buffers counted at the size of their largest upload).
  uint64_t Bytes() const;

 private:
  // The screen's target keeps its colour in a renderbuffer; a camera's texture target in a
  // texture the UI samples directly.
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0, texture = 0;
    int w = 0, h = 0;
  };
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    size_t bytes = 0;  // vertex + index buffer
    uint32_t version = 0;
    std::weak_ptr<Mesh> owner;
  };
  struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    int w = 0, h = 0;
    bool repeat = false;
  };
  struct Instance {
    Mat4 model;
    Vec4 color;
  };
  struct SpriteVertex {
    Vec3 pos;
    Vec2 uv;
    Vec4 color;
  };
  struct SpriteBatch {
    const Image* image;
    bool additive;
    uint32_t first, count;  // vertices
  };
  struct OverlayVertex {
    Vec2 pos;
    Vec2 uv;
    Vec4 color;
  };
  struct DrawItem {
    uint64_t meshId;
    const Material* material;  // nullptr in the shadow pass
    uint32_t index;            // into lists.meshes
    float distance;            // squared, camera to bounds centre: draw order
    bool receiveShadows;
    bool twoSided;             // shadow pass: cast from both faces
  };
  // A run of items_ drawn by one call (one item when not batching).
  struct DrawGroup {
    uint32_t first, count;
    float distance;  // of its nearest item
  };
  // Small meshes that would each cost a draw, moved into world space on the CPU and drawn by
  // one call per material: crowds of differently built people, cars of several kinds.
  struct MergeBucket {
    const Material* material;
    bool receiveShadows, twoSided;
    uint32_t groups;
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    uint32_t fillVertex, fillIndex;
    bool drawn;
  };
  struct Sun {
    bool present = false, shadows = false;
    Vec3 dir{0, -1, 0}, color{0.0f};
    float strength = 0.0f;
    Mat4 lightViewProj{1.0f};
    float texelWorld = 0.0f;
  };

  void EnsureTarget(Target& t, int w, int h, bool sampled = false);
  void CopyMainToWindow(int width, int height);
  void FreeTarget(Target& t);
  GpuMesh* GetMesh(const MeshHandle& mesh);
  /// A vertex array with the mesh layout and the instance attributes, on new buffers.
  void MakeMeshVao(GpuMesh& g);
  /// A vertex array of bare positions and the instance attributes (the merged depth stream).
  void MakePositionVao(GpuMesh& g);
  GLuint GetTexture(const Image* image, bool repeat = false);
  void BindInstances(GpuMesh& m, size_t firstInstance);
  void UploadInstances();
  void GroupItems(bool batching);
  /// Picks the groups of small meshes to draw merged (by material; in the shadow pass by face
  /// culling alone), builds their world-space vertices and uploads them. `allowed`: else none.
  void PlanMerge(const RenderLists& L, bool shadowPass, bool allowed);
  /// Draws a merge bucket's triangles (program and material state already set).
  void DrawMerged(uint32_t bucket, bool shadowPass);
  void FindSun(const RenderLists& L, const RenderSettings& s);
  void ShadowPass(const RenderLists& L, const CameraView& mainView, const RenderSettings& s);
  /// The view draws something that reads the shadow map (lit receivers, blob-shadowed sprites).
  bool NeedsShadowMap(const RenderLists& L, const CameraView& v) const;
  /// Binds the view's target, draws the view and records what it cost.
  void DrawCamera(Scene& scene, RenderLists& L, CameraView& v, const RenderSettings& s, bool batching);
  /// One camera's pass; `topDown`: into a texture target, drawn with its rows top to bottom so
  /// that the UI can sample it the way it samples any image.
  void DrawView(Scene& scene, RenderLists& L, CameraView& v, const RenderSettings& s, bool batching, bool topDown);
  void DrawSky(const CameraView& v, const RenderSettings& s);
  void PrepareLitView(const RenderLists& L, const CameraView& v, const RenderSettings& s);
  gl::LitShader::Variant& UseLit(const gl::LitShader::Key& key);
  void DrawMeshes(RenderLists& L, CameraView& v, bool transparent, bool batching);
  void DrawSprites(RenderLists& L, CameraView& v, const RenderSettings& s);
  /// The sun's shadow map covers this world point this frame.
  bool InShadowMap(Vec3 p) const;
  void DrawFlares(const RenderLists& L, const CameraView& v, const RenderSettings& s);
  void DrawOverlay(Scene& scene, int width, int height);
  /// Copies a target's pixels into `out`, rows top to bottom; `bottomUp`: the target holds its
  /// rows bottom to top as GL draws them (the screen; texture targets are drawn top down).
  void ReadTarget(const Target& t, Image& out, bool bottomUp);
  void SetFog(const gl::GlProgram& p, const RenderSettings& s, Vec3 camPos);
  /// Uniforms of the shaders' FogFactor for the scene's fog mode.
  static void FogTerms(const RenderSettings& s, Vec2& linear, Vec2& expo);
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, const Image* image, bool additive,
               Vec2 uvMin = Vec2(0), Vec2 uvMax = Vec2(1));

  int flushTriangles_ = 0;  // software GL: flush the opaque pass after this many triangles (0: never)
  int64_t unflushed_ = 0;   // triangles drawn since the last flush
  bool ready_ = false;  // set up fully; only then are there GL objects to delete
  bool gles_ = false;
  bool batching_ = true;
  // What every lit variant needs for the current view, uploaded to a variant on its first use.
  struct LitView {
    Mat4 viewProj{1.0f};
    Vec3 camPos{0.0f}, fogColor{0.0f}, ambient{0.0f}, ambientGround{0.0f};
    double time = 0.0;  // scene seconds, for drifting textures
    Vec2 fogLinear{0.0f, 1.0f}, fogExp{0.0f};
    int lampCount = 0;
    Vec4 lampPos[gl::shaders::kMaxLamps], lampColor[gl::shaders::kMaxLamps], lampDir[gl::shaders::kMaxLamps];
  };

  gl::LitShader lit_;
  gl::GlProgram depth_, sky_, sprite_, overlay_;
  LitView litView_;
  uint64_t litViewStamp_ = 0;
  gl::LitShader::Variant* currentLit_ = nullptr;
  GLuint emptyVao_ = 0, instanceVbo_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
  GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
  GLuint white_ = 0, shadowTex_ = 0, shadowFbo_ = 0;
  int shadowRes_ = 0;
  Image dot_;
  Target main_;
  std::unordered_map<const RenderTexture*, Target> textureTargets_;
  // Images of texture targets without read-back, drawn from the target's texture.
  std::unordered_map<const Image*, GLuint> targetImages_;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<const Image*, GpuTexture> textures_;
  std::vector<Instance> instances_;
  std::vector<DrawItem> items_;
  std::vector<DrawGroup> groups_;
  std::vector<MergeBucket> buckets_;
  std::vector<uint32_t> groupBucket_;  // per group: its bucket, or kNoBucket
  // Staging for the merged streams, grown only; a pass uses their first part.
  std::vector<Mesh::Vertex> mergedVerts_;
  std::vector<Vec3> mergedPositions_;  // the shadow pass's: depth needs nothing else
  std::vector<uint32_t> mergedIndices_;
  // The streams the buckets are drawn from (bytes: the most each ever held).
  GpuMesh merged_, mergedDepth_;
  uint32_t identityInstance_ = 0;  // index in instances_ of a plain instance (merged draws)
  static constexpr uint32_t kNoBucket = ~0u;
  std::vector<SpriteVertex> spriteVerts_;
  std::vector<SpriteBatch> spriteBatches_;
  std::vector<OverlayVertex> overlayVerts_;
  OverlayBatches overlayBatches_;
  std::vector<char> textScratch_;
  Sun sun_;
  uint64_t frame_ = 0;
};

}  // namespace zn
