// The cost models and the point-to-point lane search on small hand-written
// networks: the models' lane and turn costs, the same-edge answer, start and
// finish lanes with the directional rules, ties between finishes, loop
// removal's cuts and shortcuts, and sums that must not wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "route_params/route_params.h"
#include "routing/search/lane_search.h"
#include "routing/search/map_lane_graph.h"
#include "routing/search/road_net.h"
#include "routing/search/search_nets.h"
#include "support/trace_log.h"

namespace {

typedef t_front<c_front_on_priority_queue> Front;

using vxtest::P;
using vxtest::Square;

struct Found {
  std::vector<int> items;  // negated edges, finish first
  uint32_t best = 0;
};

template <class G>
Found Search(G& g, const jRgPoint& s, const jRgPoint& f) {
  c_dijkstra_result_jmalloc res;
  c_search_outcome out;
  EXPECT_TRUE((tdijkstra<Front>(g, res, s, f, &out)));
  return Found{std::vector<int>(res.items, res.items + res.count), out.best};
}

jRgRouteParameters Params(uint8_t uturns = 255, uint8_t k = 0, uint8_t a = 0) {
  jRgRouteParameters p;
  p.uturns = uturns;
  p.smoothing = k;
  p.turnAvoidance = a;
  return p;
}

// ---- the search ----

struct SearchCase {
  const char* name;
  unsigned lengths[4];
  bool closed1;  // edge 1 closed along
  jRgPoint start, finish;
  std::vector<int> items;
  uint32_t best;  // 0xFFFFFFFF: not looked at (the same-edge answer)
};

const SearchCase kSearches[] = {
    {"one open edge, the finish behind the start: +edge whatever the headings",
     {1000, 1000, 1000, 1000}, 0, P(1, 200, true, true), P(1, 100, true, true), {1}, 0xFFFFFFFF},
    {"one open edge, the finish ahead", {1000, 1000, 1000, 1000}, 0, P(1, 100), P(1, 200), {-1}, 0xFFFFFFFF},
    // Edge 1 is closed along: the start lanes stay unmarked and the path
    // leaves the backward lane and comes back onto it round the block.
    {"a closed direct lane: round the block", {1000, 1000, 1000, 1000}, true, P(1, 100), P(1, 200), {1, 2, 3, 4, 1},
     100 * 1000 / 255 + 3000 + 55 * 1000 / 255},
    // The finish on edge 2 approached at B (F+) or at C (F−).
    {"a directional finish at 0 heading against keeps F+", {1000, 1000, 1000, 1000}, 0, P(1, 0), P(2, 0, true, false),
     {-2, -1}, 1000},
    {"at 1 heading against it drops F+", {1000, 1000, 1000, 1000}, 0, P(1, 0), P(2, 1, true, false), {2, -2, -1},
     1000 + 1000 + 254 * 1000 / 255},
    {"at 254 heading along it keeps F−", {1000, 1000, 1000, 1000}, 0, P(3, 10), P(2, 254, true, true), {2, 3},
     10 * 1000 / 255 + 1 * 1000 / 255},
    // F− dropped, −2 is passed through and left by the U-turn at B into F+.
    {"at 253 heading along it drops F−", {1000, 1000, 1000, 1000}, 0, P(3, 10), P(2, 253, true, true), {-2, 2, 3},
     10 * 1000 / 255 + 1000 + 253 * 1000 / 255},
    // Equal finishes (129 both ways): the one popped first stays.
    {"equal finishes: F+ popped first stays", {1, 255, 1, 1}, 0, P(1, 255), P(2, 129), {-2, -1}, 129},
    {"equal finishes: F− popped first stays", {1, 255, 1, 1}, 0, P(3, 0), P(2, 126), {2, 3}, 129},
};

TEST(LaneSearch, Cases) {
  for (const SearchCase& c : kSearches) {
    vxtest::RoadNet net = Square(c.lengths[0], c.lengths[1], c.lengths[2], c.lengths[3], c.closed1);
    ASSERT_TRUE(net.Build()) << c.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    const Found got = Search(g, c.start, c.finish);
    EXPECT_EQ(got.items, c.items) << c.name;
    if (c.best != 0xFFFFFFFF) {
      EXPECT_EQ(got.best, c.best) << c.name;
    }
  }
}

// Without U-turns at edge 4, a start there marks both its lanes without
// pushing them (lane −4 is then reached only from its own start); the next
// search needs lane −4 and finds it only when the mark was cleared.
const SearchCase kAfterStartMarks[] = {
    {"from the middle of 4 to 2", {1000, 1000, 1000, 1000}, 0, P(4, 128), P(2, 100), {-2, -1, -4},
     127 * 1000 / 255 + 1000 + 100 * 1000 / 255},
    {"from A against 1 onto 4", {1000, 1000, 1000, 1000}, 0, P(1, 0), P(4, 0), {4, 1}, 1000},
};

// An adaptor keeps its predecessor table from one search to the next, so
// each search must find what it would as the adaptor's first: the cases of
// one square run twice on one adaptor, the second time backwards. Alone
// the square's table is cleared whole after each search; with 200
// unconnected edges beside it a search sets few of the entries and only
// those are cleared.
TEST(LaneSearch, EverySearchOfOneAdaptorFindsWhatItWouldAsItsFirst) {
  std::vector<const SearchCase*> plain, marks;
  for (const SearchCase& c : kSearches)
    if (!c.closed1 && std::count(c.lengths, c.lengths + 4, 1000u) == 4) plain.push_back(&c);
  ASSERT_GE(plain.size(), 5u);
  for (const SearchCase& c : kAfterStartMarks) marks.push_back(&c);
  for (bool noUTurnAt4 : {false, true})
    for (unsigned padding : {0u, 200u}) {
      std::vector<const SearchCase*>& cases = noUTurnAt4 ? marks : plain;
      vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
      net.noUTurn[4] = net.noUTurn[-4] = noUTurnAt4;
      for (unsigned i = 0; i < padding; ++i) net.Add(1000, vxtest::RoadNet::Open(36), vxtest::RoadNet::Open(36));
      ASSERT_TRUE(net.Build());
      c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
      for (int round = 0; round < 2; ++round) {
        for (const SearchCase* c : cases) {
          const Found got = Search(g, c->start, c->finish);
          EXPECT_EQ(got.items, c->items) << c->name << ", padding " << padding << ", round " << round;
          if (c->best != 0xFFFFFFFF) {
            EXPECT_EQ(got.best, c->best) << c->name << ", padding " << padding;
          }
        }
        std::reverse(cases.begin(), cases.end());
      }
    }
}

TEST(LaneSearch, ADeadEndDirectionalStartStartsBothWays) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  ASSERT_TRUE(net.Build());
  // Without U-turns the lane towards E has no way on: the start goes back to B.
  c_graphdata_onndx_xi_speed_nojam noUTurns(*net.xi, *net.cache, Params(0), true, 0);
  EXPECT_EQ(Search(noUTurns, P(5, 100, true, true), P(2, 100)).items, (std::vector<int>{-2, 5}));
  // With U-turns it has one (the U-turn at E), so only the heading's lane starts.
  c_graphdata_onndx_xi_speed_nojam uTurns(*net.xi, *net.cache, Params(255), true, 0);
  EXPECT_EQ(Search(uTurns, P(5, 100, true, true), P(2, 100)).items, (std::vector<int>{-2, 5, -5}));
}

TEST(LaneSearch, NoPathGivesAnEmptyResult) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  net.turns.clear();
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_speed_nojam g(*net.xi, *net.cache, Params(0), true, 0);
  const Found got = Search(g, P(1, 10), P(3, 10));
  EXPECT_TRUE(got.items.empty());
  EXPECT_EQ(got.best, 0xFFFFFFFFu);
}

// Heavy lanes in a row: 257 lanes of 0xFFFFC0 (262143 units at 1 km/h)
// pass 2^32 together by about 16.8 million. Summed in 32 bits the finish
// behind them would look near (a cost of 16.8 million); taken in 64 bits
// nothing above 0xFFFFFFFE enters the front, so the finish is out of reach.
// With a detour of two such lanes the detour is the route.
TEST(LaneSearch, HeavySumsDoNotWrap) {
  for (bool detour : {false, true}) {
    vxtest::RoadNet net;
    const uint8_t slow = vxtest::RoadNet::Open(1), fast = vxtest::RoadNet::Open(100);
    net.Add(1000, fast, fast);  // 1: the start
    for (unsigned i = 0; i < 257; ++i) net.Add(0x3FFFF, slow, slow);
    const int finish = int(net.Add(1000, fast, fast));
    net.Turn(1, 2);
    for (int e = 2; e < finish; ++e) net.Turn(e, e + 1);
    int d1 = 0, d2 = 0;
    if (detour) {
      d1 = int(net.Add(0x3FFFF, slow, slow));
      d2 = int(net.Add(0x3FFFF, slow, slow));
      net.Turn(1, d1);
      net.Turn(d1, d2);
      net.Turn(d2, finish);
    }
    ASSERT_TRUE(net.Build());
    c_graphdata_onndx_xi_speed_nojam g(*net.xi, *net.cache, Params(0), true, 0);
    ASSERT_EQ(g.lane_weight(g.edge2lane(2)), 0xFFFFC0u);
    const Found got = Search(g, P(1, 0), P(finish, 255));
    if (detour) {
      EXPECT_EQ(got.items, (std::vector<int>{-finish, -d2, -d1, -1}));
      EXPECT_GT(got.best, 2u * 0xFFFFC0);
    } else {
      EXPECT_TRUE(got.items.empty());
      EXPECT_EQ(got.best, 0xFFFFFFFFu);
    }
  }
}

// ---- loop removal ----

// A line of edges 1-6 (each to the next), with extra turns and edges per case.
struct LoopCase {
  const char* name;
  unsigned lengths[6];
  std::vector<std::pair<int, int>> extraTurns;
  unsigned shortcutLength;  // edge 7 from the end of 1 to the start of 4, 0: none
  unsigned shortcutSpeed;
  std::vector<int> after;  // travel order
};

const LoopCase kLoops[] = {
    {"a[i] turns into a[i+3]: two edges cut", {1000, 1000, 1000, 1000, 1000, 1000}, {{1, 4}}, 0, 0, {1, 4, 5, 6}},
    {"a[i] turns into a[i+2]: nothing cut", {1000, 100, 1000, 1000, 1000, 1000}, {{1, 3}}, 0, 0, {1, 2, 3, 4, 5, 6}},
    {"a shortcut edge: fast and 1.2 times shorter", {1000, 1000, 1000, 1000, 1000, 1000}, {}, 1600, 36,
     {1, 7, 4, 5, 6}},
    {"no shortcut not short enough", {1000, 1000, 1000, 1000, 1000, 1000}, {}, 1700, 36, {1, 2, 3, 4, 5, 6}},
    {"no shortcut at speed 5", {1000, 1000, 1000, 1000, 1000, 1000}, {}, 1000, 5, {1, 2, 3, 4, 5, 6}},
    {"no shortcut longer than 10000", {1000, 9000, 9000, 1000, 1000, 1000}, {}, 10001, 36, {1, 2, 3, 4, 5, 6}},
    {"a shortcut of 10000 is taken", {1000, 9000, 9000, 1000, 1000, 1000}, {}, 10000, 36, {1, 7, 4, 5, 6}},
    {"the finish reached the other way", {1000, 1000, 1000, 1000, 1000, 1000}, {{2, -6}}, 0, 0, {1, 2, -6}},
    {"the finish reached the other way from two before it", {1000, 1000, 1000, 1000, 1000, 1000}, {{4, -6}}, 0, 0,
     {1, 2, 3, 4, -6}},
};

// The line and the case's extras.
bool BuildLoopNet(const LoopCase& c, vxtest::RoadNet& net) {
  const uint8_t o = vxtest::RoadNet::Open(36);
  for (unsigned l : c.lengths) net.Add(l, o, o);
  for (int e = 1; e < 6; ++e) net.Turn(e, e + 1);
  for (const auto& [from, to] : c.extraTurns) net.Turn(from, to);
  if (c.shortcutLength) {
    net.Add(c.shortcutLength, vxtest::RoadNet::Open(c.shortcutSpeed), o);
    net.Turn(1, 7);
    net.Turn(7, 4);
  }
  return net.Build();
}

// A predecessor table of `lanes` entries holding one chain: the lanes of
// the edges in travel order, the first a start lane.
template <class G>
std::vector<jInt3> ChainTable(G& g, unsigned lanes, const std::vector<int>& travel) {
  std::vector<jInt3> table(lanes, jInt3{{0, 0, 0}});
  uint32_t before = kStartLane;
  for (int e : travel) {
    table[g.edge2lane(e)].set(before);
    before = g.edge2lane(e);
  }
  return table;
}

// The line's raw path (negated, finish first) cut by `cut`, in travel order.
template <class Cut>
std::vector<int> CutLine(Cut cut) {
  std::vector<int> raw = {-6, -5, -4, -3, -2, -1};
  const int n = cut(raw.data(), int(raw.size()));
  std::vector<int> travel;
  for (int i = n; i-- > 0;) travel.push_back(-raw[i]);
  return travel;
}

TEST(LoopRemoval, Cases) {
  for (const LoopCase& c : kLoops) {
    vxtest::RoadNet net;
    ASSERT_TRUE(BuildLoopNet(c, net)) << c.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    std::vector<int> raw = {-6, -5, -4, -3, -2, -1};  // negated, finish first
    const int n = s_remove_loops(g, raw.data(), int(raw.size()));
    std::vector<int> travel;
    for (int i = n; i-- > 0;) travel.push_back(-raw[i]);
    EXPECT_EQ(travel, c.after) << c.name;
  }
}

// Ending on the finish edge entered from its other end, through a short
// fast edge 4 (1 → 4 → −3): whole edges compared, it always pays (the part
// 2, 3 of 5100 is replaced by 200), but only the travelled part of the
// finish edge counts: near its start, the turnaround would travel nearly
// all of it. The one-to-many search's form through its memo cuts the same,
// with and without a U-turn at the end of 1; without it only the short cut
// leads from 1 towards the finish edge, so that variant is the one that
// shows the memo telling the finish edge's other lane apart.
TEST(LoopRemoval, TurnaroundOntoTheFinishEdgeOnlyWhenShorter) {
  struct Case {
    const char* name;
    jRgPoint finish;
    bool withFinish;
    std::vector<int> after;  // travel order
  };
  const Case cases[] = {
      {"whole edges, as without the finish point", P(3, 10), false, {1, 4, -3}},
      {"near the finish edge's start: kept", P(3, 10), true, {1, 2, 3}},
      {"near its far end: turned round", P(3, 250), true, {1, 4, -3}},
      {"a directional finish heading along: kept", P(3, 250, true, true), true, {1, 2, 3}},
      {"a directional finish heading against: turned round", P(3, 250, true, false), true, {1, 4, -3}},
  };
  for (bool uTurnAtTheEndOf1 : {true, false}) {
    vxtest::RoadNet net;
    const uint8_t o = vxtest::RoadNet::Open(36);
    net.Add(1000, o, o);
    net.Add(100, o, o);
    net.Add(5000, o, o);
    net.Add(200, o, o);
    net.Turn(1, 2);
    net.Turn(2, 3);
    net.Turn(1, 4);
    net.Turn(4, -3);
    net.noUTurn[1] = !uTurnAtTheEndOf1;
    ASSERT_TRUE(net.Build());
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    // Through a memo also once told the path as a chain of the table: the
    // window at 1 is then known only from the lanes of the path and the
    // finish edge's other lane.
    const char* const kMemo[] = {"", ", through a memo", ", through a memo told the path"};
    const unsigned lanes = predecessor_count(net.xi->getAmEdge());
    const std::vector<jInt3> table = ChainTable(g, lanes, {1, 2, 3});
    for (const Case& c : cases)
      for (int withMemo = 0; withMemo < 3; ++withMemo) {
        c_successor_memo memo(lanes);
        std::vector<int> raw = {-3, -2, -1};
        if (withMemo == 2) memo.keep_chain(g, table.data(), g.edge2lane(3));
        const jRgPoint* finish = c.withFinish ? &c.finish : nullptr;
        const int n =
            withMemo ? s_remove_chain_loops(g, raw.data(), 3, finish, memo) : s_remove_loops(g, raw.data(), 3, finish);
        std::vector<int> travel;
        for (int i = n; i-- > 0;) travel.push_back(-raw[i]);
        EXPECT_EQ(travel, c.after) << c.name << kMemo[withMemo]
                                   << (uTurnAtTheEndOf1 ? ", U-turn at the end of 1" : "");
      }
  }
}

// The one-to-many search removes the loops of all its paths through one
// memo of successor lists: every case of the table cuts as above, also
// when the memo has served the same graph's paths before (its lists
// learned, its windows known), told the paths as chains of the table or
// told none.
TEST(LoopRemoval, PathsThroughOneMemoCutAsAlone) {
  for (const LoopCase& c : kLoops) {
    vxtest::RoadNet net;
    ASSERT_TRUE(BuildLoopNet(c, net)) << c.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    const unsigned lanes = predecessor_count(net.xi->getAmEdge());
    const std::vector<jInt3> table = ChainTable(g, lanes, {1, 2, 3, 4, 5, 6});
    for (bool told : {false, true}) {
      c_successor_memo memo(lanes);
      if (told)
        for (int last : {3, 6}) memo.keep_chain(g, table.data(), g.edge2lane(last));
      for (int round = 0; round < 3; ++round) {
        // Between the rounds a path along the line's first part alone.
        std::vector<int> part = {-3, -2, -1};
        EXPECT_EQ(s_remove_chain_loops(g, part.data(), 3, nullptr, memo), 3) << c.name;
        const std::vector<int> travel =
            CutLine([&](int* raw, int count) { return s_remove_chain_loops(g, raw, count, nullptr, memo); });
        EXPECT_EQ(travel, c.after) << c.name << ", round " << round << (told ? ", told" : "");
      }
    }
  }
}

// The one-to-many search tells its memo every path first, from the
// predecessor table: each chain walked back to its start mark, stopping at
// a lane an earlier chain walked (whose predecessors are told already), and
// each path's finish edge's other lane. The table holds the line 1-6 from
// a start on 1, and a start on −5 (a path whose finish edge's other lane
// is that of 5). Told in these orders, every case cuts as alone: a walk
// must not stop at a lane told only as a finish lane, it may at one of an
// earlier walk, and windows worked out before a path is told are worked out
// again.
TEST(LoopRemoval, AMemoToldThePathsFromTheTableCutsAsAlone) {
  const struct {
    const char* name;
    std::vector<int> told;  // the last edges of the chains told, in order
    bool partFirst;         // the line's first part cut (through the memo) before the rest is told
  } orders[] = {
      {"the line after a path ending on -5", {-5, 6}, false},
      {"the line after its own first part", {4, 6}, false},
      {"the first part cut before the line is told", {3, 6}, true},
  };
  for (const LoopCase& c : kLoops) {
    vxtest::RoadNet net;
    ASSERT_TRUE(BuildLoopNet(c, net)) << c.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    const unsigned lanes = predecessor_count(net.xi->getAmEdge());
    std::vector<jInt3> table(lanes, jInt3{{0, 0, 0}});
    table[g.edge2lane(1)].set(kStartLane);
    for (int e = 2; e <= 6; ++e) table[g.edge2lane(e)].set(g.edge2lane(e - 1));
    table[g.edge2lane(-5)].set(kStartLane);
    for (const auto& order : orders) {
      c_successor_memo memo(lanes);
      for (size_t k = 0; k < order.told.size(); ++k) {
        if (order.partFirst && k + 1 == order.told.size()) {
          std::vector<int> part = {-3, -2, -1};
          EXPECT_EQ(s_remove_chain_loops(g, part.data(), 3, nullptr, memo), 3) << c.name << ", " << order.name;
        }
        memo.keep_chain(g, table.data(), g.edge2lane(order.told[k]));
      }
      // The path taken as read back when the memo lets it pass, else cut
      // alone; and as the search cuts its paths, knowing the windows of the
      // chain.
      for (bool ofTheChain : {false, true}) {
        const std::vector<int> travel = CutLine([&](int* raw, int count) {
          return ofTheChain ? s_remove_chain_loops(g, raw, count, nullptr, memo)
                 : memo.may_change(g, raw, count) ? s_remove_loops(g, raw, count)
                                                  : count;
        });
        EXPECT_EQ(travel, c.after) << c.name << ", " << order.name << (ofTheChain ? ", of the chain" : "");
      }
    }
  }
}

// The window of a lane holds the eleven after the next two, and the finish
// edge the other way may be turned onto from two before it: on a line of
// 14 edges, a turn from 1 into 12 cuts 2-11 away, one into 13 cuts
// nothing; on its first three, a turn from 1 onto −3 ends the path there.
// Told the path as a chain of the table, the memo must let none pass
// unsearched that cuts.
TEST(LoopRemoval, AToldMemoLooksAsFarAsTheWindow) {
  const struct {
    int into;
    int last;                // the path's last edge
    std::vector<int> after;  // travel order
  } cases[] = {
      {12, 14, {1, 12, 13, 14}},
      {13, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {-3, 3, {1, -3}},
  };
  for (const auto& c : cases) {
    vxtest::RoadNet net;
    const uint8_t o = vxtest::RoadNet::Open(36);
    for (int e = 1; e <= 14; ++e) net.Add(1000, o, o);
    for (int e = 1; e < 14; ++e) net.Turn(e, e + 1);
    net.Turn(1, c.into);
    for (int e = 1; e <= 14; ++e) net.noUTurn[e] = net.noUTurn[-e] = true;
    ASSERT_TRUE(net.Build()) << c.into;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    const unsigned lanes = predecessor_count(net.xi->getAmEdge());
    std::vector<jInt3> table(lanes, jInt3{{0, 0, 0}});
    table[g.edge2lane(1)].set(kStartLane);
    for (int e = 2; e <= 14; ++e) table[g.edge2lane(e)].set(g.edge2lane(e - 1));
    c_successor_memo memo(lanes);
    memo.keep_chain(g, table.data(), g.edge2lane(c.last));
    std::vector<int> raw;
    for (int e = c.last; e >= 1; --e) raw.push_back(-e);
    const int n = s_remove_chain_loops(g, raw.data(), int(raw.size()), nullptr, memo);
    std::vector<int> travel;
    for (int i = n; i-- > 0;) travel.push_back(-raw[i]);
    EXPECT_EQ(travel, c.after) << "a turn from 1 into " << c.into;
  }
}

// A short cut puts in a lane the raw path does not hold, which may lie on
// another chain told, at a depth whose window nothing can cut; in its new
// place its window must still be searched. The line 1-10 (1000 each) with
// short fast edges 11 (from the end of 1 to the start of 4) and 12 (from
// the end of 11 to the start of 8), 1000 each; 11 is also told as the
// finish of a chain 1, 11 (there, nothing lies 3 to 11 below it). The cut
// at 1 takes 11 instead of 2, 3 (12000 < 10 × 2000), and then the one at
// 11 takes 12 instead of 4-7 (12000 < 10 × 4000): 1, 11, 12, 8, 9, 10.
TEST(LoopRemoval, ALaneAShortCutPutsInHasItsWindowSearched) {
  vxtest::RoadNet net;
  const uint8_t o = vxtest::RoadNet::Open(36);
  for (int e = 1; e <= 12; ++e) net.Add(1000, o, o);
  for (int e = 1; e < 10; ++e) net.Turn(e, e + 1);
  net.Turn(1, 11);
  net.Turn(11, 4);
  net.Turn(11, 12);
  net.Turn(12, 8);
  for (int e = 1; e <= 12; ++e) net.noUTurn[e] = net.noUTurn[-e] = true;
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
  const unsigned lanes = predecessor_count(net.xi->getAmEdge());
  std::vector<jInt3> table = ChainTable(g, lanes, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  table[g.edge2lane(11)].set(g.edge2lane(1));
  const std::vector<int> cut = {1, 11, 12, 8, 9, 10};
  for (bool chainOf11Told : {false, true}) {
    c_successor_memo memo(lanes);
    memo.keep_chain(g, table.data(), g.edge2lane(10));
    if (chainOf11Told) memo.keep_chain(g, table.data(), g.edge2lane(11));
    std::vector<int> raw;
    for (int e = 10; e >= 1; --e) raw.push_back(-e);
    std::vector<int> alone = raw;
    alone.resize(size_t(s_remove_loops(g, alone.data(), int(alone.size()))));
    const int n = s_remove_chain_loops(g, raw.data(), int(raw.size()), nullptr, memo);
    std::vector<int> travel, travelAlone;
    for (int i = n; i-- > 0;) travel.push_back(-raw[i]);
    for (size_t i = alone.size(); i-- > 0;) travelAlone.push_back(-alone[i]);
    EXPECT_EQ(travelAlone, cut);
    EXPECT_EQ(travel, cut) << (chainOf11Told ? "11 on a chain told" : "11 on no chain told");
  }
}

// A memo smaller than the graph, told a chain of the lanes it holds (those
// of the line's backward edges −6 … −1, below the forward ones): the turn
// from −5 onto the finish edge's other lane, +1, which lies beyond the
// memo, must still be searched.
TEST(LoopRemoval, AToldMemoSmallerThanTheGraphSearchesTurnsBeyondIt) {
  vxtest::RoadNet net;
  const uint8_t o = vxtest::RoadNet::Open(36);
  for (int e = 1; e <= 6; ++e) net.Add(1000, o, o);
  for (int e = 1; e < 6; ++e) net.Turn(-(e + 1), -e);
  net.Turn(-5, 1);
  for (int e = 1; e <= 6; ++e) net.noUTurn[e] = net.noUTurn[-e] = true;
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
  const unsigned lanes = predecessor_count(net.xi->getAmEdge());
  std::vector<jInt3> table(lanes, jInt3{{0, 0, 0}});
  table[g.edge2lane(-6)].set(kStartLane);
  for (int e = 5; e >= 1; --e) table[g.edge2lane(-e)].set(g.edge2lane(-(e + 1)));
  ASSERT_LT(g.edge2lane(-1), g.edge2lane(1));
  c_successor_memo memo(g.edge2lane(1));
  memo.keep_chain(g, table.data(), g.edge2lane(-1));
  std::vector<int> raw = {1, 2, 3, 4, 5, 6};  // negated, finish first
  const int n = s_remove_chain_loops(g, raw.data(), int(raw.size()), nullptr, memo);
  std::vector<int> travel;
  for (int i = n; i-- > 0;) travel.push_back(-raw[i]);
  EXPECT_EQ(travel, (std::vector<int>{-6, -5, 1}));
}

// A memo sized for fewer lanes than the graph has (as for the lanes of
// another, smaller map) knows nothing of the lanes beyond its table: for
// them it must answer so that every window is still searched, and the cuts
// stay those made without a memo, whether it was told the line as a chain
// of the graph's table or told nothing.
TEST(LoopRemoval, AMemoSmallerThanTheGraphCutsAsNoMemo) {
  for (const LoopCase& c : kLoops) {
    vxtest::RoadNet net;
    ASSERT_TRUE(BuildLoopNet(c, net)) << c.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    const unsigned lanes = predecessor_count(net.xi->getAmEdge());
    const std::vector<jInt3> table = ChainTable(g, lanes, {1, 2, 3, 4, 5, 6});
    for (unsigned size = 1; size < lanes; ++size)
      for (bool told : {false, true}) {
        c_successor_memo memo(size);
        if (told) memo.keep_chain(g, table.data(), g.edge2lane(6));
        const std::vector<int> travel =
            CutLine([&](int* raw, int count) { return s_remove_chain_loops(g, raw, count, nullptr, memo); });
        EXPECT_EQ(travel, c.after) << c.name << ", a memo of " << size << " of " << lanes << " lanes"
                                   << (told ? ", told" : "");
      }
  }
}

// An empty path (a target never reached) stays empty, through a memo too:
// there is no last edge to read.
TEST(LoopRemoval, AnEmptyPathStaysEmpty) {
  vxtest::RoadNet net;
  ASSERT_TRUE(BuildLoopNet(kLoops[0], net));
  c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
  c_successor_memo memo(predecessor_count(net.xi->getAmEdge()));
  EXPECT_EQ(s_remove_loops(g, nullptr, 0), 0);
  EXPECT_EQ(s_remove_chain_loops(g, nullptr, 0, nullptr, memo), 0);
}

// A shortcut edge whose successor list the memo learned as a lane of an
// earlier path (1, 7, 4, 5, 6) still keeps to the 10000 limit when it is
// later offered as a shortcut of the line 1-6.
TEST(LoopRemoval, AShortcutLearnedAsAPathLaneKeepsTheLengthLimit) {
  const struct {
    const LoopCase& net;
    std::vector<int> after;  // travel order of the line
  } cases[] = {
      {kLoops[5], {1, 2, 3, 4, 5, 6}},  // 10001: never a shortcut
      {kLoops[6], {1, 7, 4, 5, 6}},     // 10000: taken
  };
  for (const auto& c : cases) {
    vxtest::RoadNet net;
    ASSERT_TRUE(BuildLoopNet(c.net, net)) << c.net.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, true, false, false);
    c_successor_memo memo(predecessor_count(net.xi->getAmEdge()));
    std::vector<int> through = {-6, -5, -4, -7, -1};
    ASSERT_EQ(s_remove_chain_loops(g, through.data(), 5, nullptr, memo), 5) << c.net.name;
    const std::vector<int> travel =
        CutLine([&](int* raw, int count) { return s_remove_chain_loops(g, raw, count, nullptr, memo); });
    EXPECT_EQ(travel, c.after) << c.net.name;
  }
}

// On the reversed network a path's edge is driven against its sign, so the
// shortcut rule weighs the speed and the nasty mark of that direction. The
// two-way line 1-6 with a shortcut 7 (1 → 7 → 4), searched backwards: the
// raw path of the reversed network is −6 .. −1 and the shortcut −4 → −7 →
// −1, which drives 7 forward. The one-to-many search's form through its
// memo cuts the same.
TEST(LoopRemoval, OnTheReversedNetworkTheShortcutIsWeighedInTheDirectionDriven) {
  const uint8_t o = vxtest::RoadNet::Open(36);
  const struct {
    const char* name;
    uint8_t forward, backward;  // of the shortcut edge 7
    std::vector<int> after;     // travel order on the reversed network
  } cases[] = {
      {"fast forward, slow backward: taken", o, vxtest::RoadNet::Open(5), {-6, -5, -4, -7, -1}},
      {"slow forward, fast backward: kept", vxtest::RoadNet::Open(5), o, {-6, -5, -4, -3, -2, -1}},
      {"one way forward: taken", o, 0, {-6, -5, -4, -7, -1}},
      {"nasty forward: kept", vxtest::RoadNet::Nasty(36), o, {-6, -5, -4, -3, -2, -1}},
  };
  for (const auto& c : cases) {
    vxtest::RoadNet net;
    for (int e = 1; e <= 6; ++e) net.Add(1000, o, o);
    net.Add(1600, c.forward, c.backward);
    for (int e = 1; e < 6; ++e) {
      net.Turn(e, e + 1);
      net.Turn(-(e + 1), -e);
    }
    net.Turn(1, 7);
    net.Turn(7, 4);
    net.Turn(-4, -7);
    net.Turn(-7, -1);
    // No U-turns: only the turns drawn lead back towards the path.
    for (int e = 1; e <= 7; ++e) net.noUTurn[e] = net.noUTurn[-e] = true;
    ASSERT_TRUE(net.Build()) << c.name;
    c_graphdata_onndx_xi_dist g(*net.xi, *net.cache, false, false, false);
    for (bool withMemo : {false, true}) {
      c_successor_memo memo(predecessor_count(net.xi->getAmEdge()));
      std::vector<int> raw = {1, 2, 3, 4, 5, 6};  // negated, finish first
      const int n = withMemo ? s_remove_chain_loops(g, raw.data(), int(raw.size()), nullptr, memo)
                             : s_remove_loops(g, raw.data(), int(raw.size()));
      std::vector<int> travel;
      for (int i = n; i-- > 0;) travel.push_back(-raw[i]);
      EXPECT_EQ(travel, c.after) << c.name << (withMemo ? ", through a memo" : "");
    }
  }
}

// ---- the cost models ----

// The searches walk a forward lane's turns in place where the adaptor can:
// the same turns in the same order, with the same no-turn marks and
// weights, as the lane graph's cursor gives. The square with a dead end
// (5 forward has no turns), a U-turn forbidden on −2, turns of every
// class, with and without U-turns, in both in-place models.
TEST(CostModels, TheInPlaceTurnWalkIsTheCursors) {
  vxtest::RoadNet net = vxtest::Square(1000, 1000, 1000, 1000);
  net.turns[3].push_back({4, 0, 1});
  net.turns[3].push_back({-2, 1, 2});
  net.turns[4].push_back({-3, 0, 3});
  net.noUTurn[-2] = true;
  ASSERT_TRUE(net.Build());
  struct Turn {
    unsigned lane;
    bool noturn;
    uint32_t weight;
    bool operator==(const Turn& o) const { return lane == o.lane && noturn == o.noturn && weight == o.weight; }
  };
  auto compare = [&](auto& g, const char* name) {
    for (unsigned lane = 0; lane <= 2 * net.xi->getAmEdge(); ++lane) {
      std::vector<Turn> cursor, inPlace;
      for (bool on = g.turnloop_start(lane); on; on = g.turnloop_next())
        cursor.push_back({g.turnloop_cur_lane(), g.turnloop_cur_noturn(), g.turnloop_weight()});
      g.walk_turn_words(lane, [&](uint32_t w) {
        inPlace.push_back({g.word_lane(w), g.word_noturn(w), g.word_weight(w)});
      });
      EXPECT_TRUE(cursor == inPlace) << name << ", lane " << lane;
    }
  };
  for (const uint8_t uturns : {uint8_t(0), uint8_t(255)}) {
    c_graphdata_onndx_xi_speed_nojam nojam(*net.xi, *net.cache, Params(uturns), true, 0);
    compare(nojam, uturns ? "no-jam, U-turns" : "no-jam");
  }
  for (const bool ignoreNoTurns : {false, true}) {
    c_graphdata_onndx_xi_dist dist(*net.xi, *net.cache, true, false, ignoreNoTurns);
    compare(dist, ignoreNoTurns ? "length, no-turns ignored" : "length");
  }
}

TEST(CostModels, TimeAtTheWritersUnit) {
  // 3.6 km at 36 km/h: 12960 units of 1/3.6 m take 360 s, 64ths of a second.
  EXPECT_EQ(TimeWeight(36, 12960), 360u * 64);
  EXPECT_EQ(TimeWeight(0, 12960), 0xFFFFFFu);
  EXPECT_EQ(TimeWeight(1, 0x3FFFFFF), 0xFFFFFFu) << "capped, never wrapped";
}

TEST(CostModels, TimeIsTheWholeDivisionForEverySpeed) {
  // Lengths where the quotient steps (k · speed / 64 rounded up, and one
  // less) and at random, for every speed a byte can hold and beyond.
  std::mt19937 rng(69);
  for (unsigned speed = 1; speed < 300; ++speed) {
    std::vector<uint32_t> lengths = {0, 1, 63, 64, 0x3FFFFFF, 0x4000000, 0xFFFFFFFF};
    for (int k = 0; k < 200; ++k) {
      const uint64_t q = rng() % 0x1000001;
      const uint64_t step = (q * speed + 63) / 64;
      lengths.push_back(uint32_t(step));
      if (step) lengths.push_back(uint32_t(step - 1));
      lengths.push_back(uint32_t(rng()));
    }
    for (uint32_t length : lengths) {
      const uint64_t expected = std::min<uint64_t>((uint64_t(length) << 6) / speed, 0xFFFFFF);
      ASSERT_EQ(TimeWeight(speed, length), expected) << "speed " << speed << ", length " << length;
    }
  }
}

TEST(CostModels, NoJamModel) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  net.edges[3].forward = vxtest::RoadNet::Nasty(50);
  net.edges[4].backward = 0;
  ASSERT_TRUE(net.Build());
  const unsigned n = 6;
  c_graphdata_onndx_xi_speed_nojam g(*net.xi, *net.cache, Params(), true, 0);
  EXPECT_EQ(g.lane_weight(n + 1), (1000u << 6) / 36);
  EXPECT_EQ(g.lane_weight(n + 3), (1000u << 6) / 2) << "a nasty edge: its length at speed 2";
  EXPECT_EQ(g.lane_weight(n - 4), 0xFFFFFFu);
  EXPECT_FALSE(g.isLaneOpen(n - 4));
  // A share k of 60 × length / 120.
  c_graphdata_onndx_xi_speed_nojam mixed(*net.xi, *net.cache, Params(), true, 51);
  EXPECT_EQ(mixed.lane_weight(n + 1), (51u * 500 + 204u * ((1000u << 6) / 36)) / 255);
  // The reversed network: lane n+1 stands for lane n-1.
  c_graphdata_onndx_xi_speed_nojam reversed(*net.xi, *net.cache, Params(), false, 0);
  EXPECT_EQ(reversed.lane_weight(n + 4), 0xFFFFFFu);
  EXPECT_EQ(reversed.corr_lane(n + 4), n - 4);
  // Penalties by class: 2, 4, 12, 12 × the turn length, scaled by the weight byte.
  uint32_t pen[4];
  MakeTurnPenalties(Params(), 108, pen);
  EXPECT_EQ(std::vector<uint32_t>(pen, pen + 4), (std::vector<uint32_t>{216, 432, 1296, 1296}));
  ASSERT_TRUE(g.turnloop_start(n + 1));
  EXPECT_EQ(g.turnloop_cur_lane(), n - 1) << "the U-turn first";
  EXPECT_EQ(g.turnloop_weight(), 1296u);
  EXPECT_EQ(g.calc_summary_weight(1, 2), (1000u << 6) / 36 + 216);
  EXPECT_EQ(g.calc_summary_weight(1, 0), (1000u << 6) / 36);
  EXPECT_EQ(g.calc_summary_weight(1, 4), 0xFFFFFFFFu);
  // The U-turn at the end of edge 1 (class 3, weight byte 64).
  EXPECT_EQ(g.calc_summary_weight(1, -1), (1000u << 6) / 36 + 1296);
}

TEST(CostModels, ATurnlessLanesUTurnIsNeverANoTurn) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  net.noUTurn[5] = true;  // lane +5 has no turns: the flag does not count
  net.noUTurn[1] = true;  // lane +1 has turns: it does
  ASSERT_TRUE(net.Build());
  c_graphdata_onndx_xi_speed_nojam g(*net.xi, *net.cache, Params(), true, 0);
  ASSERT_TRUE(g.turnloop_start(6 + 5));
  EXPECT_FALSE(g.turnloop_cur_noturn());
  EXPECT_TRUE(s_allowed_go_behind_edge(g, 5));
  ASSERT_TRUE(g.turnloop_start(6 + 1));
  EXPECT_TRUE(g.turnloop_cur_noturn());
}

// Jam models over a dense store: lane +1's turns into +2 (class 0) and +5.
struct Jammed {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  std::unique_ptr<jRgNdxXi> lanes;
  std::unique_ptr<jRgJamData> jams;
  explicit Jammed(bool extraMissing = false) {
    if (extraMissing) net.extra[1] = vxtest::BigWord(5);  // a big record that is not there
    EXPECT_TRUE(net.Build());
    lanes = std::make_unique<jRgNdxXi>(*net.cache);
    jams = std::make_unique<jRgJamData>(nullptr, false);
  }
  // The store sized for the lane graph, filled with the cache's speeds.
  void Fill(jRgNdxBase& ndx) {
    jams = std::make_unique<jRgJamData>(&ndx, false);
    EXPECT_TRUE(jams->Initialize(0));
    EXPECT_TRUE(jams->FillByCache(*net.cache));
  }
};

// The index the store numbers by: the test's own lane graph behind jRgNdxBase.
class XiIndex : public TRgNdxBase<jRgNdxDataXi> {
 public:
  explicit XiIndex(jRgNdxDataXi& xi) : m_xi(xi) {}
  jRgNdxDataXi& data() override { return m_xi; }
  const jRgNdxDataXi& data() const override { return m_xi; }

 private:
  jRgNdxDataXi& m_xi;
};

uint32_t TurnInto(c_graphdata_onndx_xi_speed_full& g, unsigned lane, unsigned target) {
  for (bool on = g.turnloop_start(lane); on; on = g.turnloop_next())
    if (g.turnloop_cur_lane() == target) return g.turnloop_weight();
  return 0xFFFFFFFF;
}

// The time models read a lane's closure from its record's closed bit; the
// one-to-many search takes every lane's at once into its push limits:
// all ones for an open lane, 0 for a closed one, lanes beyond the graph
// open, and each word as the model's own isLaneOpen says (the searches
// and the one-to-many limits must never disagree). Square with lane +2
// (along 2) and lane −4 (against 4) closed and edge 3 nasty along, n = 6:
// forward lanes 8 and 2 closed; on the reversed network lane l stands for
// lane 12 − l, so there lanes 4 and 10 (lane 0 stands for 12, beyond the
// graph). Every lane is open or closed as its stored record's closed bit
// says (the lanes of no edge, 0 and 6, and the nasty lane too), the two
// closures among the closed. Counts shorter and longer than the lanes, and
// not a multiple of any step. The no-jam, dense-jam and compact-jam models.
TEST(CostModels, EveryLanesOpenWordAtOnce) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  net.edges[2].forward = 0;
  net.edges[4].backward = 0;
  net.edges[3].forward = vxtest::RoadNet::Nasty(50);
  ASSERT_TRUE(net.Build());
  XiIndex index(*net.xi);
  jRgJamData jams(&index, false);
  ASSERT_TRUE(jams.Initialize(0));
  ASSERT_TRUE(jams.FillByCache(*net.cache));
  c_speed_info_full speeds(jams, *net.xi);
  jRgJamDataCompact compact(&index, true);
  ASSERT_TRUE(compact.Initialize(1));
  compact.Finalize(true);
  c_speed_info_compact compactSpeeds(*net.xi, *net.cache, nullptr, &compact);
  const unsigned n = 6;
  struct Case {
    bool direction;
    std::vector<unsigned> closed;
  };
  const Case cases[] = {{true, {n + 2, n - 4}}, {false, {n - 2, n + 4}}};
  for (const Case& c : cases) {
    c_graphdata_onndx_xi_speed_nojam nojam(*net.xi, *net.cache, Params(), c.direction, 0);
    c_graphdata_onndx_xi_speed_full jam(*net.xi, *net.cache, Params(), c.direction, speeds);
    c_graphdata_onndx_xi_speed_compact jamCompact(*net.xi, *net.cache, Params(), c.direction, compactSpeeds);
    // On the reversed network lane l reads the record of lane 2n − l.
    auto storedOpen = [&](unsigned lane) {
      const unsigned stored = c.direction ? lane : 2 * n - lane;
      return stored >= 2 * n || (net.xi->get_lane_info(stored) & 0x20) == 0;
    };
    auto check = [&](const auto& g, const char* model) {
      for (const unsigned count : {1u, 5u, 2 * n, 2 * n + 1, 2 * n + 2, 2 * n + 7}) {
        std::vector<uint32_t> words(count + 1, 0x5A5A5A5A);
        g.open_words_by_closed_bit(words.data(), count);
        for (unsigned lane = 0; lane < count; ++lane) {
          const bool open = storedOpen(lane);
          const std::string where = std::string(model) + (c.direction ? ", forward" : ", reversed") + ", count " +
                                    std::to_string(count) + ", lane " + std::to_string(lane);
          EXPECT_EQ(words[lane], open ? 0xFFFFFFFFu : 0u) << where;
          EXPECT_EQ(words[lane], 0u - uint32_t(g.isLaneOpen(lane))) << where << ": as isLaneOpen";
          if (std::find(c.closed.begin(), c.closed.end(), lane) != c.closed.end())
            EXPECT_EQ(words[lane], 0u) << where << ": a closure of the net";
        }
        EXPECT_EQ(words[count], 0x5A5A5A5Au) << model << ": nothing written beyond the count";
      }
    };
    check(nojam, "no-jam");
    check(jam, "dense jams");
    check(jamCompact, "compact jams");
  }
}

TEST(CostModels, JamModelTurnCosts) {
  Jammed j;
  XiIndex index(*j.net.xi);
  j.Fill(index);
  const unsigned n = 6, lane = n + 1, into2 = n + 2;
  const uint32_t time = (1000u << 6) / 36, jamTime = (1000u << 6) / 20, p = 216;
  struct Case {
    const char* name;
    uint8_t k, a;
    bool jam;
    uint32_t cost;
  };
  const Case cases[] = {
      {"background speed: time and penalty", 0, 0, false, time + p},
      {"a jam on the turn, no avoidance: no penalty", 0, 0, true, jamTime},
      {"a jam on the turn, avoidance 32: penalty and surcharge", 0, 32, true, jamTime + p + p * 32 / 255},
      {"background, avoidance 32", 0, 32, false, time + p + p * 32 / 255},
      {"smoothing 128: 127/255 of the jam time", 128, 0, true, 127 * jamTime / 255},
  };
  for (const Case& c : cases) {
    j.Fill(index);
    if (c.jam) j.jams->InsertJamLane(lane, into2, 20, true, false);
    c_speed_info_full speeds(*j.jams, *j.net.xi);
    c_graphdata_onndx_xi_speed_full g(*j.net.xi, *j.net.cache, Params(255, c.k, c.a), true, speeds);
    EXPECT_EQ(TurnInto(g, lane, into2), c.cost) << c.name;
  }
  // Smoothing 128: the lane itself costs 128/255 of its way type's time
  // (way type 3 in this net's extra records).
  c_speed_info_full speeds(*j.jams, *j.net.xi);
  c_graphdata_onndx_xi_speed_full smooth(*j.net.xi, *j.net.cache, Params(255, 128, 0), true, speeds);
  EXPECT_EQ(smooth.lane_weight(lane), 128u * TimeWeight(unsigned(WayType2AverageSpeedKmh(3)), 1000) / 255);
  c_graphdata_onndx_xi_speed_full plain(*j.net.xi, *j.net.cache, Params(), true, speeds);
  EXPECT_EQ(plain.lane_weight(lane), 0u);
  EXPECT_EQ(plain.lane_noturn_weight(lane), time);
  // A jam speed of 0 on the turn: unusable.
  j.jams->InsertJamLane(lane, into2, 0, true, false);
  c_graphdata_onndx_xi_speed_full closed(*j.net.xi, *j.net.cache, Params(), true, speeds);
  EXPECT_EQ(TurnInto(closed, lane, into2), 0xFFFFFFu);
}

TEST(CostModels, JamModelEdgesWithoutExtraRecordAndNasty) {
  Jammed j(true);
  XiIndex index(*j.net.xi);
  j.Fill(index);
  c_speed_info_full speeds(*j.jams, *j.net.xi);
  c_graphdata_onndx_xi_speed_full g(*j.net.xi, *j.net.cache, Params(255, 64, 0), true, speeds);
  uint32_t w = 0;
  vxtest::TraceOf([&] { w = g.lane_weight(6 + 1); });
  EXPECT_EQ(w, 64u * 0xFFFFFF / 255);
  Jammed nasty;
  nasty.net.edges[2].forward = vxtest::RoadNet::Nasty(50);
  ASSERT_TRUE(nasty.net.Build());
  XiIndex nastyIndex(*nasty.net.xi);
  nasty.Fill(nastyIndex);
  c_speed_info_full ns(*nasty.jams, *nasty.net.xi);
  c_graphdata_onndx_xi_speed_full ng(*nasty.net.xi, *nasty.net.cache, Params(255, 64, 0), true, ns);
  EXPECT_EQ(ng.lane_weight(6 + 2), (1000u << 6) / 2);
  EXPECT_EQ(ng.lane_noturn_weight(6 + 2), (1000u << 6) / 2);
}

TEST(CostModels, CompactSpeedsPreferredThenFallback) {
  Jammed j;
  XiIndex index(*j.net.xi);
  jRgJamDataCompact preferred(&index, true), fallback(&index, false);
  ASSERT_TRUE(preferred.Initialize(1));
  ASSERT_TRUE(fallback.Initialize(2));
  preferred.InsertJamLane(6 + 2, 0, 10, true, false);
  fallback.InsertJamLane(6 + 2, 0, 50, true, false);
  fallback.InsertJamLane(6 + 1, 6 + 2, 30, true, false);  // one turn record: the lane's speed too
  preferred.Finalize(true);
  fallback.Finalize(true);
  c_speed_info_compact speeds(*j.net.xi, *j.net.cache, &fallback, &preferred);
  EXPECT_EQ(speeds.lane_speed(6 + 2), 10u);
  EXPECT_EQ(speeds.lane_speed(6 + 1), 30u);
  EXPECT_EQ(speeds.lane_speed(6 + 3), 36u) << "no records: the cache's speed";
  c_graphdata_onndx_xi_speed_compact g(*j.net.xi, *j.net.cache, Params(), true, speeds);
  EXPECT_EQ(g.lane_noturn_weight(6 + 2), (1000u << 6) / 10);
  ASSERT_TRUE(g.turnloop_start(6 + 1));
  unsigned seen = 0;
  do {
    if (g.turnloop_cur_lane() == 6 + 2) {
      EXPECT_EQ(g.turnloop_weight(), (1000u << 6) / 30);  // flagged: no penalty
      ++seen;
    }
  } while (g.turnloop_next());
  EXPECT_EQ(seen, 1u);
}

TEST(RouteParameters, FromTheUsersParameters) {
  jRouteParamUser user;
  user.Get<c_rpar_routype>() = 0;
  user.Get<c_rpar_smooth_route>() = 4;
  user.Get<c_rpar_avoid_turns>() = 2;
  user.Get<c_rpar_allow_uturn>() = false;
  jRgRouteParameters p = MakeRouteParameters(user);
  EXPECT_EQ(p.fastest, 1);
  EXPECT_EQ(p.ignoreRestrictions, 0);
  EXPECT_EQ(p.smoothing, 128);
  EXPECT_EQ(p.turnAvoidance, 16);
  EXPECT_EQ(p.uturns, 0);
  EXPECT_EQ(std::vector<uint32_t>(p.coef.c, p.coef.c + 4), (std::vector<uint32_t>{12, 4, 2, 12}));
  user.Get<c_rpar_routype>() = 3;
  user.Get<c_rpar_smooth_route>() = 5;
  user.Get<c_rpar_avoid_turns>() = 9;
  user.Get<c_rpar_allow_uturn>() = true;
  const std::string log = vxtest::TraceOf([&] { p = MakeRouteParameters(user); });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 2u);
  EXPECT_EQ(p.fastest, 0);
  EXPECT_EQ(p.ignoreRestrictions, 1);
  EXPECT_EQ(p.smoothing, 128);
  EXPECT_EQ(p.turnAvoidance, 32);
  EXPECT_EQ(p.uturns, 255);
}

// On the road maps' lane graphs, random walks along the turns a search may
// take (many come back to a lane, so many windows cut), fifty at a time as
// one source's paths: each has its loops removed through one memo (its
// lists, every window searched: the walks are no chains of one table)
// exactly as without a memo, its finish anywhere on its last edge.
TEST(LoopRemoval, RandomWalksOnRoadMapsCutThroughOneMemoAsAlone) {
  const struct {
    const char* name;
    uint32_t id;
  } maps[] = {{"grid", 123}, {"monaco", 122}, {"west_oakland", 121}};
  for (const auto& m : maps) {
    vxtest::MapLaneGraph map;
    ASSERT_TRUE(map.Load(std::string(VX_ROAD_MAPS) + "/" + m.name + "/", m.id)) << m.name;
    c_graphdata_onndx_xi_speed_nojam g(map.xi(), *map.cache, jRgRouteParameters(), true, 0);
    const unsigned lanes = 2 * map.xi().getAmEdge();
    std::mt19937 rng(50);
    // A walk of up to 80 lanes from a random open lane, as a raw path
    // (negated edges, finish first).
    auto walk = [&] {
      std::vector<int> travel;
      unsigned lane = 1 + unsigned(rng() % (lanes - 1));
      for (int step = 0; step < 80 && g.isLaneOpen(lane) && g.lane2edge(lane) != 0; ++step) {
        travel.push_back(g.lane2edge(lane));
        std::vector<unsigned> next;
        for (bool on = g.turnloop_start(lane); on; on = g.turnloop_next()) {
          const unsigned t = g.turnloop_cur_lane();
          if (!g.turnloop_cur_noturn() && g.isLaneOpen(t) && g.turnloop_weight() < kUnusable) next.push_back(t);
        }
        if (next.empty()) break;
        lane = next[rng() % next.size()];
      }
      std::reverse(travel.begin(), travel.end());
      for (int& e : travel) e = -e;
      return travel;
    };
    size_t cut = 0, paths = 0;
    for (int source = 0; source < 20; ++source) {
      std::vector<std::vector<int>> raws;
      while (raws.size() < 50) {
        std::vector<int> raw = walk();
        if (raw.size() > 1) raws.push_back(std::move(raw));
      }
      c_successor_memo memo(predecessor_count(map.xi().getAmEdge()));
      for (const std::vector<int>& raw : raws) {
        jRgPoint finish;
        finish.edge = std::abs(raw[0]);
        finish.position = uint8_t(rng());
        std::vector<int> alone = raw, through = raw;
        alone.resize(size_t(s_remove_loops(g, alone.data(), int(alone.size()), &finish)));
        through.resize(size_t(s_remove_chain_loops(g, through.data(), int(through.size()), &finish, memo)));
        ASSERT_EQ(through, alone) << m.name << ", source " << source;
        cut += alone.size() < raw.size();
        ++paths;
      }
    }
    // The walks give the cuts something to do.
    EXPECT_GT(cut, paths / 10) << m.name;
  }
}

// The one-to-many search takes a path as it was read back when the memo,
// told the table's chains, says no window of it may be cut, and cuts the
// others knowing of each lane whether its window may be cut. On the road
// maps' lane graphs, predecessor tables grown by random walks from the
// start lanes and from lanes already in them (winding paths, many with
// loops), fifty chains told a memo: every path the memo lets pass is left
// as it is by loop removal without a memo, whatever its finish, and by the
// chain form; every other path cuts through the memo, as a chain, as
// without it. The tables give both kinds many paths.
struct ToldMemoCounts {
  size_t passed = 0, cut = 0, paths = 0;
};

template <class G>
void CheckToldMemoOnTrees(G& g, unsigned L0, uint32_t seed, const std::string& name, ToldMemoCounts& counts) {
  const unsigned lanes = predecessor_count(L0);
  std::mt19937 rng(seed);
  auto taken = [&](unsigned lane) {
    std::vector<unsigned> next;
    for (bool on = g.turnloop_start(lane); on; on = g.turnloop_next()) {
      const unsigned t = g.turnloop_cur_lane();
      if (!g.turnloop_cur_noturn() && g.isLaneOpen(t) && g.turnloop_weight() < kUnusable) next.push_back(t);
    }
    return next;
  };
  for (int source = 0; source < 20; ++source) {
    std::vector<jInt3> table(lanes, jInt3{{0, 0, 0}});
    std::vector<unsigned> grown;
    // Two start lanes, the two of one edge, as the search marks them.
    const int e = 1 + int(rng() % (L0 - 1));
    for (int lane : {e, -e}) {
      table[g.edge2lane(lane)].set(kStartLane);
      grown.push_back(g.edge2lane(lane));
    }
    for (int walk = 0; walk < 60; ++walk) {
      unsigned x = grown[rng() % grown.size()];
      for (int step = 0; step < 40; ++step) {
        std::vector<unsigned> free;
        for (unsigned t : taken(x))
          if (t < lanes && table[t].empty()) free.push_back(t);
        if (free.empty()) break;
        const unsigned t = free[rng() % free.size()];
        table[t].set(x);
        grown.push_back(t);
        x = t;
      }
    }
    std::vector<unsigned> finishes;
    for (int k = 0; k < 50; ++k) finishes.push_back(grown[rng() % grown.size()]);
    c_successor_memo memo(lanes);
    for (unsigned f : finishes) memo.keep_chain(g, table.data(), f);
    for (unsigned f : finishes) {
      c_dijkstra_result_jmalloc path;
      ASSERT_TRUE(read_back_chain(table.data(), L0, f, path));
      const std::vector<int> raw(path.items, path.items + path.count);
      const bool mayChange = memo.may_change(g, raw.data(), int(raw.size()));
      bool changed = false;
      for (int round = 0; round < 2; ++round) {
        jRgPoint finish;
        finish.edge = std::abs(raw[0]);
        finish.position = uint8_t(rng());
        std::vector<int> alone = raw, chain = raw;
        alone.resize(size_t(s_remove_loops(g, alone.data(), int(alone.size()), &finish)));
        changed |= alone != raw;
        chain.resize(size_t(s_remove_chain_loops(g, chain.data(), int(chain.size()), &finish, memo)));
        ASSERT_EQ(chain, alone) << name << ", source " << source << (mayChange ? "" : ", a path let pass");
        if (!mayChange) {
          ASSERT_EQ(alone, raw) << name << ", source " << source << ", a path let pass";
        }
      }
      counts.passed += !mayChange;
      counts.cut += changed;
      ++counts.paths;
    }
  }
}

TEST(LoopRemoval, APathTheToldMemoLetsPassHasNoCut) {
  const struct {
    const char* name;
    uint32_t id;
  } maps[] = {{"grid", 123}, {"monaco", 122}, {"west_oakland", 121}};
  // The search's fastest model forward and on the reversed network, and
  // the distance model.
  ToldMemoCounts counts[3];
  for (const auto& m : maps) {
    vxtest::MapLaneGraph map;
    ASSERT_TRUE(map.Load(std::string(VX_ROAD_MAPS) + "/" + m.name + "/", m.id)) << m.name;
    const unsigned L0 = map.xi().getAmEdge();
    for (bool forward : {true, false}) {
      c_graphdata_onndx_xi_speed_nojam g(map.xi(), *map.cache, jRgRouteParameters(), forward, 0);
      CheckToldMemoOnTrees(g, L0, 70, std::string(m.name) + (forward ? ", fastest" : ", fastest reversed"),
                           counts[forward ? 0 : 1]);
    }
    c_graphdata_onndx_xi_dist g(map.xi(), *map.cache, true, false, false);
    CheckToldMemoOnTrees(g, L0, 71, std::string(m.name) + ", distance", counts[2]);
  }
  // Of the 3000 paths of each, about a sixth let pass (mostly on the road
  // maps: the grid's winding paths nearly all have a loop) and about two
  // thirds cut.
  for (const ToldMemoCounts& c : counts) {
    EXPECT_GT(c.passed, c.paths / 7);
    EXPECT_GT(c.cut, c.paths / 2);
  }
}

}  // namespace
