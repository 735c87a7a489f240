#pragma once
#include <cstdint>

namespace zn {

/// Area ids of the navigation mesh. Each walkable area id a maps to mask bit (1 << a); a query
/// or agent only uses polygons whose area bit is in its mask. Ids [0, 15].
inline constexpr uint8_t kNavAreaWalkable = 0;
/// Never part of the mesh (building interiors, water, roofs).
inline constexpr uint8_t kNavAreaNotWalkable = 1;
inline constexpr uint8_t kNavAreaJump = 2;
/// Highest area id a polygon may carry.
inline constexpr uint8_t kNavMaxArea = 15;

/// Mask with every area.
inline constexpr int kNavAllAreas = -1;
/// Mask with only the walkable area (area id 0).
inline constexpr int kNavWalkableMask = 1;

}  // namespace zn
