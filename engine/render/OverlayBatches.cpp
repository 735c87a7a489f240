#include "engine/render/OverlayBatches.h"

#include <algorithm>

namespace zn {
namespace {

bool Overlap(Vec2 aMin, Vec2 aMax, Vec2 bMin, Vec2 bMax) {
  // Touching edges share no pixel: rasterisation gives an edge's pixels to one side only.
  return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}

}  // namespace

void OverlayBatches::Build(const DrawList2D& list) {
  batches.clear();
  indices.clear();
  batchAreas_.clear();
  ofCommand_.clear();
  const size_t vertexCount = list.vertices.size();
  for (const DrawList2D::Command& c : list.commands) {
    if (c.indexCount == 0 || c.firstIndex + c.indexCount > list.indices.size()) {
      ofCommand_.push_back(~0u);
      continue;
    }
    Vec2 lo(1e30f), hi(-1e30f);
    for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k) {
      const uint32_t v = list.indices[k];
      if (v >= vertexCount) continue;
      lo = glm::min(lo, list.vertices[v].position);
      hi = glm::max(hi, list.vertices[v].position);
    }
    // Walk back over the draws so far: join the nearest one of the same image and clip unless
    // a draw in between covers part of this command (it must stay on top of that one).
    uint32_t target = ~0u;
    for (size_t b = batches.size(); b-- > 0;) {
      if (batches[b].image == c.image && batches[b].clip == c.clip) {
        target = static_cast<uint32_t>(b);
        break;
      }
      if (Overlap(lo, hi, batchAreas_[b].min, batchAreas_[b].max)) break;
    }
    if (target == ~0u) {
      target = static_cast<uint32_t>(batches.size());
      batches.push_back({c.image, c.clip, 0, 0});
      batchAreas_.push_back({lo, hi});
    } else {
      batchAreas_[target].min = glm::min(batchAreas_[target].min, lo);
      batchAreas_[target].max = glm::max(batchAreas_[target].max, hi);
    }
    batches[target].indexCount += c.indexCount;
    ofCommand_.push_back(target);
  }
  // Each batch's commands in their original order, batches one after another.
  uint32_t at = 0;
  fill_.clear();
  for (Batch& b : batches) {
    b.firstIndex = at;
    fill_.push_back(at);
    at += b.indexCount;
  }
  indices.resize(at);
  for (size_t i = 0; i < list.commands.size(); ++i) {
    if (ofCommand_[i] == ~0u) continue;
    const DrawList2D::Command& c = list.commands[i];
    std::copy_n(list.indices.begin() + c.firstIndex, c.indexCount, indices.begin() + fill_[ofCommand_[i]]);
    fill_[ofCommand_[i]] += c.indexCount;
  }
}

}  // namespace zn
