#pragma once

namespace zn {

/// How a navigation mesh is voxelised and cut into tiles. Metres and degrees.
struct NavBuildSettings {
  /// Horizontal voxel size. [0.05, 2]
  float cellSize = 0.3f;
  /// Vertical voxel size. [0.05, 2]
  float cellHeight = 0.2f;
  /// The agent the mesh is made for: clearance height, radius kept from walls, step height.
  float agentHeight = 2.0f;
  float agentRadius = 0.5f;
  float agentMaxClimb = 0.4f;
  /// Steepest walkable slope.
  float agentMaxSlope = 45.0f;
  /// Tile edge in cells (128 × 0.3 m = 38.4 m). [16, 1024]
  int tileSizeCells = 128;
  /// Islands smaller than this many cells squared are dropped; regions below the merge size
  /// are merged into neighbours.
  float regionMinSize = 8.0f;
  float regionMergeSize = 20.0f;
  /// Longest polygon edge along a wall, and how far the outline may deviate from the voxels.
  float edgeMaxLength = 12.0f;
  float edgeMaxError = 1.3f;
  /// Detail-mesh sampling distance (in cells, [1, 32]; below 1 counts as 1) and its allowed
  /// height error (in cell heights).
  float detailSampleDistance = 6.0f;
  float detailSampleMaxError = 1.0f;

  float tileSize() const { return static_cast<float>(tileSizeCells) * cellSize; }
};

}  // namespace zn
