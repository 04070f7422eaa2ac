// The zip map form read for its properties: catalogues written in the test,
// packed as "Catalog" by Python's zipfile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "mapdata/map_file/cells_collection.h"
#include "support/temp_dir.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// One map object serves all the fills of a test, so a test that calls fill twice also checks that
// the second catalogue is judged without help or harm from the first.
class TextCatalogue : public ::testing::Test {
 protected:
  // A ".dcm" archive holding `text` as its "Catalog" entry.
  std::string dcm(const std::string& text) {
    // The counter gives each archive its own name, while the catalogue text is overwritten. The
    // first archive of a test is therefore map1.dcm, a name the tests may rely on.
    const std::string src = dir.str() + "/catalog.txt", out = dir.str() + "/map" + std::to_string(++n) + ".dcm";
    // The stream is a temporary and closes at the end of this statement, so the text is complete
    // on disk before Python packs it. Binary mode keeps the "\r\n" line ends as written.
    std::ofstream(src, std::ios::binary) << text;
    const std::string cmd = std::string(VX_PYTHON) + " -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w', "
                            "zipfile.ZIP_DEFLATED); z.write(sys.argv[2], 'Catalog'); z.close()\" " + out + " " + src;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return out;
  }
  int fill(const std::string& text) { return map.Fill(wide(dcm(text)).c_str(), &frame); }
  // Reads the raw property word, past the conversion GetProperty does. The index is not checked
  // against the count, so call it only after a fill that succeeded.
  uint32_t prop(unsigned i) { return map.GetPropsPtr(nullptr)[i]; }
  std::string text(unsigned i) {
    VX_VARIANT v;
    return map.GetProperty(i, &v) && v.type == 5 ? v.v.a : "<none>";
  }

  // Declared before the map, and so destroyed after it: the map is gone before the directory that
  // holds its archive.
  vxtest::TempDir dir;
  int n = 0;
  VxCellsCollection map;
  cFrame frame;
};

// Title and font both appear twice on purpose: the title keeps one value, while the fonts become a
// list of two.
const char* kHeader =
    "#title:First Title  \r\n#title:Second\r\n#codepage: 1251\r\n#uniqueid: 4711\r\n#scale: 25000\r\n"
    "#font:Arial\r\n#font:Tahoma\r\n";

TEST_F(TextCatalogue, HeaderMapLineLayersAndGroups) {
  const std::string cat = std::string(kHeader) +
                          "1 49.5 8.0 49.0 8.5 49.2 8.2 0\r\n"
                          "A1_01 49.5 8.0 49.25 8.25 0 50000 1 0\r\n"
                          "A1_02 49.5 8.25 49.25 8.5 0 50000 1 0\r\n"
                          "B_01 49.5 8.0 49.0 8.5 50000 0 2 0\r\n"
                          "#layer<poiLayer> off\r\n#roadlines on\r\n"
                          "P1 49.5 8.0 49.0 8.5 0 0 3 1\r\n";
  ASSERT_EQ(fill(cat), 1);
  EXPECT_EQ(map.GetForm(), 0);
  EXPECT_EQ(text(3), "First Title");  // first occurrence, trailing spaces removed
  EXPECT_EQ(prop(2), 4711u);
  EXPECT_EQ(prop(7), 25000u);  // overview scale 0 takes the map scale
  // 90 degrees are 2^30 units and the fraction is dropped: 49.5 degrees give 590558003.2, stored
  // as 590558003.
  EXPECT_EQ(prop(10), uint32_t(int32_t(49.5 / 90 * 1073741824.0)));
  EXPECT_EQ(frame.x1, int32_t(8.0 / 90 * 1073741824.0));
  EXPECT_EQ(text(44), "Router.ndx");
  // The catalogue names no such file; the name follows the archive, map1.dcm, with another
  // extension.
  EXPECT_EQ(text(64), "map1.tnm");
  VX_VARIANT v;
  ASSERT_EQ(map.GetProperty(24, &v), 1);
  EXPECT_EQ(v.v.l, 2);
  ASSERT_EQ(map.GetIndProperty(25, 1, &v), 1);
  EXPECT_STREQ(v.v.a, "Tahoma");
  ASSERT_EQ(map.GetLeyersNumber(), 2u);
  uint32_t scales = 0, cells = 0, lower, upper, priority;
  int on = -1;
  const char* name = nullptr;
  ASSERT_EQ(map.GetLeyerInfoS(0, &scales, nullptr, &name, &on), 1);
  // The cells listed before the first layer line form a layer with an empty name. A1_01 and A1_02
  // share their scale range and group number, B_01 differs, which makes two scale groups from
  // three cells.
  EXPECT_EQ(scales, 2u);
  EXPECT_STREQ(name, "");
  ASSERT_EQ(map.GetScalesInfo(0, 0, &cells, nullptr, &lower, &upper, &priority, &name), 1);
  EXPECT_EQ(cells, 2u);
  EXPECT_EQ(upper, 50000u);
  EXPECT_STREQ(name, "A1_0");  // the longest common prefix of the group
  ASSERT_EQ(map.GetScalesInfo(0, 1, &cells, nullptr, &lower, &upper, &priority, &name), 1);
  // B_01 gives 0 as its upper scale, which is read as no upper limit.
  EXPECT_EQ(upper, 0xFFFFFFFFu);
  ASSERT_EQ(map.GetLeyerInfoS(1, &scales, nullptr, &name, &on), 1);
  EXPECT_STREQ(name, "poiLayer");
  EXPECT_EQ(on, 0);
  EXPECT_EQ(map.IsPoiLayer(1), 1);
  VX_CELL_RECORD* rec = nullptr;
  ASSERT_EQ(map.GetCollectCellRecord(3, &rec), 1);
  // 0x10 comes from the "roadlines on" line above the cell, 0x01 from the last number on the
  // cell's own line.
  EXPECT_EQ(rec->flags, 0x11u);
  EXPECT_EQ(rec->format, 39u);
  // Without a child list the answer is all ones, not 0, so a loop up to this count must check for
  // it first.
  EXPECT_EQ(map.GetChildsNumber(), 0xFFFFFFFFu);
}

TEST_F(TextCatalogue, LayersNeedACodePage) {
  EXPECT_EQ(fill("#title: t\r\n1 49.5 8.0 49.0 8.5 49.2 8.2 0\r\nA 49.5 8.0 49.0 8.5 0 0 1 0\r\n"), 1);
  // The catalogue above also lacks a code page and loads, so it is the layer line that makes the
  // difference here.
  EXPECT_EQ(fill("#title: t\r\n1 49.5 8.0 49.0 8.5 49.2 8.2 0\r\n#layer<x>\r\n"), 0);
}

TEST_F(TextCatalogue, MissingOverviewPointIsTheCentre) {
  ASSERT_EQ(fill("#title: t\r\n1 50 8 48 10 0 0 0\r\n"), 1);
  // Each edge is truncated to units before the two are averaged, in that order, to match to the
  // last unit. The 64-bit sum leaves room for edges whose sum passes the 32-bit range, such as two
  // of 90 degrees.
  EXPECT_EQ(int32_t(prop(12)), int32_t((int64_t(int32_t(50.0 / 90 * 1073741824.0)) + int32_t(48.0 / 90 * 1073741824.0)) / 2));
  EXPECT_EQ(prop(7), 50000u);
}

TEST_F(TextCatalogue, RoutingCells) {
  const std::string head = "#title: t\r\n1 49.5 8.0 49.0 8.5 49.2 8.2 0\r\n";
  ASSERT_EQ(fill(head + "@R1 49.5 8.0 49.0 8.5 0 0 7 0\r\n@*&R1 49.5 8.0 49.0 8.5 0 0 8 0\r\n"), 1);
  EXPECT_EQ(text(42), "R1");
  // Both cells are called R1 once their marks are removed, so they count as one router and the
  // second, index 1 with group number 8, takes over. Two different names, as in the last check of
  // this test, fail the fill.
  EXPECT_EQ(prop(43), 1u);  // the later cell
  EXPECT_EQ(prop(23), 8u);
  EXPECT_EQ(map.IsInfRouter(1), 1);
  EXPECT_STREQ(map.GetCellName(0), "@R1") << "the cell keeps its marks";
  EXPECT_STREQ(map.GetCellName(1), "@*&R1");
  EXPECT_EQ(fill(head + "@R1 49.5 8.0 49.0 8.5 0 0 7 0\r\n@R2 49.5 8.0 49.0 8.5 0 0 8 0\r\n"), 0);
}

TEST_F(TextCatalogue, CellLinesSwitchesAndChildMaps) {
  const std::string cat =
      "#title: t\r\n#$child_a.vxmap\r\n#$child_b.vxmap\r\n#regionMap: 0\r\n1 50 8 48 180 49 9 0\r\n"
      "#areaheight: 12\r\n#addresses on\r\n"
      "A 50 8 48 9 0 0 1 4\r\n"
      "Z 50 0 48 9 0 0 1 0\r\n"  // a left value of 0: no cell
      "#something else\r\n#roadlines on\r\n#addresses off\r\n"
      "B 50 9\t48 10 0 0 1 0\r\n";
  ASSERT_EQ(fill(cat), 1);
  // 180 degrees would be 2^31, one more than a signed 32-bit value holds, so the edge stops at the
  // largest value.
  EXPECT_EQ(prop(11), 0x7FFFFFFFu) << "180 degrees overflow the units";
  EXPECT_EQ(prop(83), 1u) << "a child list makes a region map";
  ASSERT_EQ(map.GetChildsNumber(), 2u);
  EXPECT_STREQ(map.GetChildName(1), "child_b.vxmap");
  EXPECT_EQ(prop(84), 0u);
  EXPECT_EQ(prop(1), 0u);
  EXPECT_EQ(prop(28), 0u);
  // The refused Z line takes no index, so B follows A directly as cell 1.
  ASSERT_EQ(map.GetCellsNumber(), 2u);
  VX_CELL_RECORD* rec = nullptr;
  ASSERT_EQ(map.GetCollectCellRecord(0, &rec), 1);
  // 0x04 is the last number of the cell's line and 0x20 comes from "addresses on". Switches act on
  // the cells after them: "roadlines on" comes too late for A, and B has it but no longer the
  // addresses, hence 0x10.
  EXPECT_EQ(rec->flags, 0x24u);
  EXPECT_EQ(rec->areaHeight, 12u);
  EXPECT_EQ(rec->cacheSlot, 0xFFFFFFFFu);
  ASSERT_EQ(map.GetCollectCellRecord(1, &rec), 1);
  EXPECT_STREQ(map.GetCellName(1), "B");
  EXPECT_EQ(rec->flags, 0x10u);
  EXPECT_EQ(rec->frame.x1, int32_t(9.0 / 90 * 1073741824.0)) << "a TAB ends a degree value too";
}

TEST_F(TextCatalogue, TheCatalogOpensOnlyContainers) {
  const std::string path = dcm("#title:t\r\n1 49.5 8.0 49.0 8.5 49.2 8.2 0\r\n");
  int form = -1;
  // The form is written although the load fails, so a caller can still tell which kind of map it
  // was given.
  EXPECT_EQ(map.LoadMap(wide(path).c_str(), &form, &frame), 0);
  EXPECT_EQ(form, 0);
  EXPECT_EQ(map.Fill(wide(path).c_str(), &frame), 1) << "the same file read for its properties";
  EXPECT_EQ(text(3), "t");
}

TEST_F(TextCatalogue, BrokenCataloguesFail) {
  EXPECT_EQ(fill("no tags at all"), 0);
  EXPECT_EQ(fill("#title: only a header"), 0);
  EXPECT_EQ(fill("#title: t\r\nno map line\r\n"), 0);
  EXPECT_EQ(map.Fill(u"/nonexistent/x.dcm", &frame), 0);
  int form = -1;
  EXPECT_EQ(map.LoadMap(u"/nonexistent/x.DCM", &form, &frame), 0);
  EXPECT_EQ(form, 0);
  EXPECT_EQ(map.LoadMap(u"/nonexistent/x.txt", &form, &frame), 0);
}

}  // namespace
