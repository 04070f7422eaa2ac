// The catalog's queries over maps from our writer: walking by kind, which
// map covers a point (inside, on a border, outside of overlapping maps of
// different scales), the draw subset at the maximum-scale boundaries, the
// cell set at a scale-group boundary and across the 180-degree meridian,
// listeners, and the cell set of random frames over the 200-map folder
// against a brute-force scan of every cell frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "catalog_fixture.h"
#include "foundation/geometry/geo_point.h"
#include "mapdata/cache/cell_cache.h"
#include "mapdata/catalog/catalog_coverage.h"
#include "mapdata/catalog/cells_set.h"

namespace {

using vxtest::Wide;
using vxtest::WriteMap;

const double kUnit = 360.0 / 4294967296.0;

double Lon(int32_t x) { return x * kUnit; }
double Lat(int32_t y) { return y * kUnit; }

class CatalogQueriesTest : public ::testing::Test {
 protected:
  vxtest::TempDir dir;
  VxDocument doc;
  VxMapCatalog* cat = nullptr;
  std::filesystem::path read() const { return dir.path() / "read"; }
  void SetUp() override {
    std::filesystem::create_directories(read());
    std::filesystem::create_directories(dir.path() / "write");
  }
  void Start() {
    int rebuilt = 0;
    doc.Initialize(vxtest::AnyWorkSpace(), Wide(read().string()).c_str(),
                   Wide((dir.path() / "write").string()).c_str(), &rebuilt);
    cat = doc.GetCatalog();
  }
  // The village map at its place (detailed, index 0 once sorted) and shifted
  // east by half its width (a smaller scale, index 1); with general, the
  // village again as a general map (index 2).
  void TwoScales(bool general) {
    WriteMap(read(), "small.vxmap", "--id 1 --max-scale 200000 --map-scale 5000 --coverage");
    Start();
    const cFrame f = cat->GetRecord(0)->frame;
    const double half = Lon(f.x2 - f.x1) / 2;
    WriteMap(read(), "big.vxmap", "--id 2 --max-scale 2000000 --map-scale 50000 --coverage --shift-lon " +
                                      std::to_string(half));
    if (general) WriteMap(read(), "general.vxmap", "--id 3 --max-scale 100000000 --coverage --general");
    Start();
    ASSERT_EQ(cat->GetMapsNumber(), general ? 3u : 2u);
    ASSERT_EQ(cat->GetUniqueId(0), 1u);
    ASSERT_EQ(cat->GetUniqueId(1), 2u);
    for (uint32_t i = 0; i < cat->GetMapsNumber(); ++i) ASSERT_TRUE(cat->IsSwitchedOn(i));
  }
  // A small frame around a point in degrees, as the view gives it.
  static cFrame64 Around(double lon, double lat, double half) {
    return cFrame64(cFrame(vxlong(std::lround((lon - half) / kUnit)), vxlong(std::lround((lat - half) / kUnit)),
                           vxlong(std::lround((lon + half) / kUnit)), vxlong(std::lround((lat + half) / kUnit))));
  }
};

TEST_F(CatalogQueriesTest, CoveragePicksTheFirstMapHoldingThePointStrictlyInsideItsFrame) {
  TwoScales(false);
  const cFrame s = cat->GetRecord(0)->frame, b = cat->GetRecord(1)->frame;
  const double midLat = Lat(s.y1 / 2 + s.y2 / 2);
  const double both = (Lon(b.x1) + Lon(s.x2)) / 2;
  const struct {
    const char* where;
    double lon, lat;
    int map;
  } cases[] = {
      {"in both: the detailed map sorts first", both, midLat, 0},
      {"in the detailed map only", (Lon(s.x1) + Lon(b.x1)) / 2, midLat, 0},
      {"in the other map only", (Lon(s.x2) + Lon(b.x2)) / 2, midLat, 1},
      {"on the detailed map's east border", Lon(s.x2), midLat, 1},
      {"on the other map's west border", Lon(b.x1), midLat, 0},
      {"on the other map's east border", Lon(b.x2), midLat, -1},
      {"on the bottom border of both", both, Lat(s.y1), -1},
      {"east of both", Lon(b.x2) + 0.01, midLat, -1},
      {"north of both", both, Lat(s.y2) + 0.01, -1},
  };
  VxMapCoverage coverage(cat);
  for (const auto& c : cases) {
    const GEO_POINT p{c.lat, c.lon};
    EXPECT_EQ(cat->PickUpProperCoverageForOnePoint(&p), c.map) << c.where;
    EXPECT_EQ(coverage.PickUpForOnePoint(&p), c.map) << c.where;
    EXPECT_EQ(cat->IsPointInSwitchOnMaps(&p), c.map >= 0 ? 1 : 0) << c.where;
    if (c.map >= 0) {
      EXPECT_EQ(coverage.IsInside(uint32_t(c.map), &p), 1) << c.where;
    }
  }
  // Two points, one in each map only: no map holds both; with the second in
  // the overlap the detailed map does.
  const GEO_POINT west{midLat, (Lon(s.x1) + Lon(b.x1)) / 2}, east{midLat, (Lon(s.x2) + Lon(b.x2)) / 2},
      mid{midLat, both};
  EXPECT_EQ(cat->PickUpProperCoverageForTwoPoints(&west, &east), -1);
  EXPECT_EQ(cat->PickUpProperCoverageForTwoPoints(&west, &mid), 0);
  EXPECT_EQ(cat->PickUpProperCoverageForTwoPoints(&mid, &east), 1);
  const cGeoPoint arr[] = {cGeoPoint(mid), cGeoPoint(east), cGeoPoint(east)};
  EXPECT_EQ(cat->PickUpProperCoverageForPointsArray(0, arr), -1);
  EXPECT_EQ(cat->PickUpProperCoverageForPointsArray(3, arr), 1);
  // The best map holds most of the points; a required point limits the choice.
  EXPECT_EQ(cat->PickUpBestCoverageForPointsArray(nullptr, 3, arr, nullptr), 1);
  const cGeoPoint w(west);
  EXPECT_EQ(cat->PickUpBestCoverageForPointsArray(&w, 3, arr, nullptr), 0);
  const cGeoPoint tie[] = {cGeoPoint(west), cGeoPoint(east)};
  EXPECT_EQ(cat->PickUpBestCoverageForPointsArray(nullptr, 2, tie, nullptr), 0);
  EXPECT_EQ(cat->PickUpBestCoverageForPointsArray(nullptr, 0, tie, nullptr), -1);
  // A switched-off map no longer qualifies.
  cat->SwitchOn(0, 0);
  EXPECT_EQ(cat->PickUpProperCoverageForOnePoint(&mid), 1);
  EXPECT_EQ(cat->IsPntInside(0, mid.lat, mid.lon), 1);
}

TEST_F(CatalogQueriesTest, APathCrossesTheCoverageOutlineWithoutItsClosingSegment) {
  TwoScales(false);
  const cFrame s = cat->GetRecord(0)->frame;
  const double midLat = Lat(s.y1 / 2 + s.y2 / 2), midLon = Lon(s.x1 / 2 + s.x2 / 2);
  VxMapCoverage coverage(cat);
  const GEO_POINT outWest{midLat, Lon(s.x1) - 0.01}, outEast{midLat, Lon(s.x2) + 0.01},
      outSouth{Lat(s.y1) - 0.01, midLon}, inside{midLat, midLon};
  ASSERT_EQ(coverage.SetFirstPntIntersect(0, &outWest), 1);
  GEO_POINT* hits = nullptr;
  // West to east crosses the west and east sides; the farther from the end first.
  ASSERT_EQ(coverage.Intersect(&outEast, &hits), 2u);
  EXPECT_NEAR(hits[0].lon, Lon(s.x1), 1e-4);
  EXPECT_NEAR(hits[1].lon, Lon(s.x2), 1e-4);
  EXPECT_NEAR(hits[0].lat, midLat, 1e-6);
  // The end became the first point: east to inside crosses the east side once.
  ASSERT_EQ(coverage.Intersect(&inside, &hits), 1u);
  EXPECT_NEAR(hits[0].lon, Lon(s.x2), 1e-4);
  // The written outline repeats its first point, so the untested closing
  // segment is that point to itself and all four sides count.
  ASSERT_EQ(coverage.Intersect(&outSouth, &hits), 1u);
  EXPECT_NEAR(hits[0].lat, Lat(s.y1), 1e-4);
  const GEO_POINT farSouthWest{Lat(s.y1) - 0.02, Lon(s.x1) - 0.01};
  EXPECT_EQ(coverage.Intersect(&farSouthWest, &hits), 0u);
  EXPECT_EQ(hits, nullptr);
  cat->ResetIntersections();
  // A map switched off gives no contour.
  cat->SwitchOn(1, 0);
  EXPECT_EQ(cat->SetFirstPntIntersectCoverage(1, &inside), 0);
}

TEST_F(CatalogQueriesTest, WalkingByKind) {
  WriteMap(read(), "a.vxmap", "--id 1 --max-scale 100 --coverage");
  WriteMap(read(), "region.vxmap", "--id 2 --max-scale 200 --coverage --children b --country Testland");
  WriteMap(read(), "b.vxmap", "--id 3 --max-scale 300 --coverage");
  WriteMap(read(), "g.vxmap", "--id 4 --max-scale 400 --coverage --general");
  Start();
  ASSERT_EQ(cat->GetMapsNumber(), 4u);
  auto walk = [](int first, auto next) {
    std::vector<int> out;
    for (int m = first; m >= 0; m = next(m)) out.push_back(m);
    return out;
  };
  EXPECT_EQ(walk(cat->GetFirstGeneralMap(), [&](int m) { return cat->GetNextGeneralMap(m); }), std::vector<int>{3});
  EXPECT_EQ(walk(cat->GetFirstCountryMap(), [&](int m) { return cat->GetNextCountryMap(m); }), std::vector<int>{1});
  EXPECT_EQ(walk(cat->GetFirstNotCountryMap(), [&](int m) { return cat->GetNextNotCountryMap(m); }),
            std::vector<int>{0});
  EXPECT_EQ(walk(cat->GetFirstMapInCountry(1), [&](int m) { return cat->GetNextMapInCountry(1, m); }),
            std::vector<int>{2});
  EXPECT_EQ(cat->IsMapWithoutJams(3), 1);
  EXPECT_EQ(cat->IsMapWithoutJams(1), 1);
  EXPECT_EQ(cat->IsMapWithoutJams(2), 0);
  EXPECT_EQ(cat->IsMapWithoutJams(9), 0);
  EXPECT_EQ(cat->GetMaxScale(), 400u);
  EXPECT_EQ(cat->GetUniqueId(9), 0xFFFFFFFFu);
  cat->SetJamsAllowed(0, 1);
  EXPECT_EQ(cat->IsJamsAllowed(0), 1);
  cat->SetJamsAllowed(0, 0);
  EXPECT_EQ(cat->IsJamsAllowed(0), 0);
  cFrame atlas;
  EXPECT_EQ(cat->GetAtlasNormFrame(&atlas), 1);
}

TEST_F(CatalogQueriesTest, OpenMapValuesComeFromTheMapFileOnlyWhileItIsOpen) {
  WriteMap(read(), "region.vxmap", "--id 2 --coverage --title Grenzland --children b,c --country Testland");
  Start();
  ASSERT_EQ(cat->GetMapsNumber(), 1u);
  EXPECT_EQ(VXString(cat->GetMapName(0)), u"Grenzland");
  EXPECT_EQ(cat->GetCellCollection(0), nullptr);
  EXPECT_EQ(cat->GetPropUStr(0, VX_PROP_TITLE), nullptr);
  ASSERT_EQ(cat->UpLoadMap(0), 1);
  ASSERT_NE(cat->GetCellCollection(0), nullptr);
  ASSERT_NE(cat->GetPropUStr(0, VX_PROP_TITLE), nullptr);
  EXPECT_EQ(VXString(cat->GetPropUStr(0, VX_PROP_TITLE)), u"Grenzland");
  EXPECT_EQ(cat->GetChildsNumber(0), 2u);
  EXPECT_STREQ(cat->GetChildName(0, 1), "c");
  cFrame f;
  ASSERT_EQ(cat->GetMapGeoFrame(0, &f), 1);
  const cFrame r = cat->GetRecord(0)->frame;
  EXPECT_NEAR(f.x1, r.x1, 2);
  EXPECT_NEAR(f.y2, r.y2, 2);
  EXPECT_EQ(cat->ExtractDataCell(0, "no such cell", Wide((dir.path() / "x.cel").string()).c_str()), 0);
  EXPECT_EQ(cat->m_lastError, 2);
  EXPECT_EQ(cat->ExtractDataCell(0, "D_00_00.cel", Wide((dir.path() / "x.cel").string()).c_str()), 1);
  EXPECT_EQ(cat->m_lastError, 0);
  EXPECT_EQ(int(std::filesystem::file_size(dir.path() / "x.cel")), cat->GetDataCellLength(0, "D_00_00.cel"));
  cat->SetCellsCacheSize(123456);
  EXPECT_EQ(cat->GetCellCache()->GetMemoryLimit(), 123456u);
  // Nothing to swap out on a map without a resident router.
  EXPECT_EQ(cat->SwapRouteSearch(0, 1), 0);
  EXPECT_EQ(cat->GetRoadGraph(9, 0, 1), nullptr);
  // Switched off, the collection is no longer handed out.
  cat->SwitchOn(0, 0);
  EXPECT_EQ(cat->GetCellCollection(0), nullptr);
  EXPECT_EQ(cat->GetChildsNumber(0), 0u);
}

TEST_F(CatalogQueriesTest, ASingleMapDrawsAtEveryScaleUpToTheLimit) {
  WriteMap(read(), "small.vxmap", "--id 1 --max-scale 200000 --coverage");
  Start();
  const cFrame s = cat->GetRecord(0)->frame;
  cFrame64 f = Around(Lon(s.x1 / 2 + s.x2 / 2), Lat(s.y1 / 2 + s.y2 / 2), 0.001);
  uint32_t maps[10];
  EXPECT_EQ(cat->MakeFullDrawSubset(&f, 100000000, maps), 1u);
  EXPECT_EQ(maps[0], 0u);
  EXPECT_TRUE(cat->GetRecord(0)->flags & VX_MAP_IN_DRAW_SUBSET);
  EXPECT_TRUE(cat->IsLoaded(0));
  EXPECT_EQ(cat->MakeFullDrawSubset(&f, 100000001, maps), 0u);
  EXPECT_FALSE(cat->GetRecord(0)->flags & VX_MAP_IN_DRAW_SUBSET);
}

TEST_F(CatalogQueriesTest, TheDrawSubsetFollowsEachMapsMaximumScaleWhenGeneralMapsExist) {
  TwoScales(true);
  const cFrame s = cat->GetRecord(0)->frame, b = cat->GetRecord(1)->frame;
  // Inside all three maps: each alone covers the view, so the walk stops there.
  cFrame64 f = Around((Lon(b.x1) + Lon(s.x2)) / 2, Lat(s.y1 / 2 + s.y2 / 2), 0.0005);
  const struct {
    uint32_t scale;
    int map;
  } cases[] = {{200000, 0}, {200001, 1}, {2000000, 1}, {2000001, 2}, {100000000, 2}, {100000001, -1}};
  for (const auto& c : cases) {
    uint32_t maps[10];
    const uint32_t n = cat->MakeFullDrawSubset(&f, c.scale, maps);
    ASSERT_EQ(n, c.map < 0 ? 0u : 1u) << c.scale;
    for (uint32_t m = 0; m < 3; ++m) {
      const bool chosen = int(m) == c.map;
      EXPECT_EQ(bool(cat->GetRecord(m)->flags & VX_MAP_IN_DRAW_SUBSET), chosen) << c.scale << " map " << m;
      EXPECT_EQ(bool(cat->GetRecord(m)->flags & VX_MAP_COVERS_FRAME), chosen) << c.scale << " map " << m;
    }
    if (n) {
      EXPECT_EQ(maps[0], uint32_t(c.map));
    }
  }
  // A frame across the detailed map's east border: its outline crosses the
  // frame, so it is drawn together with the map behind it.
  cFrame64 edge = Around(Lon(s.x2), Lat(s.y1 / 2 + s.y2 / 2), 0.0005);
  uint32_t maps[10];
  ASSERT_EQ(cat->MakeFullDrawSubset(&edge, 100000, maps), 2u);
  EXPECT_EQ(maps[0], 0u);
  EXPECT_FALSE(cat->GetRecord(0)->flags & VX_MAP_COVERS_FRAME);
  EXPECT_EQ(maps[1], 1u);
  EXPECT_TRUE(cat->GetRecord(1)->flags & VX_MAP_COVERS_FRAME);
}

// The coverage outline is stored a few units off the map frame (rounded to
// the packed form's steps); a view across any border still meets it, so the
// map is drawn, its cells in the cell set.
TEST_F(CatalogQueriesTest, AViewAcrossAnyBorderOfTheMapDrawsIt) {
  WriteMap(read(), "small.vxmap", "--id 1 --coverage");
  Start();
  const cFrame s = cat->GetRecord(0)->frame;
  const double midLon = Lon(s.x1 / 2 + s.x2 / 2), midLat = Lat(s.y1 / 2 + s.y2 / 2);
  const struct {
    const char* border;
    double lon, lat;
  } cases[] = {
      {"west", Lon(s.x1), midLat},
      {"south", midLon, Lat(s.y1)},
      {"east", Lon(s.x2), midLat},
      {"north", midLon, Lat(s.y2)},
  };
  for (const auto& c : cases) {
    cFrame64 f = Around(c.lon, c.lat, 0.0005);
    uint32_t maps[10];
    const uint32_t n = cat->MakeFullDrawSubset(&f, 10000, maps);
    EXPECT_EQ(n, 1u) << c.border;
    if (n) {
      EXPECT_EQ(maps[0], 0u) << c.border;
    }
    EXPECT_FALSE(cat->GetRecord(0)->flags & VX_MAP_COVERS_FRAME) << c.border;
    cMemStruct set(sizeof(VX_CELLS_SET_ENTRY), 16);
    int out = 0;
    ASSERT_EQ(cat->CreateCellsSet(&f, 10000, &set, &out), 1) << c.border;
    EXPECT_GT(set.getCount(), 0u) << c.border;
    cat->ResetCellsSet(&set);
  }
}

// Every cell of every open map (or of the maps named), tested one by one
// against the frame moved by a whole turn either way: what the cell set must
// hold, whatever the layer and group frames say.
std::multiset<std::pair<uint32_t, uint32_t>> BruteForce(VxMapCatalog* cat, const cFrame64& f, uint32_t scale,
                                                        const std::set<uint32_t>* only = nullptr) {
  std::multiset<std::pair<uint32_t, uint32_t>> out;
  const int64_t turn = int64_t(1) << 32;
  auto meets = [&](const cFrame& g) {
    for (int64_t s : {-turn, int64_t(0), turn})
      if (f.x1 + s < g.x2 && f.x2 + s > g.x1 && f.y1 < g.y2 && f.y2 > g.y1) return true;
    return false;
  };
  for (uint32_t m = 0; m < cat->GetMapsNumber(); ++m) {
    VxCellsCollection* c = cat->GetCollection(m);
    if (!c || !meets(cat->GetRecord(m)->frame) || (only && !only->count(m))) continue;
    for (uint32_t layer = 0; layer < c->GetLeyersNumber(); ++layer) {
      uint32_t groups = 0;
      int on = 0;
      c->GetLeyerInfoS(layer, &groups, nullptr, nullptr, &on);
      if (!on || c->IsPoiLayer(layer)) continue;
      for (uint32_t g = 0; g < groups; ++g) {
        uint32_t cells = 0, lower = 0, upper = 0;
        c->GetScalesInfo(layer, g, &cells, nullptr, &lower, &upper, nullptr, nullptr);
        if (!(lower < scale && scale <= upper)) continue;
        for (uint32_t k = 0; k < cells; ++k) {
          uint32_t cell = 0;
          cFrame cf;
          c->GetAbsCollectCellIndex(layer, g, k, &cell);
          c->GetCellGeoFrame(cell, &cf);
          if (meets(cf) && c->GetCellName(cell)[0] != '@') out.insert({m, cell});
        }
      }
    }
  }
  return out;
}

TEST_F(CatalogQueriesTest, ManyMapsGiveSixDetailedThreeCountryOrGeneralAndOneGeneral) {
  // Sorted by maximum scale: seven detailed maps, four country maps, a general map.
  for (int i = 0; i < 7; ++i)
    WriteMap(read(), "d" + std::to_string(i) + ".vxmap",
             "--coverage --id " + std::to_string(10 + i) + " --max-scale " + std::to_string(100000 + i));
  for (int i = 0; i < 4; ++i)
    WriteMap(read(), "c" + std::to_string(i) + ".vxmap",
             "--coverage --children - --id " + std::to_string(20 + i) + " --max-scale " + std::to_string(200000 + i));
  WriteMap(read(), "g.vxmap", "--coverage --general --id 30 --max-scale 300000");
  Start();
  ASSERT_EQ(cat->GetMapsNumber(), 12u);
  ASSERT_EQ(cat->IsCountryMap(7u), 1);
  ASSERT_EQ(cat->IsGeneralMap(11u), 1);
  // A frame across the common east border: every outline crosses it.
  const cFrame s = cat->GetRecord(0)->frame;
  cFrame64 f = Around(Lon(s.x2), Lat(s.y1 / 2 + s.y2 / 2), 0.0005);
  uint32_t maps[10];
  // First a scale only maps 4 to 11 reach, so maps 6 and 10 join that subset.
  ASSERT_EQ(cat->MakeFullDrawSubset(&f, 100004, maps), 8u);
  EXPECT_EQ(std::vector<uint32_t>(maps, maps + 8), (std::vector<uint32_t>{4, 5, 6, 7, 8, 9, 10, 11}));
  ASSERT_EQ(cat->MakeFullDrawSubset(&f, 1000, maps), 10u);
  EXPECT_EQ(std::vector<uint32_t>(maps, maps + 10), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 7, 8, 9, 11}));
  // Passed over by the ranking, 6 and 10 leave the subset though still open.
  EXPECT_FALSE(cat->GetRecord(6)->flags & VX_MAP_IN_DRAW_SUBSET);
  EXPECT_FALSE(cat->GetRecord(10)->flags & VX_MAP_IN_DRAW_SUBSET);
  EXPECT_TRUE(cat->IsUpLoaded(6));
  // The cell set holds the cells of the ten chosen maps, and only theirs.
  cMemStruct set(sizeof(VX_CELLS_SET_ENTRY), 256);
  int out = 0;
  ASSERT_EQ(cat->CreateCellsSet(&f, 1000, &set, &out), 1);
  std::multiset<std::pair<uint32_t, uint32_t>> got;
  const auto* e = reinterpret_cast<const VX_CELLS_SET_ENTRY*>(set.getAll(nullptr));
  for (uint32_t i = 0; i < set.getCount(); ++i) got.insert({e[i].map, e[i].cell});
  const std::set<uint32_t> chosen(maps, maps + 10);
  EXPECT_EQ(got, BruteForce(cat, f, 1000, &chosen));
  std::set<uint32_t> from;
  for (const auto& c : got) from.insert(c.first);
  EXPECT_EQ(from, chosen);
  cat->ResetCellsSet(&set);
}

// The names of the cells of a set, with their group bounds and last-map flag.
std::multiset<std::tuple<uint32_t, std::string, uint32_t, uint32_t>> Named(VxMapCatalog* cat, const cMemStruct& set) {
  std::multiset<std::tuple<uint32_t, std::string, uint32_t, uint32_t>> out;
  const auto* e = reinterpret_cast<const VX_CELLS_SET_ENTRY*>(set.getAll(nullptr));
  for (uint32_t i = 0; i < set.getCount(); ++i)
    out.insert({e[i].map, cat->GetCollection(e[i].map)->GetCellName(e[i].cell), e[i].upperScale, e[i].lastMap});
  return out;
}

TEST_F(CatalogQueriesTest, TheCellSetTakesTheGroupOfTheScaleAndHoldsAReferencePerEntry) {
  // The village has nothing for the overview group; the city has.
  WriteMap(read(), "city.vxmap", "--id 1 --coverage", "karlsruhe.osm.bz2");
  Start();
  const cFrame s = cat->GetRecord(0)->frame;
  cFrame64 f(s);
  uint32_t maps[10];
  ASSERT_EQ(cat->MakeFullDrawSubset(&f, 50000, maps), 1u);
  cMemStruct set(sizeof(VX_CELLS_SET_ENTRY), 256);
  int out = 7;
  ASSERT_EQ(cat->CreateCellsSet(&f, 50000, &set, &out), 1);
  EXPECT_EQ(out, 0);
  using E = std::tuple<uint32_t, std::string, uint32_t, uint32_t>;
  // The detail group runs up to 50,000 inclusive; the POI layer is left out.
  EXPECT_EQ(Named(cat, set), (std::multiset<E>{{0, "D_00_00.cel", 50000, 1}}));
  VxCellsCollection* c = cat->GetCollection(0);
  const int cell = c->FindCell("D_00_00.cel");
  EXPECT_EQ(c->GetCellRefs(uint32_t(cell)), 1);
  ASSERT_EQ(cat->CreateCellsSet(&f, 50001, &set, &out), 1);
  EXPECT_EQ(c->GetCellRefs(uint32_t(cell)), 0);
  EXPECT_EQ(Named(cat, set), (std::multiset<E>{{0, "O_00.cel", 0xFFFFFFFF, 1}}));
  cat->ResetCellsSet(&set);
  EXPECT_EQ(set.getCount(), 0u);
  EXPECT_EQ(c->GetCellRefsTotal(), 0u);
  // A set made before the map was closed and opened again leaves the fresh
  // counts at 0 when it is reset.
  ASSERT_EQ(cat->CreateCellsSet(&f, 50000, &set, &out), 1);
  cat->UnLoadMap(0, 1);
  ASSERT_EQ(cat->UpLoadMap(0), 1);
  c = cat->GetCollection(0);
  cat->ResetCellsSet(&set);
  EXPECT_EQ(c->GetCellRefs(uint32_t(cell)), 0);
  EXPECT_EQ(c->GetCellRefsTotal(), 0u);
  // A map left out of the draw subset gives no cells.
  cat->GetRecord(0)->flags &= ~VX_MAP_IN_DRAW_SUBSET;
  ASSERT_EQ(cat->CreateCellsSet(&f, 50000, &set, &out), 1);
  EXPECT_EQ(set.getCount(), 0u);
}

TEST_F(CatalogQueriesTest, ListenersAreToldUntilRemoved) {
  struct Listener : VxMapCatalogNotifier {
    int resets = 0, changes = 0, up = 0, down = 0;
    void ResetMemory() override { ++resets; }
    void CatalogChanged() override { ++changes; }
    void MapUpLoaded(uint32_t) override { ++up; }
    void MapDownLoaded(uint32_t) override { ++down; }
  } a, b;
  WriteMap(read(), "small.vxmap", "--id 1 --coverage");
  Start();
  cat->AddNotifier(&a);
  cat->AddNotifier(&b);
  cat->NotifyResetMemory();
  cat->CatalogChanged();
  cat->UpLoadMap(0);
  cat->UnLoadMap(0, 1);
  cat->RemoveNotifier(&a);
  cat->NotifyResetMemory();
  EXPECT_EQ(std::make_tuple(a.resets, a.changes, a.up, a.down), std::make_tuple(1, 1, 1, 1));
  EXPECT_EQ(std::make_tuple(b.resets, b.changes, b.up, b.down), std::make_tuple(2, 1, 1, 1));
  cat->RemoveNotifier(&b);
}

class MapFolderQueriesTest : public ::testing::Test {
 protected:
  vxtest::TempDir dir;
  VxDocument doc;
  VxMapCatalog* cat = nullptr;
  void SetUp() override {
    int rebuilt = 0;
    ASSERT_EQ(doc.Initialize(vxtest::AnyWorkSpace(), Wide(VX_TEST_MAP_FOLDER).c_str(), Wide(dir.str()).c_str(),
                             &rebuilt),
              200);
    cat = doc.GetCatalog();
  }
  int Find(const char* name) {
    return cat->GetMapInd(Wide(std::string(VX_TEST_MAP_FOLDER) + "/" + name).c_str());
  }
};

TEST_F(MapFolderQueriesTest, AFrameAcrossTheMeridianGetsCellsFromBothSides) {
  const int east = Find("map_003.vxmap"), west = Find("map_004.vxmap");
  ASSERT_GE(east, 0);
  ASSERT_GE(west, 0);
  const cFrame e = cat->GetRecord(uint32_t(east))->frame, w = cat->GetRecord(uint32_t(west))->frame;
  // From just west of 180 degrees to just east of -180.
  cFrame across(e.x2 - vxlong(0.0005 / kUnit), std::max(e.y1, w.y1), w.x1 + vxlong(0.0005 / kUnit),
                std::min(e.y2, w.y2));
  cFrame64 f(across);
  EXPECT_LT(f.x1, f.x2);
  uint32_t all[10];
  const uint32_t n = cat->GetAllMapsInFrame(&f, 10, all);
  EXPECT_EQ(std::set<uint32_t>(all, all + n), (std::set<uint32_t>{uint32_t(east), uint32_t(west)}));
  uint32_t maps[10];
  ASSERT_EQ(cat->MakeFullDrawSubset(&f, 10000, maps), 2u);
  EXPECT_EQ(std::set<uint32_t>(maps, maps + 2), (std::set<uint32_t>{uint32_t(east), uint32_t(west)}));
  cMemStruct set(sizeof(VX_CELLS_SET_ENTRY), 256);
  int out = 0;
  ASSERT_EQ(cat->CreateCellsSet(&f, 10000, &set, &out), 1);
  std::set<uint32_t> from;
  const auto* en = reinterpret_cast<const VX_CELLS_SET_ENTRY*>(set.getAll(nullptr));
  for (uint32_t i = 0; i < set.getCount(); ++i) from.insert(en[i].map);
  EXPECT_EQ(from, (std::set<uint32_t>{uint32_t(east), uint32_t(west)}));
  // Sorted by map falling; the map with the smaller index is last and flagged.
  const uint32_t low = std::min(east, west);
  EXPECT_EQ(en[set.getCount() - 1].map, low);
  for (uint32_t i = 0; i < set.getCount(); ++i) EXPECT_EQ(en[i].lastMap, en[i].map == low ? 1u : 0u);
  cat->ResetCellsSet(&set);
}

TEST_F(MapFolderQueriesTest, PropertyTheCellSetOfARandomFrameIsTheBruteForceScan) {
  for (uint32_t m = 0; m < cat->GetMapsNumber(); ++m) {
    ASSERT_EQ(cat->UpLoadMap(m), 1) << m;
    cat->GetRecord(m)->flags |= VX_MAP_IN_DRAW_SUBSET;
  }
  std::mt19937 rng(32);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-62, 70), size(0.001, 30);
  const uint32_t scales[] = {1, 50000, 50001, 1000000};
  cMemStruct set(sizeof(VX_CELLS_SET_ENTRY), 256);
  uint32_t nonEmpty = 0;
  for (int round = 0; round < 300; ++round) {
    const double x = lon(rng), y = lat(rng), w = size(rng), h = size(rng) / 3;
    // Eastern edges past 180 degrees wrap, as a view across the meridian gives them.
    const double x2 = x + w > 180 ? x + w - 360 : x + w;
    cFrame64 f(cFrame(vxlong(std::lround(x / kUnit)), vxlong(std::lround(y / kUnit)),
                      vxlong(std::lround(x2 / kUnit)), vxlong(std::lround((y + h) / kUnit))));
    const uint32_t scale = scales[round % 4];
    int out = 0;
    ASSERT_EQ(cat->CreateCellsSet(&f, scale, &set, &out), 1);
    std::multiset<std::pair<uint32_t, uint32_t>> got;
    const auto* e = reinterpret_cast<const VX_CELLS_SET_ENTRY*>(set.getAll(nullptr));
    for (uint32_t i = 0; i < set.getCount(); ++i) {
      got.insert({e[i].map, e[i].cell});
      if (i) {
        EXPECT_GE(e[i - 1].map, e[i].map);
      }
    }
    EXPECT_EQ(got, BruteForce(cat, f, scale)) << "round " << round;
    nonEmpty += set.getCount() ? 1 : 0;
  }
  cat->ResetCellsSet(&set);
  // Enough of the frames meet some map for the comparison to mean something.
  EXPECT_GT(nonEmpty, 30u);
}

}  // namespace
