// The yard searches on a hand-written yard: exits reached cheapest first,
// a start on an exit lane, exits behind no-turns and closures, the
// point-to-point search with yard lengths, and the one-to-all-exits entry
// both ways with the whole exit edge counted and times at the yard speed
// (every road class takes it once the yard is loaded).
#include <gtest/gtest.h>

#include <vector>

#include "routing/search/search_entry.h"
#include "routing/search/search_nets.h"
#include "routing/search/yard_net.h"
#include "routing/search/yard_search.h"

namespace {

typedef t_front<c_front_on_priority_queue> Front;
using vxtest::P;

// Y --1--> X; X --3--> gate G1 (exit); X --4--> Z --2--> gate G2 (exit);
// and back: G1 --−3--> X, G2 --−2--> Z --−4--> X --−1--> Y, or on to G1.
vxtest::YardNet Fork(bool noTurnTo3 = false, bool closedExits = false) {
  vxtest::YardNet y;
  y.Add(255, 1);  // 1
  y.Add(100, 0);  // 2
  y.Add(100, 0);  // 3
  y.Add(50, 2);   // 4
  y.lanes[2].exit = y.lanes[3].exit = true;
  y.lanes[2].closed = y.lanes[3].closed = closedExits;
  y.Turn(1, 3, noTurnTo3);
  y.Turn(1, 4);
  y.Turn(4, 2);
  y.Turn(-3, -1);
  y.Turn(-2, -4);
  y.Turn(-4, -1);
  y.Turn(-4, 3);
  return y;
}

struct ExitCase {
  const char* name;
  bool noTurnTo3, closedExits, ignoreNoTurns;
  jRgPoint start;
  std::vector<std::vector<int>> paths;  // raw, exit first
  std::vector<uint32_t> weights;
};

// From Y at 0: the lane along costs 255 to X; 3 is entered there, 2 after 4 (50).
const ExitCase kExits[] = {
    {"two exits, cheapest first (not in lane order)", false, false, false, P(1, 0), {{-3, -1}, {-2, -4, -1}},
     {255, 305}},
    {"an exit behind a no-turn is not reached", true, false, false, P(1, 0), {{-2, -4, -1}}, {305}},
    {"... unless no-turns are ignored", true, false, true, P(1, 0), {{-3, -1}, {-2, -4, -1}}, {255, 305}},
    {"closed exits: no paths", false, true, false, P(1, 0), {}, {}},
    {"a start on a closed exit lane: no way out there", false, true, false, P(3, 100), {}, {}},
    {"a start on an exit lane: a one-item path", false, false, false, P(3, 100), {{-3}}, {0}},
    // Against 2 the start reaches G1 by Z and X: 100/255 of 2, then 4.
    {"a start on an exit lane, not directional: both ways", false, false, false, P(2, 100), {{-2}, {-3, 4, 2}},
     {0, 100 * 100 / 255 + 50}},
    {"... heading along it, the lane against is not searched", false, false, false, P(2, 100, true, true), {{-2}},
     {0}},
    {"... heading against it, the exit lane is not searched", false, false, false, P(2, 100, true, false),
     {{-3, 4, 2}}, {100 * 100 / 255 + 50}},
};

TEST(YardExits, Cases) {
  for (const ExitCase& c : kExits) {
    auto yard = Fork(c.noTurnTo3, c.closedExits).Build();
    ASSERT_TRUE(yard) << c.name;
    c_graphdata_yard_dist g(*yard, true, false, c.ignoreNoTurns);
    vx_vector<c_dijkstra_result_jmalloc> results;
    vx_vector<uint32_t> weights;
    ASSERT_TRUE((tdijkstra_yard<Front>(g, c.start, results, &weights))) << c.name;
    std::vector<std::vector<int>> got;
    for (const auto& r : results) got.emplace_back(r.items, r.items + r.count);
    EXPECT_EQ(got, c.paths) << c.name;
    EXPECT_EQ(std::vector<uint32_t>(weights.begin(), weights.end()), c.weights) << c.name;
  }
}

// Lengths are u − 1 + stored × u; the time at the yard speed.
TEST(YardRoutes, PointToPointWithYardLengthsAndTheYardSpeed) {
  vxtest::YardNet net = Fork();
  net.unit = 2;
  auto yard = net.Build();
  ASSERT_TRUE(yard);
  yard->setDefaultSpeed(12);
  jDijkstraResult out;
  ASSERT_TRUE(dijkstra_ndx_yard(*yard, P(1, 0), P(4, 255), jRgRouteParameters(), out));
  ASSERT_EQ(out.count, 2u);
  EXPECT_EQ(out.records[0].edge, 4);
  EXPECT_EQ(out.records[0].length, 2u - 1 + 50 * 2);
  EXPECT_EQ(out.records[0].covered, 101u);
  EXPECT_EQ(out.records[0].weight, (101u << 6) / 12);
  EXPECT_EQ(out.records[1].edge, 1);
  EXPECT_EQ(out.records[1].length, 2u - 1 + 255 * 2);
  EXPECT_EQ(out.records[1].weight, (511u << 6) / 12);
  EXPECT_DOUBLE_EQ(out.records[1].time, ((511u << 6) / 12) / 64.0);
  EXPECT_EQ(out.records[0].fe, 0u);
  EXPECT_EQ(out.startIndex, 0u);
  // No path: an empty result, and true.
  jDijkstraResult none;
  EXPECT_TRUE(dijkstra_ndx_yard(*yard, P(3, 10), P(4, 10), jRgRouteParameters(), none));
  EXPECT_EQ(none.count, 0u);
}

struct NxiRecord {
  int edge;
  unsigned covered;
  uint32_t weight;
};

void ExpectRecords(const jDijkstraResult& r, const std::vector<NxiRecord>& want, const char* name) {
  ASSERT_EQ(r.count, want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.records[i].edge, want[i].edge) << name << " record " << i;
    EXPECT_EQ(r.records[i].covered, want[i].covered) << name << " record " << i;
    EXPECT_EQ(r.records[i].weight, want[i].weight) << name << " record " << i;
  }
}

// Out of the yard from s (to every gate) and into it (from every gate to
// s), each route with its whole exit edge; records finish first.
TEST(YardRoutes, AllExitsBothWays) {
  auto yard = Fork().Build();
  ASSERT_TRUE(yard);
  const jRgPoint s = P(1, 128);
  // The yard speed after loading: 10 km/h.
  const uint32_t w1 = (255u << 6) / 10, w2 = (100u << 6) / 10, w3 = w2, w4 = (50u << 6) / 10;
  vx_vector<jDijkstraResult> out;
  ASSERT_TRUE(dijkstra_yard_nxi(*yard, true, s, out));
  ASSERT_EQ(out.size(), 2u);
  ExpectRecords(out[0], {{3, 100, w3}, {1, 127, w1}}, "out to G1");
  ExpectRecords(out[1], {{2, 100, w2}, {4, 50, w4}, {1, 127, w1}}, "out to G2");
  ASSERT_TRUE(dijkstra_yard_nxi(*yard, false, s, out));
  ASSERT_EQ(out.size(), 2u);
  ExpectRecords(out[0], {{-1, 127, w1}, {-3, 100, w3}}, "in from G1");
  ExpectRecords(out[1], {{-1, 127, w1}, {-4, 50, w4}, {-2, 100, w2}}, "in from G2");
  // Nothing reachable: true and no routes.
  auto closed = Fork(false, true).Build();
  ASSERT_TRUE(closed);
  ASSERT_TRUE(dijkstra_yard_nxi(*closed, true, s, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
