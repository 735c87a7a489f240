#pragma once
#include <atomic>
#include <cstdint>

namespace zn {

/// Heap allocations counted by the replaced global operator new. The counting itself lives in
/// the zn_alloc_counter object library, linked into executables (game, benchmarks, tests).
struct AllocCounter {
  /// Allocations since the program started; 0 when counting is not linked in.
  static uint64_t Count();
  /// True when an executable linked the counting operator new.
  static bool Enabled();
  /// Bytes of our heap blocks alive now (as the allocator sized them); 0 when not linked in.
  static uint64_t LiveBytes();
  /// Highest LiveBytes since the program started (or since ResetPeak).
  static uint64_t PeakBytes();
  /// Starts the high-water mark again from the bytes alive now.
  static void ResetPeak();
};

namespace detail {
extern uint64_t gAllocCount;
extern bool gAllocCounting;
extern std::atomic<uint64_t> gLiveBytes;
extern std::atomic<uint64_t> gPeakBytes;
}  // namespace detail

}  // namespace zn
