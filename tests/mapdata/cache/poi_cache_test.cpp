// The POI ring buffer: portions found by their headers, the wrap to offset
// 0, a portion larger than the buffer, and overwritten portions refused.
#include "mapdata/cache/poi_cache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint32_t Put(VxCachePoi& c, uint32_t map, uint32_t key, uint32_t size, uint8_t fill) {
  uint32_t offset = 0;
  uint8_t* p = nullptr;
  EXPECT_EQ(c.PrepareBuffer(map, 66, key, size, &offset, &p), 1);
  std::memset(p, fill, size);
  return offset;
}

TEST(PoiCache, PortionsAreFoundByTheirHeadersAndWalkedInOrder) {
  VxCachePoi c(nullptr);
  c.SetCacheSize(1000);
  const uint32_t a = Put(c, 1, 10, 100, 0xA1), b = Put(c, 2, 20, 50, 0xB2);
  EXPECT_EQ(a, 24u);
  EXPECT_EQ(b, 24u + 100 + 24);
  EXPECT_EQ(c.GetBufferSize(), 1000u);
  uint8_t* p = nullptr;
  ASSERT_EQ(c.GetAddrInCache(2, 66, 20, 50, b, &p), 1);
  EXPECT_EQ(p[49], 0xB2);
  EXPECT_EQ(c.GetAddrInCache(2, 66, 21, 50, b, &p), 0) << "another key";
  EXPECT_EQ(c.GetAddrInCache(2, 70, 20, 50, b, &p), 0) << "another property";
  EXPECT_EQ(c.GetAddrInCache(2, 66, 20, 999, b, &p), 0) << "past the buffer";
  EXPECT_EQ(c.GetAddrInCache(2, 66, 20, 50, 10, &p), 0) << "offset below a header";
  uint32_t map = 0, size = 0;
  VX_MAP_PROPERTY prop = 0;
  uint8_t* first = c.GetFirstRecsPortion(&map, &prop, &size);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(map, 1u);
  EXPECT_EQ(size, 100u);
  uint8_t* second = c.GetNextRecsPortion(first, &map, &prop, &size);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(map, 2u);
  EXPECT_EQ(prop, 66u);
  EXPECT_EQ(c.GetNextRecsPortion(second, &map, &prop, &size), nullptr);
}

TEST(PoiCache, WrapsToZeroAndOverwrittenPortionsAreRefused) {
  VxCachePoi c(nullptr);
  c.SetCacheSize(400);
  const uint32_t a = Put(c, 1, 1, 100, 1), b = Put(c, 1, 2, 100, 2), d = Put(c, 1, 3, 100, 3);
  EXPECT_EQ(d, 24u + 2 * 124);
  // 124 more bytes do not fit after 372: the portion goes to offset 0.
  const uint32_t e = Put(c, 1, 4, 100, 4);
  EXPECT_EQ(e, 24u);
  EXPECT_EQ(c.GetBufferSize(), 400u);
  uint8_t* p = nullptr;
  EXPECT_EQ(c.GetAddrInCache(1, 66, 1, 100, a, &p), 0) << "overwritten by the wrap";
  EXPECT_EQ(c.GetAddrInCache(1, 66, 2, 100, b, &p), 1);
  EXPECT_EQ(c.GetAddrInCache(1, 66, 4, 100, e, &p), 1);
  // Walking from the new first portion finds the intact ones after it.
  uint32_t map = 0, size = 0;
  VX_MAP_PROPERTY prop = 0;
  uint8_t* q = c.GetFirstRecsPortion(&map, &prop, &size);
  int found = 0;
  for (; q; q = c.GetNextRecsPortion(q, &map, &prop, &size)) ++found;
  EXPECT_EQ(found, 3);
}

TEST(PoiCache, APortionLargerThanTheBufferGrowsItBeyondTheLimit) {
  VxCachePoi c(nullptr);
  c.SetCacheSize(256);
  Put(c, 1, 1, 10, 1);
  const uint32_t big = Put(c, 1, 2, 1000, 7);
  EXPECT_EQ(big, 24u);
  EXPECT_EQ(c.GetBufferSize(), 1024u);
  uint8_t* p = nullptr;
  ASSERT_EQ(c.GetAddrInCache(1, 66, 2, 1000, big, &p), 1);
  EXPECT_EQ(p[999], 7);
  c.Reset();
  EXPECT_EQ(c.GetBufferSize(), 0u);
  EXPECT_EQ(c.GetFirstRecsPortion(nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
