// The many-target lane searches on the square network: lane points of
// directional end points, many-to-many routes with their pair of indices
// (one-lane pairs, used-up starts, routes round the block), the one-to-many
// search's same-edge targets and detours, unreached targets, its routes'
// loop removal, and the one-to-many read-back (over a damaged table, many
// paths into one room, under failing allocations).
#include <gtest/gtest.h>

#include <vector>

#include "routing/search/nearest_search.h"
#include "routing/search/road_net.h"
#include "routing/search/search_nets.h"
#include "support/alloc_sweep.h"
#include "support/trace_log.h"

namespace {

typedef t_front<c_front_on_priority_queue> Front;
const uint8_t kOpen = vxtest::RoadNet::Open(36);
using vxtest::P;
using vxtest::Square;

jRgPoint WithCost(jRgPoint p, uint32_t cost) {
  p.hasStartCost = 1;
  p.startCost = cost;
  return p;
}

std::vector<int> Items(const c_dijkstra_result_jmalloc& r) { return std::vector<int>(r.items, r.items + r.count); }

jRgRouteParameters NoUTurns() {
  jRgRouteParameters p;
  p.uturns = 0;
  return p;
}

// ---- lane points ----

struct LanePointCase {
  const char* name;
  jRgPoint point;
  bool along, against;  // lane points made
};

// Edge 1's lane along has ways on (to 2 and 5); edge 5's has none without U-turns.
const LanePointCase kLanePoints[] = {
    {"not directional: both", P(1, 100), true, true},
    {"heading along at 0: both", P(1, 0, true, true), true, true},
    {"heading along at 1: the lane along only", P(1, 1, true, true), true, false},
    {"heading along at 253: the lane along only", P(1, 253, true, true), true, false},
    {"heading along at 254: both", P(1, 254, true, true), true, true},
    {"heading along at 255: both", P(1, 255, true, true), true, true},
    {"heading against at 100: the lane against only", P(1, 100, true, false), false, true},
    {"heading against at 0: both", P(1, 0, true, false), true, true},
    {"heading against at 254: both", P(1, 254, true, false), true, true},
    {"the lane along without a way on: both", P(5, 100, true, false), true, true},
};

TEST(LanePoints, DirectionalPointsLoseALaneOnlyInside) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_speed_nojam g(*net.xi, *net.cache, NoUTurns(), true, 0);
  for (const LanePointCase& c : kLanePoints) {
    jRgLanePoint a, b;
    EXPECT_EQ(make_rg_lane_point(g, c.point, 7, true, a), c.along) << c.name;
    EXPECT_EQ(make_rg_lane_point(g, c.point, 7, false, b), c.against) << c.name;
    if (c.along) {
      EXPECT_EQ(a.lane, g.edge2lane(c.point.edge)) << c.name;
      EXPECT_EQ(a.fraction, c.point.position) << c.name;
      EXPECT_EQ(a.index, 7u) << c.name;
    }
    if (c.against) {
      EXPECT_EQ(b.lane, g.edge2lane(-c.point.edge)) << c.name;
      EXPECT_EQ(b.fraction, 255 - c.point.position) << c.name;
    }
  }
}

// ---- many-to-many ----

struct ManyCase {
  const char* name;
  bool closed1;  // edge 1 closed along
  std::vector<jRgPoint> starts, finishes;
  bool found;
  std::vector<int> items;  // negated edges, finish first
  unsigned startIndex, finishIndex;
  uint32_t best;
};

// Lengths 1000; a point at p on an edge splits it p·1000/255 : the rest.
// Edge 6 is cut off from the square.
const ManyCase kMany[] = {
    {"one lane, the finish ahead: that lane and the pair's indices", false, {P(3, 10), P(1, 100)},
     {P(2, 50), P(1, 200)}, true, {-1}, 1, 1, 100 * 1000 / 255},
    // The pair on +1 costs 941; the start at 254 on 2 reaches 3 at 1 for 3 + 3.
    {"a cheaper route of more lanes replaces the pair", false, {P(1, 10), P(2, 254)}, {P(1, 250), P(3, 1)}, true,
     {-3, -2}, 1, 1, 3 + 3},
    {"the finish behind on the lane along: the pair against", false, {P(1, 200)}, {P(1, 100), P(3, 5)}, true, {1},
     0, 0, 100 * 1000 / 255},
    // The lane along is closed: the route leaves the start's lane against
    // the edge and comes back onto it round the block.
    {"a finish behind the start with the lane along closed: round the block", true, {P(1, 100)},
     {P(1, 200), P(6, 10)}, true, {1, 2, 3, 4, 1}, 0, 0, 100 * 1000 / 255 + 3000 + 55 * 1000 / 255},
    // A leaves B's lane at its entry for 996; B there costs 500 on its own:
    // B is used up, its turn not taken, and B starts the route.
    {"a start on another's route, cheaper on its own, is used up", false,
     {P(1, 1, true, true), WithCost(P(2, 1, true, true), 500)}, {P(3, 128)}, true, {-3, -2}, 1, 0,
     500 + 996 + 128 * 1000 / 255},
    {"a start on another's route, dearer on its own, is passed through", false,
     {P(1, 1, true, true), WithCost(P(2, 1, true, true), 2000)}, {P(3, 128)}, true, {-3, -2, -1}, 0, 0,
     996 + 1000 + 128 * 1000 / 255},
    // A at B reaches the entry of B's lane at 0, what B costs on its own:
    // B, 200/255 along it, is used up and starts the route.
    {"a start on another's route at the same cost is used up", false, {P(1, 255), P(2, 200)}, {P(3, 100)}, true,
     {-3, -2}, 1, 0, 55 * 1000 / 255 + 100 * 1000 / 255},
    // A reaches B's lane at 996; B lies 200/255 along it at 1500, less than
    // the 996 + 784 of arriving there: B starts the route (2216 against 2497).
    {"a start dearer than the arrival at the lane's entry, cheaper at its place, is used up", false,
     {P(1, 1, true, true), WithCost(P(2, 200, true, true), 1500)}, {P(3, 128)}, true, {-3, -2}, 1, 0,
     1500 + 55 * 1000 / 255 + 128 * 1000 / 255},
    // The finish is behind A on A's lane; B at the end of 4 reaches that
    // lane's entry before A's own item leaves the front: 19 + 392, not A
    // round the block (3607).
    {"a finish behind a start, reached first from another start", false,
     {P(1, 200, true, true), P(4, 250)}, {P(1, 100, true, true), P(6, 10)}, true, {-1, -4}, 1, 0,
     5 * 1000 / 255 + 100 * 1000 / 255},
    // Both starts lie on 2; the route leaves the lane along it from the
    // one at 200 (100 + 215), not from the one at 10 first by cost.
    {"two starts on one lane: the one the route leaves from is named", false,
     {P(2, 10), WithCost(P(2, 200), 100)}, {P(3, 100), P(6, 10)}, true, {-3, -2}, 1, 0,
     100 + 55 * 1000 / 255 + 100 * 1000 / 255},
    {"the start costs count: the dearer start loses", false, {WithCost(P(1, 255), 3000), P(3, 1)},
     {P(4, 10)}, true, {-4, -3}, 1, 0, 254 * 1000 / 255 + 10 * 1000 / 255},
};

TEST(ManyToMany, Cases) {
  for (const ManyCase& c : kMany) {
    vxtest::RoadNet net = Square(1000, 1000, 1000, 1000, c.closed1);
    net.Add(1000, kOpen, kOpen);
    ASSERT_TRUE(net.Build()) << c.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    c_dijkstra_result_jmalloc res;
    unsigned si = 99, fi = 99;
    c_search_outcome out;
    EXPECT_EQ((tdijkstra<Front>(g, res, unsigned(c.starts.size()), c.starts.data(), unsigned(c.finishes.size()),
                                c.finishes.data(), si, fi, &out)),
              c.found)
        << c.name;
    EXPECT_EQ(Items(res), c.items) << c.name;
    EXPECT_EQ(si, c.startIndex) << c.name;
    EXPECT_EQ(fi, c.finishIndex) << c.name;
    EXPECT_EQ(out.best, c.best) << c.name;
  }
}

TEST(ManyToMany, NoRouteIsFalse) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  net.turns.clear();
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
  const jRgPoint starts[] = {P(1, 10), P(2, 10)}, finishes[] = {P(3, 10), P(4, 10)};
  c_dijkstra_result_jmalloc res;
  unsigned si = 0, fi = 0;
  EXPECT_FALSE((tdijkstra<Front>(g, res, 2, starts, 2, finishes, si, fi)));
  EXPECT_EQ(res.count, 0u);
}

// ---- one-to-many ----

struct SameEdgeCase {
  const char* name;
  uint8_t forward, backward;  // edge 1's direction bytes
  jRgPoint target;
  std::vector<int> items;
};

const SameEdgeCase kSameEdge[] = {
    {"open, ahead: the lane along", kOpen, kOpen, P(1, 200), {-1}},
    {"open, behind: the lane against", kOpen, kOpen, P(1, 20), {1}},
    // Out against the edge at A, round D, C and B and back onto it.
    {"the lane along closed, ahead: the detour", 0, kOpen, P(1, 200), {1, 2, 3, 4, 1}},
    {"the lane along closed, behind: the lane against", 0, kOpen, P(1, 20), {1}},
    {"both closed: the direct item", 0, 0, P(1, 200), {-1}},
};

TEST(OneToMany, TargetsOnTheStartsEdge) {
  for (const SameEdgeCase& c : kSameEdge) {
    vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
    net.edges[1].forward = c.forward;
    net.edges[1].backward = c.backward;
    ASSERT_TRUE(net.Build()) << c.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    c_dijkstra_result_jmalloc res[2];
    const jRgPoint targets[] = {c.target, c.target};
    ASSERT_TRUE((tdijkstra_1nn<Front>(g, res, P(1, 100), 2, targets))) << c.name;
    EXPECT_EQ(Items(res[0]), c.items) << c.name;
    EXPECT_EQ(Items(res[1]), c.items) << c.name;
  }
}

// Edge 6 has no turns: nothing reaches it, and the bound never drops.
TEST(OneToMany, UnreachedTargetsGetEmptyPathsOthersTheirs) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  net.Add(1000, kOpen, kOpen);
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
  const jRgPoint targets[] = {P(3, 100), P(6, 100), P(2, 200)};
  c_dijkstra_result_jmalloc res[3];
  vx_vector<uint32_t> weights;
  ASSERT_TRUE((tdijkstra_1nn<Front>(g, res, P(1, 0), 3, targets, &weights)));
  // 3 from D against the edge: A → D, then 155/255 of 3; 2 along from B.
  EXPECT_EQ(Items(res[0]), (std::vector<int>{3, 4, 1}));
  EXPECT_TRUE(Items(res[1]).empty());
  EXPECT_EQ(Items(res[2]), (std::vector<int>{-2, -1}));
  EXPECT_EQ(weights[0], 1000u + 155 * 1000 / 255);
  EXPECT_EQ(weights[1], 0xFFFFFFFFu);
  EXPECT_EQ(weights[2], 1000u + 200 * 1000 / 255);
}

// A closed lane is never entered, forward or on the reversed network, also
// where the part of it up to a target costs nothing. Edge 3 is 3000 long.
// From D (the start of 4) to B, the start of 2: by A (2000), or, with 2's
// lane along closed, along 3 against and all of 2 against (4000); on the
// reversed network, from B to D: against 1 and 4 (2000), or, with 2's lane
// against closed, along 2 and 3 (4000).
TEST(OneToMany, ClosedLanesAreNeverEntered) {
  const struct {
    const char* name;
    bool direction;
    uint8_t forward, backward;  // edge 2's direction bytes
    jRgPoint target;
    uint32_t weight;
  } cases[] = {
      {"open, forward", true, kOpen, kOpen, P(2, 0), 2000},
      {"the lane along closed, forward", true, 0, kOpen, P(2, 0), 4000},
      {"open, reversed", false, kOpen, kOpen, P(2, 0), 2000},
      {"the lane against closed, reversed", false, kOpen, 0, P(2, 0), 4000},
  };
  for (const auto& c : cases) {
    vxtest::RoadNet net = Square(1000, 1000, 3000, 1000);
    net.edges[2].forward = c.forward;
    net.edges[2].backward = c.backward;
    ASSERT_TRUE(net.Build()) << c.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, c.direction, false, false);
    c_dijkstra_result_jmalloc res[1];
    vx_vector<uint32_t> weights;
    ASSERT_TRUE((tdijkstra_1nn<Front>(g, res, P(4, 0), 1, &c.target, &weights))) << c.name;
    EXPECT_EQ(weights[0], c.weight) << c.name;
  }
}

// The one-to-many search's routes have their loops removed by the rule of
// every route, but never at the price of a slower route: ending on the
// finish edge entered the other way would travel less of it, and is not
// taken where the weights chose the way round. The line 1-6 (1-5 1000
// long, 6 10000) fast (36) both ways but 6 against at 1 km/h, and a turn
// from the end of 4 onto 6 against, two before the finish. To 6 at 200 the
// search goes along 6 (the part against is slow); the turn from 4 would
// travel 55/255 of 6 (2156) instead of 5 and 200/255 of 6 (1000 + 7843),
// at 1 km/h: the route stays 1 to 6. The route to 3 beside it has nothing
// to cut.
TEST(OneToMany, TheRoutesHaveTheirLoopsRemovedWhereNoSlower) {
  vxtest::RoadNet net;
  for (int e = 1; e <= 5; ++e) net.Add(1000, kOpen, kOpen);
  net.Add(10000, kOpen, vxtest::RoadNet::Open(1));
  for (int e = 1; e < 6; ++e) net.Turn(e, e + 1);
  net.Turn(4, -6);
  for (int e = 1; e <= 6; ++e) net.noUTurn[e] = net.noUTurn[-e] = true;
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_speed_nojam g(*net.xi, *net.cache, NoUTurns(), true, 0);
  const jRgPoint targets[] = {P(6, 200), P(3, 100)};
  c_dijkstra_result_jmalloc res[2];
  ASSERT_TRUE((tdijkstra_1nn<Front>(g, res, P(1, 0, true, true), 2, targets)));
  EXPECT_EQ(Items(res[0]), (std::vector<int>{-6, -5, -4, -3, -2, -1}));
  EXPECT_EQ(Items(res[1]), (std::vector<int>{-3, -2, -1}));
  // Distance alone weighs the same turnaround shorter: it is taken.
  c_graphdata_onndx_xi_dist d(*net.xi, *net.cache, true, false, false);
  c_dijkstra_result_jmalloc byLength[1];
  ASSERT_TRUE((tdijkstra_1nn<Front>(d, byLength, P(1, 0, true, true), 1, targets)));
  EXPECT_EQ(Items(byLength[0]), (std::vector<int>{6, -4, -3, -2, -1}));
}

// Two targets on one edge share its entry of the map: both get the path.
TEST(OneToMany, TargetsOnOneEdgeShareThePath) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
  const jRgPoint targets[] = {P(2, 200), P(2, 210)};
  c_dijkstra_result_jmalloc res[2];
  ASSERT_TRUE((tdijkstra_1nn<Front>(g, res, P(1, 0), 2, targets)));
  EXPECT_EQ(Items(res[0]), (std::vector<int>{-2, -1}));
  EXPECT_EQ(Items(res[1]), (std::vector<int>{-2, -1}));
}

// Targets on one edge share its record: the parts of the edge up to the
// target are those of the target given first (the targets are entered last
// first), and every target of the edge gets its best. From A (the start of
// 1, both lanes): B at 1000, so 2 at 200 costs 1000 + 200 × 1000 / 255 =
// 1784 and at 210, 1823; 5 (B→E) at 100, 1000 + 392.
TEST(OneToMany, TargetsOnOneEdgeShareTheFirstTargetsParts) {
  const struct {
    const char* name;
    std::vector<jRgPoint> targets;
    std::vector<uint32_t> weights;
  } cases[] = {
      {"200 first", {P(2, 200), P(2, 210)}, {1784, 1784}},
      {"210 first", {P(2, 210), P(2, 200)}, {1823, 1823}},
      {"another edge between", {P(2, 210), P(5, 100), P(2, 200)}, {1823, 1392, 1823}},
  };
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
  for (const auto& c : cases) {
    const unsigned n = unsigned(c.targets.size());
    std::vector<c_dijkstra_result_jmalloc> res(n);
    vx_vector<uint32_t> weights;
    ASSERT_TRUE((tdijkstra_1nn<Front>(g, res.data(), P(1, 0), n, c.targets.data(), &weights))) << c.name;
    EXPECT_EQ(std::vector<uint32_t>(weights.begin(), weights.end()), c.weights) << c.name;
    for (unsigned i = 0; i < n; ++i)
      EXPECT_EQ(Items(res[i]), (std::vector<int>{-c.targets[i].edge, -1})) << c.name << ", target " << i;
  }
}

// Two ways of equal weight into the target's edge: edge 1 forks into 2 and
// 3 (driven along or against), which lead by 4 and 5 to edge 6 (every edge
// 1000 long, every turn of class 0, no U-turns). The two copies of lane +6
// weigh the same; the one pushed first leaves first (the heap's tie order),
// so the route is the branch of the first turn out of edge 1 (the lane
// graph lists a lane's turns by the lane entered), whichever the second
// copy came from.
TEST(OneToMany, OfTwoEqualWaysTheCopyPushedFirstGivesThePath) {
  const struct {
    const char* name;
    int three, five;  // the other branch's edges as driven
    std::vector<int> path;
  } cases[] = {
      {"2 before +3", 3, 5, {-6, -4, -2, -1}},
      {"-3 before 2", -3, -5, {-6, 5, 3, -1}},
  };
  for (const auto& c : cases) {
    vxtest::RoadNet net;
    for (int e = 1; e <= 6; ++e) net.Add(1000, kOpen, kOpen);
    net.Turn(1, 2);
    net.Turn(1, c.three);
    net.Turn(2, 4);
    net.Turn(c.three, c.five);
    net.Turn(4, 6);
    net.Turn(c.five, 6);
    ASSERT_TRUE(net.Build()) << c.name;
    c_graphdata_onndx_xi_speed_nojam g(*net.xi, *net.cache, NoUTurns(), true, 0);
    const jRgPoint target = P(6, 128);
    c_dijkstra_result_jmalloc res[1];
    ASSERT_TRUE((tdijkstra_1nn<Front>(g, res, P(1, 0), 1, &target))) << c.name;
    EXPECT_EQ(Items(res[0]), c.path) << c.name;
  }
}

// ---- the one-to-many read-back ----

struct ChainCase {
  const char* name;
  std::vector<std::pair<unsigned, uint32_t>> table;  // lane, predecessor
  unsigned from;
  std::vector<int> items;
  unsigned vin;
};

// L0 = 5: 12 entries.
const ChainCase kChains[] = {
    {"back to the start mark", {{7, 8}, {8, 3}, {3, kStartLane}}, 7, {5 - 7, 5 - 8, 5 - 3}, 0},
    {"a start lane alone", {{7, kStartLane}}, 7, {5 - 7}, 0},
    // A word read there would pass the table's end: the sanitizer build
    // reports it (the plain build masks the byte beyond off).
    {"through the table's last entry (read without the word beyond it)", {{7, 11}, {11, 3}, {3, kStartLane}}, 7,
     {5 - 7, 5 - 11, 5 - 3}, 0},
    {"nothing reached", {}, 0, {}, 0},
    {"a predecessor beyond the table", {{7, 8}, {8, 12}}, 7, {}, 1},
    {"a predecessor far beyond", {{7, 0x7FFFFF}}, 7, {}, 1},
    {"a chain that closes on itself", {{7, 8}, {8, 9}, {9, 7}}, 7, {}, 1},
    {"a lane beyond the table", {}, 12, {}, 1},
};

TEST(OneToMany, ReadBackOverADamagedTable) {
  for (const ChainCase& c : kChains) {
    jInt3 table[12] = {};
    for (const auto& e : c.table) table[e.first].set(e.second);
    c_dijkstra_result_jmalloc res;
    bool ok = false;
    const std::string log = vxtest::TraceOf([&] { ok = read_back_chain(table, 5, c.from, res); });
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(Items(res), c.items) << c.name;
    EXPECT_EQ(vxtest::TagCount(log, "VIn"), c.vin) << c.name;
  }
}

// A chain of n lanes of L0 = 200: lane 201 + k settled from 200 + k, down
// to lane 201 at the start mark; read back from lane 200 + n it gives
// L0 − lane for lanes 200 + n, 199 + n, ... 201.
std::vector<jInt3> LongChain(unsigned n) {
  std::vector<jInt3> table(predecessor_count(200));
  table[201].set(kStartLane);
  for (unsigned k = 1; k < n; ++k) table[201 + k].set(200 + k);
  return table;
}

std::vector<int> LongChainItems(unsigned n) {
  std::vector<int> items;
  for (unsigned k = n; k >= 1; --k) items.push_back(200 - int(200 + k));
  return items;
}

// The search reads every target's path into one room: each read-back gives
// its own path alone, whatever the room held (longer, shorter, damaged),
// also where the path outgrows the room several times over.
TEST(OneToMany, ReadBacksIntoOneRoomGiveEachPathAlone) {
  const std::vector<jInt3> table = LongChain(150);
  c_dijkstra_result_jmalloc res;
  for (unsigned n : {150u, 3u, 1u, 64u, 65u, 129u, 2u}) {
    ASSERT_TRUE(read_back_chain(table.data(), 200, 200 + n, res)) << n;
    EXPECT_EQ(Items(res), LongChainItems(n)) << n;
  }
  std::vector<jInt3> damaged = table;
  damaged[230].set(0x7FFFFF);
  bool ok = false;
  const std::string log = vxtest::TraceOf([&] { ok = read_back_chain(damaged.data(), 200, 340, res); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(res.count, 0u);
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 1u);
  ASSERT_TRUE(read_back_chain(table.data(), 200, 205, res));
  EXPECT_EQ(Items(res), LongChainItems(5));
}

TEST(OneToMany, ReadBackUnderFailingAllocationsFailsHonestly) {
  const std::vector<jInt3> table = LongChain(150);
  vxtest::AllocSweep([&] {
    c_dijkstra_result_jmalloc res;
    if (read_back_chain(table.data(), 200, 350, res))
      EXPECT_EQ(Items(res), LongChainItems(150));
    else
      EXPECT_EQ(res.count, 0u);
  });
}

}  // namespace
