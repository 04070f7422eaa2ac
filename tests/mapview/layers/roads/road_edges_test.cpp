// The road and route enumeration over a hand-made map of six streets (each
// one road object with one edge; the fourth a loop that leaves the view,
// the sixth an exit):
// what the road walk hands out around routes of every shape, the edge flags
// and jam speeds, the tilted view's width factors and segment flags, the
// route walk in travel order with its direct lines, and the height at a
// split point. Expected pieces come from the edges' own points, cut and
// clipped by a reference written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "mapview/layers/roads/roads_fixture.h"
#include "support/alloc_sweep.h"
#include "support/reference_clip.h"

namespace {

using vxtest::AllRoads;
using vxtest::AllRoute;
using vxtest::Polyline;
using vxtest::Split;
using vxtest::TestPart;

constexpr unsigned kEdges = 6;

// A point of an expected piece: an edge point, or a split point.
struct Ref {
  int point;  // -1: the split
  Split split;
};
Ref P(int k) { return {k, {0, 0}}; }
Ref S(unsigned segment, double t) { return {-1, {segment, t}}; }

struct Piece {
  unsigned edge;
  std::vector<Ref> refs;
};

std::vector<tagPOINT> EdgeUnits(VxEnumDataCell* e, unsigned edge) {
  cFrame f;
  uint32_t n = 0;
  tagPOINT* p = nullptr;
  short* h = nullptr;
  EXPECT_TRUE(e->GetEdgeByIndex(edge, &f, &n, &p, &h));
  return std::vector<tagPOINT>(p, p + n);
}

FLT_POINT Screen(VxEnumDataCell* e, const tagPOINT& u) {
  FLT_POINT s;
  e->UnitsToScreenFltPoint(&u, &s);
  return s;
}

std::vector<FLT_POINT> PieceScreen(VxEnumDataCell* e, const Piece& piece) {
  const std::vector<tagPOINT> units = EdgeUnits(e, piece.edge);
  std::vector<FLT_POINT> out;
  for (const Ref& r : piece.refs)
    out.push_back(Screen(e, r.point >= 0 ? units[size_t(r.point)] : vxtest::SplitUnits(e, piece.edge, r.split)));
  return out;
}

std::vector<std::vector<FLT_POINT>> ClipRuns(const std::vector<FLT_POINT>& pts, const cFrame& f) {
  return vxtest::ReferenceClipRuns<FLT_POINT>(f, pts);
}

std::string Dump(const std::vector<FLT_POINT>& pts) {
  std::string s;
  for (const FLT_POINT& p : pts) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

std::string Dump(const std::vector<Polyline>& lines) {
  std::string s;
  for (const Polyline& l : lines) s += Dump(l.points) + "\n";
  return s;
}

std::string Dump(const std::vector<std::vector<FLT_POINT>>& lines) {
  std::string s;
  for (const auto& l : lines) s += Dump(l) + "\n";
  return s;
}

void ExpectSame(const std::vector<FLT_POINT>& got, const std::vector<FLT_POINT>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 0.05) << what << " point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 0.05) << what << " point " << i;
  }
}

class RoadEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    vxtest::Jams() = vxtest::JamTable();
    route.geometry.catalog = world.catalog();
    route.Info(0, 0, kEdges);
    owner.manager = &route;
  }
  // Every edge whole in edge order (the loop clipped into its runs), but
  // the edges the case cuts.
  std::vector<std::vector<FLT_POINT>> Expected(VxEnumDataCell* e, const std::vector<Piece>& cut) {
    std::vector<std::vector<FLT_POINT>> out;
    for (unsigned edge = 1; edge <= kEdges; ++edge) {
      bool isCut = false;
      std::vector<std::vector<FLT_POINT>> pieces;
      for (const Piece& p : cut)
        if (p.edge == edge) isCut = true, pieces.push_back(PieceScreen(e, p));
      if (!isCut) {
        pieces.emplace_back();
        for (const tagPOINT& u : EdgeUnits(e, edge)) pieces.back().push_back(Screen(e, u));
      }
      for (const auto& piece : pieces)
        for (auto& run : ClipRuns(piece, view.settings.clipRectCopy)) out.push_back(run);
    }
    return out;
  }

  vxtest::MapsWorld world{{VX_ROAD_CASES_MAP}};
  // The five streets in a 320 x 480 view at 1:2000; only the loop leaves it.
  static constexpr GEO_POINT kCentre{43.7296, 7.4200};
  vxtest::RouteView view{0, 2000, 320, 480, 0, kCentre};
  vxtest::PartsRoute route;
  vxtest::RoadsOwner owner{view, world.catalog()};
};

struct RouteCase {
  const char* name;
  std::vector<TestPart> parts;
  std::vector<Piece> cut;  // the pieces of the edges on the route; absent edges are left out
  int routePresent;
};

TEST_F(RoadEdges, TheRoadWalkLeavesOutWhatTheRouteCovers) {
  const RouteCase cases[] = {
      {"a route with no part on this map", {{7, 0, {1, 2}, {0, 0.5}, {1, 0.5}}}, {}, 0},
      {"a yard part on the main level's walk", {{0, 1, {1}, {0, 0.5}, {1, 0.5}}}, {}, 0},
      {"an edge wholly on the route is left out; its first and last edges are cut",
       {{0, 0, {1, 2, 3}, {1, 0.5}, {0, 0.25}}},
       {{1, {P(0), P(1), S(1, 0.5)}}, {3, {S(0, 0.25), P(1), P(2)}}},
       1},
      {"a route beginning and ending on one edge along it",
       {{0, 0, {1}, {0, 0.5}, {2, 0.5}}},
       {{1, {P(0), S(0, 0.5)}}, {1, {S(2, 0.5), P(3)}}},
       1},
      {"a route beginning and ending on one edge against it",
       {{0, 0, {-1}, {2, 0.5}, {0, 0.5}}},
       {{1, {P(0), S(0, 0.5)}}, {1, {S(2, 0.5), P(3)}}},
       1},
      {"a route driven against its first and last edges",
       {{0, 0, {-3, -2, -1}, {0, 0.5}, {1, 0.5}}},
       {{1, {P(0), P(1), S(1, 0.5)}}, {3, {S(0, 0.5), P(1), P(2)}}},
       1},
      {"a stop and a start of two parts pointing away from each other",
       {{0, 0, {2, 1}, {0, 0.5}, {0, 0.5}}, {0, 0, {1, 3}, {2, 0.5}, {1, 0.5}}},
       {{1, {S(0, 0.5), P(1), P(2), S(2, 0.5)}}, {2, {P(0), S(0, 0.5)}}, {3, {S(1, 0.5), P(2)}}},
       1},
  };
  for (const RouteCase& c : cases) {
    route.geometry.parts = c.parts;
    VxRoads roads(&owner);
    ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1) << c.name;
    EXPECT_EQ(roads.IsRoutePresent(), c.routePresent) << c.name;
    std::vector<Piece> cut = c.cut;
    // Edges the route names but does not cut are left out.
    for (const TestPart& p : c.parts)
      if (p.map == 0 && p.level == 0)
        for (int id : p.ids)
          if (std::none_of(cut.begin(), cut.end(), [&](const Piece& q) { return q.edge == unsigned(std::abs(id)); }))
            cut.push_back({unsigned(std::abs(id)), {}});
    if (!c.routePresent) cut.clear();
    const std::vector<std::vector<FLT_POINT>> want = Expected(roads.Enumerator(), cut);
    const std::vector<std::vector<FLT_POINT>>& wantDrawn = want;
    const std::vector<Polyline> got = AllRoads(roads);
    ASSERT_EQ(got.size(), wantDrawn.size()) << c.name << "\ngot\n" << Dump(got) << "want\n" << Dump(wantDrawn);
    for (size_t i = 0; i < got.size(); ++i) {
      ExpectSame(got[i].points, wantDrawn[i], std::string(c.name) + " polyline " + std::to_string(i));
      EXPECT_FALSE(got[i].hasWidths) << c.name << ": a flat view has no width factors";
      EXPECT_FALSE(got[i].hasFlags) << c.name << ": a flat view has no segment flags";
      EXPECT_GE(got[i].points.size(), 2u) << c.name;
    }
    EXPECT_EQ(roads.IsActive(), 0) << c.name;
  }
}

TEST_F(RoadEdges, RecordsThatDoNotFitOrMissingEdgeInformationEndTheWalk) {
  route.geometry.parts = {{0, 0, {1}, {0, 0.5}, {5, 0.5}}};  // edge 1 has 3 segments
  {
    VxRoads roads(&owner);
    ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
    EXPECT_TRUE(AllRoads(roads).empty()) << "the first edge holds a stop beyond its segments";
  }
  route.geometry.parts = {{0, 0, {3}, {0, 0.5}, {1, 0.5}}};
  route.withInfo = false;
  {
    VxRoads roads(&owner);
    ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
    EXPECT_TRUE(AllRoads(roads).empty()) << "a route without edge information";
  }
  route.withInfo = true;
  route.Info(0, 0, 2);  // edges 3 to 5 unknown to the route: skipped, not fatal
  {
    VxRoads roads(&owner);
    ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
    EXPECT_EQ(AllRoads(roads).size(), 2u) << "edges 1 and 2 whole";
  }
}

TEST_F(RoadEdges, StartsThatCannotWalkGiveZero) {
  VxRoads roads(&owner);
  EXPECT_EQ(roads.StartRoadsEnumerationInt(0, 43), 0) << "a code of no graph level";
  EXPECT_EQ(roads.StartRoadsEnumerationSecond(0), 0) << "the map has no yard cell";
  EXPECT_EQ(roads.StartRoadsEnumerationMain(5), 0) << "no such map";
  route.geometry.parts = {{0, 2, {1}, {0, 0.5}, {1, 0.5}}};
  EXPECT_EQ(roads.StartRoadsEnumerationMain(0), 0) << "a part on a level beyond the yard";
  owner.manager = nullptr;
  EXPECT_EQ(roads.StartRoadsEnumerationMain(0), 0) << "no route manager";
  owner.manager = &route;
  owner.priorities = {{6, int(0xFFFFFFFF)}, {3, int(0xFFFFFFFF)}};
  route.geometry.parts.clear();
  EXPECT_EQ(roads.StartRoadsEnumerationMain(0), 0) << "no class of the map is drawn";
  EXPECT_EQ(roads.IsActive(), 0);
}

TEST_F(RoadEdges, EdgeFlagsAndJamSpeedsFollowTheGraph) {
  vxtest::Jams().speeds = {{3, 40}, {-1, 12}, {1, 255}};
  vxtest::Jams().closed = {1};
  vxtest::Jams().dividedMarkers = {5};
  route.geometry.parts.clear();
  owner.priorities = {{3, 1}};  // the primary first
  VxRoads roads(&owner);
  ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
  struct Want {
    unsigned roadClass, flags;
    double forward, reverse;
  };
  const Want want[] = {
      {3, 1 | 2, 40, DBL_MAX},      // edge 3: jam speed one way, a byte of 255 is none
      {3, 1 | 2, DBL_MAX, DBL_MAX}, // edge 6, the primary's link
      {6, 1 | 2 | 4, DBL_MAX, 12},  // edge 1: closed by the jams
      {6, 1, DBL_MAX, DBL_MAX},     // edge 2: one-way, not divided
      {6, 1 | 2, DBL_MAX, DBL_MAX}, // the loop, in two runs
      {6, 1 | 2, DBL_MAX, DBL_MAX},
      {6, 1 | 8, DBL_MAX, DBL_MAX}, // edge 5: a one-way bridge, a divided road's carriageway
  };
  const std::vector<Polyline> got = AllRoads(roads);
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].roadClass, want[i].roadClass) << i;
    EXPECT_EQ(got[i].flags, want[i].flags) << i;
    EXPECT_EQ(got[i].forward, want[i].forward) << i;
    EXPECT_EQ(got[i].reverse, want[i].reverse) << i;
  }
}

TEST_F(RoadEdges, ATiltedViewGivesWidthFactorsAndSegmentFlags) {
  vxtest::RouteView tilted{45, 2000, 320, 480, 0, kCentre};
  vxtest::RoadsOwner o{tilted, world.catalog()};
  o.manager = &route;
  route.geometry.parts.clear();
  for (const auto& [mipped, flag] : {std::pair<double, int>{0.0, 0}, {1e9, 1}}) {
    o.mipped = mipped;
    VxRoads roads(&o);
    ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
    const std::vector<Polyline> got = AllRoads(roads);
    ASSERT_FALSE(got.empty());
    for (const Polyline& p : got) {
      if (p.points.size() < 2) {
        EXPECT_FALSE(p.hasWidths);
        continue;
      }
      ASSERT_TRUE(p.hasWidths && p.hasFlags);
      for (unsigned char f : p.segmentFlags) EXPECT_EQ(f, flag) << "mipped below " << mipped;
      for (float w : p.widths) EXPECT_GE(w, 1.0f) << "never below the base factor";
    }
  }
}

TEST_F(RoadEdges, TheRouteWalkGoesInTravelOrderWithItsDirectLines) {
  route.geometry.parts = {{0, 0, {1, -3}, {1, 0.5}, {1, 0.5}}};
  route.infos[{0, 0}].speeds = {{1, {30, -1}}, {3, {20, 50}}};
  VxRoads roads(&owner);
  unsigned starts = 0, finishes = 0;
  FLT_POINT *startPts = nullptr, *finishPts = nullptr;
  ASSERT_EQ(roads.StartRouteEnumeration(&starts, &startPts, &finishes, &finishPts), 1);
  VxEnumDataCell* e = roads.Enumerator();
  ASSERT_NE(e, nullptr);
  // The direct lines: start position to its road point, road point to the finish.
  VxRouteGeometry::c_point_info first, last;
  const int* ids = nullptr;
  ASSERT_TRUE(route.geometry.GetPartEdgeArray(0, &ids, &first, &last));
  const auto plane = [&](const GEO_POINT& g) {
    DBL_POINT d;
    view.projection.GeoToPlane(g, &d);
    return FLT_POINT{float(d.x), float(d.y)};
  };
  ASSERT_EQ(starts, 2u);
  ASSERT_EQ(finishes, 2u);
  ExpectSame({startPts, startPts + 2}, {plane(first.geoPoint), plane(first.geoEdgePoint)}, "start line");
  ExpectSame({finishPts, finishPts + 2}, {plane(last.geoEdgePoint), plane(last.geoPoint)}, "finish line");

  const std::vector<Polyline> got = AllRoute(roads, 1, 1);
  ASSERT_EQ(got.size(), 2u);
  ExpectSame(got[0].points, PieceScreen(e, {1, {S(1, 0.5), P(2), P(3)}}), "from the start on");
  ExpectSame(got[1].points, PieceScreen(e, {3, {P(2), S(1, 0.5)}}), "up to the stop, driven backward");
  EXPECT_EQ(got[0].roadClass, 6u);
  EXPECT_EQ(got[1].roadClass, 3u);
  EXPECT_EQ(got[0].forward, 30);
  EXPECT_EQ(got[0].reverse, DBL_MAX) << "a negative speed is none";
  EXPECT_EQ(got[1].forward, 50) << "speeds swap for an edge driven backward";
  EXPECT_EQ(got[1].reverse, 20);
  for (const Polyline& p : got) EXPECT_EQ(p.flags, 0u) << "route edges carry no flags";

  // Without class and speed breaks the output hides both.
  VxRoads plain(&owner);
  ASSERT_EQ(plain.StartRouteEnumeration(&starts, &startPts, &finishes, &finishPts), 1);
  for (const Polyline& p : AllRoute(plain, 0, 0)) {
    EXPECT_EQ(p.roadClass, 0u);
    EXPECT_EQ(p.forward, DBL_MAX);
    EXPECT_EQ(p.reverse, DBL_MAX);
  }
}

TEST_F(RoadEdges, APartWithinOneEdgeRunsBetweenItsSplitPoints) {
  route.geometry.parts = {{0, 0, {1}, {0, 0.25}, {2, 0.75}}};
  VxRoads roads(&owner);
  unsigned s = 0, f = 0;
  FLT_POINT *sp = nullptr, *fp = nullptr;
  ASSERT_EQ(roads.StartRouteEnumeration(&s, &sp, &f, &fp), 1);
  const std::vector<Polyline> got = AllRoute(roads, 1, 1);
  ASSERT_EQ(got.size(), 1u);
  ExpectSame(got[0].points, PieceScreen(roads.Enumerator(), {1, {S(0, 0.25), P(1), P(2), S(2, 0.75)}}),
             "a part within one edge");
}

TEST_F(RoadEdges, RouteStartsThatCannotWalkGiveZero) {
  VxRoads roads(&owner);
  unsigned s = 9, f = 9;
  FLT_POINT *sp = nullptr, *fp = nullptr;
  route.route = 0;
  EXPECT_EQ(roads.StartRouteEnumeration(&s, &sp, &f, &fp), 0) << "no route";
  EXPECT_EQ(s + f, 0u);
  route.route = 1;
  route.geometry.parts = {{0, 2, {1}, {0, 0.5}, {1, 0.5}}};
  EXPECT_EQ(roads.StartRouteEnumeration(&s, &sp, &f, &fp), 0) << "a level beyond the yard";
  route.geometry.parts = {{0, 0, {}, {0, 0.5}, {1, 0.5}}};
  EXPECT_EQ(roads.StartRouteEnumeration(&s, &sp, &f, &fp), 0) << "a part without edges";
  route.geometry.parts = {{0, 0, {1}, {0, 0.5}, {1, 0.5}}, {0, 1, {1}, {0, 0.5}, {1, 0.5}}};
  ASSERT_EQ(roads.StartRouteEnumeration(&s, &sp, &f, &fp), 1);
  EXPECT_EQ(AllRoute(roads, 1, 1).size(), 1u) << "the walk ends at the yard part of a map without yards";
}

// A metric filter whose tolerance exceeds every street's bends leaves each
// polyline its two ends; heights move with their points.
TEST_F(RoadEdges, TheMetricFilterThinsToTheEnds) {
  route.geometry.parts.clear();
  std::vector<Polyline> whole;
  {
    VxRoads roads(&owner);
    ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
    whole = AllRoads(roads, 1);
  }
  cFilter coarse(1000.0f, 1000.0f);
  owner.filter = &coarse;
  VxRoads roads(&owner);
  ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
  const std::vector<Polyline> thin = AllRoads(roads, 1);
  ASSERT_EQ(thin.size(), whole.size());
  for (size_t i = 0; i < thin.size(); ++i) {
    ASSERT_EQ(thin[i].points.size(), 2u) << i;
    ExpectSame(thin[i].points, {whole[i].points.front(), whole[i].points.back()}, "ends " + std::to_string(i));
    if (!whole[i].heights.empty()) {
      EXPECT_EQ(thin[i].heights, (std::vector<short>{whole[i].heights.front(), whole[i].heights.back()}));
    }
  }
}

// In a tilted view the route walk marks the segments of exits (markers 3
// and 21) with 2 beside the mipped-texture bit; the road walk never does.
TEST_F(RoadEdges, TheRouteWalkMarksExitSegments) {
  vxtest::RouteView tilted{45, 2000, 320, 480, 0, kCentre};
  vxtest::RoadsOwner o{tilted, world.catalog()};
  o.manager = &route;
  o.mipped = 0;  // no mipped bit: the flags are the marks alone
  for (const auto& [edge, mark] : {std::pair<int, int>{6, 2}, {1, 0}}) {
    route.geometry.parts = {{0, 0, {edge}, {0, 0.1}, {1, 0.9}}};
    VxRoads walk(&o);
    unsigned s = 0, f = 0;
    FLT_POINT *sp = nullptr, *fp = nullptr;
    ASSERT_EQ(walk.StartRouteEnumeration(&s, &sp, &f, &fp), 1) << edge;
    const std::vector<Polyline> got = AllRoute(walk, 1, 1);
    ASSERT_EQ(got.size(), 1u) << edge;
    ASSERT_FALSE(got[0].segmentFlags.empty()) << edge;
    for (unsigned char flag : got[0].segmentFlags) EXPECT_EQ(flag, mark) << "edge " << edge;
  }
  route.geometry.parts.clear();
  VxRoads roads(&o);
  ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
  for (const Polyline& p : AllRoads(roads))
    for (unsigned char flag : p.segmentFlags) EXPECT_EQ(flag, 0) << "no marks on the road walk";
}

// The primary (edge 3) has heights of 10, 20 and 15 m. The road walk turns
// decimetres into pixels and then divides by 10; the route walk divides
// first and adds 1. A split point takes the height along its segment.
TEST_F(RoadEdges, HeightsComeInScreenPixelsWhenAsked) {
  const short dm[] = {100, 200, 150};
  route.geometry.parts = {{0, 0, {1, 2, 3}, {1, 0.5}, {0, 0.25}}};
  VxRoads roads(&owner);
  ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
  VxEnumDataCell* e = roads.Enumerator();
  const auto roadPx = [&](double h) { return short(short(int(e->MetersToScreen(h))) / 10); };
  const auto routePx = [&](double h) { return short(int(e->MetersToScreen(h / 10.0)) + 1); };
  const std::vector<Polyline> lines = AllRoads(roads, 1);
  size_t withHeights = 0;
  for (const Polyline& p : lines) {
    if (p.heights.empty()) continue;
    ++withHeights;
    EXPECT_EQ(p.roadClass, 3u) << "only the primary has heights";
    // The piece after the stop at a quarter of the first segment.
    EXPECT_EQ(p.heights, (std::vector<short>{roadPx(125), roadPx(dm[1]), roadPx(dm[2])}));
  }
  EXPECT_EQ(withHeights, 1u);
  VxRoads flat(&owner);
  ASSERT_EQ(flat.StartRoadsEnumerationMain(0), 1);
  const std::vector<Polyline> unasked = AllRoads(flat, 0);
  EXPECT_EQ(unasked.size(), lines.size());
  for (const Polyline& p : unasked) EXPECT_TRUE(p.heights.empty()) << "heights only when asked for";

  VxRoads walk(&owner);
  unsigned s = 0, f = 0;
  FLT_POINT *sp = nullptr, *fp = nullptr;
  ASSERT_EQ(walk.StartRouteEnumeration(&s, &sp, &f, &fp), 1);
  const std::vector<Polyline> routeLines = AllRoute(walk, 1, 1, 1);
  ASSERT_FALSE(routeLines.empty());
  const Polyline& last = routeLines.back();  // up to the stop on edge 3
  ASSERT_EQ(last.roadClass, 3u);
  EXPECT_EQ(last.heights, (std::vector<short>{routePx(dm[0]), routePx(125)}));
}

// Memory that runs out ends the walk early: what was handed out before is
// what a clean walk hands out (objects whose attributes could not be read
// are passed over), nothing leaks and no exception leaves the walk.
TEST_F(RoadEdges, AWalkThatRunsOutOfMemoryEndsCleanly) {
  route.geometry.parts = {{0, 0, {2, 1}, {0, 0.5}, {0, 0.5}}, {0, 0, {1, 3}, {2, 0.5}, {1, 0.5}}};
  ASSERT_NE(world.catalog()->GetRoadGraph(0, 0, 1), nullptr);  // the graph and its cell, made once
  const auto same = [](const Polyline& a, const Polyline& b) {
    if (a.points.size() != b.points.size() || a.roadClass != b.roadClass || a.flags != b.flags) return false;
    for (size_t i = 0; i < a.points.size(); ++i)
      if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
    return true;
  };
  std::vector<Polyline> clean;
  for (bool routeWalk : {false, true}) {
    {
      VxRoads roads(&owner);
      unsigned s = 0, f = 0;
      FLT_POINT *sp = nullptr, *fp = nullptr;
      ASSERT_EQ(routeWalk ? roads.StartRouteEnumeration(&s, &sp, &f, &fp) : roads.StartRoadsEnumerationMain(0), 1);
      clean = routeWalk ? AllRoute(roads, 1, 1) : AllRoads(roads);
    }
    std::unique_ptr<VxRoads> roads;
    std::vector<Polyline> got;
    const vxtest::SweepResult sweep = vxtest::AllocSweep(
        [&] { roads.reset(new VxRoads(&owner)), got.clear(); },
        [&] {
          unsigned s = 0, f = 0;
          FLT_POINT *sp = nullptr, *fp = nullptr;
          if (routeWalk ? roads->StartRouteEnumeration(&s, &sp, &f, &fp) : roads->StartRoadsEnumerationMain(0))
            got = routeWalk ? AllRoute(*roads, 1, 1) : AllRoads(*roads);
        },
        [&](const vxtest::SweepRun& run) {
          EXPECT_FALSE(run.threw_bad_alloc) << run.n;
          size_t k = 0;  // got is a subsequence of the clean walk
          for (const Polyline& p : got) {
            while (k < clean.size() && !same(clean[k], p)) ++k;
            EXPECT_LT(k, clean.size()) << "run " << run.n << ": a polyline no clean walk hands out";
            ++k;
          }
          if (!run.injected) { EXPECT_EQ(got.size(), clean.size()); }
          roads.reset();
        });
    EXPECT_GT(sweep.failing_runs, 0u) << routeWalk;
  }
}

// Three streets (road_paths.osm) in block cells: the first, object 1, cut
// into edges 1, 2 and 3 where the second and third (objects 2 and 3, edges
// 4 and 5) leave it; each edge is told by its own jam speed, 10 x its number.
// The jam speeds of the edges each of `walks` walks of one walker over the
// map hands out, sorted.
std::vector<std::vector<double>> PathSpeeds(const char* map, int walks) {
  vxtest::Jams() = vxtest::JamTable();
  vxtest::Jams().speeds = {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}};
  vxtest::PartsRoute none;
  none.route = 0;
  vxtest::RouteView view{0, 2000, 320, 480, 0, GEO_POINT{43.7298, 7.4199}};
  VxRoadObjectIndex::ForgetAll();
  std::vector<std::vector<double>> out;
  {
    vxtest::MapsWorld world({map});
    EXPECT_TRUE(world.ok) << map;
    vxtest::RoadsOwner owner(view, world.catalog());
    owner.manager = &none;
    VxRoads roads(&owner);
    for (int w = 0; w < walks && world.ok; ++w) {
      EXPECT_EQ(roads.StartRoadsEnumerationMain(0), 1) << map;
      std::vector<double> got;
      for (const Polyline& p : AllRoads(roads))
        if (std::find(got.begin(), got.end(), p.forward) == got.end()) got.push_back(p.forward);
      std::sort(got.begin(), got.end());
      out.push_back(got);
    }
  }
  vxtest::Jams() = vxtest::JamTable();
  return out;
}

// In the damaged map edge 2's last node lies past the node table: its box
// reads, its points do not. An edge whose points cannot be read ends its
// path, as the cell's walk of the path ends there: edge 3 is left out with
// it and the walk goes on with the next object.
TEST(RoadEdgesPaths, AnEdgeWhosePointsCannotBeReadEndsItsPath) {
  EXPECT_EQ(PathSpeeds(VX_ROAD_PATHS_MAP, 1), (std::vector<std::vector<double>>{{10, 20, 30, 40, 50}}));
  EXPECT_EQ(PathSpeeds(VX_DANGLING_PATHS_MAP, 1), (std::vector<std::vector<double>>{{10, 40, 50}}));
}

// Object 1's stored box with its x ends swapped still meets a frame that
// reaches past both ends: the first walk (over the shown objects) and the
// second (through the grid of squares) both hand out its edges.
TEST(RoadEdgesPaths, AnObjectWhoseStoredBoxIsTurnedIsWalkedEveryTime) {
  const std::vector<double> all = {10, 20, 30, 40, 50};
  EXPECT_EQ(PathSpeeds(VX_TURNED_PATHS_MAP, 3), (std::vector<std::vector<double>>{all, all, all}));
}

TEST(RoadEdgesHeights, TheHeightAtASplitPoint) {
  const tagPOINT pts[] = {{0, 0}, {100, 0}, {100, 0}, {200, 0}};
  const short hs[] = {10, 30, -50, 20};
  struct Case {
    unsigned segment;
    double t;
    short want;
  } cases[] = {
      {0, 0.0, 10}, {0, 1.0, 30}, {0, 0.525, 20}, {0, 0.26, 15},  // 10 + 20 * 0.26 = 15.2
      {1, 0.5, 30},  // the two points coincide: the first one's height
      {2, 0.25, -32}, {2, 0.11, -42},  // -50 + 70 * 0.11 = -42.3, toward zero
  };
  for (const Case& c : cases) {
    VX_ROUTE_START_STOP r;
    r.segment = c.segment;
    r.fraction = vxtest::Fraction(c.t);
    EXPECT_EQ(VxRoads::CalcZValue(pts, hs, r), c.want) << c.segment << " at " << c.t;
  }
}

TEST(RoadEdgesOrder, ObjectsAndRecordsSortAsTheWalkNeedsThem) {
  const VX_ROADS_OBJ a{5, 1, 0, 10}, b{3, 1, 0, 20}, c{7, 1, 0, 10};
  EXPECT_LT(CmpRoadsObj(&a, &b), 0) << "priority first";
  EXPECT_LT(CmpRoadsObj(&a, &c), 0) << "then the object";
  EXPECT_EQ(CmpRoadsObj(&a, &a), 0);
  VX_ROUTE_START_STOP x, y, z, big;
  x.edge = 4, x.segment = 2, x.fraction = 10;
  y.edge = 4, y.segment = 2, y.fraction = 20;
  z.edge = 4, z.segment = 1, z.fraction = 90;
  big.edge = 0x80000001u;  // compared as a signed id
  EXPECT_LT(CmpStartStop(&x, &y), 0);
  EXPECT_GT(CmpStartStop(&x, &z), 0);
  EXPECT_LT(CmpStartStop(&big, &z), 0);
}

TEST(RoadEdgesAttributes, ClassMarkerAndDirection) {
  const auto attr = [](uint16_t code, int v) {
    VX_ATTRIBUTE a{};
    a.code = code;
    a.value.type = 1;
    a.value.v.l = v;
    return a;
  };
  struct Case {
    std::vector<VX_ATTRIBUTE> attrs;
    int ok;
    unsigned roadClass, marker;
  } cases[] = {
      {{attr(1651, 1), attr(1697, 5), attr(17508, 6)}, 1, 6, 5},
      {{attr(17508, 3)}, 1, 3, 0xFFFFFFFF},
      {{}, 1, 0xFFFFFFFF, 0xFFFFFFFF},
      {{attr(1651, 3), attr(17508, 2)}, 1, 2, 0xFFFFFFFF},
      {{attr(17508, 2), attr(1651, 0)}, 0, 2, 0xFFFFFFFF},  // reversible: no fixed direction
      {{attr(1651, 4), attr(17508, 2)}, 0, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    unsigned cls = 0, marker = 0;
    EXPECT_EQ(VxRoads::GetRoadClassMarker(unsigned(c.attrs.size()), c.attrs.data(), &cls, &marker), c.ok);
    if (c.ok) {
      EXPECT_EQ(cls, c.roadClass);
      EXPECT_EQ(marker, c.marker);
    }
  }
}

}  // namespace
