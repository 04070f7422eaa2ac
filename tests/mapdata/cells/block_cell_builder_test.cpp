// The block cell's builder support against the forms of the format and
// against our map writer's blocks: the strip indexes of both layouts and the
// scale list rebuilt from the loaded objects of real extracts equal the
// writer's sections byte for byte, and so do the nodes, object frames, line
// part entries and triangle codes; the attribute helpers and the two tests
// of the enumeration on hand-made blocks.
#include "mapdata/cells/block_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapdata/cells/block_files.h"
#include "mapdata/cells/written_map.h"
#include "support/alloc_sweep.h"

namespace {

typedef std::vector<unsigned char> Bytes;

const uint32_t NONE = 0xFFFFFFFF;

// Section descriptors in the block header, and their record sizes.
enum : unsigned { OBJECTS = 144, STRIPS = 152, PARTS = 160, EDGES = 168, NODES = 176, COORDS = 184, SCALES = 232,
                  ORDER = 244, ROUTER_STRIPS = 252 };

uint32_t le(const unsigned char* p, unsigned n) {
  uint32_t v = 0;
  for (unsigned i = 0; i < n; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

Bytes bytesOf(const cMemStruct& m) {
  unsigned n = 0;
  const unsigned char* p = m.getAll(&n);
  return p ? Bytes(p, p + n) : Bytes();
}

// The sections as the block holds them, strip indexes deciphered: the cell's
// own copy of its sections, written back without a cipher.
struct Sections {
  Bytes block;
  explicit Sections(CDataCellBcm& cell) {
    cMemStruct out(1, 4096);
    EXPECT_EQ(cell.GetAsOneBlock(&out, 0, 0, nullptr), 1);
    block = bytesOf(out);
  }
  Bytes get(unsigned descriptor, unsigned recSize) const {
    const uint32_t at = le(&block[descriptor], 4), count = le(&block[descriptor + 4], 4);
    return Bytes(block.begin() + at, block.begin() + at + uint64_t(count) * recSize);
  }
};

// Every cell of a written map, loaded, with its name.
template <class Body>
void forEachCell(const std::string& map, Body body) {
  OpenMap m;
  ASSERT_TRUE(m.open(map));
  const ExpectedMap want = readExpectations(mapPath(map + ".txt"));
  ASSERT_FALSE(want.cells.empty());
  for (const ExpectedCell& c : want.cells) {
    SCOPED_TRACE(map + " " + c.name);
    CDataCellBcm cell;
    ASSERT_TRUE(m.load(cell, c.name));
    body(cell, c.name);
  }
}

// ---- The stored forms ----

TEST(BlockBuilderForms, PointCountFields) {
  const struct {
    uint32_t n;
    Bytes stored;
  } cases[] = {{0, {0}}, {1, {2}}, {127, {254}}, {128, {0x01, 0x01}}, {300, {0x59, 0x02}}, {0x7FFF, {0xFF, 0xFF}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    unsigned char out[2] = {};
    ASSERT_EQ(CDataCellBcm::StorePointsNumber(c.n, out), c.stored.size());
    EXPECT_EQ(Bytes(out, out + c.stored.size()), c.stored);
    uint32_t n = NONE;
    EXPECT_EQ(CDataCellBcm::RestorePointsNumber(c.stored.data(), c.stored.size(), &n), c.stored.size());
    EXPECT_EQ(n, c.n);
  }
  unsigned char out[2];
  EXPECT_EQ(CDataCellBcm::StorePointsNumber(0x8000, out), 0u);
  // A two-byte field cut after its first byte.
  uint32_t n = 0;
  const unsigned char cut[] = {0x59};
  EXPECT_EQ(CDataCellBcm::RestorePointsNumber(cut, 1, &n), 0u);
  EXPECT_EQ(CDataCellBcm::RestorePointsNumber(cut, 0, &n), 0u);
}

TEST(BlockBuilderForms, TriangleIndexCodes) {
  const struct {
    uint32_t prev, index;
    Bytes stored;
  } cases[] = {{5, 5, {0x01}},          {10, 73, {0x7F}},          {10, 74, {0x94, 0x00}},
               {100, 37, {0x83}},       {100, 36, {0x48, 0x00}},   {0, 0x8005, {0x0A, 0x00}},
               {0x9000, 0x8FC1, {0x83}}, {300, 1, {0x02, 0x00}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prev << " -> " << c.index);
    unsigned char out[2] = {};
    ASSERT_EQ(CDataCellBcm::PutTriangInd(c.prev, c.index, out), c.stored.size());
    EXPECT_EQ(Bytes(out, out + c.stored.size()), c.stored);
  }
}

TEST(BlockBuilderForms, TriangleCodesAreTheWritersAndReadBack) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "small.blk"));
  const uint32_t area = objectOfClass(cell, 22);
  const std::vector<uint32_t> tri = {0, 1, 2, 0, 2, 3, 3, 150, 0};
  ASSERT_EQ(cell.GetTrianglesNumber(area), 3u);
  uint16_t back[9] = {};
  ASSERT_EQ(cell.GetTrianglesIndexes(area, back), 1);
  EXPECT_EQ(std::vector<uint32_t>(back, back + 9), tri);
  // The square is one edge, so its triangle block follows its one entry.
  const Sections s(cell);
  const Bytes objects = s.get(OBJECTS, 9), parts = s.get(PARTS, 3);
  const unsigned char* rec = &objects[9 * area];
  const size_t at = 3 * (le(rec + 3, 3) + le(rec + 1, 2)) + 5;
  Bytes coded;
  for (size_t i = 1; i < tri.size(); ++i) {
    unsigned char out[2];
    coded.insert(coded.end(), out, out + CDataCellBcm::PutTriangInd(tri[i - 1], tri[i], out));
  }
  ASSERT_LE(at + coded.size(), parts.size());
  EXPECT_EQ(Bytes(parts.begin() + at, parts.begin() + at + coded.size()), coded);
}

TEST(BlockBuilderForms, LinePartEntries) {
  const uint32_t edges[] = {1, 0x7FFFF, 0x80000, 0x80001, 0xFFFFF};
  const bool reversed[] = {false, true, false, false, true};
  cMemStruct parts(1, 64);
  ASSERT_EQ(CDataCellBcm::CrtBcmChainsLine(edges, reversed, 5, &parts), 1);
  EXPECT_EQ(bytesOf(parts), (Bytes{0x21, 0, 0, 0xEA, 0xFF, 0xFF, 0x12, 0, 0, 0x32, 0, 0, 0xFA, 0xFF, 0xFF}));
  parts.erase();
  ASSERT_EQ(CDataCellBcm::CrtBcmChainsLine(edges, nullptr, 2, &parts), 1);
  EXPECT_EQ(bytesOf(parts), (Bytes{0x21, 0, 0, 0xE2, 0xFF, 0xFF}));
  const uint32_t tooFar[] = {3, 0x100000};
  EXPECT_EQ(CDataCellBcm::CrtBcmChainsLine(tooFar, nullptr, 2, &parts), 0);
  CDataCellBcm cell;
  EXPECT_EQ(cell.CrtBcmChainsArea() + cell.CrtBcmChainsTriang() + cell.CrtBcmChainsNoTriang() + cell.CrtBcmAttrs(), 0);
}

TEST(BlockBuilderForms, ObjectFramesTakeTheSmallFormWhenTheyFit) {
  // strips.blk: shift 1, origin 0.
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "strips.blk"));
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  ASSERT_EQ(info->shift, 1u);
  ASSERT_EQ(info->originX, 0);
  unsigned char out[12] = {};
  EXPECT_EQ(cell.CrtBcmFrame(cFrame(0, 0, 2 * 0xFFFE, 2 * 0xFFFE + 1), out), 0x60u);
  EXPECT_EQ(Bytes(out, out + 9), (Bytes{0, 0, 0, 0, 0xFE, 0xFF, 0xFE, 0xFF, 0}));
  // x2 stored as 0xFFFF, and a negative x1 clamped at 0.
  EXPECT_EQ(cell.CrtBcmFrame(cFrame(-10, 4, 2 * 0xFFFF, 20), out), 0x20u);
  EXPECT_EQ(Bytes(out, out + 12), (Bytes{0, 0, 0, 2, 0, 0, 0xFF, 0xFF, 0, 10, 0, 0}));
}

TEST(BlockBuilderForms, NodesAreFoundByTheirPoint) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "small.blk"));  // 4-byte nodes
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  ASSERT_EQ(info->shift, 1u);
  ASSERT_EQ(info->originX, 0);
  cMemStruct nodes(1, 64);
  EXPECT_EQ(cell.GetIndNode(tagPOINT{20, 40}, &nodes), 1u);
  EXPECT_EQ(cell.GetIndNode(tagPOINT{60, 40}, &nodes), 2u);
  EXPECT_EQ(cell.GetIndNode(tagPOINT{21, 41}, &nodes), 1u);  // the same steps of 2
  EXPECT_EQ(cell.GetIndNode(tagPOINT{0x20000, 0}, &nodes), NONE);
  EXPECT_EQ(bytesOf(nodes), (Bytes{0, 0, 0, 0, 10, 0, 20, 0, 30, 0, 20, 0}));
  // An emptied section starts again from its placeholder.
  nodes.erase();
  EXPECT_EQ(cell.GetIndNode(tagPOINT{60, 40}, &nodes), 1u);
}

// Out of memory at any allocation, the builder routines fail with 0 (never
// throwing or leaking); the run that gets its memory gives the full result.
TEST(BlockBuilderForms, AllocationFailuresFailTheRoutinesCleanly) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "scales.blk"));
  const Sections s(cell);
  cMemStruct a(1, 256), b(1, 256), list(1, 16), nodes(1, 16);
  int old = 0, router = 0;
  uint32_t listed = 0, node = 0, threshold = 0;
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [&] { nodes.reset(); },
      [&] {
        old = cell.CreateStripIndexesOld(&a, &b);
        router = cell.CreateStripIndexesInfRouter(&a, &b);
        listed = cell.CrtScaleIndexes(&list, &threshold);
        node = cell.GetIndNode(tagPOINT{4, 6}, &nodes);
      },
      [&](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n; });
  EXPECT_GT(r.failing_runs, 0u);
  EXPECT_EQ(old, 1);
  EXPECT_EQ(router, 1);
  EXPECT_EQ(listed, 3u);
  EXPECT_EQ(node, 1u);
  EXPECT_EQ(bytesOf(list), s.get(SCALES, 3));
}

// ---- Against the writer's blocks of real extracts ----

class WrittenBlocks : public ::testing::TestWithParam<const char*> {};

TEST_P(WrittenBlocks, StripIndexesAndScaleListAreTheWriters) {
  forEachCell(GetParam(), [](CDataCellBcm& cell, const std::string&) {
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    const Sections s(cell);
    cMemStruct a(1, 4096), b(1, 4096);
    if (info->flags & 1) {
      ASSERT_EQ(cell.CreateStripIndexesInfRouter(&a, &b), 1);
      EXPECT_EQ(bytesOf(a), s.get(ORDER, 3));
      EXPECT_EQ(bytesOf(b), s.get(ROUTER_STRIPS, 1028));
    } else {
      ASSERT_EQ(cell.CreateStripIndexesOld(&a, &b), 1);
      EXPECT_EQ(bytesOf(a), s.get(OBJECTS, 9));
      EXPECT_EQ(bytesOf(b), s.get(STRIPS, 164));
      uint32_t n = 0;
      const uint32_t* moved = cell.GetResortedIndexes(&n);
      ASSERT_EQ(n, info->objects);
      for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(moved[i], i);
    }
    uint32_t threshold = 0;
    const Bytes list = s.get(SCALES, 3);
    EXPECT_EQ(cell.CrtScaleIndexes(&a, &threshold), list.size() / 3);
    EXPECT_EQ(bytesOf(a), list);
    EXPECT_EQ(threshold, info->scaleListThreshold);
  });
}

// Object frames, line part entries and point count fields as the writer
// stored them.
TEST_P(WrittenBlocks, FramesEntriesAndCountsAreTheWriters) {
  uint32_t frames = 0, lines = 0;
  forEachCell(GetParam(), [&](CDataCellBcm& cell, const std::string&) {
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    const Sections s(cell);
    const Bytes objects = s.get(OBJECTS, 9), parts = s.get(PARTS, 3);
    for (uint32_t obj = 1; obj < info->objects; ++obj) {
      const unsigned char* rec = &objects[9 * obj];
      const uint32_t byte0 = rec[0], entries = le(rec + 1, 2);
      size_t unit = le(rec + 3, 3);
      cFrame* f = nullptr;
      uint32_t paths;
      tagPOINT centre;
      int has3d;
      if ((byte0 & 0xF) == 1 || !cell.GetObjMetricInfo(obj, &paths, &centre, &f, &has3d)) continue;
      if (byte0 & 0x20) {
        unsigned char out[12];
        ASSERT_EQ(cell.CrtBcmFrame(*f, out), byte0 & 0x60);
        const size_t n = (byte0 & 0x40) ? 9 : 12;
        EXPECT_EQ(Bytes(out, out + n), Bytes(parts.begin() + 3 * unit, parts.begin() + 3 * unit + n));
        unit += n / 3;
        ++frames;
      }
      if ((byte0 & 0xF) != 2) continue;
      std::vector<uint32_t> edges;
      bool reversed[4096];
      uint32_t state = 0, edge, flags;
      while (edges.size() < 4096 && cell.GetNextEdge(obj, 0, &state, &edge, &flags, nullptr, nullptr, nullptr)) {
        reversed[edges.size()] = flags & 8;
        edges.push_back(edge);
      }
      ASSERT_EQ(edges.size(), entries);
      cMemStruct built(1, 256);
      ASSERT_EQ(CDataCellBcm::CrtBcmChainsLine(edges.data(), reversed, entries, &built), 1);
      EXPECT_EQ(bytesOf(built), Bytes(parts.begin() + 3 * unit, parts.begin() + 3 * (unit + entries)));
      ++lines;
    }
    // Every coordinate entry's count field is the one StorePointsNumber writes.
    const Bytes edgeRecs = s.get(EDGES, 6);
    const Bytes coords = s.get(COORDS, 1);
    for (uint32_t e = 1; e < info->edges; ++e) {
      const uint32_t a = le(&edgeRecs[6 * e], 3), b = le(&edgeRecs[6 * e + 3], 3);
      if (!(a & (1u << 20))) continue;
      uint32_t count = 0;
      ASSERT_EQ(cell.GetEdgeByIndex(e, nullptr, &count, nullptr, nullptr), 1);
      const size_t at = b + ((a & (1u << 21)) ? ((a & (1u << 22)) ? 8 : 12) : 0) + 3;
      unsigned char out[2];
      const uint32_t n = CDataCellBcm::StorePointsNumber(count - 2, out);
      ASSERT_EQ(Bytes(out, out + n), Bytes(coords.begin() + at, coords.begin() + at + n)) << "edge " << e;
    }
  });
  // The extracts' objects are mostly single edges; the synthetic maps hold
  // the stored frames.
  EXPECT_GT(lines, 0u);
  if (std::string(GetParam()).find("synthetic") == 0) {
    EXPECT_GT(frames, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, WrittenBlocks,
                         ::testing::Values("west_oakland_block", "karlsruhe_block", "village_block",
                                           "synthetic_block", "synthetic_lines_block", "karlsruhe_router"));

// The router twin holds the objects in the writer's input order: sorting
// them for the standard layout gives the standard twin's strip index and
// moves every object to its place there; walking them in order makes the
// twin's node section.
TEST(WrittenBlockTwins, RouterObjectsSortIntoTheStandardLayout) {
  OpenMap router, standard;
  ASSERT_TRUE(router.open("karlsruhe_router"));
  ASSERT_TRUE(standard.open("karlsruhe_block"));
  const ExpectedMap want = readExpectations(mapPath("karlsruhe_block.txt"));
  for (const ExpectedCell& c : want.cells) {
    SCOPED_TRACE(c.name);
    CDataCellBcm r, st;
    ASSERT_TRUE(router.load(r, c.name));
    ASSERT_TRUE(standard.load(st, c.name));
    cMemStruct objects(1, 4096), strips(1, 4096);
    ASSERT_EQ(r.CreateStripIndexesOld(&objects, &strips), 1);
    EXPECT_EQ(bytesOf(strips), Sections(st).get(STRIPS, 164));
    uint32_t n = 0;
    const uint32_t* moved = r.GetResortedIndexes(&n);
    ASSERT_EQ(n, c.objects.size() + 1);
    // The twin's objects name their input position, the router object index.
    for (const ExpectedObject& o : c.objects) {
      ASSERT_LT(o.source, n);
      EXPECT_EQ(moved[o.source], o.index);
    }
  }
}

TEST(WrittenBlockTwins, NodesInObjectOrderAreTheWriters) {
  forEachCell("karlsruhe_router", [](CDataCellBcm& cell, const std::string&) {
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    const Sections s(cell);
    const Bytes objects = s.get(OBJECTS, 9);
    cMemStruct nodes(1, 4096);
    for (uint32_t obj = 1; obj < info->objects; ++obj) {
      uint32_t paths, state = 0, edge, flags, count;
      tagPOINT p, *pts;
      cFrame* f;
      cFrame ef;
      int has3d;
      if (cell.GetObjMetricInfo(obj, &paths, &p, &f, &has3d) == VX_LOCATION_POINT) {
        ASSERT_EQ(cell.GetIndNode(p, &nodes), le(&objects[9 * obj + 3], 3));
        continue;
      }
      while (cell.GetNextEdge(obj, 0, &state, &edge, &flags, &ef, &count, &pts)) {
        const tagPOINT last = pts[count - 1];
        ASSERT_NE(cell.GetIndNode(pts[0], &nodes), NONE);
        ASSERT_NE(cell.GetIndNode(last, &nodes), NONE);
      }
    }
    EXPECT_EQ(bytesOf(nodes), s.get(NODES, info->nodes16 ? 4 : 6));
  });
}

// ---- Attribute helpers and the enumeration's tests ----

TEST(BlockCellAttributeHelpers, IntegerValuesCountsAndScaleLimits) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "small.blk"));
  const uint32_t line = objectOfClass(cell, 21);
  const struct {
    uint16_t code;
    int found, value;
  } cases[] = {{3, 1, -7}, {6, 1, 123456}, {8, 1, 65000}, {9, 1, -300}, {10, 1, 200}, {11, 1, 7},
               {4, 0, 0},  {5, 0, 0},      {1, 0, 0},     {99, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    int v = 0;
    EXPECT_EQ(cell.GetIntAttrVal(line, c.code, &v), c.found);
    if (c.found) {
      EXPECT_EQ(v, c.value);
    }
  }
  int v = 0;
  EXPECT_EQ(cell.GetIntAttrVal(99, 3, &v), 0);
  EXPECT_EQ(cell.GetObjsNumbWithAttr(7), 3u);
  EXPECT_EQ(cell.GetObjsNumbWithAttr(3), 1u);
  EXPECT_EQ(cell.GetObjsNumbWithAttr(133), 0u);
  EXPECT_EQ(cell.GetScaleBcmAttrVal(line), NONE);
  CDataCellBcm scales;
  ASSERT_TRUE(load(scales, "scales.blk"));
  EXPECT_EQ(scales.GetScaleBcmAttrVal(objectOfClass(scales, 100)), 3000000u);
  // A limit that is not the first attribute is still the object's limit.
  EXPECT_EQ(scales.GetScaleBcmAttrVal(objectOfClass(scales, 103)), 500000u);
  EXPECT_EQ(scales.GetObjsNumbWithAttr(133), 20u);
}

TEST(BlockCellAttributeHelpers, ScaleListKeepsATenthAndTheTies) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "scales.blk"));
  cMemStruct list(1, 64);
  uint32_t threshold = 0;
  ASSERT_EQ(cell.CrtScaleIndexes(&list, &threshold), 3u);
  EXPECT_EQ(threshold, 1000000u);
  const Bytes b = bytesOf(list);
  EXPECT_EQ(classOf(cell, le(&b[0], 3)), 100);
  EXPECT_EQ(classOf(cell, le(&b[3], 3)), 101);
  EXPECT_EQ(classOf(cell, le(&b[6], 3)), 102);
  // Shown only up to 1:100,000: no list.
  CDataCellBcm shown;
  ASSERT_TRUE(load(shown, "shown.blk"));
  EXPECT_EQ(shown.CrtScaleIndexes(&list, &threshold), 0u);
  EXPECT_EQ(threshold, NONE);
  EXPECT_EQ(list.getCount(), 0u);
}

TEST(BlockCellEnumerationTests, FrameAndScaleOfOneObject) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "strips.blk"));
  const uint32_t point = objectOfClass(cell, 4), right = objectOfClass(cell, 11), low = objectOfClass(cell, 1);
  bool beyond = false;
  const cFrame onEdge(0, 55000, 200000, 59000), left(0, 51000, 50000, 59000);
  cell.SetEnumFrame(&onEdge);
  EXPECT_EQ(cell.IsCurrObjInSetFrame(point), 0);
  cell.SetEnumFrame(&left);
  EXPECT_EQ(cell.IsCurrObjInSetFrame(point, &beyond), 1);
  EXPECT_EQ(cell.IsCurrObjInSetFrame(right, &beyond), 0);
  EXPECT_TRUE(beyond);
  // Below the frame, not right of it.
  const cFrame high(0, 300000, 200000, 310000);
  cell.SetEnumFrame(&high);
  EXPECT_EQ(cell.IsCurrObjInSetFrame(low, &beyond), 0);
  EXPECT_FALSE(beyond);
  // A line touching the frame's edge is inside.
  const cFrame touching(0, 40000, 200000, 52000);
  cell.SetEnumFrame(&touching);
  EXPECT_EQ(cell.IsCurrObjInSetFrame(objectOfClass(cell, 3)), 1);

  CDataCellBcm scales;
  ASSERT_TRUE(load(scales, "scales.blk"));
  const uint32_t top = objectOfClass(scales, 100), second = objectOfClass(scales, 103);
  EXPECT_EQ(scales.IsCurrInScaleRange(top), 1);  // no scale set
  scales.SetEnumScale(3000001);
  EXPECT_EQ(scales.IsCurrInScaleRange(top), 0);
  EXPECT_EQ(scales.IsCurrInScaleRange(second), 1);
  scales.SetEnumScale(3000000);
  EXPECT_EQ(scales.IsCurrInScaleRange(top), 1);
}

}  // namespace
