#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "engine/core/AllocCounter.h"

namespace zn {
namespace {

// The counting operator new tracks the bytes alive and their high-water mark, through every
// form of new and delete (plain, array, sized, aligned).
TEST(HeapPeak, LiveBytesRiseAndFallAndThePeakStays) {
  ASSERT_TRUE(AllocCounter::Enabled());
  constexpr size_t kMb = 1024 * 1024;
  AllocCounter::ResetPeak();
  const uint64_t live0 = AllocCounter::LiveBytes();
  EXPECT_EQ(AllocCounter::PeakBytes(), live0);
  {
    auto big = std::make_unique<char[]>(8 * kMb);                           // new[] / delete[]
    void* sized = ::operator new(2 * kMb);                                  // new / sized delete
    void* aligned = ::operator new(kMb, std::align_val_t{64});              // aligned forms
    const uint64_t during = AllocCounter::LiveBytes() - live0;
    EXPECT_GE(during, 11 * kMb);
    EXPECT_LT(during, 11 * kMb + 64 * 1024) << "no more than the blocks' rounding";
    ::operator delete(sized, 2 * kMb);
    ::operator delete(aligned, kMb, std::align_val_t{64});
  }
  const uint64_t after = AllocCounter::LiveBytes();
  EXPECT_LT(after > live0 ? after - live0 : live0 - after, 64u * 1024) << "everything given back";
  EXPECT_GE(AllocCounter::PeakBytes() - live0, 11 * kMb) << "the high-water mark remembers";
  AllocCounter::ResetPeak();
  EXPECT_LT(AllocCounter::PeakBytes() - live0, 64u * 1024);
}

}  // namespace
}  // namespace zn
