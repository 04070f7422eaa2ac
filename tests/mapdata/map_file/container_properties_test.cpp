// Property words of the single-file container: a map may hold fewer than the
// 95 words (any number from the twelve the frame needs), and every number past
// what it holds is absent. Containers come from our writer, cut in the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "mapdata/map_file/cells_collection.h"
#include "support/temp_dir.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A container without layers whose property section holds `words` words:
// unique id 4711, code page 1251, the map frame and a title.
std::string shortContainer(const vxtest::TempDir& dir, unsigned words) {
  const std::string script = dir.str() + "/write.py", out = dir.str() + "/short" + std::to_string(words) + ".vxmap";
  std::ofstream(script) << "import sys\n"
                           "sys.path.insert(0, sys.argv[1])\n"
                           "from vxmap_container import Container\n"
                           "c = Container()\n"
                           "c.props[2] = 4711\n"
                           "c.props[17] = 1251\n"
                           "c.props[8:12] = [100, 200, 300, 400]\n"
                           "c.set_text(3, 'Short')\n"
                           "c.props = c.props[:int(sys.argv[3])]\n"
                           "c.write(sys.argv[2])\n";
  const std::string cmd = std::string(VX_PYTHON) + " " + script + " " + VX_MAP_WRITER + " " + out + " " +
                          std::to_string(words);
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return out;
}

TEST(ContainerProperties, NumbersPastAShortSectionAreAbsent) {
  vxtest::TempDir dir;
  VxCellsCollection map;
  int form = -1;
  cFrame frame;
  ASSERT_EQ(map.LoadMap(wide(shortContainer(dir, 20)).c_str(), &form, &frame), 1);
  EXPECT_EQ(form, 1);
  uint32_t count = 0;
  map.GetPropsPtr(&count);
  EXPECT_EQ(count, 20u);
  EXPECT_EQ(frame.x1, 200);
  EXPECT_EQ(frame.y1, 100);
  EXPECT_EQ(frame.x2, 400);
  EXPECT_EQ(frame.y2, 300);
  VX_VARIANT v;
  ASSERT_EQ(map.GetProperty(2, &v), 1);
  EXPECT_EQ(v.type, 1);
  EXPECT_EQ(v.v.l, 4711);
  ASSERT_EQ(map.GetProperty(3, &v), 1);
  EXPECT_STREQ(v.v.a, "Short");
  EXPECT_EQ(map.GetProperty(17, &v), 1);
  // Past the twentieth word nothing answers, not even the list lengths that
  // need no word of their own.
  for (unsigned n = 20; n < 100; ++n) {
    v.type = 7;
    EXPECT_EQ(map.GetProperty(n, &v), 0) << n;
    EXPECT_EQ(v.type, 0) << n;
  }
  double right = 0, top = 0, left = 0, bottom = 0;
  map.GetMapGeoFrame(&right, &top, &left, &bottom);
  EXPECT_DOUBLE_EQ(right, 400 * 360.0 / 4294967296.0);
  EXPECT_DOUBLE_EQ(bottom, 100 * 360.0 / 4294967296.0);
}

TEST(ContainerProperties, FewerThanTheFrameWordsFailTheLoad) {
  vxtest::TempDir dir;
  VxCellsCollection map;
  EXPECT_EQ(map.LoadVXMap(wide(shortContainer(dir, 12)).c_str(), nullptr), 1);
  EXPECT_EQ(map.LoadVXMap(wide(shortContainer(dir, 11)).c_str(), nullptr), 0);
  EXPECT_EQ(map.LoadVXMap(wide(shortContainer(dir, 0)).c_str(), nullptr), 0);
}

// The side-file tools: the ".cti" name beside the map, tag lines written and
// scanned back, and the fixed-width catalogue text.
TEST(ContainerTools, SideFileTagsAndCatalogueText) {
  vxtest::TempDir dir;
  VxCellsCollection map;
  ASSERT_EQ(map.LoadVXMap(wide(shortContainer(dir, 20)).c_str(), nullptr), 1);
  map.FormCatInfoFileName();
  EXPECT_EQ(std::u16string(map.GetCatInfoFileName()), wide(dir.str() + "/short20.cti"));
  ASSERT_EQ(map.StoreTag("cells", 12), 1);
  ASSERT_EQ(map.StoreTag("layers", 3), 1);
  std::ifstream in(dir.str() + "/short20.cti", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "cells = 12\r\nlayers = 3\r\n");
  uint32_t v = 0xFFFFFFFF;
  EXPECT_EQ(VxCellsCollection::ScanTag(text.c_str(), "layers", &v), 1);
  EXPECT_EQ(v, 3u);
  v = 0xFFFFFFFE;
  EXPECT_EQ(VxCellsCollection::ScanTag(text.c_str(), "cells", &v), 1);
  EXPECT_EQ(v, 12u);
  v = 5;  // a value already read is kept
  EXPECT_EQ(VxCellsCollection::ScanTag(text.c_str(), "cells", &v), 0);
  EXPECT_EQ(v, 5u);
  cMemStruct out(1, 64);
  VxCellsCollection::OutCatStr(&out, "abcdefgh", 6, "ab", "c");  // room for 6 - 2 - 1 characters
  VxCellsCollection::OutCatStr(&out, "xyz", 2, "long", "er");    // at least one
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.getAll(nullptr)), out.getCount()), "abc; abclonger; x");
  int done = 0;
  EXPECT_EQ(map.ConvertToVXMap(&done), 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(map.ConvertToBcm(), 0);
}

}  // namespace
