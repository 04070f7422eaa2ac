// Classic cell queries on single cells of our writer's edge-cell tool: the
// scale filter of the enumeration, the edges of a ring held as a line record
// and of a kind-0 line, the two point stores on either side of their boundary,
// and the attribute index over values of differing kinds; and the frames of
// many objects asked at once, over cells of our written maps of every object
// kind and over damaged objects.
#include "mapdata/cells/classic_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/diagnostics/trace.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"
#include "mapdata/cells/written_map.h"

namespace {

std::vector<unsigned char> cellBytes(const char* name) {
  std::ifstream in(std::string(VX_TEST_MAPS) + "/cells/" + name + ".cel", std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

bool load(CDataCell& cell, const char* name) {
  const std::vector<unsigned char> b = cellBytes(name);
  return !b.empty() && cell.LoadBytes(b.data(), uint32_t(b.size()), 0) == 1;
}

// Objects 1 to 10 of "scale_limits" carry, as their first attributes:
// 1 {133: 25000}, 2 {132: 25000}, 3 {132: 50000}, 4 {133: 50000}, 5 none,
// 6 {1}, 7 {132: 10000, 133: 40000}, 8 {132: 10000, 133: 60000},
// 9 {132: 10000, 1}, 10 {1, 133: 10}.
std::set<uint32_t> enumerated(CDataCell& cell, const uint32_t* scale) {
  if (scale) cell.SetEnumScale(*scale);
  const cFrame anywhere(-1, -1, 0, 0);  // the classic walk ignores the frame
  cell.SetEnumFrame(&anywhere);
  std::set<uint32_t> out;
  for (uint32_t obj; (obj = cell.GetNextObject()) != 0xFFFFFFFF;)
    if (obj != 0) out.insert(obj);
  return out;
}

TEST(ClassicCellEnumeration, ScaleLimitsOfTheFirstTwoAttributes) {
  CDataCell cell;
  ASSERT_TRUE(load(cell, "scale_limits"));
  // 132 hides an object at scales up to its value, 133 above its value; a
  // first attribute of another code ends the test.
  const uint32_t s50000 = 50000;
  EXPECT_EQ(enumerated(cell, &s50000), (std::set<uint32_t>{2, 4, 5, 6, 8, 9, 10}));
  const uint32_t s5000 = 5000;
  EXPECT_EQ(enumerated(cell, &s5000), (std::set<uint32_t>{1, 4, 5, 6, 10}));
  const uint32_t s25001 = 25001;
  EXPECT_EQ(enumerated(cell, &s25001), (std::set<uint32_t>{2, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(ClassicCellEnumeration, AnUnsetScaleIsComparedLikeAnyOther) {
  CDataCell cell;
  ASSERT_TRUE(load(cell, "scale_limits"));
  // Unset, the scale is 0xFFFFFFFF: every upper limit below it hides its
  // object.
  EXPECT_EQ(enumerated(cell, nullptr), (std::set<uint32_t>{2, 3, 5, 6, 9, 10}));
}

// After a whole walk the cell tells the scales around its own at which the
// walk would give the same objects: bounded by the limits it tested (a limit
// L splits L from L + 1), not by those behind a limit that already hid its
// object (7 and 8 at 1:5000) nor behind another first attribute (10).
TEST(ClassicCellEnumeration, AWalkTellsTheScalesThatWouldGiveTheSameObjects) {
  struct Case {
    uint32_t scale, low, high;
  };
  const Case cases[] = {{30000, 25001, 40000}, {5000, 0, 10000}, {50000, 40001, 50000}, {60001, 60001, 0xFFFFFFFF}};
  CDataCell cell;
  ASSERT_TRUE(load(cell, "scale_limits"));
  for (const Case& c : cases) {
    SCOPED_TRACE("1:" + std::to_string(c.scale));
    const std::set<uint32_t> objects = enumerated(cell, &c.scale);
    uint32_t low = 1, high = 1;
    ASSERT_EQ(cell.GetEnumScaleSpan(&low, &high), 1);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    for (uint32_t s : {c.low, c.high}) EXPECT_EQ(enumerated(cell, &s), objects) << s;
    if (c.low > 0) {
      const uint32_t below = c.low - 1;
      EXPECT_NE(enumerated(cell, &below), objects);
    }
    if (c.high < 0xFFFFFFFF) {
      const uint32_t above = c.high + 1;
      EXPECT_NE(enumerated(cell, &above), objects);
    }
  }
}

// The frame enumeration's walk through the objects' grid: ascending, only
// objects the plain walk gives at that scale, and among them every one whose
// frame meets the asked frame. Object i lies on y = 5 (i - 1) in cell units.
TEST(ClassicCellEnumeration, TheWalkInAFrameKeepsTheScaleLimitsAndEveryObjectMeetingIt) {
  struct Case {
    uint32_t scale;
    cFrame frame;
    std::set<uint32_t> meeting;
  };
  const Case cases[] = {
      {50000, cFrame(-5, -5, 20, 20), {2, 4, 5}},
      {5000, cFrame(-5, -5, 20, 20), {1, 4, 5}},
      {50000, cFrame(-5, 24, 20, 50), {6, 8, 9, 10}},
      {25001, cFrame(0, 12, 10, 32), {4, 5, 6, 7}},
  };
  CDataCell cell;
  ASSERT_TRUE(load(cell, "scale_limits"));
  for (const Case& c : cases) {
    const std::set<uint32_t> walk = enumerated(cell, &c.scale);
    cell.SetEnumFrame(&c.frame);
    std::vector<uint32_t> got;
    for (uint32_t obj; (obj = cell.GetNextObjectInFrame()) != 0xFFFFFFFF;)
      if (obj != 0) got.push_back(obj);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    std::set<uint32_t> meeting;
    for (uint32_t obj : got) {
      EXPECT_TRUE(walk.count(obj)) << "object " << obj << " at scale " << c.scale;
      uint32_t paths = 0;
      tagPOINT key;
      cFrame* f = nullptr;
      ASSERT_NE(cell.GetObjMetricInfo(obj, &paths, &key, &f, nullptr), VX_LOCATION_NONE);
      if (f->x1 <= c.frame.x2 && c.frame.x1 <= f->x2 && f->y1 <= c.frame.y2 && c.frame.y1 <= f->y2) meeting.insert(obj);
    }
    EXPECT_EQ(meeting, c.meeting) << "scale " << c.scale << ", frame from y " << c.frame.y1;
  }
}

struct Edge {
  uint32_t flags, count;
};

std::vector<Edge> pathEdges(CDataCell& cell, uint32_t obj, uint32_t path) {
  std::vector<Edge> out;
  uint32_t state = 0;
  cFrame f;
  if (!cell.StartEdgesEnumeration(obj, path, &f, &state)) return out;
  uint32_t edge = 0, flags = 0, count = 0;
  tagPOINT* pts = nullptr;
  while (cell.GetNextEdge(obj, path, &state, &edge, &flags, &f, &count, &pts)) out.push_back({flags, count});
  return out;
}

// An object's location kind and number of paths.
std::pair<int, uint32_t> shapeOf(CDataCell& cell, uint32_t obj) {
  uint32_t paths = 0;
  tagPOINT centre;
  cFrame* frame = nullptr;
  int has3d = 0;
  const int location = cell.GetObjMetricInfo(obj, &paths, &centre, &frame, &has3d);
  return {location, paths};
}

TEST(ClassicCellEdges, AnInnerRingHeldAsALineOfThreeEdges) {
  CDataCell cell;
  ASSERT_TRUE(load(cell, "face_line_ring"));
  ASSERT_EQ(shapeOf(cell, 1), std::make_pair(int(VX_LOCATION_AREA), 2u));
  const std::vector<Edge> outer = pathEdges(cell, 1, 0);
  ASSERT_EQ(outer.size(), 1u);
  EXPECT_EQ(outer[0].flags, uint32_t(VX_EDGE_FIRST));
  EXPECT_EQ(outer[0].count, 5u);
  // The 13-point ring split into edges of at most 5 points: 5, 5, 5.
  const std::vector<Edge> inner = pathEdges(cell, 1, 1);
  ASSERT_EQ(inner.size(), 3u);
  EXPECT_EQ(inner[0].flags, uint32_t(VX_EDGE_FIRST | VX_EDGE_INNER));
  EXPECT_EQ(inner[1].flags, 0u);
  EXPECT_EQ(inner[2].flags, 0u);
  for (const Edge& e : inner) EXPECT_EQ(e.count, 5u);
  uint32_t state = 0;
  cFrame f;
  EXPECT_EQ(cell.StartEdgesEnumeration(1, 2, &f, &state), 0) << "no third path";
}

TEST(ClassicCellEdges, ASingleEdgeObjectHasOneEdgeOnly) {
  CDataCell cell;
  ASSERT_TRUE(load(cell, "scale_limits"));
  uint32_t edge = 0, flags = 0, count = 0;
  tagPOINT* pts = nullptr;
  cFrame f;
  uint32_t state = 1;
  EXPECT_EQ(cell.GetNextEdge(1, 0, &state, &edge, &flags, &f, &count, &pts), 0);
  state = 0;
  EXPECT_EQ(cell.GetNextEdge(1, 1, &state, &edge, &flags, &f, &count, &pts), 0) << "path 1 of a line";
  ASSERT_EQ(cell.GetNextEdge(1, 0, &state, &edge, &flags, &f, &count, &pts), 1);
  EXPECT_EQ(state, 1u);
  EXPECT_EQ(cell.GetNextEdge(1, 0, &state, &edge, &flags, &f, &count, &pts), 0);
}

// "line_kind0" holds one line object of kind 0 (the older code of a line
// made of a line record): points (10 i, 20 (i mod 3)) for i = 0..6, cut into
// edges of at most 3 points that share their ends. The frame is 60 x 40
// units, so the cell is in 16-bit mode with shift 1: a point reads back as
// its coordinates halved.
TEST(ClassicCellEdges, AKindZeroLineYieldsTheEdgesOfItsLineRecord) {
  CDataCell cell;
  ASSERT_TRUE(load(cell, "line_kind0"));
  ASSERT_EQ(shapeOf(cell, 1), std::make_pair(int(VX_LOCATION_LINE), 1u));
  uint32_t state = 0, edge = 0, flags = 0, count = 0;
  tagPOINT* pts = nullptr;
  cFrame f;
  ASSERT_EQ(cell.StartEdgesEnumeration(1, 0, &f, &state), 1);
  EXPECT_EQ(f.x1, 0);
  EXPECT_EQ(f.x2, 30);
  EXPECT_EQ(f.y2, 20);
  std::vector<tagPOINT> got;
  std::vector<uint32_t> firsts;
  while (cell.GetNextEdge(1, 0, &state, &edge, &flags, &f, &count, &pts)) {
    firsts.push_back(flags & VX_EDGE_FIRST);
    for (uint32_t i = 0; i < count; ++i) got.push_back(pts[i]);
    flags = 0;
  }
  EXPECT_EQ(firsts, (std::vector<uint32_t>{VX_EDGE_FIRST, 0, 0}));
  const uint32_t along[] = {0, 1, 2, 2, 3, 4, 4, 5, 6};  // shared ends repeat
  ASSERT_EQ(got.size(), 9u);
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].x, vxlong(5 * along[k])) << k;
    EXPECT_EQ(got[k].y, vxlong(10 * (along[k] % 3))) << k;
  }
  EXPECT_EQ(cell.StartEdgesEnumeration(1, 1, &f, &state), 0) << "a line has one path";
}

// The writer's zigzag: x = 10 i, y = 7919 i mod 40000 (cell units).
tagPOINT zigzag(uint32_t i) { return {vxlong(10 * i), vxlong((uint64_t(i) * 7919) % 40000)}; }

TEST(ClassicCellStores, RawUpTo49999PointsDeltaCodedFrom50000) {
  CDataCell raw, coded;
  ASSERT_TRUE(load(raw, "points49999"));
  ASSERT_TRUE(load(coded, "points50000"));
  for (CDataCell* cell : {&raw, &coded}) {
    VX_CELL_METRIC_INFO* info = nullptr;
    cell->GetCellMetricInfo(&info);
    ASSERT_FALSE(cell->IsSixteenBit());
    ASSERT_EQ(info->shift, 1u);
    cFrame f;
    uint32_t count = 0, flags = 0;
    tagPOINT* pts = nullptr;
    ASSERT_EQ(cell->GetEdgeByIndex(1, &f, &count, &pts, &flags), 1);
    EXPECT_EQ(info->maxEdgePoints, count);
    for (uint32_t i = 0; i < count; ++i) {
      const tagPOINT want = zigzag(i);
      ASSERT_EQ(pts[i].x, want.x & ~1) << i;  // steps of 2^1 units
      ASSERT_EQ(pts[i].y, want.y & ~1) << i;
    }
    EXPECT_EQ(f.x1, 0);
    EXPECT_EQ(f.x2, vxlong(10 * (count - 1)));
  }
  // One more point, yet far less memory: the coded store holds one to four
  // bytes per coordinate where the raw one holds four.
  EXPECT_LT(coded.GetUsedMemory() * 3 / 2, raw.GetUsedMemory());
}

// Objects 1 to 7 of "attr_kinds" carry attribute 1 as: the wide text "Zeta",
// the integers 0 and 7, the 8-bit text "Alpha", the wide text "Beta", nothing
// (attribute 2 only) and the wide text "Alpha". The last makes the index one
// of texts; the three values of other kinds are no texts (an integer is no
// address, the widened 8-bit text lives only until the next attribute read):
// they sort as empty texts, ahead of every text, and the cell traces them.
TEST(ClassicCellAttrIndex, ValuesOfAnotherKindSortAsEmptyTexts) {
  vxtest::TempDir dir;
  vx_set_trace_folder(vxtest::Wide(dir.str()).c_str());
  CDataCell cell;
  ASSERT_TRUE(load(cell, "attr_kinds"));
  EXPECT_EQ(cell.CrtAttrIndexes(1), 1);
  vx_set_trace_folder(nullptr);
  std::vector<uint32_t> order;
  uint32_t pos = 0;
  for (int i = 0; i < 8; ++i) order.push_back(cell.GetNextObjectAttrInds(&pos));
  ASSERT_EQ(order.size(), 8u);
  EXPECT_EQ(std::set<uint32_t>(order.begin(), order.begin() + 3), (std::set<uint32_t>{2, 3, 4}));
  EXPECT_EQ(std::vector<uint32_t>(order.begin() + 3, order.end()),
            (std::vector<uint32_t>{7, 5, 1, 0xFFFFFFFF, 0xFFFFFFFF}));
  const std::string log = vxtest::ReadBytes((dir.path() / "errors.txt").string());
  EXPECT_NE(log.find("Data cell attribute index: 3 objects carry attribute 1 as another kind than a text; "
                     "they sort as empty texts."),
            std::string::npos)
      << log;
}

// The box of an object as the writer's listing gives it: its point, or the
// points of its first path (its outer ring) as read back.
cFrame listedBox(const ExpectedObject& o) {
  if (o.point) return cFrame(o.at.x, o.at.y, o.at.x, o.at.y);
  cFrame box(o.paths.at(0).at(0).at(0).x, o.paths[0][0][0].y, o.paths[0][0][0].x, o.paths[0][0][0].y);
  for (const std::vector<tagPOINT>& edge : o.paths[0])
    for (const tagPOINT& p : edge)
      box = cFrame(std::min(box.x1, p.x), std::min(box.y1, p.y), std::max(box.x2, p.x), std::max(box.y2, p.y));
  return box;
}

// Object numbers 0 to n in a mixed order: odd ones downwards, then the even
// ones upwards.
std::vector<uint32_t> mixedOrder(uint32_t n, bool odd) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i <= n; ++i)
    if ((i % 2 == 1) == odd) out.push_back(i);
  if (odd) std::reverse(out.begin(), out.end());
  return out;
}

// Between them these cells hold every object kind the writer makes: edge
// lines and areas, lines and areas of line records, faces, points.
TEST(ClassicCellObjFrames, EveryKindGetsTheBoxOfItsListing) {
  struct Case {
    const char *map, *cell;
    std::set<uint32_t> kinds;
  };
  const Case cases[] = {{"monaco", "D_00_00.cel", {2, 4, 10, 12}},
                        {"monaco", "D_00_01.cel", {2, 8, 10}},
                        {"karlsruhe", "O_00.cel", {1, 2}},
                        {"west_oakland", "P_00.cel", {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " " + c.cell);
    const ExpectedMap want = readExpectations(mapPath(std::string(c.map) + ".txt"));
    const auto listed = std::find_if(want.cells.begin(), want.cells.end(),
                                     [&](const ExpectedCell& e) { return e.name == c.cell; });
    ASSERT_NE(listed, want.cells.end());
    std::set<uint32_t> kinds;
    for (const ExpectedObject& o : listed->objects) kinds.insert(o.kind);
    ASSERT_EQ(kinds, c.kinds);
    OpenMap map;
    ASSERT_TRUE(map.open(c.map));
    CDataCell cell;
    ASSERT_TRUE(map.load(cell, c.cell));
    const uint32_t n = uint32_t(listed->objects.size()) + 1;  // one past the last object
    std::vector<cFrame> frames(n + 1, cFrame(-7, -7, -7, -7));
    std::vector<uint8_t> boxed(n + 1, 7);
    // The first call, for the odd objects only, leaves the even ones as
    // they were.
    const std::vector<uint32_t> odd = mixedOrder(n, true), even = mixedOrder(n, false);
    cell.GetObjFrames(odd.data(), uint32_t(odd.size()), frames.data(), boxed.data());
    for (uint32_t i : even) ASSERT_EQ(boxed[i], 7) << "object " << i << " was not asked";
    cell.GetObjFrames(even.data(), uint32_t(even.size()), frames.data(), boxed.data());
    EXPECT_EQ(boxed[0], 0);
    EXPECT_EQ(boxed[n], 0);
    for (const ExpectedObject& o : listed->objects) {
      SCOPED_TRACE(testing::Message() << "object " << o.index << " of kind " << o.kind);
      ASSERT_EQ(boxed[o.index], 1);
      EXPECT_EQ(frames[o.index], listedBox(o));
      tagPOINT centre{0, 0};
      cFrame* frame = nullptr;
      const VX_OBJECT_LOCATION loc = cell.GetObjMetricInfo(o.index, nullptr, &centre, &frame, nullptr);
      ASSERT_NE(loc, VX_LOCATION_NONE);
      if (loc == VX_LOCATION_POINT)
        EXPECT_EQ(frames[o.index], cFrame(centre.x, centre.y, centre.x, centre.y));
      else
        EXPECT_EQ(frames[o.index], *frame);
    }
  }
}

// The edge cells end with their object table, so a cell's last three bytes
// are the table index of its last object. "scale_limits": ten lines of one
// edge each, line i from (0, 10 (i - 1)) to (10, 10 (i - 1)), read back
// halved (16-bit mode, shift 1); "face_line_ring": one face. An index past
// its table leaves that object, and it alone, without a frame.
TEST(ClassicCellObjFrames, AnObjectIndexPastItsTableGivesNoFrame) {
  struct Case {
    const char* cell;
    uint32_t last, index;  // the last object and its table index as written
  };
  const Case cases[] = {{"scale_limits", 10, 10}, {"face_line_ring", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    std::vector<unsigned char> b = cellBytes(c.cell);
    ASSERT_GT(b.size(), 3u);
    const size_t at = b.size() - 3;
    ASSERT_EQ(b[at] | b[at + 1] << 8 | b[at + 2] << 16, int(c.index));
    b[at] = b[at + 1] = b[at + 2] = 0x7F;
    CDataCell cell;
    ASSERT_EQ(cell.LoadBytes(b.data(), uint32_t(b.size()), 0), 1);
    std::vector<uint32_t> asked = mixedOrder(c.last + 1, true);
    const std::vector<uint32_t> even = mixedOrder(c.last + 1, false);
    asked.insert(asked.end(), even.begin(), even.end());
    std::vector<cFrame> frames(c.last + 2);
    std::vector<uint8_t> boxed(c.last + 2, 7);
    cell.GetObjFrames(asked.data(), uint32_t(asked.size()), frames.data(), boxed.data());
    EXPECT_EQ(boxed[c.last], 0);
    cFrame* frame = nullptr;
    tagPOINT centre{0, 0};
    EXPECT_EQ(cell.GetObjMetricInfo(c.last, nullptr, &centre, &frame, nullptr), VX_LOCATION_NONE);
    EXPECT_EQ(boxed[0], 0);
    EXPECT_EQ(boxed[c.last + 1], 0);
    for (uint32_t i = 1; i < c.last; ++i) {
      ASSERT_EQ(boxed[i], 1) << i;
      const vxlong y = 5 * vxlong(i - 1);
      EXPECT_EQ(frames[i], cFrame(0, y, 5, y)) << i;
    }
  }
}

}  // namespace
