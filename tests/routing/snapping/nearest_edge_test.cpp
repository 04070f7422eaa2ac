// The nearest edge search on streets laid out for it (an east-running
// two-way street with a parallel one 16 units north, a reversible one 16
// units south, a one-way road 400 units north, and farther east two streets
// 15 units apart), openness and way types
// from a graph info the test sets; then random positions along Monaco's
// roads against a brute-force nearest edge written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mapdata/enumerators/cell_enumerators.h"
#include "routing/chart/ctx_chart.h"
#include "routing/chart/ctx_chart_catalog.h"
#include "routing/graph/rou_graph_info.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "routing/snapping/nearest_edge.h"
#include "support/alloc_sweep.h"
#include "support/trace_log.h"

namespace {

using vxtest::RoadMap;

const RoadMap kStreets{"nearest_edges", 133};
const RoadMap kGrid{"grid_cover_a", 131};
const RoadMap kMonaco{"monaco", 122};

// Openness from the listing's direction bytes (bit 0), way types and
// lengths as the test says.
class ListedGraph : public CRouGraphInfo {
 public:
  explicit ListedGraph(const vxtest::RoadListing& l) {
    for (const auto& e : l.edges) {
      if (e.number >= open.size()) open.resize(e.number + 1, {false, false}), length.resize(e.number + 1, 0);
      open[e.number] = {(e.forward & 1) != 0, (e.backward & 1) != 0};
      length[e.number] = e.length;
    }
    wayType.assign(open.size(), 13);
  }
  bool IsEdgeOpen(int edge, bool) override {
    const unsigned e = unsigned(std::abs(edge));
    return e < open.size() && (edge > 0 ? open[e].first : open[e].second);
  }
  unsigned GetEdgeLength(unsigned edge) override { return edge < length.size() ? length[edge] : 0; }
  bool GetEdgeInfo(unsigned edge, CRouEdgeInfo& info) override {
    if (edge >= wayType.size()) return false;
    info.wayType = wayType[edge];
    return true;
  }
  bool IsEdgesAdjacent(int, int) override { return false; }
  void GetAdjacentEdges(int, vx_vector<int>&) override {}

  std::vector<std::pair<bool, bool>> open;
  std::vector<uint32_t> length;
  std::vector<uint32_t> wayType;
};

class ChartCache : public jRouChartEdgeCacheBase {
 public:
  explicit ChartCache(jCtxChartBase* c) : chart(c) {}
  jCtxChartBase* get_ctx_chart() override { return chart; }
  jCtxChartBase* chart;
};

struct Found {
  int result = -1;
  unsigned edge = 0;
  bool forward = false, backward = false;
  CPointOnEdgeInfoEx info;
};

class OnStreets : public ::testing::Test {
 protected:
  void SetUp() override {
    listing = vxtest::ReadRoadListing(vxtest::RoadMapBase(kStreets) + "/roads.txt");
    ASSERT_EQ(listing.n, 7u);
    ASSERT_GE(maps.map, 0);
    chart.reset(jCtxChartUsingALMapCtlg::Create(maps.catalog, uint32_t(maps.map), 42));
    ASSERT_NE(chart, nullptr);
    graph = std::make_unique<ListedGraph>(listing);
    cache = std::make_unique<ChartCache>(chart.get());
    // The layout the test relies on, as the writer placed it.
    ASSERT_EQ(listing.points[1], (std::vector<std::pair<int, int>>{{0, 3999}, {870, 3999}}));
    ASSERT_EQ(listing.points[2], (std::vector<std::pair<int, int>>{{0, 3983}, {870, 3983}}));
    ASSERT_EQ(listing.points[3], (std::vector<std::pair<int, int>>{{435, 3599}, {435, 0}}));
    ASSERT_EQ(listing.points[4], (std::vector<std::pair<int, int>>{{0, 4015}, {870, 4015}}));
    ASSERT_EQ(listing.points[5], (std::vector<std::pair<int, int>>{{1740, 3999}, {2320, 3999}}));
    ASSERT_EQ(listing.points[6], (std::vector<std::pair<int, int>>{{1740, 3984}, {2320, 3984}}));
  }
  Found Near(double x, double y, double course, double radius, double maxRadius, unsigned preferred = 0,
             double factor = 1, bool anyWayType = true, const jRouMapInfo* map = nullptr) {
    Found f;
    f.result = GetNearestEdgeEx(*chart, *graph, cDblPoint{x, y}, vx_unit::c_angle(course), radius, maxRadius,
                                preferred, factor, true, anyWayType, *cache, map, f.edge, f.forward, f.backward,
                                f.info, false);
    return f;
  }

  vxtest::RoadMapCatalog maps{kStreets};
  vxtest::RoadListing listing;
  std::unique_ptr<jCtxChartBase> chart;
  std::unique_ptr<ListedGraph> graph;
  std::unique_ptr<ChartCache> cache;
};

TEST_F(OnStreets, APointFarOutsideTheMapGivesNothingAndLeavesTheCache) {
  double lat1, lon1, lat2, lon2;
  ASSERT_TRUE(chart->getGeoBorder(lat1, lon1, lat2, lon2));
  cDblPoint a, b;
  ASSERT_TRUE(chart->geo2map(lat1, lon1, &a) && chart->geo2map(lat2, lon2, &b));
  const double x1 = std::min(a.x, b.x), x2 = std::max(a.x, b.x), y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
  ASSERT_LT(y1, 3599) << "the map frame holds the roads";
  ASSERT_GE(y2, 4015);
  ASSERT_EQ(Near(435, 4001, DBL_MAX, 30, 1e6).result, 1);
  const double radius = cache->radius();
  const unsigned count = cache->count();
  const double w = x2 - x1, h = y2 - y1;
  for (const cDblPoint& p : {cDblPoint{x1 - 0.51 * w, 4000}, cDblPoint{x2 + 0.51 * w, 4000},
                             cDblPoint{435, y1 - 0.51 * h}, cDblPoint{435, y2 + 0.51 * h}}) {
    Found f = Near(p.x, p.y, DBL_MAX, 30, 1e9);
    EXPECT_EQ(f.result, 0) << p.x << "," << p.y;
    EXPECT_EQ(f.edge, 0u);
    EXPECT_EQ(cache->radius(), radius);
    EXPECT_EQ(cache->count(), count);
    EXPECT_EQ(cache->centre().y, 4001);
  }
  // Within half the width outside, the search still runs.
  EXPECT_EQ(Near(x2 + 0.4 * w, 3999, DBL_MAX, 30, 1e9).result, 1);
}

// From a point on the street the square of 30 holds the two streets; it
// grows by three until the one-way road 400 units north comes in.
TEST_F(OnStreets, TwoUsableEdgesGrowTheRadiusUntilMoreCountOrTheMaximum) {
  struct Case {
    double radius, maxRadius, gathered;
    unsigned count;
  };
  for (const Case& c : {Case{30, 1e6, 810, 3}, Case{500, 1e6, 500, 3}, Case{30, 100, 100, 2}, Case{30, 1e6, 810, 3}}) {
    cache->clear();
    const Found f = Near(435, 4001, DBL_MAX, c.radius, c.maxRadius);
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.edge, 1u);
    EXPECT_EQ(cache->radius(), c.gathered) << c.radius << " " << c.maxRadius;
    unsigned kept = 0;
    for (unsigned i = 0; i < cache->count(); ++i) kept += cache->edges()[i] != 0;
    EXPECT_EQ(kept, c.count) << c.radius << " " << c.maxRadius;
    for (unsigned i = 0; i < cache->count(); ++i) EXPECT_NE(cache->edges()[i], 4u) << "a reversible street is no road";
  }
}

TEST_F(OnStreets, TheHeadingChoosesTheDirectionOfATwoWayStreet) {
  struct Case {
    double course;
    bool forward, backward;
  };
  for (const Case& c : {Case{90, true, false}, Case{270, false, true}, Case{-90, false, true}, Case{100, true, false},
                        Case{DBL_MAX, true, true}, Case{2000, true, true}}) {
    const Found f = Near(435, 4001, c.course, 30, 1e6);
    ASSERT_EQ(f.result, 1) << c.course;
    EXPECT_EQ(f.edge, 1u) << c.course;
    EXPECT_EQ(f.forward, c.forward) << c.course;
    EXPECT_EQ(f.backward, c.backward) << c.course;
    EXPECT_NEAR(f.info.direction, 90, 1e-3);
    EXPECT_DOUBLE_EQ(f.info.dist, 2);
    EXPECT_TRUE(f.info.rightSide) << "south of an east-running street";
    EXPECT_DOUBLE_EQ(f.info.along, 435);
    EXPECT_EQ(f.info.edgeLength, 870) << "the graph's length";
  }
  // The one-way road runs north (its stored direction, from y 3599 to 0).
  const Found f = Near(440, 1000, DBL_MAX, 30, 1e6);
  ASSERT_EQ(f.result, 1);
  EXPECT_EQ(f.edge, 3u);
  EXPECT_TRUE(f.forward);
  EXPECT_FALSE(f.backward);
  EXPECT_NEAR(f.info.direction, 0, 1e-3);
  EXPECT_DOUBLE_EQ(f.info.along, 2599);
}

// At y 3994 the eastern street is 5 away and its neighbour 10: with factor
// 10 the preferred neighbour scores 1 against 15.
TEST_F(OnStreets, APreferredEdgeWinsByItsFactor) {
  struct Case {
    unsigned preferred;
    double factor;
    unsigned want;
  };
  for (const Case& c : {Case{0, 10, 5}, Case{6, 10, 6}, Case{6, 1, 5}, Case{6, 2, 6}, Case{5, 10, 5}}) {
    cache->clear();
    const Found f = Near(2030, 3994, DBL_MAX, 30, 1e6, c.preferred, c.factor);
    ASSERT_EQ(f.result, 1);
    EXPECT_EQ(f.edge, c.want) << c.preferred << " x" << c.factor;
    EXPECT_DOUBLE_EQ(f.info.dist, c.want == 5 ? 5 : 10) << "the record keeps the distance itself";
  }
  const std::string log = vxtest::TraceOf([&] { EXPECT_EQ(Near(2030, 3994, DBL_MAX, 30, 1e6, 6, 5000).edge, 6u); });
  EXPECT_EQ(vxtest::TagCount(log, "MBe"), 1u);
}

// 40 east and 40 south of the street's east end: the nearest edge is 56.6
// away, farther than a maximum of 50.
TEST_F(OnStreets, ANearestEdgeBeyondTheMaximumRadiusGivesNothing) {
  const double d = std::hypot(40.0, 40.0);
  Found f = Near(910, 4039, DBL_MAX, 50, 50);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.edge, 0u) << "outputs untouched";
  cache->clear();
  f = Near(910, 4039, DBL_MAX, 50, 60);
  ASSERT_EQ(f.result, 1);
  EXPECT_EQ(f.edge, 1u);
  EXPECT_NEAR(f.info.dist, d, 1e-9);
  EXPECT_DOUBLE_EQ(f.info.fraction, 1 + 40.0 / 870) << "past the last point";
  EXPECT_DOUBLE_EQ(f.info.along, 870) << "clamped to the edge";
}

TEST_F(OnStreets, WayTypesOpennessAndCoverageFilterTheEdges) {
  graph->wayType[1] = 7;
  EXPECT_EQ(Near(435, 4001, DBL_MAX, 30, 1e6, 0, 1, false).edge, 2u) << "a footway is no place for a car";
  unsigned edge = 0;
  bool forward = false, backward = false;
  CPointOnEdgeInfoEx info;
  for (uint32_t type : {6u, 7u, 14u}) {
    graph->wayType[1] = type;
    cache->clear();
    ASSERT_EQ(GetNearestEdge(*chart, *graph, cDblPoint{435, 4001}, vx_unit::c_angle(DBL_MAX), 30, true, *cache,
                             edge, forward, backward, info),
              1);
    EXPECT_EQ(edge, 1u) << type;
  }
  graph->open[1] = {false, false};
  cache->clear();
  ASSERT_EQ(GetNearestEdge(*chart, *graph, cDblPoint{435, 4001}, vx_unit::c_angle(DBL_MAX), 30, true, *cache, edge,
                           forward, backward, info),
            1);
  EXPECT_EQ(edge, 2u) << "closed both ways";
  ASSERT_EQ(GetNearestEdge(*chart, *graph, cDblPoint{435, 4001}, vx_unit::c_angle(DBL_MAX), 30, false, *cache, edge,
                           forward, backward, info),
            1);
  EXPECT_EQ(edge, 2u) << "the cached list keeps only the survivors";
  cache->clear();
  ASSERT_EQ(GetNearestEdge(*chart, *graph, cDblPoint{435, 4001}, vx_unit::c_angle(DBL_MAX), 30, false, *cache, edge,
                           forward, backward, info),
            1);
  EXPECT_EQ(edge, 1u) << "without the check every edge counts";
  EXPECT_TRUE(forward && backward);
  graph->open[1] = {true, true};

  // Coverage: the grid's outline holds none of these streets; their own does.
  const std::string gridPath = vxtest::RoadMapBase(kGrid) + ".vxmap";
  const int grid = maps.catalog.AddMap(std::u16string(gridPath.begin(), gridPath.end()).c_str());
  ASSERT_GE(grid, 0);
  ASSERT_TRUE(maps.catalog.LoadCoverageFile(uint32_t(grid)));
  ASSERT_TRUE(maps.catalog.LoadCoverageFile(uint32_t(maps.map)));
  jRouMapCatalogAL routes(&maps.catalog);
  cache->clear();
  EXPECT_EQ(Near(435, 4001, DBL_MAX, 30, 1e6, 0, 1, true, routes.GetMapInfo(uint32_t(grid))).result, 0);
  EXPECT_EQ(Near(435, 4001, DBL_MAX, 30, 1e6, 0, 1, true, nullptr).result, 0)
      << "the same place reuses the list the coverage emptied";
  cache->clear();
  EXPECT_EQ(Near(435, 4001, DBL_MAX, 30, 1e6, 0, 1, true, nullptr).edge, 1u);
}

// The list grows through the tagged allocator: a failed growth fails the
// gathering and leaves an empty cache, never a crash or a leak.
TEST_F(OnStreets, EveryFailedAllocationWhileGatheringGivesNothingOrTheStreet) {
  Found f;
  const auto result = vxtest::AllocSweep([&] { cache->clear(); }, [&] { f = Near(435, 4001, 90, 30, 1e6); },
                                         [&](const vxtest::SweepRun& run) {
                                           EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                                           if (f.result == 1) {
                                             EXPECT_EQ(f.edge, 1u) << run.n;
                                             EXPECT_TRUE(f.forward) << run.n;
                                           } else {
                                             EXPECT_EQ(f.result, 0) << run.n;
                                           }
                                         });
  EXPECT_GT(result.failing_runs, 0u);
}

// A grid made from another map's chart is never read: the cache walks the
// cell of the chart it searches.
TEST_F(OnStreets, AGridOfAnotherChartIsNotRead) {
  vxtest::RoadMapCatalog monaco(kMonaco);
  ASSERT_GE(monaco.map, 0);
  std::unique_ptr<jCtxChartBase> other(jCtxChartUsingALMapCtlg::Create(monaco.catalog, uint32_t(monaco.map), 42));
  ASSERT_NE(other, nullptr);
  const vx_shared_ptr<jRouEdgeGrid> foreign = jRouEdgeGrid::Build(*other);
  ASSERT_NE(foreign.GetRef(), nullptr);
  EXPECT_TRUE(foreign.GetRef()->fits(*other));
  EXPECT_FALSE(foreign.GetRef()->fits(*chart));
  cache->share_grid(foreign);
  const Found f = Near(435, 4001, DBL_MAX, 30, 1e6);
  EXPECT_EQ(f.result, 1);
  EXPECT_EQ(f.edge, 1u);
  EXPECT_EQ(cache->count(), 3u) << "the two streets and the one-way road of this map";
}

// The chart's cell loaded again (the memory may well be the same, the
// content need not be): a grid of the cell it held before is not trusted,
// and the search walks or rebuilds from the cell it holds now.
TEST_F(OnStreets, AGridOfTheCellHeldBeforeALoadIsNotTrusted) {
  const vx_shared_ptr<jRouEdgeGrid> before = jRouEdgeGrid::Build(*chart);
  ASSERT_NE(before.GetRef(), nullptr);
  ASSERT_TRUE(before.GetRef()->fits(*chart));
  VxEnumDataCell* cell = chart->CellEnum();
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->Load(&maps.catalog, uint32_t(maps.map), 42));
  EXPECT_FALSE(before.GetRef()->fits(*chart));
  const vx_shared_ptr<jRouEdgeGrid> after = jRouEdgeGrid::Build(*chart);
  ASSERT_NE(after.GetRef(), nullptr);
  EXPECT_TRUE(after.GetRef()->fits(*chart));
  cache->share_grid(before);
  const Found f = Near(435, 4001, DBL_MAX, 30, 1e6);
  EXPECT_EQ(f.result, 1);
  EXPECT_EQ(f.edge, 1u);
}

TEST(EdgeCache, SameCentreAndViewByTheRules) {
  ChartCache cache(nullptr);
  EXPECT_FALSE(cache.is_same(0, 0, 1, 0.6)) << "an empty cache holds radius 0 around (0, 0)";
  EXPECT_TRUE(cache.is_same(0, 0, 0, 0.6));
  EXPECT_FALSE(cache.find_edges(10, 10, 5, false)) << "no chart";
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.radius(), 0);
  EXPECT_EQ(cache.centre().x, 0);
  // A failed gathering without a chart keeps the centre and radius it stored.
  EXPECT_FALSE(cache.do_find_edges(cDblPoint{100, 0}, 50, false));
  EXPECT_EQ(cache.radius(), 50);
  struct Case {
    double x, y, r, k;
    bool same;
  };
  for (const Case& c : {Case{130, 0, 50, 0.6, true}, Case{131, 0, 50, 0.6, false}, Case{100, 0, 51, 0.6, false},
                        Case{100, 0, 20, 0.6, true}, Case{100, 40, 10, 0.6, false}, Case{100, 40, 10, 0.8, true},
                        Case{150, 0, 10, 7, true}, Case{101, 0, 10, -1, false}, Case{100, 0, 10, -1, true}}) {
    EXPECT_EQ(cache.is_same(c.x, c.y, c.r, c.k), c.same) << c.x << "," << c.y << " r" << c.r << " k" << c.k;
  }
  EXPECT_EQ(vxtest::TagCount(vxtest::TraceOf([&] { cache.is_same(0, 0, 1, 1.5); }), "MBe"), 1u);
  // The view point moves to every point it does not hold.
  EXPECT_FALSE(cache.same_view(10, 0, 60)) << "radius below the asked one";
  EXPECT_TRUE(cache.same_view(3, 4, 5));
  EXPECT_FALSE(cache.same_view(30, 0, 5));
  EXPECT_TRUE(cache.same_view(34, 0, 5));
  EXPECT_FALSE(cache.same_view(0, 0, 5));
  cache.clear();
  EXPECT_EQ(cache.radius(), 0);
}

// ---- Monaco against brute force ----

double SegmentDist2(double px, double py, const std::pair<int, int>& a, const std::pair<int, int>& b) {
  const double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - a.first) * dx + (py - a.second) * dy) / l2 : 0;
  t = std::min(1.0, std::max(0.0, t));
  const double ex = a.first + t * dx - px, ey = a.second + t * dy - py;
  return ex * ex + ey * ey;
}

// The road kind of each road object: the override, else the direction.
std::vector<int> RoadKinds(const vxtest::RoadListing& l) {
  std::vector<int> kinds;
  for (const auto& road : l.roads) {
    const unsigned object = road.first;
    if (object >= kinds.size()) kinds.resize(object + 1, 0);
    kinds[object] = vxtest::RoadKind(l, object);
  }
  return kinds;
}

// ---- the gathered list against the map's listing ----

// The road edges whose box, and whose road's box, cross the square
// strictly, road by road in the cell's order and each road's edges in
// order, from the listing alone; sorted and deduplicated only when more
// were gathered than the map has edges.
std::vector<uint32_t> ListedCrossing(const vxtest::RoadListing& l, double x, double y, double r) {
  using Box = std::array<int64_t, 4>;
  const auto bound = [](double v) { return int64_t(std::round(std::min(2147483646.0, std::max(-2147483647.0, v)))); };
  const Box f{bound(x - r), bound(y - r), bound(x + r), bound(y + r)};
  const auto crosses = [&](const Box& b) { return f[0] < b[2] && b[0] < f[2] && f[1] < b[3] && b[1] < f[3]; };
  std::map<unsigned, std::vector<std::pair<unsigned, Box>>> byRoad;
  std::map<unsigned, Box> roadBox;
  for (const auto& e : l.edges) {
    Box b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (const auto& [px, py] : l.points.at(e.number))
      b = {std::min<int64_t>(b[0], px), std::min<int64_t>(b[1], py), std::max<int64_t>(b[2], px),
           std::max<int64_t>(b[3], py)};
    byRoad[e.road].emplace_back(e.number, b);
    auto [it, made] = roadBox.emplace(e.road, b);
    if (!made)
      it->second = {std::min(it->second[0], b[0]), std::min(it->second[1], b[1]), std::max(it->second[2], b[2]),
                    std::max(it->second[3], b[3])};
  }
  const std::vector<int> kinds = RoadKinds(l);
  std::vector<uint32_t> out;
  for (auto& [road, edges] : byRoad) {
    const int kind = road < kinds.size() ? kinds[road] : 0;
    if (kind < 1 || kind > 3 || !crosses(roadBox[road])) continue;
    std::sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [edge, box] : edges)
      if (crosses(box)) out.push_back(edge);
  }
  if (out.size() > l.n) {
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
  return out;
}

class GatheredOnMaps : public ::testing::TestWithParam<RoadMap> {};

// Squares from a few units to the whole map, around road points and beside
// them: the same edges in the same order as the cell lists them, whether
// the cache walks the cell or reads the grid shared from the map's info.
TEST_P(GatheredOnMaps, TheListHoldsTheCrossingRoadEdgesInTheCellsOrder) {
  vxtest::RoadMapCatalog maps(GetParam());
  ASSERT_GE(maps.map, 0);
  const vxtest::RoadListing listing = vxtest::ReadRoadListing(vxtest::RoadMapBase(GetParam()) + "/roads.txt");
  std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingALMapCtlg::Create(maps.catalog, uint32_t(maps.map), 42));
  ASSERT_NE(chart, nullptr);
  jRouMapCatalogAL routes(&maps.catalog);
  jRouMapInfo* info = routes.GetMapInfo(uint32_t(maps.map));
  ASSERT_NE(info, nullptr);
  ChartCache walking(chart.get()), shared(chart.get());
  shared.share_grid(info->EdgeGrid(*chart));
  ASSERT_NE(shared.grid(), nullptr);
  EXPECT_EQ(info->EdgeGrid(*chart).GetRef(), shared.grid()) << "made once for the map";
  std::mt19937 rng(GetParam().id);
  std::uniform_real_distribution<double> off(-300, 300);
  unsigned nonEmpty = 0;
  for (int q = 0; q < 400; ++q) {
    const auto& pts = listing.points.at(listing.edges[rng() % listing.edges.size()].number);
    const auto& at = pts[rng() % pts.size()];
    const double x = at.first + (q % 2 ? off(rng) : 0.5), y = at.second + (q % 2 ? off(rng) : 0);
    const double r = std::array<double, 6>{3, 40, 150, 600, 4000, 1e10}[q % 6];
    const std::vector<uint32_t> want = ListedCrossing(listing, x, y, r);
    nonEmpty += !want.empty();
    for (ChartCache* cache : {&walking, &shared}) {
      cache->clear();
      ASSERT_EQ(cache->find_edges(x, y, r, false), !want.empty()) << x << "," << y << " r" << r;
      ASSERT_EQ(std::vector<uint32_t>(cache->edges(), cache->edges() + cache->count()), want)
          << x << "," << y << " r" << r;
    }
  }
  EXPECT_GT(nonEmpty, 200u);
}

INSTANTIATE_TEST_SUITE_P(Maps, GatheredOnMaps,
                         ::testing::Values(kStreets, kMonaco, RoadMap{"west_oakland", 121}, kGrid),
                         vxtest::RoadMapName);

TEST(NearestEdgeOnMonaco, WithoutHeadingTheNearestOpenRoadWithinTheMaximum) {
  vxtest::RoadMapCatalog maps(kMonaco);
  ASSERT_GE(maps.map, 0);
  const vxtest::RoadListing listing = vxtest::ReadRoadListing(vxtest::RoadMapBase(kMonaco) + "/roads.txt");
  std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingALMapCtlg::Create(maps.catalog, uint32_t(maps.map), 42));
  ASSERT_NE(chart, nullptr);
  ListedGraph graph(listing);
  const std::vector<int> kinds = RoadKinds(listing);
  std::vector<unsigned> candidates;
  for (const auto& e : listing.edges) {
    const int kind = e.road < kinds.size() ? kinds[e.road] : 0;
    if (kind >= 1 && kind <= 3 && (graph.open[e.number].first || graph.open[e.number].second))
      candidates.push_back(e.number);
  }
  ASSERT_GT(candidates.size(), 100u);
  // Each candidate's bounding box, so the brute force skips edges that
  // cannot be nearer than the best so far.
  std::vector<std::array<double, 4>> boxes;
  for (unsigned e : candidates) {
    std::array<double, 4> b{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (const auto& [px, py] : listing.points.at(e))
      b = {std::min(b[0], double(px)), std::min(b[1], double(py)), std::max(b[2], double(px)), std::max(b[3], double(py))};
    boxes.push_back(b);
  }
  std::mt19937 rng(122);
  std::uniform_real_distribution<double> off(-25, 25);
  const double maxRadius = 400;
  unsigned found = 0;
  for (int q = 0; q < 150; ++q) {
    const auto& pts = listing.points.at(candidates[rng() % candidates.size()]);
    const auto& at = pts[rng() % pts.size()];
    const double x = at.first + off(rng), y = at.second + off(rng);
    double best = DBL_MAX;
    for (size_t c = 0; c < candidates.size(); ++c) {
      const auto& b = boxes[c];
      const double bx = std::max({b[0] - x, 0.0, x - b[2]}), by = std::max({b[1] - y, 0.0, y - b[3]});
      if (bx * bx + by * by >= best) continue;
      const auto& line = listing.points.at(candidates[c]);
      for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, SegmentDist2(x, y, line[i], line[i + 1]));
    }
    ChartCache cache(chart.get());
    unsigned edge = 0;
    bool forward = false, backward = false;
    CPointOnEdgeInfoEx info;
    const int r = GetNearestEdgeEx(*chart, graph, cDblPoint{x, y}, vx_unit::c_angle(DBL_MAX), 30, maxRadius, 0, 1,
                                   true, true, cache, nullptr, edge, forward, backward, info, false);
    ASSERT_EQ(r, std::sqrt(best) <= maxRadius ? 1 : 0) << x << "," << y;
    if (!r) continue;
    ++found;
    ASSERT_NEAR(info.dist, std::sqrt(best), 1e-6) << x << "," << y << " edge " << edge;
    EXPECT_EQ(forward, graph.open[edge].first);
    EXPECT_EQ(backward, graph.open[edge].second);
  }
  EXPECT_GT(found, 120u);
}

}  // namespace
