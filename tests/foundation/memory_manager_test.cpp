/*
 * Checks that a zero-byte request returns null without raising the out-of-memory flag, and that a
 * vector grows from no storage.
 */
#include "foundation/memory_manager.h"

#include <gtest/gtest.h>

TEST(MemoryManager, ZeroSizeGivesNullWithoutReport) {
  jSetNoMemory(false);
  EXPECT_EQ(vx_malloc(0), nullptr);
  EXPECT_FALSE(jIsNoMemory());
}

TEST(MemoryManager, VectorOverAllocator) {
  vx_vector<int> v;
  EXPECT_EQ(v.p_arr(), nullptr);
  for (int i = 0; i < 1000; ++i) v.push_back(i);
  EXPECT_EQ(v.p_arr()[999], 999);
}
