#include "engine/core/AllocCounter.h"

namespace zn {
namespace detail {
uint64_t gAllocCount = 0;
bool gAllocCounting = false;
}  // namespace detail

uint64_t AllocCounter::Count() { return detail::gAllocCount; }
bool AllocCounter::Enabled() { return detail::gAllocCounting; }

}  // namespace zn
