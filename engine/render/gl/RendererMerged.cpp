// Merged drawing of small meshes: groups that instancing cannot join (different meshes of one
// material) are moved into world space on the CPU and drawn from one stream by one call.
#include <algorithm>
#include <chrono>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/RendererGpu.h"

namespace zn {

using namespace gl;

namespace {

// Meshes up to this size are cheap to move on the CPU (a body part, a lamp, a tyre); bigger ones
// stay instanced. The budget bounds the CPU work and the stream of one pass.
constexpr size_t kMergeMaxVertices = 400;
constexpr size_t kMergeBudget = 48 * 1024;

// Adds the time from its making to its end to a counter of milliseconds.
struct AddElapsed {
  double& ms;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  ~AddElapsed() { ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); }
};

}  // namespace

void Renderer::Gpu::PlanMerge(const RenderLists& L, bool shadowPass, bool allowed) {
  const AddElapsed timer{mergeMs};
  buckets_.clear();
  groupBucket_.assign(groups_.size(), kNoBucket);
  if (!allowed || !batching_) return;
  size_t budget = kMergeBudget;
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    const DrawGroup& g = groups_[gi];
    const DrawItem& first = items_[g.first];
    const Mesh& mesh = *L.meshes[first.index]->mesh;
    const size_t nv = mesh.vertices.size() * g.count;
    if (mesh.vertices.empty() || mesh.indices.empty() || mesh.vertices.size() > kMergeMaxVertices || nv > budget)
      continue;
    const Material* mat = shadowPass ? nullptr : first.material;
    const bool receive = !shadowPass && first.receiveShadows;
    uint32_t b = 0;
    while (b < buckets_.size() && !(buckets_[b].material == mat && buckets_[b].receiveShadows == receive &&
                                     buckets_[b].twoSided == first.twoSided))
      ++b;
    if (b == buckets_.size()) buckets_.push_back({mat, receive, first.twoSided, 0, 0, 0, 0, 0, 0, 0, false});
    MergeBucket& k = buckets_[b];
    ++k.groups;
    k.vertexCount += static_cast<uint32_t>(nv);
    k.indexCount += static_cast<uint32_t>(mesh.indices.size() * g.count);
    groupBucket_[gi] = b;
    budget -= nv;
  }
  // A bucket of one group gains nothing over its instanced draw.
  uint32_t vertexAt = 0, indexAt = 0;
  for (MergeBucket& k : buckets_) {
    if (k.groups < 2) continue;
    k.firstVertex = k.fillVertex = vertexAt;
    k.firstIndex = k.fillIndex = indexAt;
    vertexAt += k.vertexCount;
    indexAt += k.indexCount;
  }
  if (vertexAt == 0) {
    std::fill(groupBucket_.begin(), groupBucket_.end(), kNoBucket);
    return;
  }
  // The staging arrays only grow: resizing a cleared vector would first fill it with default
  // vertices, writing the whole stream twice.
  if (shadowPass && mergedPositions_.size() < vertexAt) mergedPositions_.resize(vertexAt);
  if (!shadowPass && mergedVerts_.size() < vertexAt) mergedVerts_.resize(vertexAt);
  if (mergedIndices_.size() < indexAt) mergedIndices_.resize(indexAt);
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    if (groupBucket_[gi] == kNoBucket) continue;
    MergeBucket& k = buckets_[groupBucket_[gi]];
    if (k.groups < 2) {
      groupBucket_[gi] = kNoBucket;
      continue;
    }
    const DrawGroup& g = groups_[gi];
    for (uint32_t i = g.first; i < g.first + g.count; ++i) {
      const MeshRenderer* r = L.meshes[items_[i].index];
      const Mesh& mesh = *r->mesh;
      const Mat4& m = L.meshMatrices[items_[i].index];
      // Plain floats and members only: these loops run for every merged vertex of every frame,
      // and must stay cheap in an unoptimised build too.
      const float* c = &m[0][0];  // column-major
      const float a0 = c[0], a1 = c[1], a2 = c[2], b0 = c[4], b1 = c[5], b2 = c[6];
      const float d0 = c[8], d1 = c[9], d2 = c[10], t0 = c[12], t1 = c[13], t2 = c[14];
      const uint32_t base = k.fillVertex;
      const Mesh::Vertex* in = mesh.vertices.data();
      const size_t n = mesh.vertices.size();
      if (shadowPass) {
        // Depth alone: positions in their own compact stream.
        Vec3* out = mergedPositions_.data() + k.fillVertex;
        for (size_t vi = 0; vi < n; ++vi, ++out, ++in) {
          const float x = in->position.x, y = in->position.y, z = in->position.z;
          out->x = a0 * x + b0 * y + d0 * z + t0;
          out->y = a1 * x + b1 * y + d1 * z + t1;
          out->z = a2 * x + b2 * y + d2 * z + t2;
        }
      } else {
        // Normals as the lit shader turns them, M · S⁻² for position·rotation·scale matrices;
        // the shader normalises them.
        const float sa = 1.0f / std::max(a0 * a0 + a1 * a1 + a2 * a2, 1e-8f);
        const float sb = 1.0f / std::max(b0 * b0 + b1 * b1 + b2 * b2, 1e-8f);
        const float sd = 1.0f / std::max(d0 * d0 + d1 * d1 + d2 * d2, 1e-8f);
        const Vec4 tint = r->color();
        const float tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
        Mesh::Vertex* out = mergedVerts_.data() + k.fillVertex;
        for (size_t vi = 0; vi < n; ++vi, ++out, ++in) {
          const float x = in->position.x, y = in->position.y, z = in->position.z;
          out->position.x = a0 * x + b0 * y + d0 * z + t0;
          out->position.y = a1 * x + b1 * y + d1 * z + t1;
          out->position.z = a2 * x + b2 * y + d2 * z + t2;
          const float nx = in->normal.x * sa, ny = in->normal.y * sb, nz = in->normal.z * sd;
          out->normal.x = a0 * nx + b0 * ny + d0 * nz;
          out->normal.y = a1 * nx + b1 * ny + d1 * nz;
          out->normal.z = a2 * nx + b2 * ny + d2 * nz;
          out->uv.x = in->uv.x;
          out->uv.y = in->uv.y;
          out->color.r = in->color.r * tr;
          out->color.g = in->color.g * tg;
          out->color.b = in->color.b * tb;
          out->color.a = in->color.a * ta;
        }
      }
      k.fillVertex += static_cast<uint32_t>(n);
      const uint32_t* src = mesh.indices.data();
      uint32_t* dst = mergedIndices_.data() + k.fillIndex;
      const size_t ni = mesh.indices.size();
      for (size_t ii = 0; ii < ni; ++ii) dst[ii] = base + src[ii];
      k.fillIndex += static_cast<uint32_t>(ni);
    }
  }
  GpuMesh& stream = shadowPass ? mergedDepth_ : merged_;
  const size_t vertexBytes = vertexAt * (shadowPass ? sizeof(Vec3) : sizeof(Mesh::Vertex));
  const size_t indexBytes = indexAt * sizeof(uint32_t);
  BindVertexArray(stream.vao);
  BindBuffer(GL_ARRAY_BUFFER, stream.vbo);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes),
             shadowPass ? static_cast<const void*>(mergedPositions_.data()) : mergedVerts_.data(), GL_STREAM_DRAW);
  BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), mergedIndices_.data(), GL_STREAM_DRAW);
  stream.bytes = std::max(stream.bytes, vertexBytes + indexBytes);
}

void Renderer::Gpu::DrawMerged(uint32_t bucket, bool shadowPass) {
  const MergeBucket& k = buckets_[bucket];
  BindInstances(shadowPass ? mergedDepth_ : merged_, identityInstance_);
  DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(k.indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(static_cast<size_t>(k.firstIndex) * sizeof(uint32_t)), 1);
  ++drawCalls;
  triangles += k.indexCount / 3;
}

}  // namespace zn
