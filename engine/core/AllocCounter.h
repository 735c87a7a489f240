#pragma once
#include <cstdint>

namespace zn {

/// Heap allocations counted by the replaced global operator new. The counting itself lives in
/// the zn_alloc_counter object library, linked into executables (game, benchmarks, tests).
struct AllocCounter {
  /// Allocations since the program started; 0 when counting is not linked in.
  static uint64_t Count();
  /// True when an executable linked the counting operator new.
  static bool Enabled();
};

namespace detail {
extern uint64_t gAllocCount;
extern bool gAllocCounting;
}  // namespace detail

}  // namespace zn
