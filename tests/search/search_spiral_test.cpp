// The spatial search: the box of a centre and a radius walked in a square
// spiral, against the tiles spiral_cases.py renders from the walk's
// description (grids 1 x 1, 3 x 5 and 32 x 32; centres at the corners, the
// middle and outside; radii below a tile and wider than the index); items
// in spiral order through their tiles' chains; the box test; and the name
// records of the Monaco POI index in spiral order, held and streamed.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/le_bytes.h"
#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "search/monaco_indexes.h"
#include "support/file_bytes.h"

namespace {

struct Case {
  std::string file;
  double lat, lon, radius;
  int ok;
  std::vector<int> tiles;
};

int Open(VxSearch* r, cMemStruct* m, const std::string& bytes, int held) {
  m->reset();
  if (!m->add(unsigned(bytes.size()), nullptr, bytes.data())) return 0;
  return r->LoadToSearch(nullptr, new VxStreamMemory(m), 0, 66, 0, held);
}

std::vector<int> TilesOf(VxSearch* r) {
  std::vector<int> out;
  for (int t = r->GetFirstSpiralSpaceInd(); t >= 0 && out.size() < 5000; t = r->GetNextSpiralSpaceInd())
    out.push_back(t);
  return out;
}

class Spiral : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string command = std::string(VX_PYTHON) + " " + VX_SPIRAL_CASES + " " + VX_SEARCH_WRITER + " " +
                                dir.str();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir.str() + "/spiral.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string what;
      f >> what;
      if (what == "case") {
        Case c;
        f >> c.file >> c.lat >> c.lon >> c.radius >> c.ok;
        cases.push_back(c);
      } else if (what == "tiles") {
        for (int t; f >> t;) cases.back().tiles.push_back(t);
      }
    }
    ASSERT_EQ(cases.size(), 36u);
  }
  vxtest::TempDir dir;
  std::vector<Case> cases;
};

TEST_F(Spiral, TheBoxIsWalkedRingByRingFromTheCentreTile) {
  cMemStruct m(1, 4096);
  VxSearch r;
  std::string open;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.lat) + " " + std::to_string(c.lon) + " " + std::to_string(c.radius));
    if (c.file != open) {
      ASSERT_EQ(Open(&r, &m, vxtest::ReadBytes(dir.str() + "/" + c.file), 1), 1);
      EXPECT_EQ(r.GetFirstSpiralSpaceInd(), -1) << "no spatial search yet";
      open = c.file;
    }
    EXPECT_EQ(r.SetPoiSpaceSearch(c.lat, c.lon, c.radius), c.ok);
    const std::vector<int> got = TilesOf(&r);
    EXPECT_EQ(got, c.tiles);
    EXPECT_EQ(std::set<int>(got.begin(), got.end()).size(), got.size()) << "a tile twice";
    // Each tile's frame holds its POI, which the writer put in its middle.
    const uint32_t cols = r.Header().columns, rows = r.Header().rows;
    for (int t : got) {
      cFrame f;
      ASSERT_EQ(r.GetTileGeoFrame(uint32_t(t), &f), 1);
      const double lat = 43.70 + (t / cols + 0.5) * 0.06 / rows, lon = 7.40 + (t % cols + 0.5) * 0.06 / cols;
      EXPECT_LE(f.y1, lat * 11930464.711111112);
      EXPECT_GE(f.y2, lat * 11930464.711111112);
      EXPECT_LE(f.x1, lon * 11930464.711111112);
      EXPECT_GE(f.x2, lon * 11930464.711111112);
    }
    // The items in spiral order: at least two a tile ("P c r": its start
    // and its last word), each once, and the ones the box test takes.
    std::vector<int> items;
    for (int i = r.GetFirstSpiralSemInd(); i >= 0 && items.size() < 5000; i = r.GetNextSpiralSemInd()) items.push_back(i);
    EXPECT_GE(items.size(), 2 * got.size());
    EXPECT_EQ(std::set<int>(items.begin(), items.end()).size(), items.size());
    uint32_t inBox = 0;
    for (uint32_t i = 0; i < r.Header().items.count; ++i) {
      uint8_t rec[12];
      ASSERT_EQ(r.InitIndexesCache(i, 1, 512, rec), 1);
      inBox += r.IsInSearchSpace(rec);
    }
    // A tile's block ends where the next one starts: that tile's first item
    // is not in this one.
    EXPECT_EQ(inBox, items.size()) << "the box test takes the items of the box's tiles";
  }
}

TEST_F(Spiral, WithoutARadiusEveryItemIsInTheSpaceAndTheWholeGridIsWalked) {
  cMemStruct m(1, 4096);
  VxSearch r;
  ASSERT_EQ(Open(&r, &m, vxtest::ReadBytes(dir.str() + "/grid_3_5.idx"), 1), 1);
  ASSERT_EQ(r.SetPoiSpaceSearch(43.71, 7.41, 0), 1);
  for (uint32_t i = 0; i < r.Header().items.count; ++i) {
    uint8_t rec[12];
    ASSERT_EQ(r.InitIndexesCache(i, 1, 512, rec), 1);
    EXPECT_EQ(r.IsInSearchSpace(rec), 1);
  }
  r.SetPoiSpaceSearchAllCenter();
  const std::vector<int> all = TilesOf(&r);
  EXPECT_EQ(std::set<int>(all.begin(), all.end()), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(all.front(), 2 * 3 + 1) << "the middle tile first";
  EXPECT_EQ(r.GetSpaceIndsNumber(), 15);
  cFrame64 wide;
  wide.x1 = wide.y1 = -(int64_t(1) << 31);
  wide.x2 = wide.y2 = int64_t(1) << 31;
  uint32_t r1 = 9, r2 = 9, c1 = 9, c2 = 9;
  ASSERT_EQ(r.GetSpaceInRange(&wide, &r1, &r2, &c1, &c2), 1);
  EXPECT_EQ(std::vector<uint32_t>({r1, r2, c1, c2}), std::vector<uint32_t>({0, 5, 0, 3}));
  r.ResetPoiSpaceSearch();
  EXPECT_EQ(r.GetFirstSpiralSpaceInd(), -1);
}

// A radius or centre that is no number, a negative radius, and an index
// whose frame is empty give no spatial search and keep the box.
TEST_F(Spiral, BadCentresRadiiAndGridsAreRefused) {
  cMemStruct m(1, 4096);
  VxSearch r;
  std::string bytes = vxtest::ReadBytes(dir.str() + "/grid_3_5.idx");
  ASSERT_EQ(Open(&r, &m, bytes, 1), 1);
  ASSERT_EQ(r.SetPoiSpaceSearch(43.73, 7.43, 1), 1);
  const std::vector<int> before = TilesOf(&r);
  const struct {
    double lat, lon, radius;
  } bad[] = {{NAN, 7.43, 1}, {43.73, INFINITY, 1}, {43.73, 7.43, -1}, {43.73, 7.43, NAN}};
  for (const auto& b : bad) {
    EXPECT_EQ(r.SetPoiSpaceSearch(b.lat, b.lon, b.radius), 0);
    EXPECT_EQ(TilesOf(&r), before);
  }
  EXPECT_EQ(r.SetPoiSpaceSearch(43.73, 7.43, 1e300), 1) << "a huge radius takes the whole grid";
  EXPECT_EQ(TilesOf(&r).size(), 15u);
  EXPECT_EQ(r.SetPoiSpaceSearch(89.9999, 7.43, 1), 0) << "outside the frame";
  // A frame with an infinite or no-number edge has no grid.
  for (double edge : {double(INFINITY), double(NAN)}) {
    std::string odd = bytes;
    vxle::putDouble(reinterpret_cast<uint8_t*>(&odd[56]), edge);
    VxSearch x;
    cMemStruct mx(1, 4096);
    if (Open(&x, &mx, odd, 1)) {
      EXPECT_EQ(x.SetPoiSpaceSearch(43.73, 7.43, 1), 0);
      EXPECT_EQ(x.GetFirstSpiralSpaceInd(), -1);
    }
  }
  // The frame made empty: minimum latitude = maximum latitude.
  vxle::putDouble(reinterpret_cast<uint8_t*>(&bytes[48]), vxle::getDouble(reinterpret_cast<uint8_t*>(&bytes[32])));
  VxSearch flat;
  cMemStruct m2(1, 4096);
  if (Open(&flat, &m2, bytes, 1)) {
    EXPECT_EQ(flat.SetPoiSpaceSearch(43.73, 7.43, 1), 0);
    EXPECT_EQ(flat.GetFirstSpiralSpaceInd(), -1);
  }
}

// Every record of the Monaco general POI index once, the rings of their
// tiles never decreasing, the same held in memory and streamed.
class MonacoSpiral : public vxtest::MonacoCatalog {};

TEST_F(MonacoSpiral, NameRecordsComeRingByRingHeldOrStreamed) {
  const std::string bytes = ResourceBytes(66);
  ASSERT_GT(bytes.size(), 224u);
  const vxtest::ListedIndex& x = listing[0];
  std::vector<std::vector<uint32_t>> walks;
  for (int held : {1, 0}) {
    cMemStruct m(1, 4096);
    VxSearch r;
    ASSERT_EQ(Open(&r, &m, bytes, held), 1);
    r.SetPoiSpaceSearchAllCenter();
    const int cr = x.rows / 2, cc = x.columns / 2;
    std::vector<uint32_t> offsets;
    int ring = 0;
    uint32_t at = 0;
    for (const uint8_t* rec = r.GetFirstSpiralNameRec(&at); rec; rec = r.GetNextSpiralNameRec(&at)) {
      offsets.push_back(at);
      ASSERT_EQ(vxle::get16(rec + 8) >= 12, true);
    }
    EXPECT_EQ(offsets.size(), x.pois.size());
    EXPECT_EQ(std::set<uint32_t>(offsets.begin(), offsets.end()).size(), offsets.size());
    // The listing's records are in file order: the tile of each offset.
    std::map<uint32_t, uint32_t> tileAt;
    std::vector<uint32_t> sorted(offsets);
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size() && i < x.pois.size(); ++i) tileAt[sorted[i]] = x.pois[i].tile;
    for (uint32_t o : offsets) {
      const int t = int(tileAt[o]);
      const int n = std::max(std::abs(t / int(x.columns) - cr), std::abs(t % int(x.columns) - cc));
      EXPECT_GE(n, ring) << o;
      ring = std::max(ring, n);
    }
    walks.push_back(offsets);
  }
  EXPECT_EQ(walks[0], walks[1]);
}

}  // namespace
