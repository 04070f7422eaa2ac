// Streets with their crossroads and buildings: every Monaco street's frame
// (north-west corner first), counts, crossroads and house numbers as the
// writer's listing has them, every road-graph edge named through the
// catalog as its way is, and the runs of house numbers with the malformed
// pairs taken as plain records.
#include "search/search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "search/monaco_indexes.h"
#include "street_index_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

// These tests read a street index through VxSearch or the catalog and compare what comes back with
// an independent list. For Monaco, the fixture parses a text listing into maps keyed by record
// offset and by edge, and both tests walk those maps. For house-number runs, a Python command
// writes a small index at test time and HouseNumbers walks its first street. Coordinates are
// stored as signed 32-bit units of 360/2^32 degrees, so multiplying by kDegrees turns a listed
// integer into degrees.
constexpr double kDegrees = 8.381903171539307e-08;

// The house numbers of an index's first street, with their latitudes.
std::vector<std::string> HouseNumbers(const std::string& bytes, int held, std::vector<double>* lats) {
  // Every failure returns the empty list, so a load that fails shows up in the caller as a
  // mismatch with the expected numbers. Latitudes are appended to lats without clearing it, one
  // for each number.
  std::vector<std::string> out;
  // Declared before the VxSearch so that it is destroyed after it: the stream handed to the index
  // holds a pointer to this memory.
  cMemStruct m(1, 4096);
  VxSearch r;
  if (!m.add(unsigned(bytes.size()), nullptr, bytes.data()) ||
      !r.LoadToSearch(nullptr, new VxStreamMemory(&m), 1252, 56, 0, held) || !r.InitBuildingsEnum(0))
    return out;
  double lat = 0, lon = 0;
  const vxchar* number = nullptr;
  while (r.GetNextBuilding(&lat, &lon, &number)) {
    out.push_back(vxtest::Narrow(number));
    if (lats) lats->push_back(lat);
  }
  return out;
}

// Positions and frame stay in raw units as listed. The listing orders the frame west, north, east,
// south, while GetStreetInfo returns north, west, south, east.
struct ListedStreet {
  int32_t lat, lon, west, north, east, south;
  std::u16string name;
  std::vector<std::vector<int64_t>> crosses;  // other offset, lat, lon
  std::vector<std::u16string> houses;
};

class MonacoStreets : public vxtest::MonacoCatalog {
 protected:
  void SetUp() override {
    vxtest::MonacoCatalog::SetUp();
    std::ifstream in(vxtest::MonacoPath("monaco_search.txt"));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string what, hex;
      // 64-bit, so that one type holds both an unsigned 32-bit record offset and the -1 of an edge
      // without a street.
      int64_t a = 0, b = 0, c = 0, d = 0;
      f >> what;
      if (what == "street") {
        uint32_t offset = 0, region = 0;
        ListedStreet s;
        f >> offset >> region >> s.lat >> s.lon >> s.west >> s.north >> s.east >> s.south >> hex;
        s.name = vxtest::FromHex(hex);
        // This replaces the whole entry, so a street line must come before its cross and house
        // lines; crossroads or houses added earlier would be lost.
        streets[offset] = s;
      } else if (what == "cross") {
        f >> a >> b >> c >> d;
        streets[uint32_t(a)].crosses.push_back({b, c, d});
      } else if (what == "house") {
        // b and c are read only to get past two columns to the house number, which is hex text
        // like the street name.
        f >> a >> b >> c >> hex;
        streets[uint32_t(a)].houses.push_back(vxtest::FromHex(hex));
      } else if (what == "edge") {
        f >> a >> b >> c;
        edges[uint32_t(a)] = c;
      }
    }
    // A listing that can't be opened yields no lines, and the loops over empty maps would then
    // pass without comparing anything.
    ASSERT_GT(streets.size(), 100u);
  }
  std::map<uint32_t, ListedStreet> streets;
  std::map<uint32_t, int64_t> edges;  // edge -> its street's name record, -1 none
};

TEST_F(MonacoStreets, EveryStreetGivesItsFrameCrossroadsAndBuildings) {
  const std::string bytes = ResourceBytes(56);
  ASSERT_GT(bytes.size(), 224u);
  cMemStruct m(1, 4096);
  ASSERT_TRUE(m.add(unsigned(bytes.size()), nullptr, bytes.data()));
  VxSearch r;
  ASSERT_EQ(r.LoadToSearch(nullptr, new VxStreamMemory(&m), 1252, 56, 0, 0), 1);
  size_t crossings = 0;
  for (const auto& [offset, st] : streets) {
    SCOPED_TRACE(vxtest::Narrow(reinterpret_cast<const vxchar*>(st.name.c_str())));
    // The top bit marks the value as a record offset rather than an item index: offset 0x120
    // becomes 0x80000120. Crossing streets come back in the same form.
    const uint32_t cookie = offset | 0x80000000u;
    double north = 0, west = 0, south = 0, east = 0;
    uint32_t buildings = 0, crosses = 0;
    ASSERT_EQ(r.GetStreetInfo(cookie, &north, &west, &south, &east, &buildings, &crosses), 1);
    // Exact comparison works because kDegrees equals 45/2^29: its product with a 32-bit integer
    // needs at most 37 significant bits, so a double holds it without rounding.
    EXPECT_EQ(north, st.north * kDegrees);
    EXPECT_EQ(west, st.west * kDegrees);
    EXPECT_EQ(south, st.south * kDegrees);
    EXPECT_EQ(east, st.east * kDegrees);
    EXPECT_EQ(buildings, st.houses.size());
    ASSERT_EQ(crosses, st.crosses.size());
    // A street without crossroads must refuse the enumeration, and the walk below must then give
    // nothing.
    EXPECT_EQ(r.InitStreetCrossesEnum(cookie), crosses ? 1 : 0);
    double a = 0, b = 0;
    uint32_t other = 0;
    std::vector<std::pair<uint32_t, double>> got;
    while (r.GetNextStreetCross(&a, &b, &other)) got.emplace_back(other, a);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), st.crosses.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, uint32_t(st.crosses[i][0]) | 0x80000000u);
      EXPECT_EQ(got[i].second, st.crosses[i][1] * kDegrees) << "coordinate A is the latitude";
      const vxchar* name = nullptr;
      // Fatal, because name would still be null after a failure and a string can't be built from
      // it.
      ASSERT_EQ(r.GetItemByCookie(got[i].first, &name, nullptr, nullptr), 1);
      EXPECT_EQ(std::u16string(name), streets[uint32_t(st.crosses[i][0])].name);
    }
    crossings += got.size();
    std::vector<std::u16string> houses;
    // The result isn't checked here: a refusal leaves houses empty, which matches only a street
    // listed without houses. The comparison also covers the order of the numbers.
    if (r.InitBuildingsEnum(cookie)) {
      double lat = 0, lon = 0;
      const vxchar* number = nullptr;
      while (r.GetNextBuilding(&lat, &lon, &number)) houses.emplace_back(number);
    }
    EXPECT_EQ(houses, st.houses);
  }
  EXPECT_GT(crossings, 500u);
}

TEST_F(MonacoStreets, EveryRoadGraphEdgeIsNamedAsItsWay) {
  ASSERT_GT(edges.size(), 1000u);
  size_t named = 0;
  for (const auto& [edge, offset] : edges) {
    const vxchar* name = nullptr;
    const vxchar* second = nullptr;
    const int found = catalog->GetStreetNameByExternalIndex(0, edge, &name, &second);
    if (offset < 0) {
      EXPECT_EQ(found, 0) << edge;
      continue;
    }
    ASSERT_EQ(found, 1) << edge;
    EXPECT_EQ(std::u16string(name), streets[uint32_t(offset)].name) << edge;
    ++named;
  }
  EXPECT_GT(named, 1000u);
  // The map is sorted by edge, so its last key is the highest listed edge and one more lies beyond
  // it.
  EXPECT_EQ(catalog->GetStreetNameByExternalIndex(0, edges.rbegin()->first + 1, nullptr, nullptr), 0) << "past the table";
  EXPECT_EQ(catalog->GetSearchIndexByExternalIndex(0, edges.rbegin()->first + 1), -1);
}

// 1, 3->9, 9, 11 gives 1, 3, 5, 7, 9, 11 (3 at the run record, 5 to 9
// between it and the end record); 5->5, 3->8 and 9->3 with their end records
// are plain pairs; a run record that is the last one stays as it is.
TEST(StreetRuns, ARunGivesEveryOtherNumberAndMalformedPairsStayPlain) {
  // All cases share this folder. Each overwrites the same two files, and the index is read back
  // into a string before the next case starts.
  vxtest::TempDir dir;
  const struct {
    std::string houses;
    std::vector<std::string> numbers;
  } cases[] = {
      {"1 3->9 9 11", {"1", "3", "5", "7", "9", "11"}},
      {"5->5 5", {"5->5", "5"}},
      {"3->8 8", {"3->8", "8"}},
      {"9->3 3", {"9->3", "3"}},
      {"1 13->15", {"1", "13->15"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.houses);
    std::istringstream in(c.houses);
    std::string listing, h;
    for (int i = 0; in >> h; ++i)
      listing += "Main|Run Road|" + std::to_string(43.60 + i * 0.01) + "|" + std::to_string(7.30 + i * 0.01) + "|" + h + "\n";
    std::vector<double> lats;
    EXPECT_EQ(HouseNumbers(vxtest::WriteStreetIndex(dir.str(), listing, "Main"), 1, &lats), c.numbers);
    // Only the first case expects six numbers. The check on lats keeps the indexing below in range
    // if the walk came back short.
    if (c.numbers.size() == 6 && lats.size() == 6) {
      // 3 on the run record (the second), 9 on its end record (the third),
      // 5 and 7 a third and two thirds of the way.
      EXPECT_NEAR(lats[1], 43.61, 1e-6);
      // From 3 to 9 there are (9 - 3) / 2 = 3 steps over 0.01 degrees, so 5 lies at about 43.61333
      // and 7 at 43.61667. The tolerance is wider than one stored unit, about 8.4e-8 degrees.
      EXPECT_NEAR(lats[2], 43.61 + 0.01 / 3, 1e-6);
      EXPECT_NEAR(lats[3], 43.61 + 0.02 / 3, 1e-6);
      EXPECT_NEAR(lats[4], 43.62, 1e-6);
      EXPECT_NEAR(lats[5], 43.63, 1e-6);
    }
  }
}

// An addr:interpolation way between two addresses of a street is written as
// the run "N->M" and its end record: the walk gives every other number.
TEST(StreetRuns, AnInterpolationWayOfTheExtractBecomesARun) {
  vxtest::TempDir dir;
  const std::string osm = dir.str() + "/run.osm", out = dir.str() + "/run.sch";
  vxtest::WriteBytes(osm,
                     "<osm version=\"0.6\">\n"
                     "<node id=\"1\" lat=\"43.70\" lon=\"7.40\"/><node id=\"2\" lat=\"43.71\" lon=\"7.40\"/>\n"
                     "<node id=\"3\" lat=\"43.700\" lon=\"7.401\"><tag k=\"addr:street\" v=\"Rue A\"/>"
                     "<tag k=\"addr:housenumber\" v=\"1\"/></node>\n"
                     "<node id=\"4\" lat=\"43.710\" lon=\"7.401\"><tag k=\"addr:street\" v=\"Rue A\"/>"
                     "<tag k=\"addr:housenumber\" v=\"9\"/></node>\n"
                     "<node id=\"5\" lat=\"43.705\" lon=\"7.399\"><tag k=\"addr:street\" v=\"Rue A\"/>"
                     "<tag k=\"addr:housenumber\" v=\"4\"/></node>\n"
                     "<way id=\"10\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"highway\" v=\"residential\"/>"
                     "<tag k=\"name\" v=\"Rue A\"/></way>\n"
                     "<way id=\"11\"><nd ref=\"3\"/><nd ref=\"4\"/><tag k=\"addr:interpolation\" v=\"odd\"/></way>\n"
                     "</osm>\n");
  // The Python code uses single quotes throughout because the shell argument around it is in
  // double quotes.
  const std::string command =
      std::string(VX_PYTHON) + " -c \"import sys; sys.path[:0] = ['" + VX_SEARCH_WRITER + "', '" + VX_SEARCH_WRITER +
      "/../map_writer']; import osm_source, regions, street_index as s; e = osm_source.read_elements('" + osm +
      "'); r = regions.Regions(e, 'X'); st, t = s.streets_from_elements(e, r); open('" + out +
      "', 'wb').write(s.street_file(st, r.records(), 'cp1252', t))\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> got = HouseNumbers(vxtest::ReadBytes(out), 0, nullptr);
  // Sorted by value, so the test doesn't depend on where the separate address 4 falls in the walk.
  // An unexpanded "1->9" would sort as 1 and still fail the comparison.
  std::sort(got.begin(), got.end(), [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
  EXPECT_EQ(got, (std::vector<std::string>{"1", "3", "4", "5", "7", "9"}));
}

}  // namespace
