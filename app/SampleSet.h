#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zn::app {

/// Fixed-size samples of one per-frame figure over a run of any length: keeps every sample
/// until full, then every second one (and from then on every 2nd, 4th, ... frame), so the set
/// covers the whole run evenly in constant memory. Adding never allocates.
class SampleSet {
 public:
  static constexpr size_t kCapacity = 4096;
  /// Offers the next frame's value.
  void Add(double v);
  /// Value at fraction q (0..1) of the kept samples, sorted; 0 for none. Samples before
  /// `skipFirst` frames are left out.
  double Percentile(double q, int64_t skipFirst = 0) const;
  /// Largest kept sample after `skipFirst` frames (0 for none).
  double Max(int64_t skipFirst = 0) const;
  /// Frames offered so far.
  int64_t offered() const { return offered_; }
  size_t kept() const { return size_; }

 private:
  struct Sample {
    int64_t frame;
    double value;
  };
  size_t Collect(std::array<double, kCapacity>& out, int64_t skipFirst) const;
  std::array<Sample, kCapacity> samples_{};
  size_t size_ = 0;
  int64_t stride_ = 1;  // keep frames that are multiples of this
  int64_t offered_ = 0;
};

}  // namespace zn::app
