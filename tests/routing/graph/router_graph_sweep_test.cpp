// The route graph under failing allocations: its first use and each kind of
// live-jam refresh fail honestly (never a thrown bad_alloc, never a half
// loaded index) and its memory account comes back when it goes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "route_params/route_params.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/road_map_listing.h"
#include "support/alloc_sweep.h"
#include "support/test_clocks.h"

namespace {

const vxtest::RoadMap kWestOakland{"west_oakland", 121};

// The memory in use is noted before a graph exists, so every run can demand exactly that figure
// again once its graph is gone.
class RouterGraphSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterRouterGraphs();
    ASSERT_GE(maps.map, 0);
    before = maps.catalog.GetRoadGraphCache()->GetMemoryUsed();
  }
  // The caller owns the result and must drop it before the fixture's catalog and parameters, which
  // the graph is given by reference and pointer.
  jRouterGraph* Make() {
    return jRouterGraph::CreateRouterGraph(*maps.catalog.GetRoadGraphCache(), uint32_t(maps.map), 0, &params);
  }
  uint32_t used() { return maps.catalog.GetRoadGraphCache()->GetMemoryUsed(); }

  vxtest::RoadMapCatalog maps{kWestOakland};
  vxtest::FixedClocks clocks{1000000, 1798340400};
  jRouteParamUser params;
  uint32_t before = 0;
};

TEST_F(RouterGraphSweep, FirstUseLoadsAllOrNothing) {
  std::unique_ptr<jRouterGraph> g;
  bool loaded = false, whole = false;
  // The first callable prepares a run, the second is the body whose allocations are made to fail,
  // and the third checks what that run left behind.
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] {
        g.reset(Make());
        ASSERT_NE(g, nullptr);
      },
      [&] {
        loaded = g->RgNdx() != nullptr;
        whole = g->NdxCache() && g->UpdatesApplied();
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        // An index without its cache and updates would be a half load, and so would the reverse;
        // both flags must agree whether or not the run failed.
        EXPECT_EQ(loaded, whole) << "at n=" << run.n;
        // Only a run without an injected failure has to load; the others may report null.
        if (!run.injected) { EXPECT_TRUE(loaded); }
        // A later use loads what the failed one did not, the statistics too.
        EXPECT_NE(g->RgNdx(), nullptr) << "at n=" << run.n;
        EXPECT_TRUE(g->SetStatisticJams()) << "at n=" << run.n;
        EXPECT_NE(g->StatisticFile(), nullptr) << "at n=" << run.n;
        // The graph has to go first, as its resources count in the account while it lives.
        g.reset();
        EXPECT_EQ(used(), before) << "at n=" << run.n;
      });
  // With no failing run the checks above would have shown nothing about failures.
  EXPECT_GT(sweep.failing_runs, 0u) << "the body allocates";
}

TEST_F(RouterGraphSweep, EveryKindOfLiveJamsFailsHonestly) {
  std::ifstream in(std::string(VX_GRAPH_JAMS) + "/closure_and_slowdown.jam", std::ios::binary);
  const std::vector<uint8_t> list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(list.empty());
  std::unique_ptr<jRouterGraph> g;
  std::vector<uint8_t> lanes;
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] {
        g.reset(Make());
        // The index is loaded here, outside the body, so the injected failures fall on the
        // refreshes alone.
        ASSERT_NE(g->RgNdx(), nullptr);
        const jRgNdxXi& xi = *g->GetRgNdxXi();
        // One byte for each lane, then one for each turn record; 127 leaves a lane without a live
        // speed.
        lanes.assign(2 * xi.getAmEdge() + xi.getLnkTot(), 127);
        lanes[xi.edge2lane(5)] = 12;
        const int edges[] = {3, -4};
        g->Bypass(edges, 2);
      },
      [&] {
        // The results are ignored because any of the four refreshes may fail; the check looks at
        // the store that remains.
        g->SetAliveJams(unsigned(list.size()), list.data(), 1, 46000.5, 46000.5, false);
        g->SetAliveJams(unsigned(lanes.size()), lanes.data(), 0, 46000.5, 46000.5, false);
        g->SetAliveJams(0, nullptr, 0xFFFFFFFFu, 46000.5, 46000.5, false);
        g->SetAliveJams(0, nullptr, 7, 46000.5, 46000.5, false);
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        // The live store there is the one reported; with it the bypasses are in.
        if (const CJamDataAccessIFace* live = g->JamDataAccessIFaceAlive())
          if (live->IsValid()) {
            EXPECT_EQ(live->GetLaneAnySpeed(g->GetRgNdxXi()->edge2lane(3)), 1) << "at n=" << run.n;
          }
        g.reset();
        EXPECT_EQ(used(), before) << "at n=" << run.n;
      });
  EXPECT_GT(sweep.failing_runs, 0u) << "the body allocates";
}

}  // namespace
