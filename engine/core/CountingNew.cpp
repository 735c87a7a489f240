// Replaces the global allocation functions so that heap allocations per frame can be counted.
// Linked into executables only, as an object library.
// Live bytes are the allocator's own block sizes (malloc_usable_size), read at allocation
// and at release, so every form of delete (sized or not) subtracts what was added.
#include <malloc.h>

#include <cstdlib>
#include <new>

#include "engine/core/AllocCounter.h"

namespace {
struct EnableCounting {
  EnableCounting() { zn::detail::gAllocCounting = true; }
} enableCounting;

void Track(void* p) {
  const uint64_t live =
      zn::detail::gLiveBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  uint64_t peak = zn::detail::gPeakBytes.load(std::memory_order_relaxed);
  while (live > peak && !zn::detail::gPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}

void Release(void* p) noexcept {
  if (!p) return;
  zn::detail::gLiveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

void* Allocate(std::size_t size) {
  ++zn::detail::gAllocCount;
  if (size == 0) size = 1;
  void* p = std::malloc(size);
  if (!p) throw std::bad_alloc();
  Track(p);
  return p;
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  ++zn::detail::gAllocCount;
  std::size_t a = static_cast<std::size_t>(align);
  std::size_t rounded = (size + a - 1) / a * a;
  void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded);
  if (!p) throw std::bad_alloc();
  Track(p);
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
