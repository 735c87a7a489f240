/*
 * Holds the allocation counters and their readers; the constant initial values are in place before
 * any dynamic initialisation can allocate.
 */
#include "engine/core/AllocCounter.h"

namespace zn {
namespace detail {
uint64_t gAllocCount = 0;
bool gAllocCounting = false;
std::atomic<uint64_t> gLiveBytes{0};
std::atomic<uint64_t> gPeakBytes{0};
}  // namespace detail

uint64_t AllocCounter::Count() { return detail::gAllocCount; }
bool AllocCounter::Enabled() { return detail::gAllocCounting; }
uint64_t AllocCounter::LiveBytes() { return detail::gLiveBytes.load(std::memory_order_relaxed); }
uint64_t AllocCounter::PeakBytes() { return detail::gPeakBytes.load(std::memory_order_relaxed); }
// The peak restarts at the live byte count, not zero, because those blocks still exist.
void AllocCounter::ResetPeak() { detail::gPeakBytes.store(LiveBytes(), std::memory_order_relaxed); }

}  // namespace zn
