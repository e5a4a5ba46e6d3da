#include "base/buffer.h"

#include <gtest/gtest.h>

#include <new>

#include "tests/support/fault_injection.h"

namespace rq {
namespace {

using test::LiveAllocations;

constexpr size_t kLarge = size_t{1} << 20;

/// Where a block of `bytes` comes to lie once one of that size has been given back.
const u8* PlaceOfAnother(size_t bytes) { return Buffer<u8>(bytes).data(); }

TEST(BlockReuse, LendsAKeptBlockForTheSameSizeOnly) {
  const i64 before = LiveAllocations();
  {
    const BlockReuse reuse;
    const u8* kept = PlaceOfAnother(kLarge);
    EXPECT_EQ(PlaceOfAnother(kLarge), kept);
    const i64 held = LiveAllocations();
    EXPECT_NE(PlaceOfAnother(kLarge + 64), kept);
    {
      const Buffer<u8> first(kLarge);
      const Buffer<u8> second(kLarge);
      EXPECT_EQ(first.data(), kept);
      EXPECT_NE(second.data(), kept);
    }
    static_cast<void>(Buffer<u8>(1000));  // a small block goes back to the heap
    EXPECT_EQ(LiveAllocations(), held + 2);
  }
  EXPECT_EQ(LiveAllocations(), before);  // the scope did not complete
}

TEST(BlockReuse, AScopeThatCompletesKeepsWhatItTook) {
  const i64 before = LiveAllocations();
  const u8* kept = nullptr;
  {
    BlockReuse reuse;
    {
      const BlockReuse inner;  // does nothing
      kept = PlaceOfAnother(kLarge);
      static_cast<void>(PlaceOfAnother(2 * kLarge));
    }
    EXPECT_EQ(LiveAllocations(), before + 2);
    reuse.Complete();
  }
  EXPECT_EQ(LiveAllocations(), before + 2);
  {
    BlockReuse reuse;
    EXPECT_EQ(PlaceOfAnother(kLarge), kept);
    reuse.Complete();
  }
  EXPECT_EQ(LiveAllocations(), before + 1);  // the one that the second scope did not take is gone
  FreeKeptBlocks();
  EXPECT_EQ(LiveAllocations(), before);
}

TEST(BlockReuse, AScopeThatFailsLeavesMemoryAsItFoundIt) {
  const u8* kept = nullptr;
  {
    BlockReuse reuse;
    kept = PlaceOfAnother(kLarge);
    reuse.Complete();
  }
  const i64 before = LiveAllocations();
  try {
    BlockReuse reuse;
    const Buffer<u8> again(kLarge);
    EXPECT_EQ(again.data(), kept);
    const Buffer<u8> fresh(3 * kLarge);
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  EXPECT_EQ(LiveAllocations(), before);
  {
    BlockReuse reuse;
    EXPECT_EQ(PlaceOfAnother(kLarge), kept);
    reuse.Complete();
  }
  FreeKeptBlocks();
  EXPECT_EQ(LiveAllocations(), before - 1);
}

}  // namespace
}  // namespace rq
