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
      // Normals as the lit shader turns them: M · S⁻² for position·rotation·scale matrices.
      const glm::mat3 rot(m);
      const Vec3 invS2 = 1.0f / glm::max(Vec3(glm::dot(rot[0], rot[0]), glm::dot(rot[1], rot[1]), glm::dot(rot[2], rot[2])),
                                         Vec3(1e-8f));
      const uint32_t base = k.fillVertex;
      Mesh::Vertex* out = &mergedVerts_[k.fillVertex];
      for (const Mesh::Vertex& v : mesh.vertices) {
        out->position = Vec3(m * Vec4(v.position, 1.0f));
        const Vec3 n = rot * (v.normal * invS2);
        const float len = glm::length(n);
        out->normal = len > 0.0f ? n / len : n;
        out->uv = v.uv;
        out->color = v.color * tint;
        ++out;
      }
      k.fillVertex += static_cast<uint32_t>(mesh.vertices.size());
      for (uint32_t idx : mesh.indices) mergedIndices_[k.fillIndex++] = base + idx;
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
