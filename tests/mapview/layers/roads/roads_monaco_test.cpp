// The road and route enumeration over the Monaco road graph (our map writer,
// --road-graph) in random flat frames with routes that networkx found over
// the same edges (tools/route_writer/edge_routes.py), the metric filter off:
// inside the frame the road pieces and the route pieces together cover the
// clipped geometry of every road edge exactly once, and no joined road
// polyline mixes the attributes of its edges. The reference projects each
// edge and clips it with its own segment clipper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mapview/layers/roads/roads_fixture.h"
#include "routing/road_map_listing.h"
#include "support/alloc_sweep.h"
#include "support/reference_clip.h"

namespace {

using vxtest::Polyline;

struct EdgeRoute {
  vxtest::Split first, last;
  std::vector<int> ids;
};

std::vector<EdgeRoute> ReadRoutes() {
  std::vector<EdgeRoute> out;
  std::ifstream in(VX_ROADS_MONACO_ROUTES);
  std::string line, tag;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    EdgeRoute r;
    s >> tag >> r.first.segment >> r.first.t >> r.last.segment >> r.last.t;
    for (int id; s >> id;) r.ids.push_back(id);
    if (tag == "route" && !r.ids.empty()) out.push_back(r);
  }
  return out;
}

// What a road object is drawn with: its class and the drivable flags of
// its direction attribute; objects without a fixed direction are not drawn.
struct RoadLook {
  bool drawn = false;
  unsigned roadClass = 0xFFFFFFFF, flags = 0;
};

std::map<unsigned, RoadLook> Looks(const vxtest::RoadListing& l) {
  std::map<unsigned, RoadLook> out;
  for (const auto& [road, attrs] : l.roads) {
    RoadLook look;
    int direction = 1;
    for (const auto& [code, value] : attrs) {
      if (code == 1651) direction = value;
      if (code == 17508) look.roadClass = unsigned(value);
    }
    look.drawn = direction >= 1 && direction <= 3 && look.roadClass != 0xFFFFFFFF;
    look.flags = direction == 1 ? 3u : direction == 2 ? 1u : 2u;
    out[road] = look;
  }
  return out;
}

struct Segment {
  unsigned edge;
  FLT_POINT a, b;
  std::vector<unsigned> edges;  // every edge over these points
  double want = 0, got = 0;  // clipped length: the reference's and the pieces'
};

double Length(const FLT_POINT& a, const FLT_POINT& b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

double DistanceToSegment(const FLT_POINT& p, const Segment& s) {
  const double dx = double(s.b.x) - s.a.x, dy = double(s.b.y) - s.a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((double(p.x) - s.a.x) * dx + (double(p.y) - s.a.y) * dy) / l2 : 0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(s.a.x + t * dx - p.x, s.a.y + t * dy - p.y);
}

class MonacoCover {
 public:
  MonacoCover(VxEnumDataCell* e, const vxtest::RoadListing& l, const std::map<unsigned, RoadLook>& looks,
              const cFrame& frame)
      : m_frame(frame) {
    for (const auto& edge : l.edges) {
      const RoadLook& look = looks.at(edge.road);
      if (!look.drawn) continue;
      m_road[edge.number] = edge.road;
      std::vector<FLT_POINT> pts;
      for (const auto& [x, y] : l.points.at(edge.number)) {
        FLT_POINT s;
        const tagPOINT u{x, y};
        e->UnitsToScreenFltPoint(&u, &s);
        pts.push_back(s);
      }
      for (size_t i = 1; i < pts.size(); ++i) {
        Segment seg{edge.number, pts[i - 1], pts[i], {edge.number}};
        for (const auto& run : vxtest::ReferenceClipRuns<FLT_POINT>(frame, std::vector<FLT_POINT>{pts[i - 1], pts[i]}))
          for (size_t k = 1; k < run.size(); ++k) seg.want += Length(run[k - 1], run[k]);
        if (seg.want == 0) continue;
        // Two edges over the same points are one stretch of road covered twice.
        const auto same = m_byEnds.find(ends(seg));
        if (same != m_byEnds.end()) {
          m_segments[same->second].want += seg.want;
          m_segments[same->second].edges.push_back(edge.number);
          continue;
        }
        const size_t index = m_segments.size();
        m_byEnds[ends(seg)] = index;
        m_segments.push_back(seg);
        forCells(seg.a, seg.b, [&](int64_t key) { m_grid[key].push_back(index); });
      }
    }
  }

  // Adds the pieces inside the frame to the segments they lie on; the
  // road of each matched piece is checked against the polyline's look.
  void Add(const Polyline& p, const std::map<unsigned, RoadLook>* looks) {
    for (const auto& run : vxtest::ReferenceClipRuns<FLT_POINT>(m_frame, p.points))
      for (size_t k = 1; k < run.size(); ++k) {
        const double len = Length(run[k - 1], run[k]);
        if (len < 1e-3) continue;
        const FLT_POINT mid{(run[k - 1].x + run[k].x) / 2, (run[k - 1].y + run[k].y) / 2};
        Segment* best = nullptr;
        double bestDistance = kNear;
        bool lookFound = looks == nullptr;
        for (size_t i : m_grid[key(mid)]) {
          Segment& s = m_segments[i];
          const double d = std::max({DistanceToSegment(mid, s), DistanceToSegment(run[k - 1], s),
                                     DistanceToSegment(run[k], s)});
          if (d >= kNear) continue;
          if (d < bestDistance) best = &s, bestDistance = d;
          // Where roads run closer than the tolerance, any of them may be the one.
          for (unsigned edge : s.edges) {
            const RoadLook& look = looks ? looks->at(m_road.at(edge)) : RoadLook();
            lookFound = lookFound || (look.roadClass == p.roadClass && look.flags == p.flags);
          }
        }
        if (!best) {
          ++offEdges;
          continue;
        }
        best->got += len;
        if (!lookFound) ++mixed;
      }
  }

  // Segments covered more or less than once.
  int Mismatches(std::string* first, const std::vector<int>& route) const {
    int n = 0;
    for (const Segment& s : m_segments)
      if (std::fabs(s.got - s.want) > 1.0 + 1e-3 * s.want) {
        bool on = false;
        for (int id : route) on = on || unsigned(std::abs(id)) == s.edge;
        if (n++ < 5)
          *first += "edge " + std::to_string(s.edge) + (on ? " (route)" : "") + ": covered " + std::to_string(s.got) +
                    " of " + std::to_string(s.want) + "\n";
      }
    return n;
  }
  size_t Segments() const { return m_segments.size(); }
  int offEdges = 0, mixed = 0;

 private:
  static constexpr double kCell = 16;
  static constexpr double kNear = 0.35;  // pixels: how far a piece may lie from its edge
  static int64_t key(int64_t cx, int64_t cy) { return cx * 1000003 + cy; }
  static int64_t key(const FLT_POINT& p) { return key(int64_t(std::floor(p.x / kCell)), int64_t(std::floor(p.y / kCell))); }
  template <class F>
  void forCells(const FLT_POINT& a, const FLT_POINT& b, F f) const {
    const int64_t x0 = int64_t(std::floor(std::min(a.x, b.x) / kCell)) - 1, x1 = int64_t(std::floor(std::max(a.x, b.x) / kCell)) + 1;
    const int64_t y0 = int64_t(std::floor(std::min(a.y, b.y) / kCell)) - 1, y1 = int64_t(std::floor(std::max(a.y, b.y) / kCell)) + 1;
    if ((x1 - x0) * (y1 - y0) > 40000) return;  // far outside the frame
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y) f(key(x, y));
  }

  static std::pair<std::pair<float, float>, std::pair<float, float>> ends(const Segment& s) {
    auto a = std::make_pair(s.a.x, s.a.y), b = std::make_pair(s.b.x, s.b.y);
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  }

  cFrame m_frame;
  std::vector<Segment> m_segments;
  std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, size_t> m_byEnds;
  std::map<int64_t, std::vector<size_t>> m_grid;
  std::map<unsigned, unsigned> m_road;
};

TEST(RoadEdgesMonaco, RoadAndRoutePiecesCoverEveryEdgeOnce) {
  vxtest::MapsWorld world({VX_ROADS_MONACO_MAP});
  ASSERT_TRUE(world.ok);
  vxtest::Jams() = vxtest::JamTable();
  const vxtest::RoadListing listing = vxtest::ReadRoadListing(VX_ROADS_MONACO_LISTING);
  const std::map<unsigned, RoadLook> looks = Looks(listing);
  const std::vector<EdgeRoute> routes = ReadRoutes();
  ASSERT_GE(routes.size(), 8u);
  std::mt19937 rng(20261228);
  std::uniform_real_distribution<double> lat(43.728, 43.745), lon(7.414, 7.432);
  const unsigned scales[] = {2000, 5000, 12000};
  for (int trial = 0; trial < 8; ++trial) {
    const GEO_POINT centre{lat(rng), lon(rng)};
    const unsigned scale = scales[trial % 3];
    const EdgeRoute& r = routes[size_t(trial) % routes.size()];
    SCOPED_TRACE("trial " + std::to_string(trial) + " at " + std::to_string(centre.lat) + ", " +
                 std::to_string(centre.lon) + " 1:" + std::to_string(scale));
    vxtest::RouteView view{0, scale, 480, 640, 0, centre};
    vxtest::PartsRoute route;
    route.geometry.catalog = world.catalog();
    route.geometry.parts = {{0, 0, r.ids, r.first, r.last}};
    vxtest::PartsEdgesInfo& info = route.Info(0, 0, listing.n);
    for (const auto& e : listing.edges) info.objects[e.number] = e.road;
    vxtest::RoadsOwner owner{view, world.catalog()};
    owner.manager = &route;

    VxRoads roads(&owner);
    ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
    EXPECT_EQ(roads.IsRoutePresent(), 1);
    MonacoCover cover(roads.Enumerator(), listing, looks, view.settings.clipRectCopy);
    const std::vector<Polyline> roadLines = vxtest::AllRoads(roads);
    for (const Polyline& p : roadLines) cover.Add(p, &looks);

    VxRoads routeWalk(&owner);
    unsigned s = 0, f = 0;
    FLT_POINT *sp = nullptr, *fp = nullptr;
    ASSERT_EQ(routeWalk.StartRouteEnumeration(&s, &sp, &f, &fp), 1);
    for (const Polyline& p : vxtest::AllRoute(routeWalk, 1, 1)) cover.Add(p, nullptr);

    std::string first;
    EXPECT_GT(cover.Segments(), 0u);
    EXPECT_EQ(cover.Mismatches(&first, r.ids), 0) << first;
    EXPECT_EQ(cover.offEdges, 0) << "pieces that lie on no edge";
    EXPECT_EQ(cover.mixed, 0) << "road polylines running over edges of another look";
  }
}

// Walkers kept over many frames and scales, as each navigation view keeps
// its own: what was learnt of the cell in one frame, by the same walker or
// by another view's walker at another scale (they share the cell's object
// index), never costs an edge in the next frame, nor adds one.
TEST(RoadEdgesMonaco, WalkersOverManyFramesCoverEveryEdgeOnceInEach) {
  vxtest::MapsWorld world({VX_ROADS_MONACO_MAP});
  ASSERT_TRUE(world.ok);
  vxtest::Jams() = vxtest::JamTable();
  const vxtest::RoadListing listing = vxtest::ReadRoadListing(VX_ROADS_MONACO_LISTING);
  const std::map<unsigned, RoadLook> looks = Looks(listing);
  const unsigned scales[] = {5000, 5000, 12000, 2000, 12000, 5000};
  for (int walkers : {1, 2}) {
    SCOPED_TRACE(std::to_string(walkers) + " walkers");
    VxRoadObjectIndex::ForgetAll();
    std::mt19937 rng(20261229);
    std::uniform_real_distribution<double> lat(43.728, 43.745), lon(7.414, 7.432);
    vxtest::PartsRoute none;
    none.route = 0;
    std::vector<std::unique_ptr<vxtest::RouteView>> views;
    std::vector<std::unique_ptr<vxtest::RoadsOwner>> owners;
    std::vector<std::unique_ptr<VxRoads>> roads;
    for (int k = 0; k < walkers; ++k) {
      views.emplace_back(new vxtest::RouteView{0, scales[0], 480, 640, 0, GEO_POINT{43.7384, 7.4246}});
      owners.emplace_back(new vxtest::RoadsOwner{*views.back(), world.catalog()});
      owners.back()->manager = &none;
      roads.emplace_back(new VxRoads(owners.back().get()));
    }
    for (int trial = 0; trial < 6; ++trial) {
      GEO_POINT centre{lat(rng), lon(rng)};
      unsigned scale = scales[trial];
      SCOPED_TRACE("trial " + std::to_string(trial) + " 1:" + std::to_string(scale));
      vxtest::RouteView& view = *views[size_t(trial % walkers)];
      VxRoads& walker = *roads[size_t(trial % walkers)];
      view.projection.SetProjCamera(&scale, &centre, nullptr, nullptr);
      view.projection.ApplyParams();
      view.settings.currentScale = scale;
      ASSERT_EQ(walker.StartRoadsEnumerationMain(0), 1);
      MonacoCover cover(walker.Enumerator(), listing, looks, view.settings.clipRectCopy);
      for (const Polyline& p : vxtest::AllRoads(walker)) cover.Add(p, &looks);
      std::string first;
      EXPECT_GT(cover.Segments(), 0u);
      EXPECT_EQ(cover.Mismatches(&first, {}), 0) << first;
      EXPECT_EQ(cover.offEdges, 0);
    }
  }
}

// Monaco's roads at 1:5000 over the port, without a route: what the walkers
// of one thread share.
class RoadWalkersMonaco : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    none.route = 0;
    owner.manager = &none;
  }
  // Every point of a walk's polylines in order.
  static std::vector<std::pair<float, float>> points(const std::vector<vxtest::Polyline>& lines) {
    std::vector<std::pair<float, float>> all;
    for (const vxtest::Polyline& p : lines)
      for (const FLT_POINT& q : p.points) all.emplace_back(q.x, q.y);
    return all;
  }
  // A start on the cell's index made anew.
  static void startFresh(VxRoads& walker) {
    VxRoadObjectIndex::ForgetAll();
    ASSERT_EQ(walker.StartRoadsEnumerationMain(0), 1);
  }
  // Failing allocations swept over act (after prepare): after each run the
  // walker's next start and walk hand out what a walk on a fresh index does.
  void sweepThenWalk(VxRoads& walker, const std::function<void()>& prepare, const std::function<void()>& act) {
    VxRoadObjectIndex::ForgetAll();
    ASSERT_EQ(walker.StartRoadsEnumerationMain(0), 1);
    const auto clean = points(vxtest::AllRoads(walker));
    ASSERT_FALSE(clean.empty());
    const vxtest::SweepResult r = vxtest::AllocSweep(prepare, act, [&](const vxtest::SweepRun& run) {
      EXPECT_FALSE(run.threw_bad_alloc) << run.n;
      ASSERT_EQ(walker.StartRoadsEnumerationMain(0), 1) << "after failing allocation " << run.n;
      EXPECT_EQ(points(vxtest::AllRoads(walker)), clean) << "after failing allocation " << run.n;
    });
    EXPECT_GT(r.failing_runs, 0u);
  }
  vxtest::MapsWorld world{{VX_ROADS_MONACO_MAP}};
  vxtest::PartsRoute none;
  vxtest::RouteView view{0, 5000, 480, 640, 0, GEO_POINT{43.7384, 7.4246}};
  vxtest::RoadsOwner owner{view, world.catalog()};
};

// The cell indexes the walkers share stay while any walker of the thread
// lives, and are given back with the last one.
TEST_F(RoadWalkersMonaco, TheSharedCellIndexGoesWithTheThreadsLastWalker) {
  auto first = std::make_unique<VxRoads>(&owner);
  ASSERT_EQ(first->StartRoadsEnumerationMain(0), 1);
  const VxDataCell* cell = first->Enumerator()->GetCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(VxRoadObjectIndex::For(cell).IsFor(cell));
  std::make_unique<VxRoads>(&owner).reset();  // another walker comes and goes
  EXPECT_TRUE(VxRoadObjectIndex::For(cell).IsFor(cell)) << "kept while a walker lives";
  first.reset();
  EXPECT_FALSE(VxRoadObjectIndex::For(cell).IsFor(cell)) << "given back with the last walker";
}

// A start that runs out of memory while the cell's shown objects are
// listed leaves none of them lost: the next start walks every edge a walk
// on a fresh index walks, in the same order.
TEST_F(RoadWalkersMonaco, AStartOutOfMemoryLosesNoObjectForTheNext) {
  VxRoads walker(&owner);
  sweepThenWalk(walker, [] { VxRoadObjectIndex::ForgetAll(); }, [&] { walker.StartRoadsEnumerationMain(0); });
}

// The second start on the same shown objects puts them on the index's
// grid; running out of memory there loses none of them either.
TEST_F(RoadWalkersMonaco, AStartOutOfMemoryWhileTheObjectsGoOnTheGridLosesNone) {
  VxRoads walker(&owner);
  sweepThenWalk(
      walker,
      [&] { startFresh(walker); },
      [&] { walker.StartRoadsEnumerationMain(0); });
}

// A walk that runs out of memory while the objects' edges are first kept
// in the shared index loses none of them and doubles none: the next walk
// over the same index hands out what a walk on a fresh index hands out.
TEST_F(RoadWalkersMonaco, AWalkOutOfMemoryLosesNoEdgeForTheNext) {
  VxRoads walker(&owner);
  sweepThenWalk(
      walker,
      [&] { startFresh(walker); },
      [&] { vxtest::AllRoads(walker); });
}

}  // namespace

namespace {

// The piece of an edge a route part hands out, in travel order, as map units.
std::vector<tagPOINT> TravelPiece(VxEnumDataCell* e, int id, const vxtest::Split* start, const vxtest::Split* stop) {
  cFrame f;
  uint32_t n = 0;
  tagPOINT* p = nullptr;
  short* h = nullptr;
  EXPECT_TRUE(e->GetEdgeByIndex(unsigned(std::abs(id)), &f, &n, &p, &h));
  std::vector<tagPOINT> pts(p, p + n);
  if (id < 0) std::reverse(pts.begin(), pts.end());
  // A split on segment i of the edge lies on travel segment n - 2 - i of a reversed edge.
  const auto travel = [&](const vxtest::Split& s) { return id < 0 ? unsigned(n) - 2 - s.segment : s.segment; };
  const unsigned from = start ? travel(*start) + 1 : 0, to = stop ? travel(*stop) : unsigned(n) - 1;
  std::vector<tagPOINT> out;
  if (start) out.push_back(vxtest::SplitUnits(e, unsigned(std::abs(id)), *start));
  for (unsigned k = from; k <= to && k < n; ++k) out.push_back(pts[k]);
  if (stop) out.push_back(vxtest::SplitUnits(e, unsigned(std::abs(id)), *stop));
  return out;
}

std::vector<FLT_POINT> Flat(const std::vector<FLT_POINT>& in, std::vector<FLT_POINT> out = {}) {
  for (const FLT_POINT& p : in)
    if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
  return out;
}

TEST(RoadEdgesTwoMaps, ARouteCrossingIntoTheNeighbourComesOutPartByPart) {
  vxtest::MapsWorld world({VX_ROADS_WEST_MAP, VX_ROADS_EAST_MAP});
  ASSERT_TRUE(world.ok);
  vxtest::Jams() = vxtest::JamTable();
  VxMapCatalog* catalog = world.catalog();
  const unsigned west = catalog->GetUniqueId(0) == 322 ? 0 : 1, east = 1 - west;
  ASSERT_EQ(catalog->GetUniqueId(east), 323u);
  const std::string listings[2] = {VX_ROADS_WEST_LISTING, VX_ROADS_EAST_LISTING};
  const std::string files[2] = {VX_ROADS_WEST_ROUTES, VX_ROADS_EAST_ROUTES};
  const unsigned maps[2] = {west, east};
  vxtest::PartsRoute route;
  route.geometry.catalog = catalog;
  for (int h = 0; h < 2; ++h) {
    std::ifstream in(files[h]);
    std::string line, tag;
    ASSERT_TRUE(std::getline(in, line)) << files[h];
    std::istringstream s(line);
    vxtest::TestPart part;
    part.map = maps[h];
    s >> tag >> part.first.segment >> part.first.t >> part.last.segment >> part.last.t;
    for (int id; s >> id;) part.ids.push_back(id);
    route.geometry.parts.push_back(part);
    const vxtest::RoadListing l = vxtest::ReadRoadListing(listings[h]);
    vxtest::PartsEdgesInfo& info = route.Info(maps[h], 0, l.n);
    for (const auto& e : l.edges) info.objects[e.number] = e.road;
  }
  // The whole principality in one flat view.
  vxtest::RouteView view{0, 20000, 1000, 1000, 0, GEO_POINT{43.7384, 7.4246}};
  vxtest::RoadsOwner owner{view, catalog};
  owner.manager = &route;

  VxRoads roads(&owner);
  unsigned s = 0, f = 0;
  FLT_POINT *sp = nullptr, *fp = nullptr;
  ASSERT_EQ(roads.StartRouteEnumeration(&s, &sp, &f, &fp), 1);
  EXPECT_EQ(s, 2u);
  EXPECT_EQ(f, 2u);
  std::vector<FLT_POINT> got;
  size_t lines = 0;
  for (const Polyline& p : vxtest::AllRoute(roads, 0, 0)) got = Flat(p.points, got), ++lines;

  std::vector<FLT_POINT> want;
  std::vector<size_t> partStarts;
  for (const vxtest::TestPart& part : route.geometry.parts) {
    VxEnumDataCell* e = catalog->GetRoadGraph(part.map, 0, 0)->CellEnum();
    partStarts.push_back(want.size());
    for (size_t k = 0; k < part.ids.size(); ++k) {
      std::vector<FLT_POINT> piece;
      for (const tagPOINT& u : TravelPiece(e, part.ids[k], k == 0 ? &part.first : nullptr,
                                           k + 1 == part.ids.size() ? &part.last : nullptr)) {
        FLT_POINT q;
        e->UnitsToScreenFltPoint(&u, &q);
        piece.push_back(q);
      }
      want = Flat(piece, want);
    }
  }
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 0.01) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 0.01) << i;
  }
  EXPECT_GE(lines, 2u) << "the part on the neighbour begins a polyline of its own";
  EXPECT_GT(std::fabs(want[partStarts[1]].x - want[partStarts[1] - 1].x) +
                std::fabs(want[partStarts[1]].y - want[partStarts[1] - 1].y),
            0.0f);

  // Each map's road walk takes its own part into account.
  for (unsigned m : maps) {
    VxRoads walk(&owner);
    ASSERT_EQ(walk.StartRoadsEnumerationMain(m), 1) << m;
    EXPECT_EQ(walk.IsRoutePresent(), 1) << m;
    EXPECT_EQ(walk.StartStops().size(), 2u) << m;
    EXPECT_FALSE(vxtest::AllRoads(walk).empty()) << m;
  }
}

}  // namespace

namespace {

// In a tilted view a run of points beside the view field keeps only its
// first and last point (only its last at the start of a polyline, only its
// first at the end): no polyline has three points in a row on one side,
// nor begins or ends with two.
TEST(RoadEdgesMonacoTilted, RunsBesideTheViewFieldKeepOnlyTheirEnds) {
  vxtest::MapsWorld world({VX_ROADS_MONACO_MAP});
  ASSERT_TRUE(world.ok);
  vxtest::Jams() = vxtest::JamTable();
  vxtest::PartsRoute route;
  route.route = 0;
  route.geometry.catalog = world.catalog();
  size_t beside = 0, lines = 0;
  for (double pitch : {40.0, 60.0}) {
    vxtest::RouteView view{pitch, 5000, 480, 640, 30, GEO_POINT{43.7384, 7.4246}};
    vxtest::RoadsOwner owner{view, world.catalog()};
    owner.manager = &route;
    VxRoads roads(&owner);
    ASSERT_EQ(roads.StartRoadsEnumerationMain(0), 1);
    const VxProjection::VxLean* lean = view.projection.GetLean();
    for (const Polyline& p : vxtest::AllRoads(roads)) {
      ++lines;
      std::vector<int> side;
      for (const FLT_POINT& q : p.points) side.push_back(lean->GetStateInViewFieldFlt(&q));
      const size_t n = side.size();
      for (size_t i = 0; i < n; ++i) beside += side[i] != 0;
      for (size_t i = 2; i < n; ++i)
        EXPECT_FALSE(side[i] != 0 && side[i] == side[i - 1] && side[i] == side[i - 2]) << "three beside at " << i;
      if (n >= 2) {
        EXPECT_FALSE(side[0] != 0 && side[0] == side[1]) << "a run at the start keeps its last point only";
        EXPECT_FALSE(side[n - 1] != 0 && side[n - 1] == side[n - 2]) << "a run at the end keeps its first point only";
      }
      if (n > 1) {
        EXPECT_EQ(p.widths.size(), 2 * (n - 1));
        EXPECT_EQ(p.segmentFlags.size(), n - 1);
      } else {
        EXPECT_FALSE(p.hasWidths) << "fewer than two points: no width factors";
      }
    }
  }
  EXPECT_GT(lines, 100u);
  EXPECT_GT(beside, 0u) << "the frames reach beside the view field";
}

}  // namespace
