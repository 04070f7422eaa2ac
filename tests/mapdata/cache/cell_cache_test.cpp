// The cell cache: cached cells come back unchanged without trimming, the
// farther of two equally referenced cells goes first, a cell in use always
// survives, free records are reused only after a trimming, and a walk over
// many cells under a small limit keeps memory near the limit while giving
// the same data as uncached loads.
#include "mapdata/cache/cell_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "../catalog/catalog_fixture.h"
#include "mapdata/cells/classic_cell.h"
#include "mapdata/cells/data_cell.h"

namespace {

using vxtest::Wide;

uint32_t FixedVirtualSize() { return 100000000; }

class CellCacheTest : public ::testing::Test {
 protected:
  vxtest::TempDir dir;
  VxDocument doc;
  VxMapCatalog* cat = nullptr;
  VxCacheCell* cache = nullptr;
  std::vector<uint32_t> cells;  // the detail cells of map 0

  void SetUp() override {
    vx_set_virtual_size_source(FixedVirtualSize);
    vxtest::WriteMap(dir.path(), "k.vxmap", "--id 1 --coverage --grid 6", "karlsruhe.osm.bz2");
    int rebuilt = 0;
    ASSERT_EQ(doc.Initialize(vxtest::AnyWorkSpace(), Wide(dir.str()).c_str(), Wide(dir.str()).c_str(), &rebuilt), 1);
    cat = doc.GetCatalog();
    cache = cat->GetCellCache();
    ASSERT_EQ(cat->UpLoadMap(0), 1);
    VxCellsCollection* c = cat->GetCollection(0);
    for (uint32_t i = 0; i < c->GetCellsNumber(); ++i)
      if (c->GetCellName(i)[0] == 'D') cells.push_back(i);
    ASSERT_GE(cells.size(), 12u);
  }
  void TearDown() override { vx_set_virtual_size_source(nullptr); }

  cFrame64 FrameOf(uint32_t cell) {
    cFrame f;
    cat->GetCellGeoFrame(0, cell, &f);
    return cFrame64(f);
  }
  uint32_t SlotOf(uint32_t cell) {
    uint32_t slot = 0;
    cat->GetCellCacheIndex(0, cell, &slot);
    return slot;
  }
  // The cell loaded on its own, as the cache would.
  uint32_t UncachedMemory(uint32_t cell, CDataCell* out) {
    VX_CELL_CATALOG_INFO info;
    EXPECT_TRUE(cat->GetCellCatalogInfo(0, cell, &info));
    EXPECT_TRUE(out->Load(info.flags & 1, info.name, info.offset, info.length, cat->GetCollection(0)->GetDataReader(), 0));
    return out->GetUsedMemory();
  }
};

// Same objects, same points, edge by edge.
void ExpectSameCell(VxDataCell* a, VxDataCell* b) {
  VX_CELL_METRIC_INFO *ia = nullptr, *ib = nullptr;
  a->GetCellMetricInfo(&ia);
  b->GetCellMetricInfo(&ib);
  ASSERT_EQ(ia->objects, ib->objects);
  ASSERT_EQ(ia->edges, ib->edges);
  for (uint32_t e = 1; e < ia->edges; ++e) {
    uint32_t na = 0, nb = 0;
    tagPOINT *pa = nullptr, *pb = nullptr;
    ASSERT_TRUE(a->GetEdgeByIndex(e, nullptr, &na, &pa, nullptr));
    std::vector<tagPOINT> copy(pa, pa + na);
    ASSERT_TRUE(b->GetEdgeByIndex(e, nullptr, &nb, &pb, nullptr));
    ASSERT_EQ(na, nb);
    for (uint32_t k = 0; k < na; ++k) ASSERT_TRUE(copy[k].x == pb[k].x && copy[k].y == pb[k].y);
  }
}

TEST_F(CellCacheTest, ACachedCellComesBackWithoutTrimming) {
  cFrame64 f = FrameOf(cells[0]);
  VxDataCell* a = cat->GetDataCell(&f, 0, cells[0]);
  ASSERT_NE(a, nullptr);
  cache->SetMemoryLimit(1);  // any trimming would now release
  cat->ReleaseDataCell(a);
  EXPECT_EQ(cat->GetDataCell(&f, 0, cells[0]), a);
  EXPECT_EQ(SlotOf(cells[0]), 0u);
  EXPECT_NE(cache->GetUsedMemory(), 0u);
  cat->ReleaseDataCell(a);
}

TEST_F(CellCacheTest, TrimmingOrderIsFewerReferencesThenFarther) {
  // A fresh cache's current frame is centred on (0, 0).
  cFrame64 f = FrameOf(cells[0]);
  for (int i = 0; i < 5; ++i) cat->ReleaseDataCell(cat->GetDataCell(&f, 0, cells[i]));
  ASSERT_EQ(cache->GetRecordsNumber(), 5u);
  const struct {
    uint32_t refs;
    int32_t cx, cy;
  } records[] = {{1, 10, 10}, {0, 0, 0}, {0, -100, 50}, {0, 100, -50}, {0xFFFFFFFF, 0, 0}};
  for (uint32_t i = 0; i < 5; ++i) {
    VX_CACHE_CELL_RECORD* r = cache->GetRecord(i);
    r->refs = records[i].refs;
    r->cx = records[i].cx;
    r->cy = records[i].cy;
  }
  const struct {
    uint32_t a, b;
    int order;  // sign
  } cases[] = {{1, 0, -1}, {0, 1, 1}, {2, 1, -1}, {1, 2, 1}, {2, 3, 0}, {0, 4, -1}, {4, 1, 1}};
  for (const auto& c : cases) {
    const int r = cache->CmpCellsByDist(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.order) << c.a << " vs " << c.b;
  }
}

TEST_F(CellCacheTest, OfTwoEquallyReferencedCellsTheFartherGoesFirst) {
  // cells[0] and the last detail cell lie at opposite corners of the grid.
  const uint32_t near = cells.front(), far = cells.back(), middle = cells[cells.size() / 2];
  cFrame64 f = FrameOf(near);
  VxDataCell* a = cat->GetDataCell(&f, 0, near);
  VxDataCell* b = cat->GetDataCell(&f, 0, far);
  // Classic cells churn into a full reset at 0.8 of the limit; one that
  // keeps the two cells in use leaves nothing loaded since it.
  cache->SetMemoryLimit(1);
  cat->ReleaseDataCell(cat->GetDataCell(&f, 0, middle));
  ASSERT_EQ(cache->GetLoadedSinceReset(), cache->GetUsedMemory() - a->GetUsedMemory() - b->GetUsedMemory());
  cat->ReleaseDataCell(a);
  cat->ReleaseDataCell(b);
  // Now a plain trimming, centred on the near cell, releasing one cell.
  cache->SetMemoryLimit(cache->GetUsedMemory());
  cache->SetReleaseTarget(1);
  cat->ReleaseDataCell(cat->GetDataCell(&f, 0, cells[1]));
  EXPECT_NE(SlotOf(near), 0xFFFFFFFFu);
  EXPECT_NE(SlotOf(middle), 0xFFFFFFFFu);
  EXPECT_EQ(SlotOf(far), 0xFFFFFFFFu);
  EXPECT_NE(SlotOf(cells[1]), 0xFFFFFFFFu);
}

TEST_F(CellCacheTest, ACellInUseSurvivesTrimmingAndMemoryStaysAboveTheLimit) {
  cFrame64 f = FrameOf(cells[0]);
  VxDataCell* held = cat->GetDataCell(&f, 0, cells[0]);
  ASSERT_NE(held, nullptr);
  const uint32_t heldMemory = held->GetUsedMemory();
  cache->SetMemoryLimit(1);
  cache->SetReleaseTarget(1);
  cFrame64 other = FrameOf(cells[1]);
  VxDataCell* next = cat->GetDataCell(&other, 0, cells[1]);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(SlotOf(cells[0]), 0u);
  EXPECT_EQ(held->GetUsedMemory(), heldMemory);
  EXPECT_GE(cache->GetUsedMemory(), heldMemory);
  EXPECT_GT(cache->GetUsedMemory(), cache->GetMemoryLimit());
  cat->ReleaseDataCell(held);
  cat->ReleaseDataCell(next);
}

TEST_F(CellCacheTest, AfterResetOfAMapNewCellsAreAppendedUntilTheNextTrimming) {
  cFrame64 f = FrameOf(cells[0]);
  for (int i = 0; i < 3; ++i) cat->ReleaseDataCell(cat->GetDataCell(&f, 0, cells[size_t(i)]));
  cat->ResetCache(0);
  EXPECT_EQ(cache->GetRecordsNumber(), 3u);
  EXPECT_EQ(cache->GetUsedMemory(), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SlotOf(cells[size_t(i)]), 0xFFFFFFFFu);
  // The free-slot flag was cleared when the third record was appended.
  cat->ReleaseDataCell(cat->GetDataCell(&f, 0, cells[3]));
  EXPECT_EQ(cache->GetRecordsNumber(), 4u);
  EXPECT_EQ(SlotOf(cells[3]), 3u);
  // A trimming sets it; the next cell takes the first free record.
  cache->SetMemoryLimit(1);
  cache->SetReleaseTarget(1);
  cat->ReleaseDataCell(cat->GetDataCell(&f, 0, cells[4]));
  EXPECT_EQ(SlotOf(cells[4]), 0u);
}

TEST_F(CellCacheTest, WalkingManyCellsUnderASmallLimitKeepsMemoryNearItAndDataExact) {
  uint32_t largest = 0, total = 0;
  for (uint32_t cell : cells) {
    CDataCell alone;
    const uint32_t m = UncachedMemory(cell, &alone);
    largest = std::max(largest, m);
    total += m;
  }
  const uint32_t limit = total / 4;
  cache->SetMemoryLimit(limit);
  cache->SetReleaseTarget(limit / 2);
  // One cell stays in use for the whole walk, as a frame being drawn holds it.
  cFrame64 f0 = FrameOf(cells[0]);
  VxDataCell* held = cat->GetDataCell(&f0, 0, cells[0]);
  ASSERT_NE(held, nullptr);
  CDataCell heldCopy;
  UncachedMemory(cells[0], &heldCopy);
  for (int round = 0; round < 3; ++round)
    for (size_t k = 0; k < cells.size(); ++k) {
      const uint32_t cell = cells[round % 2 ? cells.size() - 1 - k : k];
      cFrame64 f = FrameOf(cell);
      VxDataCell* got = cat->GetDataCell(&f, 0, cell);
      ASSERT_NE(got, nullptr);
      EXPECT_LE(cache->GetUsedMemory(), limit + largest + held->GetUsedMemory());
      CDataCell alone;
      UncachedMemory(cell, &alone);
      ExpectSameCell(got, &alone);
      cat->ReleaseDataCell(got);
    }
  EXPECT_EQ(SlotOf(cells[0]), 0u);
  ExpectSameCell(held, &heldCopy);
  cat->ReleaseDataCell(held);
}

TEST_F(CellCacheTest, HeavyChurnEndsInAFullResetThatKeepsCellsInUseAndTellsListeners) {
  struct Listener : VxMapCatalogNotifier {
    int resets = 0;
    void ResetMemory() override { ++resets; }
  } listener;
  cat->AddNotifier(&listener);
  cFrame64 f = FrameOf(cells[0]);
  VxDataCell* held = cat->GetDataCell(&f, 0, cells[0]);
  const uint32_t one = held->GetUsedMemory();
  cache->SetMemoryLimit(one);
  cache->SetReleaseTarget(1);
  // Classic cells: the reset factor is 0.8 of the limit.
  EXPECT_DOUBLE_EQ(cache->GetResetFactor(), 0.8);
  EXPECT_DOUBLE_EQ(cache->GetGrowthFactor(), 0.3);
  cat->ReleaseDataCell(cat->GetDataCell(&f, 0, cells[1]));
  EXPECT_EQ(listener.resets, 1);
  EXPECT_EQ(SlotOf(cells[0]), 0u);
  EXPECT_EQ(held->GetUsedMemory(), one);
  cat->ReleaseDataCell(held);
  cat->RemoveNotifier(&listener);
}

}  // namespace
