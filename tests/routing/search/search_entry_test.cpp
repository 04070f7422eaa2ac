// The search entry points on the square network: the cost model each route
// type and jam offer picks, the result records (covered parts, weights,
// times and speeds by the timing model), the caller's records timed again,
// compact jam sources in their order, the many-to-many indices, routes
// from each target to the start on the reversed network, an edge of length
// 0, and honest failure under failing allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "routing/search/search_entry.h"
#include "routing/search/search_nets.h"
#include "support/alloc_sweep.h"
#include "support/trace_log.h"

namespace {

using vxtest::P;
using vxtest::Square;

// A network inside the route index object the entry points take.
struct Indexed {
  vxtest::RoadNet net;
  std::unique_ptr<jRgNdxXi> ndx;

  explicit Indexed(vxtest::RoadNet n) : net(std::move(n)) {}
  bool Build() {
    if (!net.Build()) return false;
    ndx = std::make_unique<jRgNdxXi>(*net.cache);
    ndx->data().swap(*net.xi);
    return true;
  }
  unsigned Lane(int edge) const { return ndx->data().edge2lane(edge); }
};

jRgRouteParameters Route(bool fastest, bool ignore = false) {
  jRgRouteParameters p;
  p.fastest = fastest;
  p.ignoreRestrictions = ignore;
  return p;
}

struct Rec {
  int edge;
  unsigned covered;
  uint32_t weight;
};

std::vector<Rec> Records(const jRouResData* r, unsigned n) {
  std::vector<Rec> out;
  for (unsigned i = 0; i < n; ++i) out.push_back({r[i].edge, r[i].covered, r[i].weight});
  return out;
}

bool operator==(const Rec& a, const Rec& b) {
  return a.edge == b.edge && a.covered == b.covered && a.weight == b.weight;
}

std::ostream& operator<<(std::ostream& o, const Rec& r) {
  return o << "{" << r.edge << ", " << r.covered << ", " << r.weight << "}";
}

std::vector<int> Edges(const jDijkstraResult& r) {
  std::vector<int> out;
  for (unsigned i = 0; i < r.count; ++i) out.push_back(r.records[i].edge);
  return out;
}

bool OneToOne(jRgNdxXi& ndx, const jRgJamData* jams, const jRgPoint& s, const jRgPoint& f,
              const jRgRouteParameters& p, jDijkstraResult& out, unsigned nRes = 0, jRouResData* res = nullptr) {
  return dijkstra_ndx_xi(ndx, jams, 1, &s, 1, &f, p, nRes, res, out);
}

// The turn penalty of a class-0 turn between equal speeds: 2 × the turn length 108.
constexpr uint32_t kPenalty = 2 * 108;
// 1000 units (1/3.6 m) at 36 km/h: 1000 · 64 / 36 in 64ths of a second.
constexpr uint32_t kTime1000 = 1000 * 64 / 36;

// ---- one edge ----

struct OneEdgeCase {
  const char* name;
  jRgPoint s, f;
  int edge;
  unsigned covered;
};

const OneEdgeCase kOneEdge[] = {
    {"ahead", P(1, 100), P(1, 200), 1, 100 * 1000 / 255},
    {"behind: driven against the edge", P(1, 200), P(1, 100), -1, 100 * 1000 / 255},
    {"at one place: at least 1", P(1, 150), P(1, 150), 1, 1},
};

TEST(SearchEntry, OneEdgeCoversThePartBetween) {
  for (const OneEdgeCase& c : kOneEdge) {
    Indexed x(Square(1000, 1000, 1000, 1000));
    ASSERT_TRUE(x.Build());
    jDijkstraResult out;
    ASSERT_TRUE(OneToOne(*x.ndx, nullptr, c.s, c.f, Route(true), out)) << c.name;
    ASSERT_EQ(out.count, 1u) << c.name;
    EXPECT_EQ(out.records[0].edge, c.edge) << c.name;
    EXPECT_EQ(out.records[0].length, 1000u) << c.name;
    EXPECT_EQ(out.records[0].covered, c.covered) << c.name;
    // The whole edge's time, whatever part is covered.
    EXPECT_EQ(out.records[0].weight, kTime1000) << c.name;
  }
}

// ---- route types and timing ----

// From A at 0 on 1 to C at the end of 2: 2000 by B; 2500 by D.
TEST(SearchEntry, FastestTimesAreLaneTimesWithTurnPenalties) {
  Indexed x(Square(1000, 1000, 1000, 1500));
  ASSERT_TRUE(x.Build());
  jDijkstraResult out;
  jRouResData mine[2];
  mine[0].edge = 1;
  mine[1].edge = 2;
  ASSERT_TRUE(OneToOne(*x.ndx, nullptr, P(1, 0), P(2, 255), Route(true), out, 2, mine));
  EXPECT_EQ(Records(out.records, out.count),
            (std::vector<Rec>{{2, 1000, kTime1000}, {1, 1000, kTime1000 + kPenalty}}));
  // Times sum to the weights / 64; a whole edge's time less its penalty is
  // its length over the index speed (277.8 m at 10 m/s), to 1/64 s.
  EXPECT_DOUBLE_EQ(out.records[0].time + out.records[1].time, (2 * kTime1000 + kPenalty) / 64.0);
  EXPECT_NEAR(out.records[0].time, 1000 / 3.6 / 10, 1 / 64.0);
  EXPECT_NEAR(out.records[1].time - kPenalty / 64.0, 1000 / 3.6 / 10, 1 / 64.0);
  EXPECT_NEAR(out.records[0].speed, 10.0, 0.01);
  EXPECT_EQ(out.startIndex, 0u);
  EXPECT_EQ(out.finishIndex, 0u);
  // The caller's records, in travel order, timed alike.
  EXPECT_EQ(Records(mine, 2), (std::vector<Rec>{{1, 0, kTime1000 + kPenalty}, {2, 0, kTime1000}}));
}

// Not fastest: the shortest route, timed at 60·length/120 plus penalties.
// From B at 0 on 2 to D at the end of 3: by C (2000, 2 slow) or by A (2500).
TEST(SearchEntry, NotFastestFollowsLengthAndTimesByIt) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1500);
  net.edges[2].forward = vxtest::RoadNet::Open(5);
  Indexed x(std::move(net));
  ASSERT_TRUE(x.Build());
  jDijkstraResult fastest, shortest;
  ASSERT_TRUE(OneToOne(*x.ndx, nullptr, P(2, 0), P(3, 255), Route(true), fastest));
  EXPECT_EQ(Edges(fastest), (std::vector<int>{-3, -4, -1, -2}));
  ASSERT_TRUE(OneToOne(*x.ndx, nullptr, P(2, 0), P(3, 255), Route(false), shortest));
  const uint32_t byLength = 60 * 1000 / 120;
  // The turn from the slow 2 into 3 has its own weight byte: only the last
  // record's weight is the length part alone.
  ASSERT_EQ(Edges(shortest), (std::vector<int>{3, 2}));
  EXPECT_EQ(shortest.records[0].weight, byLength);
  EXPECT_GT(shortest.records[1].weight, byLength);
  EXPECT_DOUBLE_EQ(shortest.records[0].time, byLength / 64.0);
}

TEST(SearchEntry, NotFastestPenaltiesBetweenEqualSpeeds) {
  Indexed x(Square(1000, 1000, 1000, 1500));
  ASSERT_TRUE(x.Build());
  jDijkstraResult out;
  ASSERT_TRUE(OneToOne(*x.ndx, nullptr, P(1, 0), P(2, 255), Route(false), out));
  const uint32_t byLength = 60 * 1000 / 120;
  EXPECT_EQ(Records(out.records, out.count), (std::vector<Rec>{{2, 1000, byLength}, {1, 1000, byLength + kPenalty}}));
  EXPECT_DOUBLE_EQ(out.records[1].time, (byLength + kPenalty) / 64.0);
}

TEST(SearchEntry, IgnoringRestrictionsDrivesClosedDirections) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1000);
  net.edges[2].forward = 0;
  Indexed x(std::move(net));
  ASSERT_TRUE(x.Build());
  jDijkstraResult kept, ignored;
  ASSERT_TRUE(OneToOne(*x.ndx, nullptr, P(1, 0), P(2, 255), Route(true), kept));
  // By D, from the lane against 1 where the start lies at its end.
  EXPECT_EQ(Edges(kept), (std::vector<int>{-2, -3, -4, -1}));
  ASSERT_TRUE(OneToOne(*x.ndx, nullptr, P(1, 0), P(2, 255), Route(true, true), ignored));
  EXPECT_EQ(Edges(ignored), (std::vector<int>{2, 1}));
  // Distance timing: 5 units a second.
  EXPECT_EQ(ignored.records[0].weight, (1000u << 6) / 5);
}

// ---- jams ----

// From A (the end of 4) to C: a jam at 1 km/h on A→B sends the fastest
// route by D; a store never filled is no jam data.
TEST(SearchEntry, FullJamsOnlyWhenValid) {
  Indexed x(Square(1000, 1000, 1000, 1500));
  ASSERT_TRUE(x.Build());
  jRgJamData empty(x.ndx.get(), false);
  ASSERT_FALSE(empty.IsValid());
  jDijkstraResult none, invalid;
  ASSERT_TRUE(OneToOne(*x.ndx, nullptr, P(4, 255), P(2, 255), Route(true), none));
  ASSERT_TRUE(OneToOne(*x.ndx, &empty, P(4, 255), P(2, 255), Route(true), invalid));
  EXPECT_EQ(Records(invalid.records, invalid.count), Records(none.records, none.count));

  jRgJamData jams(x.ndx.get(), false);
  ASSERT_TRUE(jams.Initialize(0));
  ASSERT_TRUE(jams.FillByCache(*x.net.cache));
  ASSERT_TRUE(jams.InsertJamLane(x.Lane(1), 1, true, false));
  jams.Finalize(true);
  ASSERT_TRUE(jams.IsValid());
  jDijkstraResult jammed, shortest;
  ASSERT_TRUE(OneToOne(*x.ndx, &jams, P(4, 255), P(2, 255), Route(true), jammed));
  EXPECT_EQ(Edges(jammed), (std::vector<int>{-2, -3, -4}));
  // Not fastest: by length, timed at the jam speeds (smoothing 0).
  ASSERT_TRUE(OneToOne(*x.ndx, &jams, P(4, 255), P(2, 255), Route(false), shortest));
  EXPECT_EQ(Edges(shortest), (std::vector<int>{2, 1, 4}));
  EXPECT_EQ(shortest.records[0].weight, kTime1000);
  EXPECT_GE(shortest.records[1].weight, 1000u * 64);
}

struct CompactCase {
  const char* name;
  int fallback, preferred;  // 0 none, 1 slow on A→B, 2 fast on A→B
  bool ok;
  std::vector<int> edges;
};

const CompactCase kCompact[] = {
    {"no source: false", 0, 0, false, {}},
    {"the preferred source alone", 0, 1, true, {-2, -3, -4}},
    {"the fallback alone", 1, 0, true, {-2, -3, -4}},
    {"the preferred source first", 1, 2, true, {2, 1, 4}},
    {"... whichever it holds", 2, 1, true, {-2, -3, -4}},
};

TEST(SearchEntry, CompactSourcesPreferredThenFallback) {
  Indexed x(Square(1000, 1000, 1000, 1500));
  ASSERT_TRUE(x.Build());
  auto store = [&](unsigned char speed) {
    auto s = std::make_unique<jRgJamDataCompact>(x.ndx.get(), true);
    EXPECT_TRUE(s->Initialize(1));
    EXPECT_TRUE(s->InsertJamLane(x.Lane(1), 0, speed, true, false));
    s->Finalize(true);
    return s;
  };
  auto slow = store(1), fast = store(100);
  const jRgJamDataCompact* by[] = {nullptr, slow.get(), fast.get()};
  for (const CompactCase& c : kCompact) {
    const jRgPoint s = P(4, 255), f = P(2, 255);
    jDijkstraResult out;
    EXPECT_EQ(dijkstra_ndx_xi(*x.ndx, by[c.fallback], by[c.preferred], 1, &s, 1, &f, Route(true), 0, nullptr, out),
              c.ok)
        << c.name;
    EXPECT_EQ(Edges(out), c.edges) << c.name;
    const vx_vector<jDijRes> many = dijkstra_1nn_xi(*x.ndx, by[c.fallback], by[c.preferred], s, 1, &f, Route(true), true);
    EXPECT_EQ(many.size(), c.ok ? 1u : 0u) << c.name;
  }
}

// ---- many-to-many ----

TEST(SearchEntry, ManyToManyNamesThePair) {
  Indexed x(Square(1000, 1000, 1000, 1000));
  ASSERT_TRUE(x.Build());
  const jRgPoint starts[] = {P(1, 10), P(2, 254)}, finishes[] = {P(1, 250), P(3, 1)};
  jDijkstraResult out;
  ASSERT_TRUE(dijkstra_ndx_xi(*x.ndx, nullptr, 2, starts, 2, finishes, Route(false), 0, nullptr, out));
  EXPECT_EQ(out.startIndex, 1u);
  EXPECT_EQ(out.finishIndex, 1u);
  const uint32_t byLength = 60 * 1000 / 120;
  EXPECT_EQ(Records(out.records, out.count),
            (std::vector<Rec>{{3, 1000 * 1 / 255, byLength}, {2, 1000 * 1 / 255, byLength + kPenalty}}));
  jDijkstraResult empty;
  EXPECT_FALSE(dijkstra_ndx_xi(*x.ndx, nullptr, 0, starts, 2, finishes, Route(false), 0, nullptr, empty));
  EXPECT_FALSE(dijkstra_ndx_xi(*x.ndx, nullptr, 2, starts, 0, finishes, Route(false), 0, nullptr, empty));
  EXPECT_EQ(empty.count, 0u);
}

// ---- one-to-many ----

// Edge 3 is one-way C→D. From the target at 100 on 4 (D→A) to s at 100
// on 2 the route must not drive 3 backwards: it goes on to A and round by B.
TEST(SearchEntry, OneToManyBackwardsDrivesTheNetworkForwards) {
  vxtest::RoadNet net = Square(1000, 1000, 1000, 1500);
  net.edges[3].backward = 0;
  Indexed x(std::move(net));
  ASSERT_TRUE(x.Build());
  const jRgPoint s = P(2, 100), t = P(4, 100);
  const unsigned at4 = 1500 * 155 / 255, to4 = 1500 * 100 / 255;
  const uint32_t l1 = 60 * 1000 / 120, l4 = 60 * 1500 / 120;
  for (bool fastest : {false, true}) {
    const vx_vector<jDijRes> back = dijkstra_1nn_xi(*x.ndx, (const jRgJamData*)nullptr, s, 1, &t, Route(fastest), false);
    ASSERT_EQ(back.size(), 1u);
    // Record 0 is the edge at s, the last the edge at the target.
    std::vector<Rec> got = Records(back[0].edges.data(), unsigned(back[0].edges.size()));
    ASSERT_EQ(got.size(), 3u) << fastest;
    EXPECT_EQ(got[0].edge, 2);
    EXPECT_EQ(got[0].covered, 100u * 1000 / 255);
    EXPECT_EQ(got[1].edge, 1);
    EXPECT_EQ(got[2].edge, 4);
    EXPECT_EQ(got[2].covered, at4);
    if (!fastest) {
      EXPECT_EQ(got[0].weight, l1);
      EXPECT_EQ(got[1].weight, l1 + kPenalty);
      EXPECT_EQ(got[2].weight, l4 + kPenalty);
    }
  }
  // Forwards the one-way street is the way.
  const vx_vector<jDijRes> fwd = dijkstra_1nn_xi(*x.ndx, (const jRgJamData*)nullptr, s, 1, &t, Route(false), true);
  ASSERT_EQ(fwd.size(), 1u);
  std::vector<Rec> got = Records(fwd[0].edges.data(), unsigned(fwd[0].edges.size()));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].edge, 4);
  EXPECT_EQ(got[0].covered, to4);
  EXPECT_EQ(got[1].edge, 3);
  EXPECT_EQ(got[2].edge, 2);
  EXPECT_EQ(got[2].covered, 155u * 1000 / 255);
  EXPECT_TRUE(dijkstra_1nn_xi(*x.ndx, (const jRgJamData*)nullptr, s, 0, &t, Route(false), true).empty());
}

// ---- edges of length 0 ----

TEST(SearchEntry, AnEdgeOfLengthZeroWeighsNothingKnown) {
  vxtest::RoadNet net;
  net.Add(0, vxtest::RoadNet::Open(36), vxtest::RoadNet::Open(36));
  net.Add(1000, vxtest::RoadNet::Open(36), vxtest::RoadNet::Open(36));
  net.Turn(1, 2);
  Indexed x(std::move(net));
  ASSERT_TRUE(x.Build());
  jDijkstraResult out;
  bool ok = false;
  const std::string log =
      vxtest::TraceOf([&] { ok = OneToOne(*x.ndx, nullptr, P(1, 0), P(1, 255), Route(true), out); });
  ASSERT_TRUE(ok);
  ASSERT_EQ(out.count, 1u);
  EXPECT_EQ(out.records[0].length, 0u);
  EXPECT_EQ(out.records[0].covered, 1u);
  EXPECT_EQ(out.records[0].weight, 0xFFFFFFFFu);
  EXPECT_DOUBLE_EQ(out.records[0].time, 0xFFFFFFFFu / 64.0);
  EXPECT_DOUBLE_EQ(out.records[0].speed, 0.01 / 3.6);
  EXPECT_EQ(vxtest::TagCount(log, "MBe"), 1u);

  // The one-to-many search's records, worked out once for all its routes,
  // start on that edge just the same.
  const jRgPoint s = P(1, 0, true, true), t = P(2, 100);
  vx_vector<jDijRes> routes;
  const std::string log1n = vxtest::TraceOf(
      [&] { routes = dijkstra_1nn_xi(*x.ndx, (const jRgJamData*)nullptr, s, 1, &t, Route(true), true); });
  ASSERT_EQ(routes.size(), 1u);
  ASSERT_EQ(routes[0].edges.size(), 2u);
  const jRouResData& first = routes[0].edges[1];
  EXPECT_EQ(first.edge, 1);
  EXPECT_EQ(first.length, 0u);
  EXPECT_EQ(first.covered, 1u);
  EXPECT_EQ(first.weight, 0xFFFFFFFFu);
  EXPECT_DOUBLE_EQ(first.speed, 0.01 / 3.6);
  EXPECT_EQ(routes[0].edges[0].edge, 2);
  EXPECT_EQ(routes[0].edges[0].covered, 100u * 1000 / 255);
  EXPECT_EQ(vxtest::TagCount(log1n, "MBe"), 1u);
}

// ---- failing allocations ----

TEST(SearchEntry, UnderFailingAllocationsFailsHonestly) {
  Indexed x(Square(1000, 1000, 1000, 1000));
  ASSERT_TRUE(x.Build());
  const jRgPoint starts[] = {P(1, 10), P(2, 254)}, finishes[] = {P(1, 250), P(3, 1)};
  std::unique_ptr<jDijkstraResult> out;
  bool ok = false;
  vxtest::AllocSweep([&] { out = std::make_unique<jDijkstraResult>(); },
                     [&] { ok = dijkstra_ndx_xi(*x.ndx, nullptr, 2, starts, 2, finishes, Route(true), 0, nullptr, *out); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (!ok) {
                         EXPECT_EQ(out->count, 0u) << run.n;
                         EXPECT_EQ(out->items, nullptr) << run.n;
                         EXPECT_EQ(out->records, nullptr) << run.n;
                       } else {
                         EXPECT_EQ(out->count, 2u) << run.n;
                       }
                     });
  vx_vector<jDijRes> many;
  vxtest::AllocSweep([&] { many.clear(); },
                     [&] { many = dijkstra_1nn_xi(*x.ndx, (const jRgJamData*)nullptr, P(1, 0), 2, finishes, Route(true), false); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_TRUE(many.empty() || many.size() == 2) << run.n;
                     });
}

}  // namespace
