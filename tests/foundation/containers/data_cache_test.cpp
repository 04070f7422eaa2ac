// The data cache's three kinds (grow, wrap, refuse), reuse of a block by
// name, and the pointer contract across growth.
#include "foundation/containers/data_cache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Asks the cache for room under the name and fills it only if it was granted, so a refusal comes
// back as null with nothing written. Use the pointer before the next store, since growth may move
// the arena.
unsigned char* store(cDataCache& cache, const char* name, unsigned size, unsigned char fill) {
  unsigned char* area = cache.getBuffForData(name, size);
  if (area) std::memset(area, fill, size);
  return area;
}

// Looks the block up afresh by name, so it also works after the arena has moved. The size must
// match exactly, and a missing name counts as not held.
bool holds(cDataCache& cache, const char* name, unsigned size, unsigned char fill) {
  unsigned stored = 0;
  const unsigned char* data = cache.getData(name, &stored);
  if (!data || stored != size) return false;
  for (unsigned i = 0; i < size; ++i) {
    if (data[i] != fill) return false;
  }
  return true;
}

TEST(DataCache, GrowingArenaGrowsByTheMissingBytesAndKeepsEveryBlock) {
  cDataCache cache(984, cDataCache::VX_CACHE_GROW);  // first size 1,000
  ASSERT_NE(store(cache, "a", 600, 0xA1), nullptr);
  EXPECT_EQ(cache.getCount(), 1000u);
  // Each block takes 16 bytes beyond its data: "a" uses 616 of 1,000 and leaves 384. "b" needs
  // 616, so the arena grows by the missing 232.
  ASSERT_NE(store(cache, "b", 600, 0xB2), nullptr);
  EXPECT_EQ(cache.getCount(), 1232u);
  EXPECT_TRUE(holds(cache, "a", 600, 0xA1));
  EXPECT_TRUE(holds(cache, "b", 600, 0xB2));
}

// Pointers may move when the arena grows: a lookup after the growth finds
// the block's bytes intact at its new place.
TEST(DataCache, BlockIsFoundAgainAfterGrowthMovesTheArena) {
  cDataCache cache(16, cDataCache::VX_CACHE_GROW);
  // 16 + 16 bytes fill the 32-byte arena completely, so the very next store has to grow it.
  ASSERT_NE(store(cache, "first", 16, 0x5A), nullptr);
  for (int i = 0; i < 64; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "n%d", i);
    ASSERT_NE(store(cache, name, 1000, static_cast<unsigned char>(i)), nullptr);
  }
  EXPECT_TRUE(holds(cache, "first", 16, 0x5A));
  EXPECT_TRUE(holds(cache, "n63", 1000, 63));
}

TEST(DataCache, WrappingArenaOverwritesOnlyTheOldestBlock) {
  cDataCache cache(100, cDataCache::VX_CACHE_WRAP);  // 116 bytes: three 36-byte blocks
  store(cache, "a", 20, 1);
  store(cache, "b", 20, 2);
  store(cache, "c", 20, 3);
  // Three blocks use 108 of 116 bytes. The 8 left can't hold 36 more, so "d" goes back to offset 0
  // and covers exactly the 36 bytes of "a".
  ASSERT_NE(store(cache, "d", 20, 4), nullptr);
  EXPECT_EQ(cache.getCount(), 116u);
  EXPECT_EQ(cache.getData("a", nullptr), nullptr);
  EXPECT_TRUE(holds(cache, "b", 20, 2));
  EXPECT_TRUE(holds(cache, "c", 20, 3));
  EXPECT_TRUE(holds(cache, "d", 20, 4));
}

TEST(DataCache, BlockLargerThanTheArenaOrBeyondAFullFixedArenaIsRefused) {
  cDataCache wrap(100, cDataCache::VX_CACHE_WRAP);
  store(wrap, "a", 20, 1);
  // 101 + 16 = 117 bytes can't fit in 116 even when empty; the refusal must come before any older
  // block is overwritten.
  EXPECT_EQ(wrap.getBuffForData("big", 101), nullptr);
  EXPECT_TRUE(holds(wrap, "a", 20, 1));

  cDataCache fixed(100, cDataCache::VX_CACHE_FIXED);
  ASSERT_NE(store(fixed, "a", 60, 1), nullptr);
  EXPECT_EQ(fixed.getBuffForData("b", 60), nullptr);
  // Adding 16 to this size wraps to 0 in 32 bits, so an unchecked sum would seem to fit.
  EXPECT_EQ(fixed.getBuffForData("c", 0xFFFFFFF0u), nullptr);
}

// A block that ends exactly at the end of the arena fits; one byte more does
// not (and wraps, refuses, or grows by exactly that byte).
TEST(DataCache, ExactFitAtTheEndOfTheArena) {
  struct Case {
    cDataCache::VX_CACHE_TYPE kind;
    unsigned second;  // size of the block after a 60-byte one in 116 bytes
    bool stored;
    bool firstKept;
    unsigned arena;
  } cases[] = {
      {cDataCache::VX_CACHE_FIXED, 24, true, true, 116},  {cDataCache::VX_CACHE_FIXED, 25, false, true, 116},
      {cDataCache::VX_CACHE_WRAP, 24, true, true, 116},   {cDataCache::VX_CACHE_WRAP, 25, true, false, 116},
      {cDataCache::VX_CACHE_GROW, 24, true, true, 116},   {cDataCache::VX_CACHE_GROW, 25, true, true, 117},
  };
  for (const Case& c : cases) {
    cDataCache cache(100, c.kind);
    ASSERT_NE(store(cache, "a", 60, 1), nullptr);
    EXPECT_EQ(store(cache, "b", c.second, 2) != nullptr, c.stored) << c.kind << " " << c.second;
    EXPECT_EQ(holds(cache, "a", 60, 1), c.firstKept) << c.kind << " " << c.second;
    if (c.stored) {
      EXPECT_TRUE(holds(cache, "b", c.second, 2)) << c.kind << " " << c.second;
    }
    EXPECT_EQ(cache.getCount(), c.arena) << c.kind << " " << c.second;
  }
  cDataCache whole(100, cDataCache::VX_CACHE_WRAP);
  store(whole, "a", 20, 1);
  EXPECT_NE(store(whole, "all", 100, 3), nullptr);  // the whole arena from offset 0
  EXPECT_TRUE(holds(whole, "all", 100, 3));
}

TEST(DataCache, SameNameReusesALargeEnoughBlockAndMovesForALargerOne) {
  cDataCache cache(1000, cDataCache::VX_CACHE_GROW);
  unsigned char* first = store(cache, "img", 40, 7);
  // Called directly, not through store, so the old bytes stay; the smaller request doesn't shrink
  // the recorded size of 40.
  EXPECT_EQ(cache.getBuffForData("img", 10), first);
  unsigned size = 0;
  EXPECT_EQ(cache.getData("img", &size), first);
  EXPECT_EQ(size, 40u);

  // 56 + 96 bytes fit in the arena of 1,016, so the new address comes from a new block, not from
  // growth.
  unsigned char* larger = store(cache, "img", 80, 9);
  ASSERT_NE(larger, nullptr);
  EXPECT_NE(larger, first);
  EXPECT_TRUE(holds(cache, "img", 80, 9));
}

TEST(DataCache, NamesCompareExactlyAndResetForgetsThem) {
  cDataCache cache(1000, cDataCache::VX_CACHE_GROW);
  store(cache, "Tile", 8, 1);
  EXPECT_EQ(cache.getData("tile", nullptr), nullptr);
  EXPECT_EQ(cache.getData("missing", nullptr), nullptr);
  cache.resetCache();
  EXPECT_EQ(cache.getData("Tile", nullptr), nullptr);
  // The count is the arena's size in bytes, not a number of blocks; after a reset the next store
  // has to allocate again.
  EXPECT_EQ(cache.getCount(), 0u);
  EXPECT_NE(store(cache, "Tile", 8, 2), nullptr);
  EXPECT_TRUE(holds(cache, "Tile", 8, 2));
}

}  // namespace
