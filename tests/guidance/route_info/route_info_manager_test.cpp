// The route information of pieces on the writer's West Oakland map: one
// record per edge linked in route order, the finish on the last, distances
// and times to the next manoeuvre and to the end summed from the edges'
// lengths, the edge index of a piece that runs an edge twice, and the held
// information kept when a piece cannot be described.
#include "guidance/route_info/route_info_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "guidance/route_info/route_piece.h"
#include "support/alloc_sweep.h"
#include "support/test_clocks.h"

namespace {

const char* const kMap = VX_ROAD_MAPS "/west_oakland.vxmap";

// The metres of one map unit the writer uses: 3.6 units a metre.
constexpr double kMetresPerUnit = 1 / 3.6;

TEST(RouteInfoManager, RecordsDistancesAndTimesOfARoute) {
  vxtest::FixedClocks clocks(1000000, 1798340400);
  route_piece::Map map(kMap);
  ASSERT_TRUE(map.ok());
  const std::vector<jRouResData> route = map.Route(1, 8);
  ASSERT_GT(route.size(), 3u);
  std::vector<int> edges;
  for (const jRouResData& r : route) edges.push_back(r.edge);
  const jRcOnMap piece = map.Piece(edges, &route);
  CRsInfoManager m;
  ASSERT_TRUE(m.Make(piece, nullptr));
  const CRsInfoData& data = *m.Data().GetRef();
  const vx_vector<CRsEdgeInfo>& recs = data.Edges();
  ASSERT_EQ(recs.size(), edges.size());
  EXPECT_EQ(data.Piece().edges.size(), edges.size());
  const size_t n = recs.size();
  EXPECT_EQ(recs[n - 1].turn.kind, 9u);
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(recs[i].index, i);
    EXPECT_EQ(recs[i].attr.edge, edges[i]);
    EXPECT_EQ(recs[i].prev, i ? &recs[i - 1] : nullptr);
    EXPECT_EQ(recs[i].next, i + 1 < n ? &recs[i + 1] : nullptr);
    EXPECT_EQ(recs[i].attr.length, route[i].covered);
    EXPECT_NEAR(recs[i].length.value, route[i].covered * kMetresPerUnit, 0.01 * recs[i].length.value + 0.01);
    // The first manoeuvre at or after this edge, and the metres to its end.
    size_t k = i;
    while (recs[k].turn.kind == 0) ++k;
    double toManeuver = 0, toEnd = 0, time = 0;
    for (size_t j = i; j < n; ++j) {
      const double len = route[j].covered * kMetresPerUnit;
      if (j <= k) toManeuver += len;
      toEnd += len;
      time += len / route[j].speed;
    }
    EXPECT_EQ(recs[i].maneuver_index, k) << i;
    EXPECT_NEAR(recs[i].dist_to_maneuver.value, toManeuver, 0.01 * toManeuver + 0.01) << i;
    EXPECT_NEAR(recs[i].dist_to_end.value, toEnd, 0.01 * toEnd + 0.01) << i;
    EXPECT_NEAR(recs[i].time_to_end.value, time, 0.01 * time + 0.01) << i;
    EXPECT_EQ(data.FindEdgeIndex(edges[i]), int(i));
  }
}

TEST(RouteInfoManager, OneEdgeIsAFinishAndAnEdgeRunTwiceIsFoundFirst) {
  vxtest::FixedClocks clocks(1000000, 1798340400);
  route_piece::Map map(kMap);
  ASSERT_TRUE(map.ok());
  CRsInfoManager m;
  ASSERT_TRUE(m.Make(map.Piece({5}), nullptr));
  ASSERT_EQ(m.Data().GetRef()->Edges().size(), 1u);
  const CRsEdgeInfo& only = m.Data().GetRef()->Edges()[0];
  EXPECT_EQ(only.turn.kind, 9u);
  EXPECT_EQ(only.maneuver_index, 0u);
  EXPECT_NEAR(only.dist_to_maneuver.value, only.dist_to_end.value, 1e-9);

  ASSERT_TRUE(m.Make(map.Piece({5, -5, 5}), nullptr));
  const CRsInfoData& twice = *m.Data().GetRef();
  EXPECT_EQ(twice.FindEdgeIndex(5), 0);
  EXPECT_EQ(twice.FindEdgeIndex(-5), 1);
  EXPECT_EQ(twice.FindEdgeIndex(6), -1);
  // Doubling back on its own edge: a U-turn as soon as possible, and the
  // edge before it (the first U-turn, back onto the edge again) silent.
  const vx_vector<CRsEdgeInfo>& e = twice.Edges();
  EXPECT_EQ(e[1].turn.kind, 7u);
  EXPECT_EQ(e[0].turn.kind, 11u);
  EXPECT_EQ(e[0].turn.announce, 0);
  EXPECT_EQ(e[2].turn.kind, 9u);
}

TEST(RouteInfoManager, PieceThatCannotBeDescribedKeepsTheOldInformation) {
  vxtest::FixedClocks clocks(1000000, 1798340400);
  route_piece::Map map(kMap);
  ASSERT_TRUE(map.ok());
  CRsInfoManager m;
  EXPECT_EQ(m.Data().GetRef(), nullptr);
  ASSERT_TRUE(m.Make(map.Piece({3, 4}), nullptr));
  const CRsInfoData* held = m.Data().GetRef();
  jRcOnMap noEdges = map.Piece({});
  EXPECT_FALSE(m.Make(noEdges, nullptr));
  jRcOnMap noMap = map.Piece({3, 4});
  noMap.SetMapCatalog(nullptr);
  EXPECT_FALSE(m.Make(noMap, nullptr));
  EXPECT_EQ(m.Data().GetRef(), held);
  // A reader's reference outlives the next piece.
  const vx_shared_ptr<CRsInfoData> reader = m.Data();
  ASSERT_TRUE(m.Make(map.Piece({4}), nullptr));
  EXPECT_NE(m.Data().GetRef(), held);
  EXPECT_EQ(reader.GetRef()->Edges().size(), 2u);
}

TEST(RouteInfoManager, WithoutMemoryThePieceIsNotDescribedAndNothingLeaks) {
  vxtest::FixedClocks clocks(1000000, 1798340400);
  route_piece::Map map(kMap);
  ASSERT_TRUE(map.ok());
  const std::vector<jRouResData> route = map.Route(1, 8);
  std::vector<int> edges;
  for (const jRouResData& r : route) edges.push_back(r.edge);
  const jRcOnMap piece = map.Piece(edges, &route);
  const jRcOnMap before = map.Piece({3, 4});
  CRsInfoManager m;
  ASSERT_TRUE(m.Make(piece, nullptr));  // the graph's indexes loaded once
  bool made = false;
  const vxtest::SweepResult r = vxtest::AllocSweep([&] { ASSERT_TRUE(m.Make(before, nullptr)); },
                     [&] { made = m.Make(piece, nullptr); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       const size_t want = made ? edges.size() : 2;
                       EXPECT_EQ(m.Data().GetRef()->Edges().size(), want) << run.n;
                     });
  EXPECT_GT(r.failing_runs, 10u);
  EXPECT_TRUE(made);
}

}  // namespace
