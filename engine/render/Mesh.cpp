/*
 * Edits triangle meshes on the CPU: welds identical vertices, merges in another mesh and refits
 * the bounds. Weld and Append raise version when they change the data, which tells the renderer to
 * upload again; RecalculateBounds doesn't, so code that edits vertices by hand must raise it
 * itself.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cstring>
#include <unordered_map>

namespace zn {

uint64_t Mesh::NextId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

void Mesh::RecalculateBounds() {
  bounds = Bounds();
  for (const auto& v : vertices) bounds.Encapsulate(v.position);
}

void Mesh::Weld() {
  // Hash and Same read raw bytes, so padding could make equal vertices differ. 0 and -0 also count
  // as different.
  static_assert(sizeof(Vertex) == 12 * sizeof(float), "vertices compare as plain bytes");
  struct Hash {
    size_t operator()(const Vertex& v) const {
      uint32_t w[12];
      std::memcpy(w, &v, sizeof w);
      uint64_t h = 1469598103934665603ull;
      for (uint32_t x : w) h = (h ^ x) * 1099511628211ull;
      return static_cast<size_t>(h);
    }
  };
  struct Same {
    bool operator()(const Vertex& a, const Vertex& b) const { return std::memcmp(&a, &b, sizeof a) == 0; }
  };
  std::unordered_map<Vertex, uint32_t, Hash, Same> seen;
  seen.reserve(vertices.size());
  std::vector<Vertex> unique;
  std::vector<uint32_t> remap(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    // Corners A B C A C D give remap 0 1 2 0 2 3 and leave four vertices.
    auto [it, added] = seen.try_emplace(vertices[i], static_cast<uint32_t>(unique.size()));
    if (added) unique.push_back(vertices[i]);
    remap[i] = it->second;
  }
  if (unique.size() == vertices.size()) return;
  for (uint32_t& i : indices) i = remap[i];
  vertices = std::move(unique);
  ++version;
}

void Mesh::Append(const Mesh& other, const Mat4& m, Vec4 tint) {
  // Taken before any vertex is added, so the other mesh's index 0 lands on its first copied
  // vertex.
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular to their faces under uneven scale; m must be
  // invertible.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  vertices.reserve(vertices.size() + other.vertices.size());
  for (const auto& v : other.vertices) {
    Vertex w = v;
    w.position = Vec3(m * Vec4(v.position, 1.0f));
    w.normal = glm::normalize(nm * v.normal);
    w.color = v.color * tint;
    vertices.push_back(w);
    bounds.Encapsulate(w.position);
  }
  // A mirroring matrix flips the winding; keep faces pointing out.
  const bool flip = glm::determinant(glm::mat3(m)) < 0.0f;
  indices.reserve(indices.size() + other.indices.size());
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    indices.push_back(base + other.indices[i]);
    indices.push_back(base + other.indices[flip ? i + 2 : i + 1]);
    indices.push_back(base + other.indices[flip ? i + 1 : i + 2]);
  }
  ++version;
}

}  // namespace zn
