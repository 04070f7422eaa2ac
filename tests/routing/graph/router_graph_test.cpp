// The route graph on the writers' maps: when it is made and what it loads,
// the memory it accounts, its unit and weight helpers, the forecast date,
// the live jams of each kind (the compact limit, stale records, bounds),
// the bypasses' ageing and the yard speed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/enumerators/catalog_link.h"
#include "route_params/route_params.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/road_map_listing.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

using vxtest::RoadMap;

// The number is the map's unique id, which the loading test compares with the graph's identity and
// with the statistics file.
const RoadMap kWestOakland{"west_oakland", 121};
const RoadMap kMonaco{"monaco", 122};
const RoadMap kClosedRoads{"closed_roads", 124};
const RoadMap kStrayJam{"stray_jam", 126};

// 2026-12-27, a Sunday, 03:00 UTC: a slot without statistic jams.
constexpr int64_t kQuietSunday = 1798340400;

// A file that can't be opened gives an empty vector and no error, so tests assert that the bytes
// are not empty before using them.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> JamFile(const char* name) { return FileBytes(std::string(VX_GRAPH_JAMS) + "/" + name + ".jam"); }

// The size on disk of one numbered resource, used as the expected charge in the cache's memory
// account. A missing file throws.
uint64_t ResourceSize(const RoadMap& m, int property) {
  return std::filesystem::file_size(vxtest::RoadMapBase(m) + "/" + std::to_string(property) + ".bin");
}

// Holds what a graph needs around it: catalog, clocks and parameters. Declare it before the graph
// made from it, so that the graph is destroyed first.
class GraphOnMap {
 public:
  // The clocks stand at a slot without statistic jams, so what the live-jam tests read comes from
  // their own refreshes or from the cache's speeds.
  explicit GraphOnMap(const RoadMap& m) : maps(m), clocks(1000000, kQuietSunday) { VxRegisterRouterGraphs(); }
  VxRoadGraphCache& cache() { return *maps.catalog.GetRoadGraphCache(); }
  // Kind 0 is the road graph and kind 1 the yard graph; another kind, such as 2, gives null.
  std::unique_ptr<jRouterGraph> Make(unsigned kind = 0) {
    return std::unique_ptr<jRouterGraph>(jRouterGraph::CreateRouterGraph(cache(), uint32_t(maps.map), kind, &params));
  }

  vxtest::RoadMapCatalog maps;
  vxtest::FixedClocks clocks;
  jRouteParamUser params;
};

// ---- creation and loading ----

TEST(RouterGraphCreation, AYardGraphOnlyForMapsFlaggedWithYards) {
  struct Case {
    RoadMap map;
    bool yards;
  };
  for (const Case& c : {Case{kWestOakland, true}, Case{kMonaco, true}, Case{kClosedRoads, false}}) {
    GraphOnMap m(c.map);
    const uint32_t flags = VxGetCatalogLink()->GetMapFlags(&m.maps.catalog, uint32_t(m.maps.map));
    // Checked first, so that a map written without the expected flag is not mistaken for an error
    // in creating the graph.
    ASSERT_EQ((flags & 0x800) != 0, c.yards) << c.map.name << ": the writer's yard cell sets the flag";
    EXPECT_EQ(m.Make(1) != nullptr, c.yards) << c.map.name;
    EXPECT_NE(m.Make(0), nullptr) << c.map.name;
    EXPECT_EQ(m.Make(2), nullptr) << c.map.name;
    // Over the catalog no flag is asked.
    std::unique_ptr<jRouterGraph> yard(jRouterGraph::CreateRouterGraph(m.maps.catalog, uint32_t(m.maps.map), 1, nullptr));
    EXPECT_NE(yard, nullptr) << c.map.name;
  }
}

class RouterGraphLoading : public ::testing::TestWithParam<RoadMap> {};

TEST_P(RouterGraphLoading, NothingIsLoadedBeforeTheFirstIndexAndTheMemoryComesBack) {
  GraphOnMap m(GetParam());
  // Taken after the catalog is open and before the graph is made, so the differences below belong
  // to the graph alone.
  const uint32_t before = m.cache().GetMemoryUsed();
  auto g = m.Make();
  ASSERT_NE(g, nullptr);
  // The getters only report what is there; none of them may start the loading, and the memory
  // account must not move.
  EXPECT_EQ(g->GetRgNdxXi(), nullptr);
  EXPECT_EQ(g->StatisticFile(), nullptr);
  EXPECT_FALSE(g->UpdatesApplied());
  EXPECT_EQ(m.cache().GetMemoryUsed(), before);
  EXPECT_EQ(g->Identity().uniqueId, GetParam().id);

  // RgNdx() is the call that loads: index, cache, updates and statistics are all there after it.
  ASSERT_NE(g->RgNdx(), nullptr);
  EXPECT_EQ(g->RgNdx(), g->GetRgNdxXi());
  ASSERT_NE(g->NdxCache(), nullptr);
  EXPECT_EQ(g->NdxCache()->getAmEdge(), vxtest::ReadRoadListing(vxtest::RoadMapBase(GetParam()) + "/roads.txt").n);
  EXPECT_TRUE(g->UpdatesApplied());
  ASSERT_NE(g->StatisticFile(), nullptr);
  EXPECT_EQ(g->StatisticFile()->unique_id, GetParam().id);
  // The statistics are loaded by now too, yet only resources 46 and 48 are charged to the account.
  EXPECT_EQ(m.cache().GetMemoryUsed(), before + ResourceSize(GetParam(), 46) + ResourceSize(GetParam(), 48))
      << "the cache's and the lane graph's resources";
  g.reset();
  EXPECT_EQ(m.cache().GetMemoryUsed(), before);
}

// A yard graph has a single index resource, 89, and is reached through GetRgNdxYard(); before the
// first RgNdx() each of the getters returns null.
TEST_P(RouterGraphLoading, TheYardGraphLoadsOnFirstUseWithItsSpeed) {
  GraphOnMap m(GetParam());
  const uint32_t before = m.cache().GetMemoryUsed();
  auto g = m.Make(1);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetRgNdxYard(), nullptr);
  EXPECT_EQ(g->NdxCache(), nullptr);
  EXPECT_EQ(g->GetRgNdxXi(), nullptr);
  ASSERT_NE(g->RgNdx(), nullptr);
  ASSERT_NE(g->GetRgNdxYard(), nullptr);
  EXPECT_EQ(g->GetRgNdxYard()->data().getDefaultSpeed(), 10);
  EXPECT_EQ(m.cache().GetMemoryUsed(), before + ResourceSize(GetParam(), 89));
  g.reset();
  EXPECT_EQ(m.cache().GetMemoryUsed(), before);
}

INSTANTIATE_TEST_SUITE_P(Maps, RouterGraphLoading, ::testing::Values(kWestOakland, kMonaco), vxtest::RoadMapName);

// A speed outside 1 to 20 is moved to the nearer limit and traced once: 0 becomes 1 and 25 becomes
// 20. The limits themselves, and 15, pass unchanged and without a trace.
TEST(RouterGraphYard, SpeedIsKeptBetweenOneAndTwenty) {
  struct Case {
    uint8_t asked, stored;
    unsigned traces;
  };
  GraphOnMap m(kWestOakland);
  auto g = m.Make(1);
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->RgNdx(), nullptr);
  // The cast holds because kind 1 was asked for; YardSpeedKmh() is read through the derived type.
  auto* yard = static_cast<jRouterGraphYard*>(g.get());
  for (const Case& c : {Case{0, 1, 1}, Case{25, 20, 1}, Case{20, 20, 0}, Case{1, 1, 0}, Case{15, 15, 0}}) {
    const std::string log = vxtest::TraceOf([&] { g->SetYardSpeedKmh(c.asked); });
    EXPECT_EQ(yard->YardSpeedKmh(), c.stored) << int(c.asked);
    // The speed is kept in the graph and in the index data, and the two must not drift apart.
    EXPECT_EQ(g->GetRgNdxYard()->data().getDefaultSpeed(), c.stored) << int(c.asked);
    EXPECT_EQ(vxtest::TagCount(log, "MBe"), c.traces) << int(c.asked);
  }
}

// ---- units and weights ----

TEST(RouterGraphUnits, WeightsSpeedsAndTheRerouteDistance) {
  struct W {
    double length, speed;
    uint32_t weight;
  };
  // The weight is length * 50 / speed, rounded to nearest and capped at 0xFFFFFF: 100 at 30 gives
  // 166.67, so 167; 1 at 100 gives 0.5, so 1; 1 at 200 gives 0.25, so 0. Speed 0 gives the cap
  // instead of a division by zero. The last two rows sit at the cap: 335544.3 * 50 reaches
  // 16777215, 335544.2 * 50 stays at 16777210.
  for (const W& w : {W{100, 0, 0xFFFFFF}, W{100, 30, 167}, W{3, 2, 75}, W{1, 100, 1}, W{1, 200, 0},
                     W{1e9, 1, 0xFFFFFF}, W{335544.3, 1, 0xFFFFFF}, W{335544.2, 1, 16777210}})
    EXPECT_EQ(jRouterGraph::calcWeight(w.length, w.speed), w.weight) << w.length << " at " << w.speed;
  struct S {
    double a, n, lo, hi, speed;
  };
  // The speed is 64 * n / a held between lo and hi, with an a below 1 counted as 1: 0.5 and 10
  // give 640, not 1280 cut to 1000. 1 and 100 give 6400, cut to 50; 640 and 1 give 0.1, raised to
  // 5.
  for (const S& s : {S{0.5, 10, 0, 1000, 640}, S{64, 10, 0, 100, 10}, S{1, 100, 0, 50, 50}, S{640, 1, 5, 100, 5}})
    EXPECT_DOUBLE_EQ(jRouterGraph::calcSpeed(s.a, s.n, s.lo, s.hi), s.speed);

  GraphOnMap m(kWestOakland);
  auto g = m.Make();
  ASSERT_NE(g, nullptr);
  // 3.6 map units a metre on the writer's maps.
  EXPECT_NEAR(g->map2meters(36), 10.0, 1e-9);
  EXPECT_NEAR(g->meters2map(10), 36.0, 1e-9);
  EXPECT_NEAR(g->ReRouteDistInMap(), 108.0, 1e-9) << "30 m";
  // From 1: up at once; down by the larger of 0.1 and a tenth of the gap.
  struct H {
    double hdop, factor;
  };
  // The target is hdop / 2.5 held between 1 and 4. 10 jumps to 4; then 2.5 aims at 1 and drops a
  // tenth of the gap of 3, to 3.7, then 0.27 more, to 3.43. After 40 restores 4, 9.0 aims at 3.6
  // and drops the least step, to 3.9. 9.6 aims at 3.84 and stops there, as a full 0.1 would pass
  // it.
  for (const H& h : {H{1.0, 1.0}, H{10.0, 4.0}, H{2.5, 3.7}, H{2.5, 3.43}, H{40.0, 4.0}, H{9.0, 3.9}, H{9.6, 3.84},
                     H{8.5, 3.74}}) {
    // Each row starts from the factor the row before left, so the order of the table matters.
    g->SetCurHDop(h.hdop);
    EXPECT_NEAR(g->PositionQualityFactor(), h.factor, 1e-9) << h.hdop;
  }
  // The last factor stretches the distance: a poorer position allows a larger deviation before a
  // reroute.
  EXPECT_NEAR(g->ReRouteDistInMap(), 108.0 * 3.74, 1e-9);
}

// ---- statistic jams and the forecast ----

TEST(RouterGraphForecast, DatesAreMovedByWholeWeeksIntoTheStatisticsYears) {
  struct Case {
    double date, stored;
  };
  GraphOnMap m(kWestOakland);
  auto g = m.Make();
  ASSERT_NE(g->RgNdx(), nullptr);
  // Dates from 36525 to 43830, both included, stay. Others move by the fewest steps of 70 days,
  // ten whole weeks, so the weekday is kept: 50000 less 89 steps is 43770, while 88 steps would
  // leave 43840, still outside. Below 1 or above 365250 the date is refused and -1 is stored.
  for (const Case& c : {Case{40000.0, 40000.0}, Case{50000.0, 50000.0 - 70 * 89}, Case{0.5, -1.0},
                        Case{36525.0, 36525.0}, Case{43830.0, 43830.0}, Case{43830.5, 43760.5},
                        Case{10000.0, 10000.0 + 70 * 379}, Case{1.0, 1.0 + 70 * 522}, Case{365250.0, 365250.0 - 70 * 4592},
                        Case{365250.5, -1.0}, Case{0.0, -1.0}}) {
    g->SetJamsForecast(c.date);
    EXPECT_DOUBLE_EQ(g->JamsForecast(), c.stored) << c.date;
  }
}

// The writer's statistics hold slow-downs in the weekday rush hours only.
TEST(RouterGraphForecast, ARushHourForecastInstallsTheSlotsRecordsAndAQuietOneNone) {
  GraphOnMap m(kMonaco);
  auto g = m.Make();
  ASSERT_NE(g->RgNdx(), nullptr);
  // Monday 2026-12-28 08:30 UTC, and the same day at 03:30.
  g->SetJamsForecast(46384.0 + 8.5 / 24);
  const jRgJamDataCompact* stat = g->StatisticJamsCompact();
  const jRgJamData* dense = g->StatisticJamsDense();
  // Which of the two stores holds the records is left open here; only an absence of both would be
  // wrong.
  ASSERT_TRUE(stat || dense);
  if (stat) { EXPECT_GT(stat->records().size(), 0u); }
  g->SetJamsForecast(46384.0 + 3.5 / 24);
  // The rush-hour records must be dropped when a quiet slot is chosen, or they would slow routes
  // at 03:30.
  EXPECT_EQ(g->StatisticJamsCompact(), nullptr);
  EXPECT_EQ(g->StatisticJamsDense(), nullptr);
}

// West Oakland's statistics keep Pacific time: 08:30 there on Monday
// 2026-12-28 is slot 8, whose block holds two slow-downs; on the damaged
// copy it ends with a record turning from 3 into edge 70, beyond the index.
TEST(RouterGraphForecast, ABlockWithARecordBeyondTheIndexIsRefusedWhole) {
  struct Case {
    RoadMap map;
    size_t records;  // 0: none installed
  };
  // The damaged block gives 0 and not 2: its sound records are not kept either. Live record lists
  // differ, as there only the bad records are skipped.
  for (const Case& c : {Case{kWestOakland, 2}, Case{kStrayJam, 0}}) {
    GraphOnMap m(c.map);
    auto g = m.Make();
    ASSERT_NE(g->RgNdx(), nullptr);
    // 08:30 is 510 minutes; the 480 added for Pacific time make 990, which is 16:30 UTC on the
    // same day.
    g->SetJamsForecast(46384.0 + (8.5 * 60 + 480) / 1440);
    const jRgJamDataCompact* stat = g->StatisticJamsCompact();
    EXPECT_EQ(stat ? stat->records().size() : 0u, c.records) << c.map.name;
    EXPECT_EQ(g->StatisticJamsDense(), nullptr) << c.map.name;
    if (stat) {
      for (const auto& r : stat->records()) EXPECT_LT(r.target, 2 * g->GetRgNdxXi()->getAmEdge()) << c.map.name;
    }
  }
}

// ---- live jams ----

TEST(RouterGraphAliveJams, UpTo2048RecordsWithoutDenseStatisticsGoCompact) {
  struct Case {
    const char* file;
    bool compact;
  };
  GraphOnMap m(kWestOakland);
  auto g = m.Make();
  ASSERT_NE(g->RgNdx(), nullptr);
  // The small list comes back after the large one on the same graph, to show that the dense store
  // gives way again and that the choice does not stick.
  for (const Case& c : {Case{"count2048", true}, Case{"count2049", false}, Case{"count2048", true}}) {
    const std::vector<uint8_t> jams = JamFile(c.file);
    ASSERT_FALSE(jams.empty()) << c.file;
    ASSERT_TRUE(g->SetAliveJams(unsigned(jams.size()), jams.data(), 1, 46000.5, 46000.5, false)) << c.file;
    EXPECT_EQ(g->AliveJamsCompact() != nullptr, c.compact) << c.file;
    EXPECT_EQ(g->AliveJamsDense() != nullptr, !c.compact) << c.file;
    const unsigned lane = g->GetRgNdxXi()->edge2lane(1);
    // The common interface reads the same speed whichever store is in use, so callers need not
    // know which one it is.
    EXPECT_EQ(g->JamDataAccessIFaceAlive()->GetLaneAnySpeed(lane), 30) << c.file;
  }
}

// The file's records are 0 minutes after its date-time: old once "now" is a day later.
TEST(RouterGraphAliveJams, AnOldClosureStillClosesAndAnOldSlowDownIsIgnored) {
  struct Case {
    double now;
    bool slowDown;
  };
  // A closure changes the graph's openness, so each row gets a graph of its own.
  for (const Case& c : {Case{46000.5, true}, Case{46001.5, false}}) {
    GraphOnMap m(kWestOakland);
    auto g = m.Make();
    ASSERT_NE(g->RgNdx(), nullptr);
    ASSERT_TRUE(g->IsEdgeOpen(1) && g->IsEdgeOpen(-2)) << "the writer's first streets are open both ways";
    const std::vector<uint8_t> jams = JamFile("closure_and_slowdown");
    ASSERT_TRUE(g->SetAliveJams(unsigned(jams.size()), jams.data(), 1, c.now, 46000.5, false));
    EXPECT_FALSE(g->NdxCache()->isEdgeOpen(1)) << c.now;
    EXPECT_FALSE(g->IsEdgeOpen(1)) << c.now;
    const jRgNdxXi& xi = *g->GetRgNdxXi();
    // A closure shows in two places: the cache calls the edge closed, and the jam store reads
    // speed 0 for its lane.
    EXPECT_EQ(g->JamDataAccessIFaceAlive()->GetLaneAnySpeed(xi.edge2lane(1)), 0) << "closed, as a jam";
    const unsigned slow = g->JamDataAccessIFaceAlive()->GetLaneAnySpeed(xi.edge2lane(-2));
    // 255 means no speed known: the compact store holds only its records and does not fall back to
    // the cache's speed, as the dense one does.
    if (c.slowDown)
      EXPECT_EQ(slow, 20u) << c.now;
    else
      EXPECT_EQ(slow, 255u) << c.now;
    // A slow-down, fresh or old, must not close its direction.
    EXPECT_TRUE(g->NdxCache()->isEdgeOpen(-2));
  }
}

// A lane is n + edge with n = 58, so edge 58 would be lane 116, the first past the 2n lanes, and
// -70 would fall below 0. Such a record must go before it is used to address an array.
TEST(RouterGraphAliveJams, RecordsNamingEdgesBeyondTheIndexAreSkipped) {
  GraphOnMap m(kWestOakland);
  auto g = m.Make();
  ASSERT_NE(g->RgNdx(), nullptr);
  ASSERT_EQ(g->GetRgNdxXi()->getAmEdge(), 58u) << "the file names edges 58, -70 and a next edge 100";
  const std::vector<uint8_t> jams = JamFile("beyond_the_index");
  // The refresh still succeeds: bad records are left out one by one and do not spoil the list.
  ASSERT_TRUE(g->SetAliveJams(unsigned(jams.size()), jams.data(), 1, 46000.5, 46000.5, false));
  ASSERT_NE(g->AliveJamsCompact(), nullptr);
  const unsigned n = 58;
  for (const auto& r : g->AliveJamsCompact()->records()) {
    EXPECT_LT(r.lane, 2 * n);
    EXPECT_LT(r.target, 2 * n) << "lane " << r.lane;
  }
  // Only the record on 4 turning into -5 is kept.
  ASSERT_EQ(g->AliveJamsCompact()->records().size(), 1u);
  // Edge 4 is lane 62 and edge -5 is lane 53, by the n + edge numbering.
  EXPECT_EQ(g->AliveJamsCompact()->records()[0].lane, n + 4);
  EXPECT_EQ(g->AliveJamsCompact()->records()[0].target, n - 5);
}

// A block of lane bytes for the small map, with one closure, one slow-down and one turn record
// set, and everything else at 127.
class LaneBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    g = m.Make();
    ASSERT_NE(g->RgNdx(), nullptr);
    xi = g->GetRgNdxXi();
    lanes = 2 * xi->getAmEdge();
    bytes.assign(lanes + xi->getLnkTot(), 127);
    bytes[xi->edge2lane(1)] = 0;       // closed
    bytes[xi->edge2lane(-2)] = 40;     // a slow-down
    // The turn records' bytes start right after the 2n lane bytes, so index 0 of the turns is at
    // `lanes`.
    bytes[lanes + 0] = 0x80 | 33;      // the first turn record
  }
  GraphOnMap m{kWestOakland};
  std::unique_ptr<jRouterGraph> g;
  jRgNdxXi* xi = nullptr;
  unsigned lanes = 0;
  std::vector<uint8_t> bytes;
};

// Each block is handed in a buffer of exactly its size, so a read past it
// is caught by the sanitizers.
TEST_F(LaneBytes, ABlockOfAnotherSizeIsRefusedBeforeAByteIsRead) {
  // One byte short, one too many and none at all: the size has to be exactly 2n plus the number of
  // turn records.
  for (size_t size : {bytes.size() - 1, bytes.size() + 1, size_t(0)}) {
    std::vector<uint8_t> block(bytes.begin(), bytes.begin() + std::min(size, bytes.size()));
    block.resize(size, 127);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size + 1]);
    std::copy(block.begin(), block.end(), exact.get());
    EXPECT_FALSE(g->SetAliveJams(unsigned(size), exact.get(), 0, 46000.5, 46000.5, false)) << size;
    EXPECT_EQ(g->AliveJamsDense(), nullptr) << size;
    // A refusal must come before any closure is applied, since lane 1 is zero in the block.
    EXPECT_TRUE(g->NdxCache()->isEdgeOpen(1)) << "nothing closed by a refused block";
  }
  // The right size with a null pointer is refused as well.
  EXPECT_FALSE(g->SetAliveJams(unsigned(bytes.size()), nullptr, 0, 46000.5, 46000.5, false));
}

// With closuresOnly only the zero speeds are taken.
TEST_F(LaneBytes, ZeroClosesTheDirectionAndTheOtherSpeedsGoToTheDenseStore) {
  for (bool closuresOnly : {false, true}) {
    // A new graph for the second pass: a closure or a flagged lane left by the first would hide
    // what closuresOnly does.
    SetUp();
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    ASSERT_TRUE(g->SetAliveJams(unsigned(bytes.size()), exact.get(), 0, 46000.5, 46000.5, closuresOnly));
    const jRgJamData* live = g->AliveJamsDense();
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(g->NdxCache()->isEdgeOpen(1)) << closuresOnly;
    EXPECT_FALSE(g->IsEdgeOpen(1)) << closuresOnly;
    EXPECT_EQ(live->GetLaneAnySpeed(xi->edge2lane(1)), 0) << closuresOnly;
    // With closuresOnly the 40 is dropped and the lane reads the cache's 30, like a lane that was
    // never jammed.
    EXPECT_EQ(live->GetLaneAnySpeed(xi->edge2lane(-2)), closuresOnly ? 30 : 40) << closuresOnly;
    // The top bit tells a live jam from a background speed; the getter returns the speed without
    // it.
    EXPECT_EQ(live->laneBytes()[xi->edge2lane(-2)] & 0x80, closuresOnly ? 0 : 0x80) << "as a jam";
    EXPECT_EQ(live->GetLaneAnySpeed(xi->edge2lane(3)), 30) << "a lane of 127 keeps the cache's speed (residential)";
    EXPECT_EQ(live->turnBytes()[0] == (0x80 | 33), !closuresOnly) << closuresOnly;
  }
}

// The dense store keeps its block between refreshes of the same index: the
// lane jammed in the first is a plain background value in the second.
TEST_F(LaneBytes, AJamOfAnEarlierRefreshLeavesNoFlagBehind) {
  std::vector<uint8_t> quiet(bytes.size(), 127);
  // Both refreshes go to one graph on purpose, as a new graph would have no old flag to clear.
  for (const std::vector<uint8_t>* block : {&bytes, &quiet})
    ASSERT_TRUE(g->SetAliveJams(unsigned(block->size()), block->data(), 0, 46000.5, 46000.5, false));
  const jRgJamData* live = g->AliveJamsDense();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->laneBytes()[xi->edge2lane(-2)], 30) << "the cache's speed (residential), unflagged";
}

// What the map view asks of a road graph: the lanes as directed edges, the
// index's openness, the live jam bytes and closures, divided roads.
TEST_F(LaneBytes, TheMapViewReadsLanesJamBytesAndClosures) {
  // Everything is read through the base class, the interface a map view has, and not through the
  // router's own type.
  VxRoadGraphBase* base = g.get();
  EXPECT_EQ(base->DirectedEdge(1), xi->edge2lane(1));
  EXPECT_EQ(base->DirectedEdge(-2), xi->edge2lane(-2));
  EXPECT_EQ(base->DirectedEdge(0), VxRoadGraphBase::kNoDirectedEdge);
  EXPECT_TRUE(base->IsDirectedEdgeDrivable(base->DirectedEdge(1)));
  EXPECT_TRUE(base->IsDirectedEdgeDrivable(base->DirectedEdge(-1)));
  EXPECT_FALSE(base->IsDirectedEdgeDrivable(VxRoadGraphBase::kNoDirectedEdge));
  // Before the first refresh there are no jam data, which must not read as closed: the speed byte
  // is 255, not 0.
  EXPECT_FALSE(base->HasJamData());
  EXPECT_EQ(base->JamSpeedByte(base->DirectedEdge(-2)), 255) << "no jams: no speed";
  EXPECT_FALSE(base->IsEdgeClosed(1));

  bytes[xi->edge2lane(-3)] = 0;  // edge 3 closed both ways, edge 1 one way only
  bytes[xi->edge2lane(3)] = 0;
  ASSERT_TRUE(g->SetAliveJams(unsigned(bytes.size()), bytes.data(), 0, 46000.5, 46000.5, false));
  EXPECT_TRUE(base->HasJamData());
  EXPECT_EQ(base->JamSpeedByte(base->DirectedEdge(-2)), 40);
  EXPECT_EQ(base->JamSpeedByte(base->DirectedEdge(1)), 0);
  EXPECT_FALSE(base->IsDirectedEdgeDrivable(base->DirectedEdge(1))) << "the closed direction";
  EXPECT_TRUE(base->IsDirectedEdgeDrivable(base->DirectedEdge(-1)));
  // An edge counts as closed only when both its directions are, as edge 3 below.
  EXPECT_FALSE(base->IsEdgeClosed(1)) << "one direction stays open";
  EXPECT_TRUE(base->IsEdgeClosed(3));
  // Divided way types (9: trunk) whatever the marker; else the markers of
  // carriageways (3 exit, 5 bridge, ...).
  EXPECT_TRUE(base->IsOneWayDivided(0, 9));
  EXPECT_TRUE(base->IsOneWayDivided(5, 13));
  // Way types 13 and 11 are not divided by themselves, and markers 0 and 1 do not make them so.
  EXPECT_FALSE(base->IsOneWayDivided(0, 13));
  EXPECT_FALSE(base->IsOneWayDivided(1, 11));
}

// ---- bypasses ----

TEST(RouterGraphBypass, EntriesAgeByTheTickCountAcrossItsWrap) {
  struct Case {
    uint32_t added;
    uint32_t age;  // ms at the next refresh
    bool kept;
  };
  for (const Case& c : {Case{1000000, 1199999, true}, Case{1000000, 1200000, false}, Case{1000000, 1200001, false},
                        Case{0xFFFFFF00u, 1199999, true}, Case{0xFFFFFF00u, 1200001, false}, Case{5, 0, true}}) {
    GraphOnMap m(kWestOakland);
    auto g = m.Make();
    ASSERT_NE(g->RgNdx(), nullptr);
    // The tick must be set before Bypass(), which stamps the entry with it.
    vxtest::TestTick() = c.added;
    const int edges[] = {3};
    g->Bypass(edges, 1);
    ASSERT_EQ(g->BypassEdges().size(), 1u);
    vxtest::TestTick() = c.added + c.age;
    // The day count of a refresh plays no part in the ageing.
    ASSERT_TRUE(g->SetAliveJams(0, nullptr, 0xFFFFFFFFu, 99999.0, 99999.0, false));
    EXPECT_EQ(g->BypassEdges().size(), c.kept ? 1u : 0u) << c.added << " + " << c.age;
    const CJamDataAccessIFace* live = g->JamDataAccessIFaceAlive();
    if (c.kept) {
      ASSERT_NE(live, nullptr) << "a bypass with no live jams takes effect";
      // A bypassed lane reads 1, not the 0 of a closure.
      EXPECT_EQ(live->GetLaneAnySpeed(g->GetRgNdxXi()->edge2lane(3)), 1);
      EXPECT_EQ(live->GetLaneAnySpeed(g->GetRgNdxXi()->edge2lane(-3)), 255) << "one direction";
    } else {
      // With no live jams and no bypass left there is no store at all, not an empty one.
      EXPECT_EQ(live, nullptr);
    }
  }
}

TEST(RouterGraphSearches, OneToManyOfOnePointIsEmpty) {
  GraphOnMap m(kWestOakland);
  auto g = m.Make();
  jRgPoint p;
  p.edge = 3;
  p.position = 100;
  // A single point has nothing to be routed to, so the answer is empty for both values of the
  // flag; the index has not been asked for, and a null array is fine with a count of 0.
  EXPECT_TRUE(g->dijkstra_1nn(1, &p, true).empty());
  EXPECT_TRUE(g->dijkstra_1nn(1, &p, false).empty());
  EXPECT_TRUE(g->dijkstra_1nn(0, nullptr, true).empty());
}

}  // namespace
