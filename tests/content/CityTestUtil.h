#pragma once
// Shared helpers for the city tests: cached layouts and a bucket grid over rectangles.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "content/city/CityGenerator.h"

namespace zn::content::test {

/// The seeds the invariants are checked on (the default city first).
inline const std::vector<uint64_t> kSeeds = {1, 7, 90210};

/// Generating takes a moment in debug builds: keep one layout per seed.
inline const CityLayout& CityFor(uint64_t seed) {
  static std::map<uint64_t, CityLayout> cache;
  auto it = cache.find(seed);
  if (it == cache.end()) it = cache.emplace(seed, GenerateCity(seed)).first;
  return it->second;
}

/// Rectangles bucketed on a coarse grid, to find the ones near a query quickly.
class RectIndex {
 public:
  explicit RectIndex(float cell = 50.0f) : cell_(cell) {}
  void Add(const Rect& r, int id) {
    ForCells(r, [&](long key) { buckets_[key].push_back(id); });
    rects_.resize(std::max<size_t>(rects_.size(), static_cast<size_t>(id) + 1));
    rects_[id] = r;
  }
  /// Ids of rectangles in the cells `r` covers (each once, may include far ones).
  std::vector<int> Near(const Rect& r) const {
    std::vector<int> out;
    ForCells(r, [&](long key) {
      auto it = buckets_.find(key);
      if (it != buckets_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  const Rect& rect(int id) const { return rects_[id]; }

 private:
  template <class Fn>
  void ForCells(const Rect& r, Fn fn) const {
    long x0 = static_cast<long>(std::floor(r.min.x / cell_)), x1 = static_cast<long>(std::floor(r.max.x / cell_));
    long z0 = static_cast<long>(std::floor(r.min.y / cell_)), z1 = static_cast<long>(std::floor(r.max.y / cell_));
    for (long z = z0; z <= z1; ++z)
      for (long x = x0; x <= x1; ++x) fn(z * 100000 + x);
  }
  float cell_;
  std::map<long, std::vector<int>> buckets_;
  std::vector<Rect> rects_;
};

inline Vec2 Flat(Vec3 p) { return {p.x, p.z}; }

}  // namespace zn::content::test
