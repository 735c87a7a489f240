/*
 * Maps ground points to a row-by-row grid of tiles that starts at the minimum corner of the
 * bounds.
 */
#include "content/city/CityTiles.h"

#include <algorithm>
#include <cmath>

namespace zn::content {

CityTiles::CityTiles(const Rect& bounds, float size) : bounds_(bounds), size_(size) {
  // Rounds up so the grid covers the bounds: 2150 m in 250 m tiles is 8.6, hence 9, and the last
  // row reaches past the edge.
  nx_ = std::max(1, static_cast<int>(std::ceil(bounds.size().x / size)));
  nz_ = std::max(1, static_cast<int>(std::ceil(bounds.size().y / size)));
  tiles_.resize(static_cast<size_t>(nx_ * nz_));
}

CityTile& CityTiles::At(Vec2 p) {
  int x = ClampInt(static_cast<int>(std::floor((p.x - bounds_.min.x) / size_)), 0, nx_ - 1);
  int z = ClampInt(static_cast<int>(std::floor((p.y - bounds_.min.y) / size_)), 0, nz_ - 1);
  return tiles_[static_cast<size_t>(z * nx_ + x)];
}

Vec2 CityTiles::Center(int k) const {
  return bounds_.min + Vec2((static_cast<float>(k % nx_) + 0.5f) * size_, (static_cast<float>(k / nx_) + 0.5f) * size_);
}

}  // namespace zn::content
