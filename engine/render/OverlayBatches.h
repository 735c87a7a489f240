#pragma once
// UI draw order without needless texture switches (internal to engine/render).
#include <cstdint>
#include <vector>

#include "engine/core/DrawList2D.h"

namespace zn {

/// Regroups a DrawList2D's commands into as few draws as the picture allows: a command joins an
/// earlier draw of the same image and clip when nothing drawn in between overlaps it, so a row
/// of buttons with labels costs one draw for the buttons and one for the labels. Storage is kept
/// between frames (no allocation in steady state).
struct OverlayBatches {
  struct Batch {
    const Image* image;
    Vec4 clip;
    uint32_t firstIndex, indexCount;  // into indices
  };
  std::vector<Batch> batches;
  std::vector<uint32_t> indices;  // the list's indices, batch by batch

  /// Rebuilds batches and indices from `list` (commands past the index data are skipped).
  void Build(const DrawList2D& list);

 private:
  struct Area {
    Vec2 min, max;
  };
  std::vector<Area> batchAreas_;    // union of each batch's commands' vertex bounds
  std::vector<uint32_t> ofCommand_; // batch of each command (~0u: skipped)
  std::vector<uint32_t> fill_;      // next free index slot of each batch
};

}  // namespace zn
