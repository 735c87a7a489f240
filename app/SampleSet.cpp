/*
 * Thins per-frame samples by doubling a stride whenever the array is full, and answers percentile
 * and maximum queries from what is left. Each sample keeps its frame number, which both the
 * thinning and skipFirst rely on.
 */
#include "app/SampleSet.h"

#include <algorithm>
#include <memory>

namespace zn::app {

void SampleSet::Add(double v) {
  const int64_t frame = offered_++;
  if (frame % stride_ != 0) return;
  if (size_ == kCapacity) {  // full: keep every second one, and only every 2·stride from now
    // At frame 4096 the stride goes from 1 to 2, and the 2048 even frames stay.
    stride_ *= 2;
    size_t w = 0;
    for (size_t r = 0; r < size_; ++r)
      if (samples_[r].frame % stride_ == 0) samples_[w++] = samples_[r];
    size_ = w;
    if (frame % stride_ != 0) return;
  }
  samples_[size_++] = {frame, v};
}

size_t SampleSet::Collect(std::array<double, kCapacity>& out, int64_t skipFirst) const {
  size_t n = 0;
  for (size_t i = 0; i < size_; ++i)
    if (samples_[i].frame >= skipFirst) out[n++] = samples_[i].value;
  return n;
}

double SampleSet::Percentile(double q, int64_t skipFirst) const {
  auto v = std::make_unique<std::array<double, kCapacity>>();  // once, when writing the figures
  const size_t n = Collect(*v, skipFirst);
  if (n == 0) return 0.0;
  std::sort(v->begin(), v->begin() + static_cast<long>(n));
  // Nearest rank: q 0.99 of 100 samples gives 98.01 + 0.5, so index 98.
  const size_t i = static_cast<size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(n - 1) + 0.5);
  return (*v)[std::min(i, n - 1)];
}

double SampleSet::Max(int64_t skipFirst) const {
  double m = 0.0;
  bool any = false;
  for (size_t i = 0; i < size_; ++i)
    if (samples_[i].frame >= skipFirst) {
      // The first sample replaces the 0, so an all-negative set reports its own maximum.
      m = any ? std::max(m, samples_[i].value) : samples_[i].value;
      any = true;
    }
  return m;
}

}  // namespace zn::app
