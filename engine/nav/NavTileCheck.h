#pragma once
// Internal to engine/nav: the checks a tile read from outside passes before Detour sees it.

namespace zn {

/// Checks Detour tile data (`size` bytes, 4-byte aligned, as dtNavMesh::addTile lays it out)
/// read from a file: every count, index and range Detour follows without checking. Returns
/// nullptr when the tile is sound, else what is wrong (a short phrase).
const char* CheckNavTileData(const unsigned char* data, int size);

}  // namespace zn
