// Building a route index cache from makers: the per-edge records, the extra
// items inline or in the blob (as the format table stores them), the test
// sample and its check, and the refusals.
#include "routing/index/ndx_cache_maker.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "routing/index/ncaa_bytes.h"
#include "support/alloc_sweep.h"

namespace {

// Feeds CreateNdxCache with records computed from the edge number and with extra items looked up
// in maps, then checks the cache it returns. The layout tests save the cache and compare the whole
// file with one that NcaaFile puts together independently; others read items back through
// getExtraData. The formulas in Edges are repeated in Expected and Own, so the three must change
// together. A null result is what a refused build gives, and is also accepted when an allocation
// fails.
class Edges : public jRgNdxCacheMakerBase {
 public:
  explicit Edges(uint32_t n, uint32_t turnLength = 108) : m_n(n), m_turnLength(turnLength) {}
  uint32_t EdgeCount() override { return m_n; }
  uint32_t TurnLength() override { return m_turnLength; }
  // Each value is cut to a byte, so high edges wrap: edge 200 gives 401, stored as 145, and 400,
  // stored as 144. Forward and backward differ in the lowest bit, which exposes a swap.
  jRgNdxCacheEdgeCalc EdgeCalc(unsigned edge) override {
    return jRgNdxCacheEdgeCalc{uint8_t(edge << 1 | 1), uint8_t(edge << 1), uint8_t(edge & 0x10)};
  }
  // Bit 31 set on purpose: the builder clears it.
  jRgNdxCacheEdgeExtra EdgeExtra(unsigned edge) override {
    jRgNdxCacheEdgeExtra x;
    // The remainders stay below 32 and so fit their five bits; the two different divisors keep
    // marker and way type distinguishable. Bit 31 is the one BigWord uses to mark an index into
    // the big records, so leaving it set would turn a plain word into such an index.
    const uint32_t w = vxtest::ExtraWord(edge * 3, edge % 29, edge % 19) | 0x80000000u;
    for (int i = 0; i < 4; ++i) x.b[i] = uint8_t(w >> (8 * i));
    return x;
  }

 private:
  uint32_t m_n, m_turnLength;
};

// Items per edge given by tables.
class Items : public jRgNdxCacheExtraMaker {
 public:
  // Sparse tables keyed by edge number: an edge without an entry has no item of that kind.
  std::map<unsigned, jRgNdxCacheExtraEdgeRestr> restr;
  std::map<unsigned, jRgNdxCacheExtraTrafficLightInfo> light;
  std::map<unsigned, jRgNdxCacheExtraLanesInfo> lanes;
  std::map<unsigned, jRgNdxCacheExtraTimeRestr> time;
  std::map<unsigned, jRgNdxCacheExtraWeightRestr> weight;
  std::map<unsigned, jRgNdxCacheExtraSizeRestr> size;
  std::map<unsigned, jRgNdxCacheEdgePhoto> photo;

  // Leaves out untouched when the edge has no entry; the false result tells the builder to store
  // nothing.
  template <class T>
  static bool Find(const std::map<unsigned, T>& m, unsigned edge, T& out) {
    auto it = m.find(edge);
    if (it == m.end()) return false;
    out = it->second;
    return true;
  }
  bool EdgeRestr(unsigned e, jRgNdxCacheExtraEdgeRestr& o) override { return Find(restr, e, o); }
  bool TrafficLightInfo(unsigned e, jRgNdxCacheExtraTrafficLightInfo& o) override { return Find(light, e, o); }
  bool LanesInfo(unsigned e, jRgNdxCacheExtraLanesInfo& o) override { return Find(lanes, e, o); }
  bool TimeRestr(unsigned e, jRgNdxCacheExtraTimeRestr& o) override { return Find(time, e, o); }
  bool WeigthRestr(unsigned e, jRgNdxCacheExtraWeightRestr& o) override { return Find(weight, e, o); }
  bool SizeRestr(unsigned e, jRgNdxCacheExtraSizeRestr& o) override { return Find(size, e, o); }
  bool PhotoInfo(unsigned e, jRgNdxCacheEdgePhoto& o) override { return Find(photo, e, o); }
};

// Id 7 and version 3 match the uniqueId and mapVersion defaults of NcaaFile. The fields not set
// here must default to 0, or the whole-file comparisons fail.
jRgNdxIdentityData Identity() {
  jRgNdxIdentityData d;
  d.uniqueId = 7;
  d.version = 3;
  return d;
}

std::string SaveBytes(const jRgNdxCache& cache) {
  VxIo::CBinStreamUCharVec out;
  // EXPECT rather than ASSERT, because ASSERT can only return from a void function.
  EXPECT_TRUE(cache.Save(out, Identity()));
  return std::string(out.GetVector().begin(), out.GetVector().end());
}

// The file a build of `Edges(n)` must give, its items written by the test.
vxtest::NcaaFile Expected(uint32_t n) {
  vxtest::NcaaFile f = vxtest::NcaaFile::Empty(n);
  // Edge 0 stays all zero; real edges start at 1. Edge 30, for example, gets calc bytes 61, 60 and
  // 16, and a word with fe 90, marker 1 and way type 11.
  for (uint32_t e = 1; e < n; ++e) {
    f.SetCalc(e, uint8_t(e << 1 | 1), uint8_t(e << 1), uint8_t(e & 0x10));
    f.SetExtra(e, vxtest::ExtraWord(e * 3, e % 29, e % 19));
  }
  return f;
}

// The edge's word with bit 31 clear. When an edge has extra items, this word moves into its big
// record and the edge's slot holds the record's index instead.
uint32_t Own(uint32_t e) { return vxtest::ExtraWord(e * 3, e % 29, e % 19); }

TEST(NdxCacheMaker, RecordsWithoutExtraItems) {
  // Forty edges are enough for marker and way type to wrap around and for the flag bit to be both
  // set and clear.
  Edges edges(40);
  jRgNdxCacheExtraMakerNoExtra none;
  std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::CreateNdxCache(edges, none));
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(SaveBytes(*cache), Expected(40).Bytes());
}

TEST(NdxCacheMaker, OneSmallItemInlineMoreInTheBlob) {
  Items items;
  items.weight[2] = jRgNdxCacheExtraWeightRestr{{35, 9}};          // one 2-byte item: inline
  items.restr[3] = jRgNdxCacheExtraEdgeRestr{0xA5};                // two 1-byte items: blob
  items.light[3] = jRgNdxCacheExtraTrafficLightInfo{0x3C};
  items.photo[5] = jRgNdxCacheEdgePhoto{{1, 2, 3, 4}};              // one 4-byte item: blob
  // One span reused with different starts. 60 and 120 are multiples of 15 and fit the compact
  // form, 61 is not and needs the long one.
  jRgNdxCacheExtraTimeRestr every;
  every.days = 0xFE;
  every.start = 60;
  every.end = 120;
  items.time[6] = every;                                           // 3 bytes, compact
  every.start = 61;
  items.time[7] = every;                                           // 8 bytes
  every.start = 120;
  items.time[8] = every;                                           // start = end: dropped
  Edges edges(10);
  std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::CreateNdxCache(edges, items));
  ASSERT_NE(cache, nullptr);

  vxtest::NcaaFile f = Expected(10);
  f.SetExtra(2, vxtest::BigWord(0));
  // Byte 4 is the item type 6 doubled, with the low bit set for a value held inline; the two value
  // bytes follow.
  f.AddBig(Own(2), 6 * 2 + 1, 35, 9);
  f.SetExtra(3, vxtest::BigWord(1));
  // For items in the blob, bytes 4-6 give the offset of the edge's entry. The entries take 7, 7, 6
  // and 11 bytes, so they start at 0, 7, 14 and 20.
  f.AddBig(Own(3), 0, 0, 0);
  f.SetExtra(5, vxtest::BigWord(2));
  f.AddBig(Own(5), 0, 0, 7);
  f.SetExtra(6, vxtest::BigWord(3));
  f.AddBig(Own(6), 0, 0, 14);
  f.SetExtra(7, vxtest::BigWord(4));
  f.AddBig(Own(7), 0, 0, 20);
  // An entry is an item count, then type, size and data for each item. Edge 6 stores its start as
  // 60 / 15 = 4 and its duration as (120 - 60) / 15 = 4; edge 7 keeps 61 and 120 in full, low byte
  // first.
  f.blob = {2, 0, 1, 0xA5, 1, 1, 0x3C,                       // edge 3
            1, 9, 4, 1, 2, 3, 4,                             // edge 5
            1, 4, 3, 0x06, 4, 4,                             // edge 6
            1, 5, 8, 0, 0, 0, 0xFE, 61, 0, 120, 0};          // edge 7
  EXPECT_EQ(SaveBytes(*cache), f.Bytes());
  uint8_t out[8];
  EXPECT_FALSE(cache->getExtraData(8, 4, out, 3)) << "an empty time span is dropped";
}

// Whatever the records and the blob's growth, what is built reads back.
TEST(NdxCacheMaker, ManyBlobItemsReadBack) {
  Items items;
  const uint32_t n = 3000;
  // Only odd edges get items, two each, which makes 1500 big records. Their blob entries take 11
  // or 12 bytes, about 17,500 in all, so offsets outgrow a single byte.
  for (uint32_t e = 1; e < n; e += 2) {
    items.size[e] = jRgNdxCacheExtraSizeRestr{{uint8_t(e), uint8_t(e >> 8), uint8_t(e % 3)}};
    items.photo[e] = jRgNdxCacheEdgePhoto{{uint8_t(e), 0, 0, uint8_t(e >> 8)}};
  }
  Edges edges(n);
  std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::CreateNdxCache(edges, items));
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->getBigCount(), n / 2);
  for (uint32_t e = 1; e < n; ++e) {
    uint8_t b[4] = {0, 0, 0, 0};
    // A size whose third byte is 0 is stored as type 7 with two bytes, otherwise as type 8 with
    // three. Edge 3 is compact, edge 5 is not; even edges have neither.
    const bool compact = e % 2 == 1 && e % 3 == 0;
    EXPECT_EQ(cache->getExtraData(e, compact ? 7 : 8, b, compact ? 2 : 3), e % 2 == 1) << e;
    if (e % 2 == 1) {
      EXPECT_EQ(b[0], uint8_t(e)) << e;
    }
    EXPECT_EQ(cache->getExtraData(e, 9, b, 4), e % 2 == 1) << e;
    // The edge's own word must survive the move into a big record, so this holds for odd and even
    // edges alike.
    EXPECT_EQ(cache->edge2fe(e), e * 3) << e;
    EXPECT_EQ(cache->getWayType(e), e % 19) << e;
  }
}

TEST(NdxCacheMaker, TestSampleAndItsCheck) {
  // With 100 edges the build reaches none of the sample's items, yet it must still succeed.
  Edges small(100);
  jRgNdxCacheExtraMakerTest sample;
  std::unique_ptr<jRgNdxCache> none(jRgNdxCache::CreateNdxCache(small, sample));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getBigCount(), 0u);
  EXPECT_EQ(CheckCacheExtraTest(*none), 0);
  Edges edges(6100);
  std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::CreateNdxCache(edges, sample));
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->getBigCount(), 5u);
  EXPECT_EQ(CheckCacheExtraTest(*cache), 9);
  uint8_t time[3];
  ASSERT_TRUE(cache->getExtraData(6083, 4, time, 3));
  EXPECT_EQ(time[1], 420 / 15);
}

TEST(NdxCacheMaker, Refusals) {
  jRgNdxCacheExtraMakerNoExtra none;
  jRgNdxCacheExtraMakerBase base;
  struct Case {
    const char* name;
    uint32_t n, turnLength;
    jRgNdxCacheExtraMakerBase* extra;
  };
  // Each row departs in one respect from 10 edges, turn length 108 and no extra items. The huge
  // edge count costs no memory here, since Edges computes its records on request.
  const Case cases[] = {{"the base extra maker", 10, 108, &base},  {"no edges", 0, 108, &none},
                        {"too many edges", 0x1000000, 108, &none}, {"turn length 0", 10, 0, &none},
                        {"turn length too long", 10, 0x10000000, &none}};
  for (const Case& c : cases) {
    Edges edges(c.n, c.turnLength);
    std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::CreateNdxCache(edges, *c.extra));
    EXPECT_EQ(cache, nullptr) << c.name;
  }
}

TEST(NdxCacheMaker, BuildUnderFailingAllocations) {
  Items items;
  // A four-byte photo never fits inline, so every edge from 1 on adds to both the big records and
  // the blob, giving allocations to fail.
  for (uint32_t e = 1; e < 300; ++e) items.photo[e] = jRgNdxCacheEdgePhoto{{1, 2, 3, uint8_t(e)}};
  items.weight[4] = jRgNdxCacheExtraWeightRestr{{1, 2}};
  Edges edges(300);
  std::unique_ptr<jRgNdxCache> cache;
  std::string clean;
  {
    std::unique_ptr<jRgNdxCache> once(jRgNdxCache::CreateNdxCache(edges, items));
    ASSERT_NE(once, nullptr);
    // The reference bytes are taken before the sweep, while no allocation is made to fail.
    clean = SaveBytes(*once);
  }
  vxtest::AllocSweep([&] { cache.reset(); }, [&] { cache.reset(jRgNdxCache::CreateNdxCache(edges, items)); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // A failed build may give null, but a cache that does come back must be
                       // complete, byte for byte.
                       if (cache) {
                         EXPECT_EQ(SaveBytes(*cache), clean) << run.n;
                       }
                     });
  cache.reset();
}

}  // namespace
