// Maps written by our own map writer from real OpenStreetMap extracts (and
// synthetic ones) read back through the map container and classic cells:
// every object the writer put in comes back with its class, attributes and
// points as the cell's rounding gives them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"
#include "mapdata/expected_map.h"
#include "mapdata/cells/attribute_check.h"
#include "mapdata/cells/written_map.h"
#include "datafiles/data_reader.h"

namespace {

void checkGeometry(CDataCell& cell, const ExpectedObject& o) {
  uint32_t paths = 0;
  tagPOINT centre{0, 0};
  cFrame* frame = nullptr;
  int has3d = 0;
  const VX_OBJECT_LOCATION loc = cell.GetObjMetricInfo(o.index, &paths, &centre, &frame, &has3d);
  if (o.point) {
    ASSERT_EQ(loc, VX_LOCATION_POINT);
    EXPECT_EQ(centre.x, o.at.x);
    EXPECT_EQ(centre.y, o.at.y);
    return;
  }
  ASSERT_EQ(loc, (o.kind == 2 || o.kind == 4) ? VX_LOCATION_LINE : VX_LOCATION_AREA);
  ASSERT_EQ(paths, o.paths.size());
  for (uint32_t p = 0; p < paths; ++p) {
    uint32_t state = 0;
    cFrame pathFrame;
    ASSERT_EQ(cell.StartEdgesEnumeration(o.index, p, &pathFrame, &state), 1);
    for (size_t e = 0; e < o.paths[p].size(); ++e) {
      uint32_t edge = 0, flags = 0, count = 0;
      tagPOINT* pts = nullptr;
      cFrame f;
      ASSERT_EQ(cell.GetNextEdge(o.index, p, &state, &edge, &flags, &f, &count, &pts), 1) << "path " << p;
      EXPECT_EQ((flags & VX_EDGE_FIRST) != 0, e == 0);
      EXPECT_EQ((flags & VX_EDGE_INNER) != 0, e == 0 && p > 0);
      const std::vector<tagPOINT>& want = o.paths[p][e];
      ASSERT_EQ(count, want.size());
      for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(pts[i].x, want[i].x) << "edge " << e << " point " << i;
        ASSERT_EQ(pts[i].y, want[i].y) << "edge " << e << " point " << i;
        EXPECT_TRUE(pts[i].x >= f.x1 && pts[i].x <= f.x2 && pts[i].y >= f.y1 && pts[i].y <= f.y2);
      }
    }
    uint32_t edge, flags = 0, count;
    tagPOINT* pts;
    cFrame f;
    EXPECT_EQ(cell.GetNextEdge(o.index, p, &state, &edge, &flags, &f, &count, &pts), 0);
  }
}

class WrittenMaps : public ::testing::TestWithParam<const char*> {};

TEST_P(WrittenMaps, EveryObjectComesBack) {
  const std::string name = GetParam();
  const ExpectedMap want = readExpectations(mapPath(name + ".txt"));
  ASSERT_FALSE(want.cells.empty());
  VxCellsCollection map;
  int form = -1;
  cFrame frame;
  ASSERT_EQ(map.LoadMap(wide(mapPath(name + ".vxmap")).c_str(), &form, &frame), 1);
  EXPECT_EQ(form, 1);
  uint32_t words = 0;
  const uint32_t* props = map.GetPropsPtr(&words);
  ASSERT_EQ(words, want.props.size());
  for (uint32_t i = 0; i < words; ++i) EXPECT_EQ(props[i], want.props[i]) << "property " << i;
  EXPECT_EQ(frame.x1, int32_t(want.props[9]));
  EXPECT_EQ(frame.y2, int32_t(want.props[10]));
  const uint32_t key = name == "synthetic_keyed" ? 0x7A123456 : 0;
  for (const ExpectedCell& c : want.cells) {
    SCOPED_TRACE(c.name);
    const int at = map.FindCell(c.name.c_str());
    ASSERT_GE(at, 0);
    VX_CELL_RECORD* rec = nullptr;
    ASSERT_EQ(map.GetCollectCellRecord(uint32_t(at), &rec), 1);
    CDataCell cell;
    ASSERT_EQ(cell.Load(rec->flags & 1, c.name.c_str(), rec->offset, rec->length, map.GetDataReader(), key), 1);
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    EXPECT_EQ(info->shift, c.shift);
    EXPECT_EQ(cell.IsSixteenBit(), c.sixteen);
    EXPECT_EQ(info->objects, c.objects.size() + 1);
    for (const ExpectedObject& o : c.objects) {
      SCOPED_TRACE(testing::Message() << "object " << o.index);
      checkAttributes(cell, o);
      checkGeometry(cell, o);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, WrittenMaps,
                         ::testing::Values("west_oakland", "karlsruhe", "village", "synthetic", "synthetic_lines",
                                           "synthetic_keyed", "synthetic_big", "monaco"));

TEST(WrittenMaps, CellNamesAreFoundIgnoringCase) {
  VxCellsCollection map;
  ASSERT_EQ(map.LoadVXMap(wide(mapPath("synthetic.vxmap")).c_str(), nullptr), 1);
  EXPECT_GE(map.FindCell("d_00_00.CEL"), 0);
  EXPECT_EQ(map.FindCell("D_99.cel"), -1);
}

TEST(WrittenMaps, KeyedCellsNeedTheirKey) {
  VxCellsCollection map;
  ASSERT_EQ(map.LoadVXMap(wide(mapPath("synthetic_keyed.vxmap")).c_str(), nullptr), 1);
  VX_CELL_RECORD* rec = nullptr;
  ASSERT_EQ(map.GetCollectCellRecord(0, &rec), 1);
  CDataCell cell;
  const char* name = map.GetCellName(0);
  EXPECT_EQ(cell.Load(0, name, rec->offset, rec->length, map.GetDataReader(), 0), 0);
  EXPECT_EQ(cell.Load(0, name, rec->offset, rec->length, map.GetDataReader(), 0x7A123456), 1);
  // Only the low 24 bits of the key take part.
  EXPECT_EQ(cell.Load(0, name, rec->offset, rec->length, map.GetDataReader(), 0x01123456), 1);
}

// The writer appends the references of line records in object order (a
// line object's edges, or a ring's when it has several): reference i of the
// table is the i-th of those edges.
TEST(WrittenMaps, LineReferencesNameTheirEdgesInOrder) {
  OpenMap m;
  ASSERT_TRUE(m.open("synthetic_lines"));
  const ExpectedMap want = readExpectations(mapPath("synthetic_lines.txt"));
  size_t checked = 0;
  for (const ExpectedCell& c : want.cells) {
    SCOPED_TRACE(c.name);
    CDataCell cell;
    ASSERT_TRUE(m.load(cell, c.name));
    uint32_t ref = 0;
    for (const ExpectedObject& o : c.objects) {
      for (const auto& path : o.paths) {
        if (path.size() < 2) continue;
        for (const std::vector<tagPOINT>& want : path) {
          uint32_t edge = 0, flags = 0x40, count = 0;
          tagPOINT* pts = nullptr;
          cFrame f;
          ASSERT_EQ(cell.GetEdgeByRef(ref++, &edge, &flags, &f, &count, &pts), 1);
          EXPECT_NE(edge, 0u);
          EXPECT_EQ(flags, 0x40u);  // kept, and no reversed edge is written
          ASSERT_EQ(count, want.size());
          for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(pts[i].x, want[i].x);
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 3u);
  CDataCell cell;
  ASSERT_TRUE(m.load(cell, want.cells[0].name));
  uint32_t edge = 0, flags = 0;
  EXPECT_EQ(cell.GetEdgeByRef(0xFFFFFF, &edge, &flags, nullptr, nullptr, nullptr), 0);
}

TEST(WrittenMaps, PortionsReadAnEntryPiecewise) {
  OpenMap m;
  ASSERT_TRUE(m.open("synthetic_big"));
  const std::string name = readExpectations(mapPath("synthetic_big.txt")).cells[0].name;
  VX_CELL_RECORD* rec = nullptr;
  ASSERT_EQ(m.map.GetCollectCellRecord(uint32_t(m.map.FindCell(name.c_str())), &rec), 1);
  VxDataReader* reader = m.map.GetDataReader();
  cMemStruct whole(1, 4096);
  ASSERT_EQ(reader->Extract(0, name.c_str(), rec->offset, rec->length, &whole, false, nullptr), 1);
  ASSERT_GT(whole.getCount(), 0x30000u);
  const unsigned char* all = whole.getAll(nullptr);
  ASSERT_EQ(reader->OpenCurrent(0, name.c_str(), rec->offset, rec->length), 1);
  CDataCell cell;
  unsigned char* cursor = nullptr;
  // The default portion, then portions of 100 bytes keeping 70 unread ones.
  ASSERT_EQ(cell.ReadPortion(reader, &cursor, 0xFFFFFFFF), 0x20000);
  EXPECT_EQ(std::memcmp(cursor, all, 0x20000), 0);
  cursor += 0x20000 - 70;
  ASSERT_EQ(cell.ReadPortion(reader, &cursor, 100), 100);
  EXPECT_EQ(std::memcmp(cursor, all + 0x20000 - 70, 100), 0);
  // A limit below the unread bytes keeps them all.
  cursor += 10;
  ASSERT_EQ(cell.ReadPortion(reader, &cursor, 20), 90);
  EXPECT_EQ(std::memcmp(cursor, all + 0x20000 - 60, 90), 0);
  // To the entry's end.
  size_t done = 0x20000 + 30;
  cursor += 90;
  int n;
  while ((n = cell.ReadPortion(reader, &cursor, 0x10000)) > 0) {
    ASSERT_LE(done + n, whole.getCount());
    ASSERT_EQ(std::memcmp(cursor, all + done, n), 0);
    done += n;
    cursor += n;
  }
  EXPECT_EQ(n, 0);
  EXPECT_EQ(done, whole.getCount());
  reader->CloseCurrent();
  EXPECT_EQ(cell.ReadPortion(nullptr, &cursor, 10), -1);
}

}  // namespace
