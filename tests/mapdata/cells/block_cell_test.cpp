// The block cell on single blocks written by our writer's block tool: strip
// walks at the edges of strips and frames, the router layout, the cipher
// keys, the scale list and the shown range, node forms, every attribute
// type with and without a text buffer, heights, triangles, long edges and
// an edge cut short in its point codes.
#include "mapdata/cells/block_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "datafiles/folder_reader.h"
#include "foundation/checksums/simple_scrambler.h"
#include "mapdata/cells/block_files.h"
#include "mapdata/expected_map.h"
#include "support/alloc_sweep.h"

namespace {

// The classes of the objects an enumeration returns; a repeat shows as 0.
std::multiset<int> enumerate(VxDataCell& cell, const cFrame& f, uint32_t scale = 0xFFFFFFFF) {
  cell.SetEnumScale(scale);
  cell.SetEnumFrame(&f);
  std::multiset<int> out;
  for (uint32_t obj; (obj = cell.GetNextObject()) != 0xFFFFFFFF;) out.insert(classOf(cell, obj));
  return out;
}

struct FrameCase {
  const char* what;
  cFrame frame;
  std::multiset<int> classes;
};

// strips.blk: a cell 400,000 units high in 40 strips of 10,000; class = id.
const FrameCase kStripCases[] = {
    {"strip 5: objects of strip 2 ending in strip 4 are skipped", {0, 51000, 200000, 59000}, {2, 3, 4, 11, 12}},
    {"strip 5, left part: the rest of the strip lies beyond", {0, 51000, 50000, 59000}, {2, 3, 4}},
    {"a point on the frame's edge is outside", {0, 55000, 200000, 59000}, {2, 3}},
    {"lines touching the frame's edge are inside", {0, 40000, 200000, 52000}, {1, 2, 3, 11, 12}},
    {"strip 6 whose next strip is empty", {0, 60000, 200000, 79999}, {5}},
    {"strips 6 to 8", {0, 60000, 200000, 85000}, {5, 6}},
    {"the last strip alone", {0, 390000, 200000, 400000}, {7, 8}},
    {"the last two strips", {0, 380000, 200000, 400000}, {7, 8}},
    {"a frame reaching past the cell", {0, 395500, 200000, 1000000}, {7, 8}},
    {"the whole cell", {-1, -1, 200001, 400001}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"below the cell", {0, -5000, 200000, -1}, {}},
};

void checkStripCases(CDataCellBcm& cell) {
  for (const FrameCase& c : kStripCases) EXPECT_EQ(enumerate(cell, c.frame), c.classes) << c.what;
}

TEST(BlockCellEnumeration, StripIndexLimitsTheWalkToTheFrame) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "strips.blk"));
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  EXPECT_EQ(info->strips, 40u);
  EXPECT_EQ(info->objects, 13u);
  EXPECT_EQ(info->flags & 1, 0u);
  checkStripCases(cell);
}

TEST(BlockCellEnumeration, RouterLayoutGivesTheSameObjects) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "router.blk"));
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  EXPECT_EQ(info->flags & 1, 1u);
  checkStripCases(cell);
}

// strips.blk with its strip index rewritten: the block, written back plain,
// gets the change to its strip records (first, then 40 counts each) and is
// enciphered again under the name "copy.blk".
typedef void (*StripPatch)(uint32_t* records);

bool loadPatched(CDataCellBcm& cell, StripPatch patch) {
  CDataCellBcm original;
  if (!load(original, "strips.blk")) return false;
  cMemStruct plain(1, 4096);
  if (original.GetAsOneBlock(&plain, 0, 0, nullptr) != 1) return false;
  unsigned n = 0;
  unsigned char* block = plain.getAll(&n);
  uint32_t at = 0, count = 0;
  std::memcpy(&at, block + 152, 4);
  std::memcpy(&count, block + 156, 4);
  if (count != 40 || at + 164u * count > n) return false;
  std::vector<uint32_t> records(41 * count);
  std::memcpy(records.data(), block + at, 164 * count);
  patch(records.data());
  std::memcpy(block + at, records.data(), 164 * count);
  cSimpleCrypt cipher;
  cipher.setConstKey(reinterpret_cast<const unsigned char*>("copy"), 4);
  cipher.setUniqueKey(0);
  cipher.encryptExMap(block + at, 164 * count);
  return cell.LoadBlock(block, n, "copy.blk", 0) == 1;
}

uint32_t* strip(uint32_t* records, unsigned k) { return records + 41 * k; }

std::vector<uint32_t> walked(VxDataCell& cell, const cFrame& f, bool inFrame) {
  cell.SetEnumScale(0xFFFFFFFF);
  cell.SetEnumFrame(&f);
  std::vector<uint32_t> out;
  for (uint32_t obj; (obj = inFrame ? cell.GetNextObjectInFrame() : cell.GetNextObject()) != 0xFFFFFFFF;)
    out.push_back(obj);
  return out;
}

// The walk through the objects' grid answers as the strip walk, object for
// object and in its order, even where the strip index misplaces objects
// whose frames meet the asked frame: counted as ending below the frame, held
// in a strip above it, or walked twice by runs that overlap.
TEST(BlockCellEnumeration, TheGridWalkAnswersAsTheStripWalkWhateverTheStripIndexSays) {
  const struct {
    const char* what;
    StripPatch patch;
    cFrame frame;
    std::multiset<int> classes;
  } cases[] = {
      {"strip 2 counts both its lines as ending by strip 4",
       [](uint32_t* r) { strip(r, 2)[1 + 4] = strip(r, 2)[1 + 5]; }, {0, 51000, 200000, 59000}, {3, 4, 11, 12}},
      {"strip 5's objects held as strip 6's run",
       [](uint32_t* r) {
         strip(r, 6)[0] = strip(r, 5)[0];
         std::fill(strip(r, 5), strip(r, 5) + 41, 0xFFFFFFFFu);
       },
       {0, 51000, 200000, 59000}, {2}},
      {"strip 8's run starting at strip 2's", [](uint32_t* r) { strip(r, 8)[0] = strip(r, 2)[0]; },
       {0, 40000, 200000, 85000}, {1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 11, 11, 12, 12}},
      {"the index as written", [](uint32_t*) {}, {0, 51000, 200000, 59000}, {2, 3, 4, 11, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDataCellBcm cell;
    ASSERT_TRUE(loadPatched(cell, c.patch));
    const std::vector<uint32_t> strips = walked(cell, c.frame, false);
    std::multiset<int> classes;
    for (uint32_t obj : strips) classes.insert(classOf(cell, obj));
    EXPECT_EQ(classes, c.classes);
    EXPECT_EQ(walked(cell, c.frame, true), strips);
  }
}

TEST(BlockCellEnumeration, ScaleListServesScalesAboveItsThreshold) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "scales.blk"));
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  ASSERT_EQ(info->scaleListThreshold, 1000000u);
  const cFrame all(-1, -1, 100000, 100000);
  std::multiset<int> every;
  for (int c = 100; c < 120; ++c) every.insert(c);
  EXPECT_EQ(enumerate(cell, all, 2000000), (std::multiset<int>{100}));
  // 103 carries its limit as its second attribute: the strip walk passes it.
  EXPECT_EQ(enumerate(cell, all, 1000000), (std::multiset<int>{100, 101, 102, 103}));
  EXPECT_EQ(enumerate(cell, all, 400000), every);
  EXPECT_EQ(enumerate(cell, all), every);
}

TEST(BlockCellEnumeration, ScalesOutsideTheShownRangeShowNothing) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "shown.blk"));
  const cFrame all(-1, -1, 100000, 100000);
  EXPECT_TRUE(enumerate(cell, all, 200000).empty());
  EXPECT_TRUE(enumerate(cell, all, 500).empty());
  EXPECT_EQ(enumerate(cell, all, 50000).size(), 20u);
}

// A POI cell of one point: its stored frame is one unit high, so the strip
// of a y, a division by the cell's height, is defined for any reader.
TEST(BlockCellEnumeration, AOnePointCellHasAFrameOneUnitHigh) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "onepoint.blk"));
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  EXPECT_EQ(info->frame.y2 - info->frame.y1, 1);
  EXPECT_EQ(info->frame.x2, info->frame.x1);
  EXPECT_EQ(enumerate(cell, {0, 0, 10000, 100000}), (std::multiset<int>{4}));
}

TEST(BlockCellLoad, StripCipherKeyIsTheNameWithoutItsExtension) {
  EXPECT_EQ(CDataCellBcm::ConstKeyLength("A1_07.blk"), 5u);
  EXPECT_EQ(CDataCellBcm::ConstKeyLength("a.b.c"), 3u);
  EXPECT_EQ(CDataCellBcm::ConstKeyLength("A1_07"), 5u);
  const std::multiset<int> all = kStripCases[9].classes;
  const struct {
    const char* file;
    const char* name;
    uint32_t key;
    bool deciphered;
  } cases[] = {{"A1_07.blk", "A1_07.blk", 0, true},  {"A1_07.blk", "A1_07.cel", 0, true},
               {"A1_07.blk", "A1_07", 0, true},      {"A1_07.blk", "A1_08.blk", 0, false},
               {"a.b.c", "a.b.zzz", 0, true},        {"a.b.c", "a.b", 0, false},
               {"keyed.blk", "keyed.blk", 0x7A123456, true}, {"keyed.blk", "keyed.blk", 0, false}};
  for (const auto& c : cases) {
    CDataCellBcm cell;
    ASSERT_TRUE(load(cell, c.file, c.name, c.key)) << c.name;
    EXPECT_EQ(enumerate(cell, kStripCases[9].frame) == all, c.deciphered) << c.file << " as " << c.name;
  }
}

TEST(BlockCellLoad, OtherVersionsFailButTheirMetricInfoReads) {
  VxDataReaderPath reader;
  // The reader reads the files of the folder its path names a file in.
  const std::string any = blockPath("strips.blk");
  ASSERT_EQ(reader.Open(std::u16string(any.begin(), any.end()).c_str()), 1);
  for (const char* file : {"version2.blk", "version4.blk"}) {
    const uint32_t size = uint32_t(fileBytes(file).size());
    CDataCellBcm cell;
    EXPECT_EQ(cell.Load(0, file, 0, size, &reader, 0), 0) << file;
    VX_CELL_METRIC_INFO info;
    ASSERT_EQ(cell.LoadMetricInfo(0, file, 0, size, &reader, 0, &info), 1) << file;
    EXPECT_EQ(info.objects, 13u);
    EXPECT_EQ(info.strips, 40u);
  }
  CDataCellBcm cell;
  const uint32_t size = uint32_t(fileBytes("strips.blk").size());
  ASSERT_EQ(cell.Load(0, "strips.blk", 0, size, &reader, 0), 1);
  EXPECT_EQ(cell.Load(0, nullptr, 0, size, &reader, 0), 0);
  VX_CELL_METRIC_INFO info;
  EXPECT_EQ(cell.LoadMetricInfo(0, "missing.blk", 0, 100, &reader, 0, &info), 0);
}

TEST(BlockCellLoad, DamagedBlocksAreRefused) {
  std::vector<unsigned char> b = fileBytes("strips.blk");
  CDataCellBcm cell;
  EXPECT_EQ(cell.LoadBlock(b.data(), 267, "strips.blk", 0), 0);
  std::vector<unsigned char> bad = b;
  bad[0] = 'X';
  EXPECT_EQ(cell.LoadBlock(bad.data(), uint32_t(bad.size()), "strips.blk", 0), 0);
  // A section that runs past the block's end.
  EXPECT_EQ(cell.LoadBlock(b.data(), uint32_t(b.size() - 8), "strips.blk", 0), 0);
  bad = b;
  bad[151] = 0x7F;  // the object count
  EXPECT_EQ(cell.LoadBlock(bad.data(), uint32_t(bad.size()), "strips.blk", 0), 0);
}

// Every allocation of a load may fail: the load then fails, leaves the cell
// empty and leaks nothing; the load that succeeds answers in full.
TEST(BlockCellLoad, AllocationFailuresFailTheLoadCleanly) {
  const std::vector<unsigned char> b = fileBytes("small.blk");
  CDataCellBcm cell;
  int loaded = 0;
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [&] { cell.Reset(); },
      [&] { loaded = cell.LoadBlock(b.data(), uint32_t(b.size()), "small.blk", 0); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        if (run.injected) {
          EXPECT_EQ(loaded, 0) << "at n=" << run.n;
        }
        if (!loaded) {
          EXPECT_EQ(cell.GetUsedMemory(), 0u);
        }
      });
  EXPECT_GT(r.failing_runs, 0u);
  ASSERT_EQ(loaded, 1);
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  EXPECT_EQ(cell.GetAttributes(objectOfClass(cell, 21), nullptr, nullptr, &attrs), 1);
}

TEST(BlockCellLoad, WrittenBackBlockLoadsTheSame) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "strips.blk"));
  cSimpleCrypt cipher;
  cipher.setConstKey(reinterpret_cast<const unsigned char*>("copy"), 4);
  cMemStruct out(1, 4096);
  ASSERT_EQ(cell.GetAsOneBlock(&out, 7, 9, &cipher), 1);
  CDataCellBcm copy;
  ASSERT_EQ(copy.LoadBlock(out.getAll(nullptr), out.getCount(), "copy.blk", 0), 1);
  VX_BCM_FILE_HEADER* head = nullptr;
  ASSERT_EQ(copy.GetCellHead(&head), 1);
  EXPECT_EQ(head->callerA, 7);
  EXPECT_EQ(head->callerB, 9);
  EXPECT_EQ(head->tag, 42u);
  EXPECT_EQ(copy.GetUsedMemory(), cell.GetUsedMemory());
  checkStripCases(copy);
  CDataCellBcm empty;
  EXPECT_EQ(empty.GetAsOneBlock(&out, 0, 0, nullptr), 0);
}

// small.blk: class 21 a 40-point line with every attribute type, 22 a square
// area with triangles, 23 a 3-point line with heights, 24 a point.
class SmallBlock : public ::testing::TestWithParam<const char*> {};

TEST_P(SmallBlock, NodesReadInEitherForm) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, GetParam()));
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  EXPECT_EQ(info->nodes16, std::string(GetParam()) == "small.blk" ? 1u : 0u);
  uint32_t paths = 0;
  tagPOINT p{0, 0};
  cFrame* f = nullptr;
  int has3d = 1;
  EXPECT_EQ(cell.GetObjMetricInfo(objectOfClass(cell, 24), &paths, &p, &f, &has3d), VX_LOCATION_POINT);
  EXPECT_EQ(p.x, 250);
  EXPECT_EQ(p.y, 250);
  EXPECT_EQ(has3d, 0);
  uint32_t count = 0, flags = 0;
  tagPOINT* pts = nullptr;
  cFrame ef;
  ASSERT_EQ(cell.GetEdgeByIndex(1, &ef, &count, &pts, &flags), 1);
  ASSERT_EQ(count, 40u);
  for (uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(pts[i].x, int32_t(10 * i));
    EXPECT_EQ(pts[i].y, int32_t(50 * (i % 3)));
  }
  EXPECT_EQ(ef.x1, 0);
  EXPECT_EQ(ef.x2, 390);
  EXPECT_EQ(ef.y2, 100);
}

INSTANTIATE_TEST_SUITE_P(NodeForms, SmallBlock, ::testing::Values("small.blk", "small24.blk"));

TEST(BlockCellQueries, ObjectsAndEdges) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "small.blk"));
  const uint32_t line = objectOfClass(cell, 21), area = objectOfClass(cell, 22);
  uint32_t paths = 0;
  tagPOINT centre{0, 0};
  cFrame* f = nullptr;
  int has3d = 0;
  ASSERT_EQ(cell.GetObjMetricInfo(line, &paths, &centre, &f, &has3d), VX_LOCATION_LINE);
  EXPECT_EQ(paths, 1u);
  EXPECT_TRUE(same(*f, cFrame(0, 0, 390, 100)));
  EXPECT_EQ(centre.x, 195);
  ASSERT_EQ(cell.GetObjMetricInfo(area, &paths, &centre, &f, &has3d), VX_LOCATION_AREA);
  EXPECT_TRUE(same(*f, cFrame(0, 0, 400, 400)));
  EXPECT_EQ(cell.IsObjectValid(area), 1);
  EXPECT_EQ(cell.IsObjectValid(0), 0);
  EXPECT_EQ(cell.IsObjectValid(5), 0);
  EXPECT_EQ(cell.GetObjMetricInfo(5, &paths, &centre, &f, &has3d), VX_LOCATION_NONE);
  // Without a frame the next edge gives its index and flags only.
  uint32_t state = 7, edge = 0, flags = 0xF0, count = 99;
  tagPOINT* pts = nullptr;
  ASSERT_EQ(cell.StartEdgesEnumeration(line, 0, nullptr, &state), 1);
  EXPECT_EQ(state, 0u);
  ASSERT_EQ(cell.GetNextEdge(line, 0, &state, &edge, &flags, nullptr, &count, &pts), 1);
  EXPECT_EQ(edge, 1u);
  EXPECT_EQ(flags, 1u);
  EXPECT_EQ(count, 99u);
  EXPECT_EQ(pts, nullptr);
  EXPECT_EQ(cell.GetNextEdge(line, 0, &state, &edge, &flags, nullptr, &count, &pts), 0);
  cFrame ef;
  state = 0;
  ASSERT_EQ(cell.GetNextEdge(area, 0, &state, &edge, &flags, &ef, &count, &pts), 1);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(pts[2].x, 400);
  EXPECT_EQ(cell.GetEdgeByIndex(0, &ef, &count, &pts, &flags), 0);
  EXPECT_EQ(cell.GetEdgeByIndex(4, &ef, &count, &pts, &flags), 0);
}

TEST(BlockCellQueries, HeightsAndTriangles) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "small.blk"));
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  EXPECT_EQ(info->minHeight, 0);
  EXPECT_EQ(info->maxHeight, 20);
  const int16_t* z = cell.GetZCoords(3);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z[0], 0);
  EXPECT_EQ(z[1], 5);
  EXPECT_EQ(z[2], 17);
  EXPECT_EQ(cell.GetZCoords(1), nullptr);
  uint32_t flags = 0, count = 0;
  tagPOINT* pts = nullptr;
  cFrame f;
  ASSERT_EQ(cell.GetEdgeByIndex(3, &f, &count, &pts, &flags), 1);
  EXPECT_EQ(flags, 0x80u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(pts[1].x, 200);
  uint32_t paths;
  tagPOINT c;
  cFrame* of;
  int has3d = 0;
  cell.GetObjMetricInfo(objectOfClass(cell, 23), &paths, &c, &of, &has3d);
  EXPECT_EQ(has3d, 1);

  const uint32_t area = objectOfClass(cell, 22);
  ASSERT_EQ(cell.GetTrianglesNumber(area), 3u);
  uint16_t idx[9];
  ASSERT_EQ(cell.GetTrianglesIndexes(area, idx), 1);
  const uint16_t want[9] = {0, 1, 2, 0, 2, 3, 3, 150, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(idx[i], want[i]) << i;
  EXPECT_EQ(cell.GetTrianglesNumber(objectOfClass(cell, 21)), 0u);
  EXPECT_EQ(cell.GetTrianglesIndexes(objectOfClass(cell, 21), idx), 0);
}

TEST(BlockCellQueries, EveryAttributeType) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "small.blk"));
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  uint16_t code = 0, count = 0;
  ASSERT_EQ(cell.GetAttributes(objectOfClass(cell, 21), &code, &count, &attrs), 1);
  EXPECT_EQ(code, 21);
  ASSERT_EQ(count, 11);
  ASSERT_EQ(attrs.getCount(), 11u);
  const VX_ATTRIBUTE* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(nullptr));
  EXPECT_EQ(a[0].value.type, VX_ATTR_TEXT);
  EXPECT_EQ(std::u16string(a[0].value.v.s), u"Haupt\u00dfstra\u00dfe");
  EXPECT_EQ(a[1].value.type, VX_ATTR_COUNTED);
  EXPECT_EQ(std::u16string(a[1].value.v.s, 5), std::u16string(u"\x0004" u"B 10"));
  float half;
  const uint32_t raw = uint32_t(a[3].value.v.l);
  std::memcpy(&half, &raw, 4);
  const struct {
    int i;
    vxulong kind;
    vxlong value;
  } ints[] = {{2, VX_ATTR_INT, -7},    {3, VX_ATTR_RAW4, a[3].value.v.l}, {5, VX_ATTR_INT, 123456},
              {6, VX_ATTR_INT, 65000}, {7, VX_ATTR_INT, -300},            {8, VX_ATTR_INT, 200},
              {9, VX_ATTR_INT, 7}};
  for (const auto& c : ints) {
    EXPECT_EQ(a[c.i].value.type, c.kind) << c.i;
    EXPECT_EQ(a[c.i].value.v.l, c.value) << c.i;
  }
  EXPECT_FLOAT_EQ(half, 1.5f);
  EXPECT_EQ(a[4].value.type, VX_ATTR_REAL);
  EXPECT_DOUBLE_EQ(a[4].value.v.d, 2.25);
  EXPECT_EQ(a[2].code, 3);
  EXPECT_EQ(std::u16string(a[10].value.v.s), u"Au");
  EXPECT_EQ(cell.GetAttributes(13, &code, &count, &attrs), 0);
  EXPECT_EQ(count, 0);
}

TEST(BlockCellQueries, WithoutATextBufferTextsAreNull) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "notext.blk"));
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  EXPECT_EQ(info->longestText, 0u);
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  ASSERT_EQ(cell.GetAttributes(objectOfClass(cell, 21), nullptr, nullptr, &attrs), 1);
  const VX_ATTRIBUTE* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(nullptr));
  EXPECT_EQ(a[0].value.type, VX_ATTR_TEXT);
  EXPECT_EQ(a[0].value.v.s, nullptr);
  EXPECT_EQ(a[1].value.v.s, nullptr);
  EXPECT_EQ(a[5].value.v.l, 123456);
}

// The fault mended: an edge announcing more points than the cell's maximum
// is refused instead of thrown out of the query.
TEST(BlockCellQueries, EdgesLongerThanTheCellMaximumAreRefused) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "longedge.blk"));
  uint32_t count = 0, flags = 0, state = 0, edge = 0;
  tagPOINT* pts = nullptr;
  cFrame f;
  EXPECT_EQ(cell.GetEdgeByIndex(1, &f, &count, &pts, &flags), 0);
  EXPECT_EQ(cell.GetEdgeByIndex(2, &f, &count, &pts, &flags), 1);
  EXPECT_EQ(count, 5u);
  // The stored frame needs no points.
  EXPECT_EQ(cell.GetEdgeByIndex(1, &f, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(f.x2, 390);
  EXPECT_EQ(cell.GetNextEdge(objectOfClass(cell, 21), 0, &state, &edge, &flags, &f, &count, &pts), 0);
}

// cut.blk, and cutK.blk: the same cell with its coordinate data ending K
// bytes early, inside the point codes of its last edge (codes of 1, 2 and 4
// bytes at the end). The whole cell reads every edge as the writer lists
// it. A cut cell refuses the last edge and hands back nothing, while the
// edges before it still read in full. That edge is the cell's longest, so
// the point buffer holds just its 70 points: under the sanitizers a write
// past it fails the test.
TEST(BlockCellQueries, AnEdgeCutShortInItsPointCodesIsRefused) {
  const ExpectedMap want = readExpectations(blockPath("cut.txt"));
  ASSERT_EQ(want.cells.size(), 1u);
  // One edge per line, numbered in the writer's input order.
  std::vector<std::vector<tagPOINT>> edges(want.cells[0].objects.size());
  ASSERT_EQ(edges.size(), 3u);
  for (const ExpectedObject& o : want.cells[0].objects) {
    ASSERT_EQ(o.paths.size(), 1u);
    ASSERT_EQ(o.paths[0].size(), 1u);
    ASSERT_TRUE(o.source >= 1 && o.source <= edges.size());
    edges[o.source - 1] = o.paths[0][0];
  }
  ASSERT_EQ(edges.back().size(), 70u);
  const uint32_t last = uint32_t(edges.size());
  for (int cut = 0; cut <= 10; ++cut) {
    const std::string file = cut ? "cut" + std::to_string(cut) + ".blk" : "cut.blk";
    SCOPED_TRACE(file);
    CDataCellBcm cell;
    ASSERT_TRUE(load(cell, file));
    for (uint32_t e = 1; e <= last; ++e) {
      uint32_t count = 12345, flags = 0;
      tagPOINT* pts = nullptr;
      cFrame f;
      const int got = cell.GetEdgeByIndex(e, &f, &count, &pts, &flags);
      if (cut && e == last) {
        EXPECT_EQ(got, 0);
        EXPECT_EQ(count, 12345u);
        EXPECT_EQ(pts, nullptr);
        continue;
      }
      ASSERT_EQ(got, 1) << "edge " << e;
      const std::vector<tagPOINT>& w = edges[e - 1];
      ASSERT_EQ(count, w.size()) << "edge " << e;
      for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(pts[i].x, w[i].x) << "edge " << e << " point " << i;
        EXPECT_EQ(pts[i].y, w[i].y) << "edge " << e << " point " << i;
      }
    }
    // The object's edge walk gives up on it as well.
    uint32_t state = 0, edge = 0, flags = 0, count = 0;
    tagPOINT* pts = nullptr;
    cFrame f;
    EXPECT_EQ(cell.GetNextEdge(objectOfClass(cell, 33), 0, &state, &edge, &flags, &f, &count, &pts), cut ? 0 : 1);
  }
}

TEST(BlockCellQueries, ResetEmptiesTheCell) {
  CDataCellBcm cell;
  ASSERT_TRUE(load(cell, "small.blk"));
  EXPECT_GT(cell.GetUsedMemory(), 0u);
  cell.Reset();
  EXPECT_EQ(cell.GetUsedMemory(), 0u);
  EXPECT_EQ(cell.IsObjectValid(1), 0);
  cell.SetEnumFrame(nullptr);
  EXPECT_EQ(cell.GetNextObject(), 0xFFFFFFFFu);
  EXPECT_EQ(cell.CrtAttrIndexes(1), 0);
  uint32_t pos = 0;
  EXPECT_EQ(cell.GetNextObjectAttrInds(&pos), 0xFFFFFFFFu);
}

}  // namespace
