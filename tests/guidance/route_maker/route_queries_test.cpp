// The route maker's answers about its route (the maps of its cuts, the
// summary ahead), its per-map edge sets, the route graphs made ready on a
// writer's map, and the drops that shorten or remove the route with the
// route-point set following; over a catalog whose map infos the test sets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "guidance/accessors/route_edges_info.h"
#include "guidance/route_maker/route_maker.h"
#include "guidance/route_maker/route_maker_fixture.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph.h"
#include "routing/jams/jam_manager.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "support/trace_log.h"

namespace {

using vxtest::TestCatalog;
using vxtest::TestMapInfo;

// A route-point set that counts its saves.
class CountingSet : public jRouteSet {
 public:
  // The set gets a null first argument and a bare name; the tests fill its points themselves.
  CountingSet() : jRouteSet(nullptr, u"routes") {}
  // The comma expression counts the call and then yields true, so the maker sees a successful
  // save. Tests read the counter to tell a drop that saves the point set from one that leaves it
  // alone.
  bool Save() override { return ++saves, true; }
  int saves = 0;
};

// Takes the two map indexes apart, because the map query looks at both and a test must be able to
// set one while leaving the other at 0xFFFFFFFF, the unset value.
jRouMakerPoint Point(uint32_t map, uint32_t own) {
  jRouMakerPoint p;
  p.mapIndex = map;
  p.ownMapIndex = own;
  return p;
}

// The arguments stand in travel order here, from, map, to, while the constructor wants both ends
// first, then the leg number, fixed at 0, and the map last.
jRouMakerCut Cut(jRouMakerPoint from, uint32_t cutMap, jRouMakerPoint to) {
  return jRouMakerCut(from, to, 0, cutMap);
}

// The default list of one edge matters: the summary ahead ignores a piece without edges, so a test
// passes {} to get such a piece. edgeCount is taken from the list to keep the two in step.
jRcOnMap Piece(uint32_t leg, uint32_t part, double length, double time, std::vector<int32_t> edges = {1}) {
  jRcOnMap p;
  p.segNo = leg, p.segPart = part;
  p.length.value = length;
  p.time.value = time;
  p.edges.assign(edges.begin(), edges.end());
  p.edgeCount = uint32_t(edges.size());
  return p;
}

// The flat-earth metres of a latitude difference on the engine's sphere.
double MetresOfLatitude(double degrees) { return degrees * M_PI / 180 * 6378135; }

// The members are built in the order they depend on each other: the catalog points at maps and the
// maker at the catalog. The maker comes last and so is destroyed before both.
class RouMakerQueries : public ::testing::Test {
 protected:
  // Builds the maker on the first call, which lets a test fill catalog.infos beforehand. Using the
  // maker member directly is valid only after Maker(), Route() or Ahead() has run. The third
  // argument is the jam manager and the fifth the state file's path; with both null the maker asks
  // for no jams and touches no file.
  jRouMaker& Maker() {
    if (!maker) maker = std::make_unique<jRouMaker>(catalog, nullptr, nullptr, params, nullptr, false);
    return *maker;
  }
  // Hands out the maker's own container, so a test lays down a route without any routing. The
  // pieces ahead are a separate list and have to be set again with Ahead() after the route is
  // replaced.
  jRcSegmentCont& Route() { return jRouMakerProbe::Route(Maker()); }
  void Ahead() { jRouMakerProbe::AllAhead(Maker()); }

  VxMapCatalog maps{nullptr};
  TestCatalog catalog{&maps};
  jRouteParamUser params;
  std::unique_ptr<jRouMaker> maker;
};

// ---- the maps of the last cuts ----

TEST_F(RouMakerQueries, TheMapsOfTheCutsComeAscendingAndStopOnceTheArrayIsFull) {
  // The first cut runs from map 5 to map 3 on map 5, the second from 3 to 7.
  jRouMakerProbe::Cuts(Maker()) = {Cut(Point(5, 5), 5, Point(3, 3)), Cut(Point(3, 3), 3, Point(7, 7))};
  // The limit applies while the maps are gathered, the sorting to what was gathered. With room for
  // 2, maps 5 and 3 are met first and come out as 3, 5. With room for 1 the answer is 5, the first
  // one met, and not 3, the smallest.
  struct Case {
    unsigned max;
    std::vector<unsigned> maps;
  } cases[] = {{2, {3, 5}}, {3, {3, 5, 7}}, {8, {3, 5, 7}}, {1, {5}}, {0, {}}};
  for (const Case& c : cases) {
    // Ten slots are more than the largest limit of 8, so out[n] below is a valid slot for every
    // case. The filler 99 is no map of the cuts, which makes a write past the count visible.
    unsigned out[10];
    std::fill(std::begin(out), std::end(out), 99u);
    const unsigned n = maker->GetMapIndexArray(c.max, out);
    EXPECT_EQ(std::vector<unsigned>(out, out + n), c.maps) << "max " << c.max;
    EXPECT_EQ(out[n], 99u) << "nothing written beyond the count, max " << c.max;
  }
}

// Map 9 is given by an own index alone and map 4 by a searched index alone, and the cut's own map
// is unset too. Counting 0xFFFFFFFF as a map would give three results instead of two.
TEST_F(RouMakerQueries, UnsetMapsAreSkippedAndOwnMapsCount) {
  // Only the own map index names map 9; the searched map is any.
  jRouMakerProbe::Cuts(Maker()) = {Cut(Point(0xFFFFFFFF, 9), 0xFFFFFFFF, Point(4, 0xFFFFFFFF))};
  unsigned out[4];
  ASSERT_EQ(maker->GetMapIndexArray(4, out), 2u);
  EXPECT_EQ(out[0], 4u);
  EXPECT_EQ(out[1], 9u);
  jRouMakerProbe::Cuts(*maker).clear();
  EXPECT_EQ(maker->GetMapIndexArray(4, out), 0u) << "no cuts";
}

// ---- the summary ahead ----

TEST_F(RouMakerQueries, TheSummarySplitsThePiecesAheadByLeg) {
  // The point and its place on the road differ in latitude alone, by 0.0009 degrees, so the
  // expected distance is a plain arc of about 100.19 metres. The finish below works the same way
  // with 0.0002 degrees, about 22.26 metres.
  jRcOnMap first = Piece(0, 0, 100, 10);
  first.start.point = cGeoPoint(43.7, 7.4);
  first.start.edgePoint = cGeoPoint(43.7009, 7.4);
  jRcOnMap last = Piece(2, 0, 300, 30);
  last.finishKind = ERouBoundType::kRouteEnd;
  last.finish.point = cGeoPoint(43.75, 7.42);
  last.finish.edgePoint = cGeoPoint(43.7502, 7.42);
  // This piece ends at a via point, so its finish must not be taken for the end of the route; the
  // finish distance has to come from the piece marked kRouteEnd.
  jRcOnMap throughVia = Piece(1, 0, 200, 20);
  throughVia.finishKind = ERouBoundType::kViaPoint;
  // Lengths and times go to three places: the first piece alone (100, 10), the other parts of its
  // leg (50 + 25 = 75, 5 + 2.5 = 7.5) and the legs after it (200 + 300 = 500, 20 + 30 = 50). Were
  // the edgeless piece counted, the last pair would be 1500 and 149.
  Route() = {first, Piece(0, 1, 50, 5), Piece(0, 2, 25, 2.5), throughVia, last, Piece(3, 0, 1000, 99, {})};
  Ahead();
  const jRcPolyRouteInfo info = maker->GetPolyRouteInfo();
  EXPECT_NEAR(info[0], MetresOfLatitude(0.0009), 1e-6) << "start to the road";
  EXPECT_EQ(info[1], 100);
  EXPECT_EQ(info[2], 10);
  EXPECT_EQ(info[3], 75) << "the rest of leg 0";
  EXPECT_EQ(info[4], 7.5);
  EXPECT_EQ(info[5], 500) << "later legs; the piece without edges does not count";
  EXPECT_EQ(info[6], 50);
  EXPECT_NEAR(info[7], MetresOfLatitude(0.0002), 1e-6) << "finish to the road";
}

// The finish lies about 22 metres off the road, so the zero below means that it was not measured,
// not that the points coincide. The 40 of part 1 still goes to the rest of the first leg.
TEST_F(RouMakerQueries, AOneLegRouteLeavesTheFinishDistanceAtZero) {
  jRcOnMap only = Piece(0, 0, 100, 10);
  only.finishKind = ERouBoundType::kRouteEnd;
  only.finish.point = cGeoPoint(43.75, 7.42);
  only.finish.edgePoint = cGeoPoint(43.7502, 7.42);
  Route() = {only, Piece(0, 1, 40, 4)};
  Ahead();
  const jRcPolyRouteInfo info = maker->GetPolyRouteInfo();
  EXPECT_EQ(info[7], 0);
  EXPECT_EQ(info[3], 40);
  EXPECT_EQ(info[5], 0);
}

// Negative and huge values both stand for unset here. Length and time are judged apart: {120,
// 1e20} keeps its length and loses its time, and {-5, 12} does the reverse.
TEST_F(RouMakerQueries, UnsetLengthsAndTimesCountZeroAndOnlyTheFirstLegsFirstPartMeasuresTheStart) {
  struct Case {
    double length, time, wantLength, wantTime;
  } cases[] = {{-1e10, -1e10, 0, 0}, {DBL_MAX, DBL_MAX, 0, 0}, {120, 1e20, 120, 0}, {-5, 12, 0, 12}};
  for (const Case& c : cases) {
    jRcOnMap first = Piece(0, 0, 10, 1);
    first.start.point = cGeoPoint(43.7, 7.4);
    first.start.edgePoint = cGeoPoint(43.7009, 7.4);
    // The same pair goes into part 1 of leg 0 and into leg 1, so that both sums, the rest of the
    // first leg and the later legs, meet the odd values.
    Route() = {first, Piece(0, 1, c.length, c.time), Piece(1, 0, c.length, c.time)};
    Ahead();
    jRcPolyRouteInfo info = maker->GetPolyRouteInfo();
    EXPECT_EQ(info[3], c.wantLength) << c.length;
    EXPECT_EQ(info[4], c.wantTime) << c.time;
    EXPECT_EQ(info[5], c.wantLength) << c.length;
    EXPECT_EQ(info[6], c.wantTime) << c.time;
    // The yard piece left: the first piece ahead is part 1, so the start is not measured.
    maker->DropRouteOnYardGate(nullptr);
    // Part 1 is now the first piece ahead, so its length moves from value 4 to value 2. The start
    // distance is zero although the dropped part 0 had one, since it is measured for part 0 only.
    info = maker->GetPolyRouteInfo();
    EXPECT_EQ(info[0], 0);
    EXPECT_EQ(info[1], c.wantLength);
  }
  Route().clear();
  Ahead();
  const jRcPolyRouteInfo none = maker->GetPolyRouteInfo();
  // The structure has to come back zeroed by itself, as no piece ahead fills in a value.
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(none[i], 0) << "value " << i + 1 << " with nothing ahead";
}

// ---- the per-map edge sets ----

TEST_F(RouMakerQueries, EdgeSetsMarkTheRoutesEdgesPerMapAndLevel) {
  // The position in infos is the map index. The two numbers after the index are the edge counts of
  // the main graph, level 0, and of the yard graph, level 1; they set the size of the edge sets.
  catalog.infos.push_back(std::make_unique<TestMapInfo>(0, 10, 4));
  catalog.infos.push_back(std::make_unique<TestMapInfo>(1, 0x1000000, 0));  // too many edges for a set
  catalog.infos.push_back(nullptr);                                         // map 2: no information
  struct Placed {
    uint32_t map, level;
    std::vector<int32_t> edges;
  } placed[] = {{0, 0, {3, -5, 10}}, {0, 1, {2, -3}}, {0, 0, {9}}, {1, 0, {7}}, {2, 0, {1}}};
  // The first and third entries share map 0, level 0, so their edges must end up in one set. A
  // negative number is an edge run against its direction and marks the same bit as the positive
  // one.
  for (const Placed& p : placed) {
    jRcOnMap piece = Piece(0, 0, 1, 1, p.edges);
    piece.mapIndex = p.map, piece.level = p.level;
    piece.SetMapCatalog(&catalog);
    Route().push_back(piece);
  }
  // Valid edge numbers of a 10-edge graph are 0 to 9, so edge 10 is left out and traced, while the
  // other edges of its piece still count. The null information of map 2 adds no trace of this
  // kind.
  std::string log = vxtest::TraceOf([&] { maker->recalc_mapdata_cont(); });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 2u) << "edge 10 of a 10-edge graph, and the oversized graph";
  const auto& sets = maker->EdgeSets();
  ASSERT_EQ(sets.size(), 3u) << "map 2 has no information";
  const jRouEdgeFlags* main = sets.at(CRcMapKey{0, 0}).flags.GetRef();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->count, 10u);
  // Edge e is bit e % 8 of byte e / 8. Edges 3 and 5 give 0x08 + 0x20 = 0x28 in byte 0, and edge 9
  // gives 0x02 in byte 1; ten edges need two bytes.
  EXPECT_EQ(std::vector<uint8_t>(main->bytes.begin(), main->bytes.end()), (std::vector<uint8_t>{0x28, 0x02}))
      << "bits 3, 5 and 9 only";
  const jRouEdgeFlags* yard = sets.at(CRcMapKey{0, 1}).flags.GetRef();
  ASSERT_NE(yard, nullptr);
  EXPECT_EQ(yard->count, 4u) << "the yard graph's count";
  // Edges 2 and 3 give 0x04 + 0x08 = 0x0C.
  EXPECT_EQ(yard->bytes[0], 0x0C);
  // The entry exists but its reference is null, so whoever finds a key in the sets still has to
  // check the reference before reading bits.
  EXPECT_EQ(sets.at(CRcMapKey{1, 0}).flags.GetRef(), nullptr) << "a set without bits";

  Route().clear();
  log = vxtest::TraceOf([&] { maker->recalc_mapdata_cont(); });
  EXPECT_TRUE(maker->EdgeSets().empty()) << "rebuilt from an empty route";
  EXPECT_EQ(log.find("VIn"), std::string::npos);
}

// ---- the edges-info accessor ----

TEST_F(RouMakerQueries, TheEdgesInfoTellsTheRoutesEdgesOfItsMapAndLevelUntilTheRouteChanges) {
  catalog.infos.push_back(std::make_unique<TestMapInfo>(0, 10, 4));
  catalog.infos.push_back(std::make_unique<TestMapInfo>(1, 0x1000000, 0));
  catalog.infos.push_back(nullptr);
  // Adds a piece on level 0 to the route. The edge sets do not follow by themselves;
  // recalc_mapdata_cont() has to run before the accessor is asked.
  const auto place = [&](uint32_t map, std::vector<int32_t> edges) {
    jRcOnMap piece = Piece(0, 0, 1, 1, edges);
    piece.mapIndex = map;
    piece.SetMapCatalog(&catalog);
    Route().push_back(piece);
  };
  place(0, {3, -6});
  place(1, {2});
  // Runs under TraceOf because the oversized map 1 writes a trace line, which is not what this
  // test looks at.
  vxtest::TraceOf([&] { Maker().recalc_mapdata_cont(); });
  // The result of GetEdgeInfo is ignored, as no graph has been made ready here; the mark for the
  // route comes from the edge sets alone.
  const auto onRoute = [](jRouAccEdgesInfo* info, unsigned edge) {
    CRouEdgeInfo out;
    info->GetEdgeInfo(edge, out);
    return out.onRoute;
  };
  jRouAccEdgesInfo* mainEdges = maker->RouteEdgesInfo(0, 0, false);
  ASSERT_NE(mainEdges, nullptr);
  EXPECT_TRUE(mainEdges->IsEqual(CRcMapKey{0, 0}));
  EXPECT_TRUE(onRoute(mainEdges, 3));
  EXPECT_TRUE(onRoute(mainEdges, 6)) << "run against its direction";
  EXPECT_FALSE(onRoute(mainEdges, 4));
  EXPECT_EQ(maker->RouteEdgesInfo(0, 0, false), mainEdges) << "kept for the same key";

  // Three cases without marked edges are told apart: a known map with no set gives an accessor
  // that answers false, while a map without information and a set without bits give null.
  jRouAccEdgesInfo* yard = maker->RouteEdgesInfo(0, 1, false);
  ASSERT_NE(yard, nullptr) << "no edge of the route there: an accessor without data";
  EXPECT_TRUE(yard->IsEqual(CRcMapKey{0, 1}));
  EXPECT_FALSE(onRoute(yard, 3));
  EXPECT_EQ(maker->RouteEdgesInfo(2, 0, false), nullptr) << "a map without information";
  EXPECT_EQ(maker->RouteEdgesInfo(1, 0, false), nullptr) << "a set too large to hold bits";

  Route().clear();
  place(0, {4});
  maker->recalc_mapdata_cont();
  // The accessor is fetched anew after the rebuild, and mainEdges is not used any more. Edge 3 of
  // the former route must be gone, so an answer kept from before the rebuild would fail here.
  jRouAccEdgesInfo* again = maker->RouteEdgesInfo(0, 0, false);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(onRoute(again, 4)) << "the new route's edges";
  EXPECT_FALSE(onRoute(again, 3));
  maker->RouteEdgesInfosLock(true);
  maker->RouteEdgesInfosLock(false);
  EXPECT_EQ(maker->RouteEdgesInfo(0, 0, false), again) << "the lock changes nothing";
}

// ---- what the maker keeps of a call to make a route ----

TEST_F(RouMakerQueries, MakingARouteCountsTheCallAndKeepsItsReasonAndCar) {
  // The route number goes up even though no map is loaded and no route can come of it: it counts
  // calls, not results. The reasons are compared with plain numbers, which pins the values of the
  // enumeration.
  CRouteCarPos car;
  car.point = {43.74, 7.43};
  car.course = 90;
  EXPECT_TRUE(Maker().MakeRoute(jRouMaker::kSettingsChanged, &car)) << "the settings' reason always commits";
  EXPECT_EQ(maker->RouteId(), 1u);
  EXPECT_EQ(maker->LastMakeRouteReason(), 4u);
  EXPECT_EQ(maker->LastMakeRouteCarPos().point.lat, 43.74);
  EXPECT_EQ(maker->LastMakeRouteCarPos().course, 90);
  // A call without a car has to clear the kept position; otherwise the car of the first call would
  // pass for that of the second.
  maker->make_route(jRouMaker::kStateOnRoute, nullptr);
  EXPECT_EQ(maker->RouteId(), 2u);
  EXPECT_EQ(maker->LastMakeRouteReason(), 5u);
  EXPECT_FALSE(maker->LastMakeRouteCarPos().IsSet()) << "no car";
}

// ---- the drops ----

jFL Radians(double lat, double lon) { return jFL{lat * 0.01745329252, lon * 0.01745329252}; }

class RouMakerDrops : public RouMakerQueries {
 protected:
  // Creating the maker here makes the maker member usable from the first line of each test. The
  // set wants its points in radians, while the route's pieces hold degrees.
  void SetUp() override {
    Maker().SetRouteSet(&set);
    const jFL s = Radians(43.72, 7.41), f = Radians(43.75, 7.43);
    set.SetStart(&s);
    set.SetFinish(&f);
  }
  CountingSet set;
  CRouteCarPos car;
};

// Everything the drop should empty is filled first: the route, the pieces ahead, the edge sets,
// the point cache and a via point. Without that the checks for empty would hold from the start.
TEST_F(RouMakerDrops, DroppingTheRouteEmptiesItAndClearsAndSavesThePointSet) {
  catalog.infos.push_back(std::make_unique<TestMapInfo>(0, 10, 0));
  jRcOnMap piece = Piece(0, 0, 1, 1, {4});
  piece.mapIndex = 0;
  piece.SetMapCatalog(&catalog);
  Route() = {piece};
  const jFL via = Radians(43.73, 7.42);
  set.AddRoutePoint(&via);
  maker->recalc_mapdata_cont();
  Ahead();
  maker->GpntCache().at(cGeoPoint(43.72, 7.41), 0, 0, catalog);
  ASSERT_EQ(maker->EdgeSets().size(), 1u);

  maker->DropRoute();
  EXPECT_TRUE(Route().empty());
  EXPECT_TRUE(maker->RouSegContCalc()->IsEmpty());
  EXPECT_EQ(maker->GpntCache().size(), 0u);
  EXPECT_TRUE(maker->EdgeSets().empty()) << "no edge is on a dropped route";
  EXPECT_EQ(set.GetStart(), nullptr);
  EXPECT_EQ(set.GetFinish(), nullptr);
  EXPECT_EQ(set.GetRoutePointsNum(), 0u);
  // Start, finish and via point go in one save, not one for each.
  EXPECT_EQ(set.saves, 1);
  EXPECT_EQ(maker->RouteId(), 0u) << "no route is made";

  maker->SetRouteSet(nullptr);
  Route() = {Piece(0, 0, 1, 1)};
  maker->DropRoute();
  EXPECT_TRUE(Route().empty()) << "also without a point set";
}

// The route and the pieces ahead part ways here: the yard piece leaves the list ahead but stays in
// the route, and the point set is not touched.
TEST_F(RouMakerDrops, LeavingAYardTakesOnlyThePieceAheadAway) {
  Route() = {Piece(0, 0, 1, 1), Piece(0, 1, 1, 1)};
  Ahead();
  maker->DropRouteOnYardGate(&car);
  EXPECT_EQ(Route().size(), 2u) << "the route keeps the yard piece";
  ASSERT_EQ(maker->RouSegContCalc()->SegmentsCount(), 1u);
  // The list ahead refers to the route's own pieces and holds no copies, so a change of the route
  // container calls for a new list.
  EXPECT_EQ(maker->RouSegContCalc()->GetFirstSegment(), &Route().back());
  EXPECT_EQ(set.saves, 0);

  Route() = {Piece(0, 0, 1, 1)};
  Ahead();
  maker->DropRouteOnYardGate(&car);
  EXPECT_TRUE(Route().empty()) << "nothing beyond the yard: the route goes";
  EXPECT_EQ(set.saves, 1);
}

// The first piece goes in every case. After it, pieces of leg 0 go until one starts with kind 2,
// the map border. Start kind 3 does not stop the drop: with {0, 3, 2} the third piece is the first
// one kept. Without a border the whole leg goes.
TEST_F(RouMakerDrops, ChangingMapDropsTheFirstLegsPiecesUpToAMapBorderAndMakesTheRouteAgain) {
  car.point = {43.73, 7.42};
  struct Case {
    const char* what;
    std::vector<uint32_t> startKinds;  // leg 0, then one piece of leg 1
    std::vector<std::pair<uint32_t, uint32_t>> left;
  } cases[] = {
      {"third piece at a border", {0, 3, 2, 1}, {{0, 2}, {1, 0}}},
      {"no border in the leg", {3, 0, 1}, {{1, 0}}},
      {"second piece at a border", {0, 2, 1}, {{0, 1}, {1, 0}}},
  };
  for (const Case& c : cases) {
    Route().clear();
    // The last entry of startKinds belongs to the piece of leg 1 added after the loop, so the loop
    // stops one short.
    for (size_t i = 0; i + 1 < c.startKinds.size(); ++i) {
      jRcOnMap p = Piece(0, uint32_t(i), 1, 1);
      p.startKind = c.startKinds[i];
      // Each piece starts at its own latitude, 43.70, 43.71 and so on, so the start handed to the
      // set tells which piece was left first.
      p.start.point = cGeoPoint(43.70 + 0.01 * i, 7.40);
      Route().push_back(p);
    }
    jRcOnMap next = Piece(1, 0, 1, 1);
    next.startKind = c.startKinds.back();
    next.start.point = cGeoPoint(43.74, 7.44);
    Route().push_back(next);
    Ahead();
    const uint32_t before = maker->RouteId();
    maker->DropRouteOnChangeMap(&car);
    EXPECT_EQ(maker->RouteId(), before + 1) << c.what;
    EXPECT_EQ(maker->LastMakeRouteReason(), 3u) << c.what;
    EXPECT_EQ(maker->LastMakeRouteCarPos().point.lat, 43.73) << c.what;
    // The route made again finds no map here; the pieces left show in the
    // start the set got: that of the first piece left.
    EXPECT_TRUE(Route().empty()) << c.what;
    // Of the pieces listed in left, just the first is compared, through its start. For {0, 2} that
    // is 43.70 + 0.02 = 43.72.
    const cGeoPoint newStart = c.left.front().first == 0 ? cGeoPoint(43.70 + 0.01 * c.left.front().second, 7.40)
                                                         : cGeoPoint(43.74, 7.44);
    ASSERT_NE(set.GetStart(), nullptr);
    EXPECT_DOUBLE_EQ(set.GetStart()->lat, newStart.lat * 0.01745329252) << c.what;
    EXPECT_DOUBLE_EQ(set.GetStart()->lon, newStart.lon * 0.01745329252) << c.what;
  }
  EXPECT_EQ(set.saves, 0) << "the set is not saved";

  Route() = {Piece(0, 0, 1, 1)};
  const uint32_t before = maker->RouteId();
  maker->DropRouteOnChangeMap(&car);
  EXPECT_TRUE(Route().empty()) << "one piece: dropped";
  EXPECT_EQ(maker->RouteId(), before) << "and not made again";
  // The loop above left a start in the set, so null here shows that the single-piece case clears
  // the points as a full drop does.
  EXPECT_EQ(set.GetStart(), nullptr);
}

// The new start is via point 0 itself, not the car, which stands slightly beside it. The remaining
// via point moves up to number 0, and the route is made again with reason 2.
TEST_F(RouMakerDrops, ReachingAViaPointMakesItTheStartAndDropsTheFirstLeg) {
  const jFL via = Radians(43.73, 7.42), later = Radians(43.74, 7.425);
  set.AddRoutePoint(&via);
  set.AddRoutePoint(&later);
  Route() = {Piece(0, 0, 1, 1), Piece(0, 1, 1, 1), Piece(1, 0, 1, 1), Piece(2, 0, 1, 1)};
  Ahead();
  car.point = {43.7301, 7.4201};
  maker->DropRouteHead(&car);
  ASSERT_NE(set.GetStart(), nullptr);
  EXPECT_EQ(set.GetStart()->lat, via.lat);
  EXPECT_EQ(set.GetStart()->lon, via.lon);
  ASSERT_EQ(set.GetRoutePointsNum(), 1u);
  EXPECT_EQ(set.GetRoutePoint(0)->lat, later.lat);
  EXPECT_EQ(set.saves, 1);
  EXPECT_EQ(maker->RouteId(), 1u);
  EXPECT_EQ(maker->LastMakeRouteReason(), 2u);
  EXPECT_EQ(maker->LastMakeRouteCarPos().point.lon, 7.4201);
}

// Three endings: with a set but no via point the route and the points stay as they are, with a
// single piece both are cleared and saved, and without a set the route goes even though it has a
// second leg.
TEST_F(RouMakerDrops, WithoutAViaPointLeftTheHeadStaysAndASinglePieceDropsTheRoute) {
  Route() = {Piece(0, 0, 1, 1), Piece(0, 1, 1, 1)};
  Ahead();
  maker->DropRouteHead(&car);
  EXPECT_EQ(Route().size(), 2u) << "no via point 0: nothing more";
  EXPECT_EQ(maker->RouteId(), 0u);
  EXPECT_EQ(set.saves, 0);
  EXPECT_NE(set.GetFinish(), nullptr);

  Route() = {Piece(0, 0, 1, 1)};
  maker->DropRouteHead(&car);
  EXPECT_TRUE(Route().empty());
  EXPECT_EQ(set.GetStart(), nullptr) << "the point set is cleared";
  EXPECT_EQ(set.GetFinish(), nullptr);
  EXPECT_EQ(set.saves, 1);

  maker->SetRouteSet(nullptr);
  Route() = {Piece(0, 0, 1, 1), Piece(1, 0, 1, 1)};
  maker->DropRouteHead(&car);
  EXPECT_TRUE(Route().empty()) << "no point set: dropped";
}

// ---- route graphs made ready ----

TEST_F(RouMakerQueries, NoMapOrNoInformationPreparesNothing) {
  // The four calls stop at different places: an unset index, a null entry, an index past the end
  // of infos, and a map whose information yields no graph.
  catalog.infos.push_back(nullptr);
  Maker().initialize_rg(0xFFFFFFFF, 0);
  maker->initialize_rg(0, 0);
  maker->initialize_rg(5, 0);
  catalog.infos[0] = std::make_unique<TestMapInfo>(0, 0, 0);  // information, but no graph can be had
  maker->initialize_rg(0, 0);
  EXPECT_EQ(catalog.infos[0]->stores, 0u);
  EXPECT_TRUE(catalog.infos[0]->fixed.empty()) << "no graph: stop before fixing";
}

// Counts the jam manager's kicks: each reaches the route's listener as the
// map's jams or as none.
struct KickCounter : CJamManNotifier {
  void JmnRefreshUpdate(unsigned, uint32_t, const void*) override {}
  // A kick ends in this call or in JmnClearJams, depending on whether the map has jams. Both
  // record the map, so one entry stands for one kick either way.
  void JmnRefreshJams(unsigned map, uint32_t, const void*, uint32_t, unsigned char, double, bool) override {
    maps.push_back(map);
  }
  void JmnClearJams(unsigned map) override { maps.push_back(map); }
  void JmnAllMapsProceeded() override {}
  std::vector<uint32_t> maps;
};

TEST_F(RouMakerQueries, PreparingAWritersMapBuildsItsGraphOnceAndLearnsItsEdgeCount) {
  const vxtest::RoadMap road{"nearest_edges", 133};
  const std::string path = vxtest::RoadMapBase(road) + ".vxmap";
  // AddMap returns 0 on success. The path is widened character by character, which holds for plain
  // ASCII paths.
  ASSERT_EQ(maps.AddMap(std::u16string(path.begin(), path.end()).c_str()), 0);
  const vxtest::RoadListing listing = vxtest::ReadRoadListing(vxtest::RoadMapBase(road) + "/roads.txt");
  ASSERT_GT(listing.n, 1u);
  VxRegisterRouterGraphs();
  // Both edge counts start at 0, unknown, so the count checked later can only have been learned
  // from the graph.
  catalog.infos.push_back(std::make_unique<TestMapInfo>(0, 0, 0, &maps));
  TestMapInfo& info = *catalog.infos[0];
  CJamManager jams(maps, nullptr, nullptr, nullptr, nullptr);
  KickCounter kicks;
  jams.SetNotifier(CJamManager::kSourceRoute, &kicks);
  // A kick reaches only the maps a source asked for.
  const unsigned wanted = 0;
  jams.QueryJam(CJamManager::kSourceRoute, 1, &wanted);
  // Asking for the jams may itself have kicked the map; clearing the list leaves just the kicks
  // that initialize_rg causes.
  kicks.maps.clear();
  // The fixture's maker has no jam manager, so this test builds its own.
  jRouMaker withJams(catalog, nullptr, &jams, params, nullptr, false);
  ASSERT_EQ(info.RouterGraph(0, 0), nullptr) << "not built yet";

  withJams.initialize_rg(0, 0);
  jRouterGraph* graph = info.RouterGraph(0, 0);
  ASSERT_NE(graph, nullptr) << "built into the cache";
  EXPECT_EQ(info.record.identity.extra, listing.n) << "the main graph's edge count";
  EXPECT_EQ(info.stores, 1u);
  EXPECT_EQ(kicks.maps, (std::vector<uint32_t>{0})) << "the jams are asked for once the graph is made";
  EXPECT_EQ(info.fixed, (std::vector<std::pair<unsigned, bool>>{{0, true}, {1, true}}));

  // The second call must find the graph in the cache. Building it again would replace the pointer,
  // kick the jams and store the count once more.
  withJams.initialize_rg(0, 0);
  EXPECT_EQ(info.RouterGraph(0, 0), graph) << "the same graph";
  EXPECT_EQ(kicks.maps.size(), 1u) << "a cached graph asks for no jams";
  EXPECT_EQ(info.stores, 1u) << "a known count is kept";

  // The accessor reads edges from the graph made ready.
  jRcOnMap piece = Piece(0, 0, 1, 1, {1});
  piece.mapIndex = 0;
  piece.SetMapCatalog(&catalog);
  jRouMakerProbe::Route(withJams) = {piece};
  withJams.recalc_mapdata_cont();
  // The last argument is true here, unlike in the accessor test above, and a graph is ready, so
  // GetEdgeInfo succeeds and fills in more than the route mark.
  jRouAccEdgesInfo* edges = withJams.RouteEdgesInfo(0, 0, true);
  ASSERT_NE(edges, nullptr);
  CRouEdgeInfo out;
  EXPECT_TRUE(edges->GetEdgeInfo(1, out));
  EXPECT_TRUE(out.onRoute);
  EXPECT_NE(out.wayType, 0u) << "the graph's own record";

  // The writer's map has no yards: no yard graph, nothing stored.
  withJams.initialize_rg(0, 1);
  EXPECT_EQ(info.record.spare[2], 0u);
  EXPECT_EQ(info.stores, 1u);
  EXPECT_EQ(kicks.maps.size(), 1u) << "only the main graph asks for jams";
}

}  // namespace
