// The classic cell at the format's limits and under hostile bytes: cells
// written by our writer's single-cell tool, and truncated or damaged copies.
#include "mapdata/cells/classic_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/diagnostics/trace.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

using vxtest::Wide;

std::vector<unsigned char> cellBytes(const char* name) {
  std::ifstream in(std::string(VX_TEST_MAPS) + "/cells/" + name + ".cel", std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

bool load(CDataCell& cell, const std::vector<unsigned char>& b, uint32_t key = 0) {
  return cell.LoadBytes(b.data(), uint32_t(b.size()), key) == 1;
}

TEST(ClassicCellLimits, SixteenBitModeUpTo0xFFFDSteps) {
  CDataCell a, b;
  ASSERT_TRUE(load(a, cellBytes("frame16_fffd")));
  ASSERT_TRUE(load(b, cellBytes("frame16_fffe")));
  EXPECT_TRUE(a.IsSixteenBit());
  EXPECT_FALSE(b.IsSixteenBit());
  VX_CELL_METRIC_INFO *ia, *ib;
  a.GetCellMetricInfo(&ia);
  b.GetCellMetricInfo(&ib);
  // The 16-bit cell works in steps of 2^shift: its frame and units say so.
  EXPECT_EQ(ia->frame.x1, 1000 >> 1);
  EXPECT_EQ(ia->unitsPerMetre, 1000u >> 1);
  EXPECT_DOUBLE_EQ(ia->unitsPerMm, 0.5);
  EXPECT_EQ(ib->frame.x1, 1000);
  EXPECT_EQ(ib->unitsPerMetre, 1000u);
  EXPECT_EQ(ia->originX, 1000 >> 1);
  EXPECT_EQ(ib->originX, 1000 >> 1);
}

// The extent bytes of both edges name points 1, 2, 3, 4, which do not bound
// the zigzag: only the 13-point edge keeps a stored frame.
TEST(ClassicCellLimits, EdgesAbove12PointsKeepTheirStoredFrame) {
  CDataCell twelve, thirteen;
  ASSERT_TRUE(load(twelve, cellBytes("edge12")));
  ASSERT_TRUE(load(thirteen, cellBytes("edge13")));
  cFrame f;
  uint32_t count = 0, flags = 0;
  tagPOINT* pts = nullptr;
  ASSERT_EQ(twelve.GetEdgeByIndex(1, &f, &count, &pts, &flags), 1);
  EXPECT_EQ(count, 12u);
  EXPECT_EQ(f.x1, 0);
  EXPECT_EQ(f.x2, 110 >> 1);
  EXPECT_EQ(f.y2, 100 >> 1);
  ASSERT_EQ(thirteen.GetEdgeByIndex(1, &f, &count, &pts, &flags), 1);
  EXPECT_EQ(count, 13u);
  EXPECT_EQ(f.x1, 10 >> 1);
  EXPECT_EQ(f.y1, 0);
  EXPECT_EQ(f.x2, 30 >> 1);
  EXPECT_EQ(f.y2, 0);
  EXPECT_EQ(thirteen.GetEdgeByIndex(0, &f, &count, &pts, &flags), 0);
  EXPECT_EQ(thirteen.GetEdgeByIndex(2, &f, &count, &pts, &flags), 0);
  // Asked for the frame alone, each edge answers the same frame.
  ASSERT_EQ(twelve.GetEdgeByIndex(1, &f, nullptr, nullptr, nullptr), 1);
  EXPECT_TRUE(f.x1 == 0 && f.y1 == 0 && f.x2 == 110 >> 1 && f.y2 == 100 >> 1);
  ASSERT_EQ(thirteen.GetEdgeByIndex(1, &f, nullptr, nullptr, nullptr), 1);
  EXPECT_TRUE(f.x1 == 10 >> 1 && f.y1 == 0 && f.x2 == 30 >> 1 && f.y2 == 0);
  EXPECT_EQ(thirteen.GetEdgeByIndex(2, &f, nullptr, nullptr, nullptr), 0);
}

// Short edges have no stored frame: asked for, the frame is their points'
// bounds, in the 16-bit, the raw and the delta-coded store, and also for
// the edges past the room the frame table has.
TEST(ClassicCellLimits, AShortEdgesFrameIsItsPointsBoundsInEveryStore) {
  CDataCell sixteen, raw, coded;
  ASSERT_TRUE(load(sixteen, cellBytes("edge12")));
  ASSERT_TRUE(load(raw, cellBytes("frame16_fffe")));
  ASSERT_TRUE(load(coded, cellBytes("short_edges")));
  EXPECT_TRUE(sixteen.IsSixteenBit());
  EXPECT_FALSE(raw.IsSixteenBit());
  cFrame f;
  ASSERT_EQ(raw.GetEdgeByIndex(1, &f, nullptr, nullptr, nullptr), 1);
  EXPECT_TRUE(f.x1 == 1000 && f.y1 == 1000 && f.x2 == 1000 + 2 * 0xFFFE && f.y2 == 1010);
  // The writer's points of line j: (40 i, 48 j + 24 (i mod 2)), two to an edge.
  VX_CELL_METRIC_INFO* info = nullptr;
  coded.GetCellMetricInfo(&info);
  ASSERT_FALSE(coded.IsSixteenBit());
  ASSERT_EQ(info->edges, 17u * 4000 + 1);
  const vxlong round = ~vxlong((1u << info->shift) - 1);
  for (uint32_t e = 1; e < info->edges; ++e) {
    uint32_t count = 0;
    tagPOINT* pts = nullptr;
    ASSERT_EQ(coded.GetEdgeByIndex(e, nullptr, &count, &pts, nullptr), 1) << e;
    ASSERT_EQ(count, 2u) << e;
    const vxlong i = pts[0].x / 40, j = pts[0].y / 48;
    const vxlong y0 = (48 * j + 24 * (i % 2)) & round, y1 = (48 * j + 24 * ((i + 1) % 2)) & round;
    ASSERT_EQ(coded.GetEdgeByIndex(e, &f, nullptr, nullptr, nullptr), 1) << e;
    ASSERT_TRUE(f.x1 == ((40 * i) & round) && f.x2 == ((40 * i + 40) & round) && f.y1 == std::min(y0, y1) &&
                f.y2 == std::max(y0, y1))
        << "edge " << e << " (" << f.x1 << ", " << f.y1 << ", " << f.x2 << ", " << f.y2 << ")";
  }
}

TEST(ClassicCellLimits, ObjectAndEdgeZeroArePlaceholders) {
  CDataCell cell;
  ASSERT_TRUE(load(cell, cellBytes("classes")));
  uint32_t paths = 0, count = 0, flags = 0;
  tagPOINT p;
  cFrame* f = nullptr;
  cFrame ef;
  tagPOINT* pts = nullptr;
  int has3d = 0;
  EXPECT_EQ(cell.IsObjectValid(0), 0);
  EXPECT_EQ(cell.GetObjMetricInfo(0, &paths, &p, &f, &has3d), VX_LOCATION_NONE);
  EXPECT_EQ(cell.GetEdgeByIndex(0, &ef, &count, &pts, &flags), 0);
}

TEST(ClassicCellLimits, ReservedClassCodesMakeObjectsInvalid) {
  CDataCell cell;
  ASSERT_TRUE(load(cell, cellBytes("classes")));
  const struct {
    uint32_t object;
    bool valid;
  } cases[] = {{1, true}, {2, false}, {3, false}, {4, true}};  // 1658, 1659, 1664, 1665
  for (const auto& c : cases) {
    uint32_t paths = 0;
    tagPOINT p;
    cFrame* f = nullptr;
    int has3d = 0;
    EXPECT_EQ(cell.GetObjMetricInfo(c.object, &paths, &p, &f, &has3d) != VX_LOCATION_NONE, c.valid) << c.object;
  }
}

TEST(ClassicCellLimits, HeightRangesAndThreeDObjects) {
  const struct {
    const char* cell;
    int16_t low, high, first, second;
  } cases[] = {{"heights_a", 0, 20, 0, 17}, {"heights_b", 10, 15, 10, 10}};
  for (const auto& c : cases) {
    CDataCell cell;
    ASSERT_TRUE(load(cell, cellBytes(c.cell))) << c.cell;
    VX_CELL_METRIC_INFO* info;
    cell.GetCellMetricInfo(&info);
    EXPECT_EQ(info->minHeight, c.low) << c.cell;
    EXPECT_EQ(info->maxHeight, c.high) << c.cell;
    const int16_t* z = cell.GetZCoords(1);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z[0], c.first);
    EXPECT_EQ(z[1], c.second);
    uint32_t paths = 0, count = 0, flags = 0;
    tagPOINT p, *pts;
    cFrame f, *pf;
    int has3d = 0;
    ASSERT_EQ(cell.GetObjMetricInfo(1, &paths, &p, &pf, &has3d), VX_LOCATION_LINE);
    EXPECT_EQ(has3d, 1);
    ASSERT_EQ(cell.GetEdgeByIndex(1, &f, &count, &pts, &flags), 1);
    EXPECT_EQ(flags, VX_EDGE_HEIGHTS);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(pts[1].x, 10 >> 1);
  }
}

TEST(ClassicCellLoad, RefusedHeadersAndVersions) {
  const std::vector<unsigned char> good = cellBytes("classes");
  CDataCell cell;
  ASSERT_TRUE(load(cell, good));
  std::vector<unsigned char> b = good;
  b[0] = 0x75;
  EXPECT_FALSE(load(cell, b));  // signature
  b = good;
  b[40] = 0x52;
  EXPECT_FALSE(load(cell, b));  // version 0x152
  b = good;
  b[40] = 0x53;
  EXPECT_FALSE(load(cell, b, 0));  // 0x153 without a key
  EXPECT_FALSE(load(cell, {}));
}

// A frame spanning the whole 2^32-unit width (x from -2^31 to 2^31 - 1)
// fits 24 bits under no shift: the cell is refused as damaged and traced,
// not loaded with the shift stuck at 31, 16-bit mode on and no units.
TEST(ClassicCellLoad, AFrameAsWideAsTheWorldIsRefusedAndTraced) {
  vxtest::TempDir dir;
  vx_set_trace_folder(Wide(dir.str()).c_str());
  CDataCell cell;
  const std::vector<unsigned char> b = cellBytes("bad_frame_world");
  ASSERT_FALSE(b.empty());
  EXPECT_FALSE(load(cell, b));
  EXPECT_EQ(cell.IsObjectValid(1), 0) << "a refused cell holds nothing";
  vx_set_trace_folder(nullptr);
  const std::string log = vxtest::ReadBytes((dir.path() / "errors.txt").string());
  EXPECT_NE(log.find("Data cell refused: its frame -2147483648,0 - 2147483647,10 is too wide for any shift."),
            std::string::npos)
      << log;
}

// Every prefix of a cell and every single-bit change either loads or fails
// cleanly; the sanitizers watch for reads outside the bytes.
// At each limit of the loader: the cell at the limit loads, one step past it
// is refused.
TEST(ClassicCellLoad, EachLimitLoadsAndOneStepPastItFails) {
  const struct {
    const char* cell;
    bool loads;
  } cases[] = {{"attrs255", true},          {"bad_attrs256", false},     {"edge65534", true},
               {"bad_edge65535", false},    {"line4095", true},          {"bad_line4096", false},
               {"bad_heights_count", false}, {"bad_heights_edge", false}, {"heights_b", true}};
  for (const auto& c : cases) {
    CDataCell cell;
    const std::vector<unsigned char> b = cellBytes(c.cell);
    ASSERT_FALSE(b.empty()) << c.cell;
    EXPECT_EQ(load(cell, b), c.loads) << c.cell;
  }
  CDataCell cell;
  ASSERT_TRUE(load(cell, cellBytes("attrs255")));
  uint16_t code = 0, count = 0;
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  ASSERT_EQ(cell.GetAttributes(1, &code, &count, &attrs), 1);
  EXPECT_EQ(count, 255);
  ASSERT_EQ(attrs.getCount(), 255u);
  EXPECT_EQ(reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getByIndex(254, nullptr))->value.v.l, 254);
  ASSERT_TRUE(load(cell, cellBytes("line4095")));
  uint32_t state = 0, edges = 0, edge = 0, flags = 0, n = 0;
  tagPOINT* pts = nullptr;
  cFrame f;
  ASSERT_EQ(cell.StartEdgesEnumeration(1, 0, &f, &state), 1);
  while (cell.GetNextEdge(1, 0, &state, &edge, &flags, &f, &n, &pts)) ++edges;
  EXPECT_EQ(edges, 4095u);
}

TEST(ClassicCellLoad, TruncatedAndDamagedCellsFailCleanly) {
  for (const char* name : {"classes", "edge13", "heights_a"}) {
    const std::vector<unsigned char> good = cellBytes(name);
    for (size_t n = 0; n < good.size(); ++n) {
      CDataCell cell;
      std::vector<unsigned char> cut(good.begin(), good.begin() + n);
      EXPECT_FALSE(load(cell, cut)) << name << " cut at " << n;
    }
    for (size_t i = 0; i < good.size() * 8; ++i) {
      std::vector<unsigned char> bad = good;
      bad[i / 8] ^= uint8_t(1u << (i % 8));
      CDataCell cell;
      if (!load(cell, bad)) continue;
      for (uint32_t obj = 0; obj < 8; ++obj) {
        uint32_t paths = 0, state = 0, edge, flags = 0, count;
        tagPOINT p, *pts;
        cFrame f, *pf;
        int has3d;
        cell.GetObjMetricInfo(obj, &paths, &p, &pf, &has3d);
        if (cell.StartEdgesEnumeration(obj, 0, &f, &state))
          while (cell.GetNextEdge(obj, 0, &state, &edge, &flags, &f, &count, &pts)) {
          }
        cMemStruct attrs(sizeof(VX_ATTRIBUTE), 4);
        cell.GetAttributes(obj, nullptr, nullptr, &attrs);
      }
    }
  }
}

TEST(ClassicCellQueries, EmptyCellAndUnknownAttributeIndex) {
  CDataCell empty;
  EXPECT_EQ(empty.calcCrc(), 0u);
  CDataCell cell;
  ASSERT_TRUE(load(cell, cellBytes("classes")));
  ASSERT_EQ(cell.CrtAttrIndexes(999), 1);
  uint32_t pos = 0;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cell.GetNextObjectAttrInds(&pos), 0xFFFFFFFFu);
  ASSERT_EQ(cell.CrtAttrIndexes(1), 1);  // every object carries attribute 1
  pos = 0;
  EXPECT_NE(cell.GetNextObjectAttrInds(&pos), 0xFFFFFFFFu);
  CDataCell moved;
  moved.Move(cell);
  EXPECT_EQ(cell.calcCrc(), 0u);
  EXPECT_NE(moved.calcCrc(), 0u);
  uint32_t paths;
  tagPOINT p;
  cFrame* f;
  int has3d;
  EXPECT_EQ(moved.GetObjMetricInfo(1, &paths, &p, &f, &has3d), VX_LOCATION_LINE);
}

}  // namespace
