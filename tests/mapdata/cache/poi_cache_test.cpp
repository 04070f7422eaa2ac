// The POI ring buffer: portions found by their headers, the wrap to offset
// 0, a portion larger than the buffer, overwritten portions refused, and the
// walk over the portions after wraps, with records full of marker bytes.
#include "mapdata/cache/poi_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

struct Seen {
  uint32_t map, size;
  bool operator==(const Seen& o) const { return map == o.map && size == o.size; }
};

std::vector<Seen> Walk(VxCachePoi& c) {
  std::vector<Seen> out;
  uint32_t map = 0, size = 0;
  VX_MAP_PROPERTY prop = 0;
  for (uint8_t* q = c.GetFirstRecsPortion(&map, &prop, &size); q; q = c.GetNextRecsPortion(q, &map, &prop, &size))
    out.push_back({map, size});
  return out;
}

// Records made of 0xEE, the marker byte: after the wrap, the bytes just
// before the older portion's header are 0xEE too, so a search for the
// marker pair would start a byte early.
TEST(PoiCache, TheWalkAfterAWrapFollowsThePortionsNotMarkerBytes) {
  VxCachePoi c(nullptr);
  c.SetCacheSize(400);
  Put(c, 1, 1, 100, 0xEE);  // 0..124
  Put(c, 2, 2, 100, 0xEE);  // 124..248
  Put(c, 3, 3, 100, 0xEE);  // 248..372
  // 134 bytes do not fit after 372: written at 0, over the first portion and
  // the head of the second; the third stays whole.
  EXPECT_EQ(Put(c, 4, 4, 110, 0xEE), 24u);
  EXPECT_EQ(Walk(c), (std::vector<Seen>{{4, 110}, {3, 100}}));
}

// Many wraps with portions of every size, all records 0xEE, against a model
// written from the ring's rule: a portion lives until a later one is
// written over any of its bytes; the walk gives the living ones by place.
TEST(PoiCache, EveryLivingPortionIsWalkedThroughManyWraps) {
  VxCachePoi c(nullptr);
  c.SetCacheSize(2000);
  struct Live {
    uint32_t at, map, size;
  };
  std::vector<Live> model;
  uint32_t seed = 12345;
  for (uint32_t n = 1; n <= 300; ++n) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t size = (seed >> 16) % 300;
    const uint32_t at = Put(c, n, n, size, 0xEE) - 24;
    model.erase(std::remove_if(model.begin(), model.end(),
                               [&](const Live& l) { return l.at < at + 24 + size && at < l.at + 24 + l.size; }),
                model.end());
    model.push_back({at, n, size});
    std::sort(model.begin(), model.end(), [](const Live& a, const Live& b) { return a.at < b.at; });
    std::vector<Seen> expected;
    for (const Live& l : model) expected.push_back({l.map, l.size});
    ASSERT_EQ(Walk(c), expected) << "after portion " << n;
    for (const Live& l : model) {
      uint8_t* p = nullptr;
      ASSERT_EQ(c.GetAddrInCache(l.map, 66, l.map, l.size, l.at + 24, &p), 1) << l.map;
    }
  }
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
