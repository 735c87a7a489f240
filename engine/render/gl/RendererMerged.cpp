// Merged drawing of small meshes: groups that instancing cannot join (different meshes of one
// material) are moved into world space on the CPU and drawn from one stream by one call.
#include <algorithm>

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

}  // namespace

void Renderer::Gpu::PlanMerge(const RenderLists& L, bool shadowPass, bool allowed) {
  buckets_.clear();
  groupBucket_.assign(groups_.size(), kNoBucket);
  mergedVerts_.clear();
  mergedIndices_.clear();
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
  mergedVerts_.resize(vertexAt);
  mergedIndices_.resize(indexAt);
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
      const Vec4 tint = shadowPass ? Vec4(1.0f) : r->color();
      // Plain floats and members only: this loop runs for every merged vertex of every frame,
      // and must stay cheap in an unoptimised build too.
      const float* c = &m[0][0];  // column-major
      const float a0 = c[0], a1 = c[1], a2 = c[2], b0 = c[4], b1 = c[5], b2 = c[6];
      const float d0 = c[8], d1 = c[9], d2 = c[10], t0 = c[12], t1 = c[13], t2 = c[14];
      // Normals as the lit shader turns them, M · S⁻² for position·rotation·scale matrices; the
      // shader normalises them.
      const float sa = 1.0f / std::max(a0 * a0 + a1 * a1 + a2 * a2, 1e-8f);
      const float sb = 1.0f / std::max(b0 * b0 + b1 * b1 + b2 * b2, 1e-8f);
      const float sd = 1.0f / std::max(d0 * d0 + d1 * d1 + d2 * d2, 1e-8f);
      const float tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
      const uint32_t base = k.fillVertex;
      Mesh::Vertex* out = mergedVerts_.data() + k.fillVertex;
      const Mesh::Vertex* in = mesh.vertices.data();
      const size_t n = mesh.vertices.size();
      for (size_t vi = 0; vi < n; ++vi, ++out, ++in) {
        const float x = in->position.x, y = in->position.y, z = in->position.z;
        out->position.x = a0 * x + b0 * y + d0 * z + t0;
        out->position.y = a1 * x + b1 * y + d1 * z + t1;
        out->position.z = a2 * x + b2 * y + d2 * z + t2;
        if (shadowPass) continue;  // depth alone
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
      k.fillVertex += static_cast<uint32_t>(n);
      const uint32_t* src = mesh.indices.data();
      uint32_t* dst = mergedIndices_.data() + k.fillIndex;
      const size_t ni = mesh.indices.size();
      for (size_t ii = 0; ii < ni; ++ii) dst[ii] = base + src[ii];
      k.fillIndex += static_cast<uint32_t>(ni);
    }
  }
  BindVertexArray(merged_.vao);
  BindBuffer(GL_ARRAY_BUFFER, merged_.vbo);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedVerts_.size() * sizeof(Mesh::Vertex)), mergedVerts_.data(),
             GL_STREAM_DRAW);
  BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedIndices_.size() * sizeof(uint32_t)),
             mergedIndices_.data(), GL_STREAM_DRAW);
  mergedBytes_ = std::max(mergedBytes_, mergedVerts_.size() * sizeof(Mesh::Vertex) + mergedIndices_.size() * sizeof(uint32_t));
}

void Renderer::Gpu::DrawMerged(uint32_t bucket) {
  const MergeBucket& k = buckets_[bucket];
  BindInstances(merged_, identityInstance_);
  DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(k.indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(static_cast<size_t>(k.firstIndex) * sizeof(uint32_t)), 1);
  ++drawCalls;
  triangles += k.indexCount / 3;
}

}  // namespace zn
