// The POI search along a route across maps: the Monaco extract cut into
// three overlapping strips with their POI indexes, a route made across them
// by the route maker and read through its drawing view, the car's part and
// point from a state-on-route double. Against route_corridor.py, which cuts
// the same parts into stretches of one map and works out each corridor from
// its description: the indexes in route order with their POIs and route
// distances (within a metre), nearest first; the more flag set and no
// letters while parts remain; a car off the route searching from the
// beginning; the side masks; a category missing beside one strip passing
// that map over; every failing allocation of a search ending cleanly.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include "gui/search_keyboard/multi_map_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "gui/search_keyboard/strip_route.h"
#include "guidance/accessors/draw_geometry.h"
#include "guidance/route_maker/route_maker.h"
#include "guidance/route_maker/segment_containers.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/cells/data_cell.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "routing/graph/graph_services.h"
#include "routing/route/route_map_catalog.h"
#include "search/search_index.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

using vxtest::CarOnRoute;
constexpr double kUnitsPerDegree = 11930464.711111112;

// A POI by its point and object code.
using Key = std::tuple<int64_t, int64_t, int>;

struct Stretch {
  uint32_t map = 0;
  std::map<Key, std::pair<double, double>> must;  // km and tolerance
  std::set<Key> may;
};

// Python's stretches of one run (car part and point, sides).
struct Expectation {
  int part = 0, point = 0, sides = 3;
  std::vector<Stretch> stretches;
};

struct Found {
  uint32_t map;
  int results, more;
  const vxchar* letters;
  std::vector<std::pair<Key, double>> pois;
  std::set<uint32_t> items;
};

class MultMapSearch : public vxtest::StripRouteTest {
 protected:
  // Python's corridors for the runs (car part, point, sides) over the parts
  // of the drawing view in degrees.
  std::vector<Expectation> Expected(const std::vector<std::tuple<int, int, int>>& runs) {
    const std::string route = dir.str() + "/route.txt", out = dir.str() + "/corridor.txt";
    {
      std::ofstream f(route);
      f << "width 500\n";
      for (const auto& [part, point, sides] : runs) f << "run " << part << " " << point << " " << sides << "\n";
      WriteRouteParts(f);
    }
    std::string command = std::string(VX_PYTHON) + " " + VX_ROUTE_CORRIDOR + " " + route + " " + out;
    for (unsigned i = 0; i < kStrips; ++i) command += " " + Strip(i) + "/poi.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<Expectation> result;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string what;
      f >> what;
      int64_t lon = 0, lat = 0;
      int code = 0;
      double km = 0, tolerance = 0;
      if (what == "run") {
        result.emplace_back();
        f >> result.back().part >> result.back().point >> result.back().sides;
      } else if (what == "stretch") {
        result.back().stretches.emplace_back();
        f >> result.back().stretches.back().map;
      } else if (what == "must") {
        f >> lon >> lat >> code >> km >> tolerance;
        result.back().stretches.back().must[Key(lon, lat, code)] = {km, tolerance};
      } else if (what == "may") {
        f >> lon >> lat >> code;
        result.back().stretches.back().may.insert(Key(lon, lat, code));
      }
    }
    return result;
  }

  // Every index GetNextSearch hands out, with its POIs in its order.
  std::vector<Found> Search(VxMultMapSearch& ms, CStateOnRoute* car) {
    std::vector<Found> out;
    // Each index's first POI, asked again at the route's end.
    std::vector<std::tuple<VxSearch*, uint32_t, double>> firsts;
    EXPECT_EQ(ms.InitRouteSearch(geometry.get(), car, u""), 1);
    for (int guard = 0; guard < 10; ++guard) {
      Found f{0, -1, -1, u"x", {}, {}};
      VxSearch* s = ms.GetNextSearch(&f.results, &f.more, &f.letters);
      if (!s || f.results <= 0) break;
      const vxchar* name = nullptr;
      uint32_t pos = 0, region = 0, item = 0, extra = 0;
      double lat = 0, lon = 0;
      while (s->GetNextItem(&name, &pos, &lat, &lon, &region, &item, &extra)) {
        uint16_t code = 0;
        double km = -1;
        EXPECT_EQ(s->GetPoiInfoByIndex(item, &code, nullptr, nullptr), 1);
        EXPECT_EQ(s->GetDistance(item, &km), 1);
        if (f.items.empty()) firsts.emplace_back(s, item, km);
        f.items.insert(item);
        f.pois.emplace_back(Key(std::llround(lon * kUnitsPerDegree), std::llround(lat * kUnitsPerDegree), code), km);
      }
      out.push_back(f);
    }
    for (const auto& [s, item, km] : firsts) {
      double again = -1;
      EXPECT_EQ(s->GetDistance(item, &again), 1) << "an index read after the next stretch";
      EXPECT_EQ(again, km);
    }
    return out;
  }

  // The found indexes are the stretches with POIs in route order, each with
  // Python's POIs and distances, nearest first; a stretch passed over has
  // none that must be found.
  static void Compare(const std::vector<Found>& found, const std::vector<Stretch>& expected) {
    size_t next = 0;
    for (size_t k = 0; k < found.size(); ++k) {
      SCOPED_TRACE("index " + std::to_string(k));
      const Found& f = found[k];
      std::set<Key> keys;
      for (const auto& [key, km] : f.pois) keys.insert(key);
      auto matches = [&](const Stretch& s) {
        for (const Key& key : keys)
          if (!s.must.count(key) && !s.may.count(key)) return false;
        for (const auto& [key, km] : s.must)
          if (!keys.count(key)) return false;
        return true;
      };
      for (; next < expected.size() && !matches(expected[next]); ++next)
        EXPECT_TRUE(expected[next].must.empty()) << "stretch " << next << " on map " << expected[next].map;
      ASSERT_LT(next, expected.size()) << "no stretch holds these POIs";
      const Stretch& s = expected[next++];
      EXPECT_EQ(size_t(f.results), f.pois.size());
      EXPECT_EQ(f.items.size(), f.pois.size()) << "a POI twice";
      for (size_t i = 0; i < f.pois.size(); ++i) {
        const auto& [key, km] = f.pois[i];
        if (i) EXPECT_LE(f.pois[i - 1].second, km) << "nearest first";
        const auto at = s.must.find(key);
        if (at != s.must.end())
          EXPECT_NEAR(km, at->second.first, at->second.second) << "POI at " << std::get<0>(key) << " " << std::get<1>(key);
      }
      const bool last = next == expected.size();
      EXPECT_EQ(f.more, last ? 0 : 1) << "more while parts remain";
      if (!last) EXPECT_EQ(f.letters, nullptr);
    }
    for (; next < expected.size(); ++next) EXPECT_TRUE(expected[next].must.empty()) << "stretch " << next;
  }

  static size_t WithPois(const std::vector<Stretch>& stretches) {
    size_t n = 0;
    for (const Stretch& s : stretches) n += !s.must.empty();
    return n;
  }
};

TEST_F(MultMapSearch, EachMapAlongTheRouteGivesItsPoisWithTheirRouteDistancesNearestFirst) {
  unsigned count = 0;
  const tagPOINT* points = nullptr;
  ASSERT_EQ(geometry->GetPartPoints(1, nullptr, &count, &points, nullptr, nullptr), 1);
  const int middle = int(count / 2);
  const std::vector<Expectation> runs = Expected({{0, 0, 3}, {1, middle, 3}, {0, 0, 1}, {0, 0, 2}});
  ASSERT_EQ(runs.size(), 4u);
  ASSERT_EQ(WithPois(runs[0].stretches), kStrips) << "POIs beside the route on every strip";
  struct Car {
    const char* what;
    CarOnRoute car;
    size_t run;
  };
  const Car cars[] = {{"at the start", CarOnRoute(0, 0), 0},
                      {"off the route", CarOnRoute(int(geometry->GetPartsCount()) + 2, 7), 0},
                      {"without a part", CarOnRoute(-1, 7), 0},
                      {"on the second part", CarOnRoute(1, unsigned(middle)), 1},
                      {"right side only", CarOnRoute(0, 0), 2},
                      {"left side only", CarOnRoute(0, 0), 3}};
  for (const Car& c : cars) {
    SCOPED_TRACE(c.what);
    VxMultMapSearch ms(&maps);
    EXPECT_EQ(ms.Width(), 500u);
    EXPECT_EQ(ms.Sides(), 3u);
    ms.SetDictionary(dictionary);
    ms.SetSides(uint32_t(runs[c.run].sides));
    CarOnRoute car = c.car;
    const std::vector<Found> found = Search(ms, &car);
    EXPECT_EQ(found.size(), WithPois(runs[c.run].stretches));
    Compare(found, runs[c.run].stretches);
    int results = -1;
    EXPECT_EQ(ms.GetNextSearch(&results, nullptr, nullptr), nullptr) << "the route's end";
  }
}

TEST_F(MultMapSearch, AMapWithoutPoisOfTheCategoriesBesideTheRouteIsPassedOver) {
  const std::vector<Expectation> runs = Expected({{0, 0, 3}});
  ASSERT_EQ(runs.size(), 1u);
  const std::vector<Stretch>& all = runs[0].stretches;
  ASSERT_GE(all.size(), 3u);
  // A code beside a strip before and one after a strip that has none.
  auto codes = [](const Stretch& s) {
    std::set<int> out;
    for (const auto& [key, km] : s.must) out.insert(std::get<2>(key));
    for (const Key& key : s.may) out.insert(std::get<2>(key));
    return out;
  };
  int chosen = -1;
  dictionary->SwitchAllOnSearch(false);
  for (size_t middle = 1; middle + 1 < all.size() && chosen < 0; ++middle)
    for (int code : codes(all[middle - 1]))
      if (chosen < 0 && !codes(all[middle]).count(code) && codes(all[middle + 1]).count(code) &&
          dictionary->SwitchOnSearch(dictionary->GetIndByObjCode(uint16_t(code)), true) == 1)
        chosen = code;
  std::vector<Stretch> expected;
  for (const Stretch& s : all) {
    Stretch kept;
    kept.map = s.map;
    for (const auto& [key, km] : s.must)
      if (std::get<2>(key) == chosen) kept.must[key] = km;
    for (const Key& key : s.may)
      if (std::get<2>(key) == chosen) kept.may.insert(key);
    expected.push_back(kept);
  }
  VxMultMapSearch ms(&maps);
  ms.SetDictionary(dictionary);
  CarOnRoute car(0, 0);
  const std::vector<Found> found = Search(ms, &car);
  EXPECT_EQ(found.size(), WithPois(expected));
  EXPECT_LT(found.size(), all.size());
  Compare(found, expected);
  dictionary->SwitchAllOnSearch(true);
}

// A typed text: the letters of one map stand for no more than that map.
TEST_F(MultMapSearch, WhileRoutePartsRemainTheLettersAreNone) {
  VxMultMapSearch ms(&maps);
  ms.SetDictionary(dictionary);
  CarOnRoute car(0, 0);
  ASSERT_EQ(ms.InitRouteSearch(geometry.get(), &car, u"R"), 1);
  std::vector<std::pair<int, const vxchar*>> flags;
  int results = 0, more = -1;
  const vxchar* letters = u"x";
  for (VxSearch* s = ms.GetNextSearch(&results, &more, &letters); s && results > 0;
       s = ms.GetNextSearch(&results, &more, &letters))
    flags.emplace_back(more, letters);
  ASSERT_GE(flags.size(), 2u);
  for (size_t i = 0; i + 1 < flags.size(); ++i) {
    EXPECT_EQ(flags[i].first, 1) << i;
    EXPECT_EQ(flags[i].second, nullptr) << i;
  }
}

TEST_F(MultMapSearch, TopicsOfThePoiProperties) {
  const std::u16string general = u"GeneralPOI", signs = u"TrafficSign", radars = u"Radars";
  for (VX_MAP_PROPERTY p : {66u, 74u}) EXPECT_EQ(VxMultMapSearch::GetTopicNameByMapProperty(p), general);
  for (VX_MAP_PROPERTY p : {70u, 75u}) EXPECT_EQ(VxMultMapSearch::GetTopicNameByMapProperty(p), signs);
  for (VX_MAP_PROPERTY p : {72u, 76u}) EXPECT_EQ(VxMultMapSearch::GetTopicNameByMapProperty(p), radars);
  for (VX_MAP_PROPERTY p : {0u, 67u, 73u, 77u}) EXPECT_EQ(VxMultMapSearch::GetTopicNameByMapProperty(p), nullptr);
}

TEST_F(MultMapSearch, ARouteWithoutPartsIsNoSearch) {
  VxMultMapSearch ms(&maps);
  CarOnRoute car(0, 0);
  jRcSegmentCont none;
  c_rmsc_trivial parts{none};
  jRouAccDrawGeometry empty{parts, cGeoFrame()};
  EXPECT_EQ(ms.InitRouteSearch(&empty, &car, u""), 0);
  int results = -1;
  EXPECT_EQ(ms.GetNextSearch(&results, nullptr, nullptr), nullptr);
  EXPECT_EQ(results, 0);
}

TEST_F(MultMapSearch, EveryFailingAllocationOfTheSearchEndsItCleanly) {
  VxMultMapSearch ms(&maps);
  ms.SetDictionary(dictionary);
  CarOnRoute car(0, 0);
  // The maps loaded and their road graphs made once, so that every run
  // meets the same allocations.
  ASSERT_EQ(Search(ms, &car).size(), size_t(kStrips));
  ms.Reset();
  size_t indexes = 0;
  const vxtest::SweepResult swept = vxtest::AllocSweep(
      [&] { indexes = 0; },
      [&] {
        if (!ms.InitRouteSearch(geometry.get(), &car, u"")) return;
        int results = 0;
        for (VxSearch* s = ms.GetNextSearch(&results, nullptr, nullptr); s && results > 0;
             s = ms.GetNextSearch(&results, nullptr, nullptr))
          ++indexes;
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (!run.injected) EXPECT_EQ(indexes, size_t(kStrips));
        ms.Reset();
      });
  EXPECT_GT(swept.failing_runs, 0u);
}

}  // namespace
