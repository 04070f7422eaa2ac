// The chart context over the road-graph maps our writer makes: identity,
// every edge's points and every road object's attributes as the writer
// listed them, the turn length and metres per map unit, the map's files,
// street names, switched-off maps and the memory the cell is accounted with.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/road_graph/road_graph_cache.h"
#include "routing/road_map_listing.h"
#include "routing/chart/ctx_chart_catalog.h"

namespace {

using vxtest::RoadMap;

class ChartMaps : public ::testing::TestWithParam<RoadMap> {
 protected:
  void SetUp() override {
    listing = vxtest::ReadRoadListing(vxtest::RoadMapBase(GetParam()) + "/roads.txt");
    ASSERT_GT(listing.n, 1u);
    ASSERT_GE(maps.map, 0);
    map = uint32_t(maps.map);
  }
  std::unique_ptr<jCtxChartBase> Chart(VX_MAP_PROPERTY property = 42) {
    return std::unique_ptr<jCtxChartBase>(jCtxChartUsingALMapCtlg::Create(maps.catalog, map, property));
  }

  vxtest::RoadMapCatalog maps{GetParam()};
  vxtest::RoadListing listing;
  uint32_t map = 0;
};

// The identity the writer stored in the map's route index cache ("NCAA",
// version, then the 12 identity bytes) is the one the chart makes.
TEST_P(ChartMaps, IdentityIsTheOneTheWriterStored) {
  auto chart = Chart();
  ASSERT_NE(chart, nullptr);
  jRgNdxIdentityData made;
  ASSERT_TRUE(chart->MakeIdentityData(made));
  EXPECT_EQ(made.uniqueId, GetParam().id);
  EXPECT_EQ(made.version, 1u);
  EXPECT_EQ(made.subversion, 0u);
  EXPECT_EQ(made.extra, 0u);
  std::unique_ptr<VxIo::CBinStream> file(chart->GetFile(46, false));
  ASSERT_NE(file, nullptr);
  unsigned char head[18];
  ASSERT_TRUE(file->Read(head, sizeof head));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 4), "NCAA");
  auto u32 = [&](int at) { return uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16 | uint32_t(head[at + 3]) << 24; };
  EXPECT_EQ(u32(6), made.uniqueId);
  EXPECT_EQ(unsigned(head[10] | head[11] << 8), made.version);
  EXPECT_EQ(unsigned(head[12] | head[13] << 8), made.subversion);
}

TEST_P(ChartMaps, EveryEdgeHasTheWrittenPointsAndNoneLiesOutside) {
  auto chart = Chart();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->getEdgeNum(), listing.n);
  ASSERT_EQ(listing.points.size(), listing.n - 1);
  for (const auto& [edge, want] : listing.points) {
    jCcPnts pts(*chart, edge);
    ASSERT_EQ(pts.count(), want.size()) << "edge " << edge;
    for (unsigned i = 0; i < pts.count(); ++i) {
      EXPECT_EQ(pts[i].x, want[i].first) << "edge " << edge << " point " << i;
      EXPECT_EQ(pts[i].y, want[i].second) << "edge " << edge << " point " << i;
    }
  }
  unsigned count = 77;
  jXY lo{0, 0}, hi{0, 0};
  const jXY* first = chart->getEdgeXY(1, count, &lo, &hi, nullptr);
  ASSERT_NE(first, nullptr);
  for (unsigned i = 0; i < count; ++i) {
    EXPECT_TRUE(first[i].x >= lo.x && first[i].x <= hi.x && first[i].y >= lo.y && first[i].y <= hi.y);
  }
  for (unsigned edge : {0u, listing.n, listing.n + 1, 0xFFFFFFFFu}) {
    count = 77;
    EXPECT_EQ(chart->getEdgeXY(edge, count, &lo, &hi, nullptr), nullptr) << edge;
    short* heights = nullptr;
    EXPECT_EQ(chart->getEdgeXY(edge, count, &lo, &hi, &heights), nullptr) << edge;
    jCcPnts none(*chart, edge);
    EXPECT_EQ(none.count(), 0u) << edge;
  }
}

TEST_P(ChartMaps, EveryRoadObjectHasTheWrittenAttributes) {
  auto chart = Chart();
  ASSERT_NE(chart, nullptr);
  ASSERT_FALSE(listing.roads.empty());
  for (const auto& [object, attrs] : listing.roads) {
    std::vector<uint16_t> codes;
    for (const auto& a : attrs) codes.push_back(a.first);
    std::vector<VX_ATTRIBUTE> out(codes.size());
    ASSERT_EQ(chart->getAttrs(object, unsigned(codes.size()), codes.data(), out.data()), codes.size()) << object;
    for (size_t i = 0; i < codes.size(); ++i) {
      EXPECT_EQ(out[i].code, codes[i]) << object;
      EXPECT_EQ(out[i].value.v.l, attrs[i].second) << object << " code " << codes[i];
    }
  }
}

// Asked against the stored order (1651 is stored first), only the first code asked is found.
TEST_P(ChartMaps, AttributesAskedOutOfStoredOrderAreNotAllFound) {
  auto chart = Chart();
  ASSERT_NE(chart, nullptr);
  const auto& [object, attrs] = *listing.roads.begin();
  ASSERT_EQ(attrs[0].first, 1651);
  ASSERT_EQ(attrs[1].first, 1653);
  const uint16_t codes[] = {1653, 1651, 9999};
  VX_ATTRIBUTE out[3];
  EXPECT_EQ(chart->getAttrs(object, 3, codes, out), 1u);
  EXPECT_EQ(out[0].code, 1653);
  EXPECT_EQ(out[0].value.v.l, attrs[1].second);
  EXPECT_EQ(out[1].code, 0);
  EXPECT_EQ(out[2].code, 0);
  EXPECT_EQ(chart->getAttrs(0xFFFFFF, 3, codes, out), 0u) << "no such object";
}

// Ground metres between two points given in radians, on the WGS 84
// ellipsoid's local radii of curvature: good to far below a per mille over
// the few kilometres of an edge.
double GroundMetres(const jFL& a, const jFL& b) {
  constexpr double kA = 6378137.0, kE2 = 0.00669437999014;
  const double lat = (a.lat + b.lat) / 2, w = 1 - kE2 * std::sin(lat) * std::sin(lat);
  const double meridian = kA * (1 - kE2) / (w * std::sqrt(w)), normal = kA / std::sqrt(w);
  return std::hypot((b.lat - a.lat) * meridian, (b.lon - a.lon) * normal * std::cos(lat));
}

// One map unit is 1/3.6 m, the route index's unit, and the turn length is
// 30 m of it (108) as the writer stored it.
TEST_P(ChartMaps, ProjectionTurnLengthAndMetresPerUnit) {
  auto chart = Chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_NEAR(chart->MetersInMapUnit(), 1 / 3.6, 1e-12);
  EXPECT_EQ(listing.turnLength, 108u) << "30 m of 1/3.6 m";
  EXPECT_NEAR(double(RgNdxTurnlengthFromChart(*chart)), listing.turnLength, 1.0) << "at the map's latitude";
  // Map units to radians inside the map's frame, and back to the same point.
  VX_VARIANT v;
  double frame[4];
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(maps.catalog.GetProperty(map, VX_MAP_PROPERTY(8 + i), &v), 1);
    frame[i] = v.v.l * 360.0 / 4294967296.0 * M_PI / 180;
  }
  jCcPnts pts(*chart, 1);
  ASSERT_GT(pts.count(), 0u);
  jFL geo;
  ASSERT_TRUE(chart->map2geo(pts[0].x, pts[0].y, &geo));
  EXPECT_GE(geo.lat, std::min(frame[0], frame[2]) - 1e-4);
  EXPECT_LE(geo.lat, std::max(frame[0], frame[2]) + 1e-4);
  EXPECT_GE(geo.lon, std::min(frame[1], frame[3]) - 1e-4);
  EXPECT_LE(geo.lon, std::max(frame[1], frame[3]) + 1e-4);
  cDblPoint back;
  ASSERT_TRUE(chart->geo2map(geo.lat, geo.lon, &back));
  EXPECT_NEAR(back.x, pts[0].x, 1.0);
  EXPECT_NEAR(back.y, pts[0].y, 1.0);
  double a, b, c, d;
  ASSERT_TRUE(chart->getGeoBorder(a, b, c, d));
  EXPECT_NEAR((a + c) / 2, (frame[0] + frame[2]) / 2, 0.01);
  EXPECT_NEAR((b + d) / 2, (frame[1] + frame[3]) / 2, 0.01);
}

// The chart hands out points in the route index's unit: every edge's
// polyline is as long as the writer's stored edge length, and its ends lie
// as far apart on the ground as their distance in units / 3.6.
TEST_P(ChartMaps, PointsAreInTheRouteIndexsUnit) {
  auto chart = Chart();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(listing.edges.size(), listing.n - 1);
  size_t checkedOnGround = 0;
  for (const auto& e : listing.edges) {
    jCcPnts pts(*chart, e.number);
    ASSERT_GE(pts.count(), 2u) << "edge " << e.number;
    double along = 0;
    for (unsigned i = 1; i < pts.count(); ++i) along += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    // A cell too wide for 16-bit points rounds them to its step of 2 units.
    const double slack = listing.cellSixteen ? 1.0 : 1.5 * pts.count();
    EXPECT_NEAR(along, e.length, slack) << "edge " << e.number;
    const jXY& a = pts[0];
    const jXY& b = pts[pts.count() - 1];
    const double units = std::hypot(b.x - a.x, b.y - a.y);
    if (units < 360) continue;  // below 100 m the rounding to whole units shows
    jFL ga, gb;
    ASSERT_TRUE(chart->map2geo(a.x, a.y, &ga));
    ASSERT_TRUE(chart->map2geo(b.x, b.y, &gb));
    EXPECT_NEAR(GroundMetres(ga, gb) * 3.6 / units, 1.0, 0.005) << "edge " << e.number;
    ++checkedOnGround;
  }
  EXPECT_GT(checkedOnGround, 0u);
  EXPECT_EQ(listing.cellSixteen, std::string(GetParam().name) != "wide_roads") << "only the wide map has 32-bit points";
}

TEST_P(ChartMaps, FlagsPathFilesAndStreetNames) {
  auto chart = Chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->MapIndex(), map);
  EXPECT_EQ(chart->MapCatalog(), &maps.catalog);
  EXPECT_FALSE(chart->GraphLevel());
  EXPECT_FALSE(chart->isLeftTraffic());
  EXPECT_FALSE(chart->IsGeneral());
  EXPECT_TRUE(chart->UploadToMemory());
  vxchar path[jCtxChartBase::kPathSize];
  ASSERT_TRUE(chart->FilePath(path));
  EXPECT_EQ(std::u16string(path), std::u16string(maps.catalog.GetMapPath(map)));
  EXPECT_EQ(chart->GetFile(56, true), nullptr) << "the writer stores no street index";
  EXPECT_EQ(chart->GetFile(4000, false), nullptr);
  // The writer stores no street index: no edge has a name.
  for (unsigned edge = 0; edge < listing.n; edge += 97) EXPECT_TRUE(chart->StreetName(edge).empty());
  // A map without parking aisles or driveways has no yard cell: its yard chart has no edges.
  auto yard = Chart(85);
  ASSERT_NE(yard, nullptr);
  EXPECT_TRUE(yard->GraphLevel());
  const bool hasYards = std::filesystem::exists(vxtest::RoadMapBase(GetParam()) + "/85.bin");
  EXPECT_EQ(yard->getEdgeNum() > 1, hasYards);
  EXPECT_TRUE(yard->StreetName(1).empty());
}

TEST_P(ChartMaps, ASwitchedOffMapGivesNoContext) {
  maps.catalog.SwitchOn(map, 0);
  EXPECT_EQ(Chart(), nullptr);
  EXPECT_EQ(jCtxChartUsingAL::Create(*maps.catalog.GetRoadGraphCache(), map, 42), nullptr);
  EXPECT_EQ(jCtxChartUsingALMapCtlg::Create(maps.catalog, map + 1, 42), nullptr) << "no such map";
  maps.catalog.SwitchOn(map, 1);
  EXPECT_NE(Chart(), nullptr);
}

// The cell is loaded on first need and its resource length is reported to
// the road-graph cache; releasing the context returns it.
TEST_P(ChartMaps, TheCellsMemoryIsAccountedWhileHeld) {
  VxRoadGraphCache* cache = maps.catalog.GetRoadGraphCache();
  ASSERT_NE(cache, nullptr);
  const uint32_t before = cache->GetMemoryUsed();
  const auto length = std::filesystem::file_size(vxtest::RoadMapBase(GetParam()) + "/42.bin");
  {
    std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingAL::Create(*cache, map, 42));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->CellEnumAsIs(), nullptr) << "not before it is needed";
    EXPECT_EQ(cache->GetMemoryUsed(), before);
    ASSERT_EQ(chart->getEdgeNum(), listing.n);
    EXPECT_NE(chart->CellEnumAsIs(), nullptr);
    EXPECT_EQ(cache->GetMemoryUsed(), before + length);
    EXPECT_EQ(chart->CellEnum(), chart->CellEnumAsIs());
    EXPECT_EQ(cache->GetMemoryUsed(), before + length) << "reported once";
  }
  EXPECT_EQ(cache->GetMemoryUsed(), before);
  // A cell that will not load reports nothing that stays.
  std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingAL::Create(*cache, map, 46));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->CellEnum(), nullptr);
  EXPECT_EQ(chart->getEdgeNum(), 0u);
  EXPECT_EQ(cache->GetMemoryUsed(), before);
}

INSTANTIATE_TEST_SUITE_P(Writer, ChartMaps,
                         ::testing::Values(RoadMap{"west_oakland", 121}, RoadMap{"monaco", 122},
                                           RoadMap{"wide_roads", 125}),
                         vxtest::RoadMapName);

}  // namespace
