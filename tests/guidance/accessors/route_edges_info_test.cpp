// The route's edges of one map and level as the map view reads them: the
// on-route flag (also when the edge cannot be read), the record from a
// cached graph only, the average jam speeds of both directions (the index's
// speeds, live jams before them, 5 on yard graphs) and the averaging sink.
#include "guidance/accessors/route_edges_info.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph.h"
#include "routing/index/ndx_base.h"
#include "routing/road_map_listing.h"
#include "support/trace_log.h"

namespace {

using vxtest::TagCount;
using vxtest::TraceOf;

// Names both the map that is opened and the folder of its roads.txt, so graph and listing describe
// the same roads.
const vxtest::RoadMap kWestOakland{"west_oakland", 121};

// A preset record, so that what a call leaves alone shows.
CRouEdgeInfo Preset(double jamSpeed) {
  // Both directions get the same start value; the tests pass -3, which no speed can be, to see
  // whether a call wrote to them.
  CRouEdgeInfo r;
  r.jamSpeedForward = r.jamSpeedBackward = jamSpeed;
  return r;
}

class RouteEdgesInfo : public ::testing::Test {
 protected:
  RouteEdgesInfo() : maps(kWestOakland), listing(vxtest::ReadRoadListing(vxtest::RoadMapBase(kWestOakland) + "/roads.txt")) {
    VxRegisterRouterGraphs();
    // The set has listing.n bits, so the listing must have been read by now, and edge listing.n is
    // the first one outside it.
    route.flags = new_shared_ptr<jRouEdgeFlags>(listing.n);
    for (unsigned e : onRoute) route.flags.GetRef()->set(e);
  }
  uint32_t map() const { return uint32_t(maps.map); }
  // The last argument 1 has the catalog make the graph if needed, while 0 only looks for one
  // already there. Tests that need a graph call this first, because the accessor does not build
  // one.
  jRouterGraph* Cache(unsigned kind) {
    return static_cast<jRouterGraph*>(maps.catalog.GetRoadGraph(map(), kind, 1));
  }
  // Speed and way bit of a direction byte of the listing.
  static double Speed(unsigned byte) { return byte >> 1; }

  vxtest::RoadMapCatalog maps;
  vxtest::RoadListing listing;
  // Edges 1, 3 and 4 leave a gap at 2, so a flag read from the neighbouring bit is noticed.
  const std::set<unsigned> onRoute{1, 3, 4, 40};
  CRcMapData route;
};

TEST_F(RouteEdgesInfo, IsEqualAsksForTheMapAndTheLevel) {
  jRouAccEdgesInfo info(maps.catalog, CRcMapKey{7, 1}, nullptr);
  struct Case {
    CRcMapKey key;
    bool equal;
  };
  // The key {1, 7} has the right numbers in the wrong places and catches a comparison that mixes
  // up map and level.
  for (const Case& c : {Case{{7, 1}, true}, Case{{7, 0}, false}, Case{{6, 1}, false}, Case{{1, 7}, false}})
    EXPECT_EQ(info.IsEqual(c.key), c.equal) << c.key.mapIndex << "/" << c.key.level;
}

TEST_F(RouteEdgesInfo, WithoutACachedGraphNothingIsReadButTheRouteFlagIsSet) {
  jRouAccEdgesInfo info(maps.catalog, CRcMapKey{map(), 0}, &route);
  // Index and jam sources both come from the graph, so without a cached one all three reads give
  // null.
  EXPECT_EQ(info.GetNdx(), nullptr);
  EXPECT_EQ(info.GetJamDataAccessIFace(true), nullptr);
  EXPECT_EQ(info.GetJamDataAccessIFace(false), nullptr);
  // One edge on the route and one off it: the flag is right for both even though the call returns
  // false. fe reads 0xFFFFFFFF and the jam speed keeps the caller's value.
  for (unsigned edge : {1u, 2u}) {
    CRouEdgeInfo out = Preset(-3);
    EXPECT_FALSE(info.GetEdgeInfo(edge, out)) << edge;
    EXPECT_EQ(out.onRoute, onRoute.count(edge) == 1) << edge;
    EXPECT_EQ(out.fe, 0xFFFFFFFFu) << edge;
    EXPECT_EQ(out.jamSpeedForward, -3) << edge;
  }
  // Asked last, with the look-only form, to show that none of the calls above put a graph into the
  // cache.
  EXPECT_EQ(maps.catalog.GetRoadGraph(map(), 0, 0), nullptr) << "the accessor builds no graph";
}

TEST_F(RouteEdgesInfo, EveryEdgeOfACachedGraphReadsTheListingAndItsRouteBit) {
  jRouterGraph* graph = Cache(0);
  ASSERT_NE(graph, nullptr);
  jRouAccEdgesInfo info(maps.catalog, CRcMapKey{map(), 0}, &route);
  EXPECT_EQ(info.GetNdx(), graph->RgNdx());
  // True asks for the composite source, false for the live jams alone, which stay null until
  // SetAliveJams has been called.
  EXPECT_EQ(info.GetJamDataAccessIFace(true), graph->JamDataAccessIFaceComposite());
  EXPECT_EQ(info.GetJamDataAccessIFace(false), nullptr) << "no live jams yet";
  ASSERT_FALSE(listing.edges.empty());
  for (const vxtest::RoadListing::Edge& e : listing.edges) {
    CRouEdgeInfo out = Preset(-3);
    ASSERT_TRUE(info.GetEdgeInfo(e.number, out)) << e.number;
    EXPECT_EQ(out.onRoute, onRoute.count(e.number) == 1) << e.number;
    // A direction byte holds the speed above its lowest bit and the passable flag in that bit: 81
    // means speed 40 and passable.
    EXPECT_EQ(out.speedForward, Speed(e.forward)) << e.number;
    EXPECT_EQ(out.speedBackward, Speed(e.backward)) << e.number;
    EXPECT_EQ(out.passableForward, (e.forward & 1) != 0) << e.number;
    EXPECT_EQ(out.passableBackward, (e.backward & 1) != 0) << e.number;
    // Without jams the average is the index's own speed of each direction.
    EXPECT_EQ(out.jamSpeedForward, Speed(e.forward)) << e.number;
    EXPECT_EQ(out.jamSpeedBackward, Speed(e.backward)) << e.number;
    // For these edges the fields are packed in own: 19 bits of fe, then 5 of marker from bit 19
    // and 5 of wayType from bit 24. The other edges are not compared on these fields.
    if (e.big < 0) {
      EXPECT_EQ(out.fe, e.own & 0x7FFFF) << e.number;
      EXPECT_EQ(out.marker, (e.own >> 19) & 31) << e.number;
      EXPECT_EQ(out.wayType, (e.own >> 24) & 31) << e.number;
    }
  }
}

TEST_F(RouteEdgesInfo, TheRouteFlagOfAnEdgeBeyondTheSetIsClearedWithVIn) {
  ASSERT_NE(Cache(0), nullptr);
  struct Case {
    CRcMapData* route;
    unsigned edge;
    bool read;
    unsigned traces;
  };
  CRcMapData empty;  // a route without a flag set
  // The flag and the record are separate results. An edge beyond the set fails in both and traces
  // VIn once; a missing route or one without flags clears the flag silently, and the record is
  // still read.
  for (const Case& c : {Case{&route, listing.n, false, 1}, Case{&route, 0xFFFFFFFFu, false, 1},
                        Case{nullptr, 3, true, 0}, Case{&empty, 3, true, 0}}) {
    jRouAccEdgesInfo info(maps.catalog, CRcMapKey{map(), 0}, c.route);
    CRouEdgeInfo out;
    // Set beforehand, so that a false afterwards shows the call cleared it.
    out.onRoute = true;
    bool read = false;
    const std::string log = TraceOf([&] { read = info.GetEdgeInfo(c.edge, out); });
    EXPECT_FALSE(out.onRoute) << c.edge;
    EXPECT_EQ(read, c.read) << c.edge;
    EXPECT_EQ(TagCount(log, "VIn"), c.traces) << c.edge;
  }
}

TEST_F(RouteEdgesInfo, LiveJamsComeBeforeTheIndexSpeedsDirectionByDirection) {
  jRouterGraph* graph = Cache(0);
  ASSERT_NE(graph, nullptr);
  jRgNdxBase* ndx = graph->RgNdx();
  ASSERT_NE(ndx, nullptr);
  const unsigned lanes = 2 * ndx->getAmEdge();
  // One byte for each lane, two per edge number, followed by one for each link. The filler 127
  // leaves a lane without a live speed, as the forward check below shows by getting the index's
  // speed.
  std::vector<uint8_t> bytes(lanes + ndx->getLnkTot(), 127);
  // Only the backward lane of edge 2 gets a live speed, which reads back as 40; the negative edge
  // number selects that direction.
  bytes[ndx->edge2lane(-2)] = 0x80 | 40;
  ASSERT_TRUE(graph->SetAliveJams(unsigned(bytes.size()), bytes.data(), 0, 46000.5, 46000.5, false));
  jRouAccEdgesInfo info(maps.catalog, CRcMapKey{map(), 0}, &route);
  EXPECT_NE(info.GetJamDataAccessIFace(false), nullptr);
  CRouEdgeInfo out = Preset(-3);
  ASSERT_TRUE(info.GetEdgeInfo(2, out));
  EXPECT_EQ(out.jamSpeedBackward, 40);
  // The forward lane of the same edge has no live jam and falls back to the index, so the choice
  // is made per direction and not per edge.
  EXPECT_EQ(out.jamSpeedForward, Speed(listing.edges[1].forward));
  ASSERT_EQ(listing.edges[1].number, 2u);
}

TEST_F(RouteEdgesInfo, EveryYardEdgeAveragesFive) {
  jRouterGraph* yard = Cache(1);
  ASSERT_NE(yard, nullptr);
  ASSERT_NE(yard->RgNdx(), nullptr);
  const unsigned edges = yard->RgNdx()->getAmEdge();
  ASSERT_GT(edges, 2u);
  jRouAccEdgesInfo info(maps.catalog, CRcMapKey{map(), 1}, nullptr);
  // Edge numbers start at 1 and end before getAmEdge, so the count includes the unused number 0.
  for (unsigned edge = 1; edge < edges; ++edge) {
    CRouEdgeInfo out = Preset(-3);
    ASSERT_TRUE(info.GetEdgeInfo(edge, out)) << edge;
    EXPECT_EQ(out.jamSpeedForward, 5.0) << edge;
    EXPECT_EQ(out.jamSpeedBackward, 5.0) << edge;
  }
  // The yard rule needs neither an index nor jams.
  double speed = -3;
  // With level 1 the answer is 5 before index or jam source are looked at, so null is allowed for
  // both here; level 0 needs the two of them.
  EXPECT_TRUE(jRouAccEdgesInfo::get_average_speed(1, nullptr, nullptr, 2, speed));
  EXPECT_EQ(speed, 5.0);
}

// A jam source that reports the speeds it was given for every lane.
class FixedJams : public CJamDataAccessIFace {
 public:
  FixedJams(std::vector<unsigned char> speeds, bool valid) : m_speeds(std::move(speeds)), m_valid(valid) {}
  unsigned char GetLaneAnySpeed(unsigned) const override { return m_speeds.empty() ? 255 : m_speeds[0]; }
  void GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const override {
    // Notes which lane was asked for; the list is mutable because the interface's method is const.
    lanes.push_back(lane);
    // An empty list reports nothing, which is how the test gets a valid source with a count of 0.
    for (unsigned char s : m_speeds) sink.sink(s, 0);
  }
  bool IsValid() const override { return m_valid; }
  mutable std::vector<unsigned> lanes;

 private:
  std::vector<unsigned char> m_speeds;
  bool m_valid;
};

TEST_F(RouteEdgesInfo, TheAverageIsTheMeanOfTheReportsAndNothingReportedLeavesTheCallersValue) {
  jRouterGraph* graph = Cache(0);
  ASSERT_NE(graph, nullptr);
  jRgNdxBase* ndx = graph->RgNdx();
  ASSERT_NE(ndx, nullptr);
  const unsigned n = ndx->getAmEdge();
  struct Case {
    std::vector<unsigned char> speeds;
    bool valid;
    bool withNdx;
    double expected;  // -3: the caller's value
  };
  // The reports 30 and 41 average to 35.5, so the division must not be done in whole numbers. No
  // report, an invalid source or a missing index each leave the caller's -3.
  for (const Case& c : {Case{{30, 41}, true, true, 35.5}, Case{{17}, true, true, 17}, Case{{}, true, true, -3},
                        Case{{30}, false, true, -3}, Case{{30}, true, false, -3}}) {
    FixedJams jams(c.speeds, c.valid);
    double forward = -3, backward = -3;
    // Edge 5 is asked forward and then backward as -5, and the recorded lanes are expected in that
    // order.
    jRouAccEdgesInfo::get_average_speed(0, c.withNdx ? ndx : nullptr, &jams, 5, forward);
    jRouAccEdgesInfo::get_average_speed(0, c.withNdx ? ndx : nullptr, &jams, -5, backward);
    EXPECT_EQ(forward, c.expected) << c.speeds.size();
    EXPECT_EQ(backward, c.expected) << c.speeds.size();
    if (c.valid && c.withNdx) {
      EXPECT_EQ(jams.lanes, (std::vector<unsigned>{n + 5, n - 5})) << "a lane is edge + n";
    }
  }
  double none = -3;
  // Without a jam source the call fails and leaves the speed alone, even though an index is given.
  EXPECT_FALSE(jRouAccEdgesInfo::get_average_speed(0, ndx, nullptr, 5, none));
  EXPECT_EQ(none, -3);
}

TEST(JamAverageSpeedSink, CountsAndSumsEveryReport) {
  c_jam_average_speed_sink sink;
  EXPECT_EQ(sink.count(), 0u);
  // No value is filtered: 255 and 0 count like any other report. The sum 255 + 0 + 60 = 315 is
  // more than a byte holds, and the second argument 9 does not enter it.
  for (unsigned char s : {255, 0, 60}) sink.sink(s, 9);
  EXPECT_EQ(sink.count(), 3u);
  EXPECT_EQ(sink.sum(), 315u);
}

}  // namespace
