// The route maker's legs before any search: the point array a route-point
// set gives (and the via points it loses), the cuts of the legs on a
// catalog of rectangular maps with the car's course, when a new route
// counts as new against the previous one, and when a cut between two yards
// beats the route inside the yard.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/route/route_map_catalog.h"
#include "support/trace_log.h"

namespace {

// Rounded up from pi/180 by about 6e-14, which makes a latitude of 43.9 degrees drift by some
// 1.4e-10 degrees when it is turned to radians here and back with a more exact constant. That is
// why the degree checks below allow 1e-9 instead of asking for equal values.
constexpr double kRad = 0.01745329252;
// Equal to -1 as an unsigned number, so the catalog's "no map" answer compares equal to it. The
// yard tests use the same value for "no piece chosen".
constexpr unsigned kNone = 0xFFFFFFFF;

// A route-point set whose via points may be null; deletions are recorded.
class FakeSet : public IRouteSet {
 public:
  // A null pointer clears the start, which is how a set without one is expressed; the same holds
  // for the finish.
  void SetStart(const jFL* p) override { start = p ? std::optional<jFL>(*p) : std::nullopt; }
  void SetFinish(const jFL* p) override { finish = p ? std::optional<jFL>(*p) : std::nullopt; }
  // A null point is stored as an empty entry and still counted, so the cleaning has something to
  // delete.
  bool AddRoutePoint(const jFL* p) override {
    via.push_back(p ? std::optional<jFL>(*p) : std::nullopt);
    return true;
  }
  void ClearRoutePoints() override { via.clear(); }
  // Points into the set itself, so the pointer must not be used after the start is set again or
  // cleared.
  const jFL* GetStart() const override { return start ? &*start : nullptr; }
  const jFL* GetFinish() const override { return finish ? &*finish : nullptr; }
  unsigned GetRoutePointsNum() const override { return unsigned(via.size()); }
  // Null stands both for an empty entry and for an index past the end; a caller tells them apart
  // by GetRoutePointsNum.
  const jFL* GetRoutePoint(unsigned i) const override { return i < via.size() && via[i] ? &*via[i] : nullptr; }
  // Later entries move down by one. A walk from the last index to the first can therefore delete
  // as it goes, while a forward walk would step over the entry after each deletion.
  bool DelRoutePointByIndex(unsigned i) override {
    if (i >= via.size()) return false;
    via.erase(via.begin() + i);
    return true;
  }
  bool DelRoutePoint(const tagPOINT*, VxDevRecord*) override { return false; }
  int FindRoutePoint(const tagPOINT*, unsigned*, VxDevRecord*) override { return 0; }
  bool Save() override { return true; }

  std::optional<jFL> start, finish;
  // An empty optional is a via point that GetRoutePoint reports as null.
  std::vector<std::optional<jFL>> via;
};

// Degrees to the set's radians.
std::optional<jFL> Rad(double lat, double lon) { return jFL{lat * kRad, lon * kRad}; }

// route_points has two results, the array it returns and the set it has cleaned, and every case
// checks both. They may differ: a point with one zero coordinate, or one equal to the start, stays
// in the set but adds nothing to the array.
TEST(RouMakerRoutePoints, TheArrayRunsFromStartThroughTheKeptViaPointsToTheFinish) {
  // Via points as (lat, lon) in degrees; -1 marks a null entry. What stays
  // in the set and the array that results, by the cleaning rules: from the
  // last via point back, null, (0, 0) and a copy of the next kept point go;
  // only points with both coordinates non-zero enter the array.
  struct Case {
    const char* name;
    bool start, finish;
    std::vector<std::pair<double, double>> via;
    // What the set holds after the call, in the same order as before.
    std::vector<std::pair<double, double>> keptVia;
    // The returned array in degrees, with the start and the finish when the case has them.
    std::vector<std::pair<double, double>> array;
  } cases[] = {
      {"plain", true, true, {{43.1, 7.1}, {43.2, 7.2}}, {{43.1, 7.1}, {43.2, 7.2}},
       {{43.0, 7.0}, {43.1, 7.1}, {43.2, 7.2}, {43.9, 7.9}}},
      {"(0, 0) and null go", true, true, {{0, 0}, {43.1, 7.1}, {-1, -1}}, {{43.1, 7.1}},
       {{43.0, 7.0}, {43.1, 7.1}, {43.9, 7.9}}},
      {"a copy of the finish goes", true, true, {{43.1, 7.1}, {43.9, 7.9}}, {{43.1, 7.1}},
       {{43.0, 7.0}, {43.1, 7.1}, {43.9, 7.9}}},
      {"a run of copies leaves one", true, true, {{43.1, 7.1}, {43.1, 7.1}, {43.1, 7.1}}, {{43.1, 7.1}},
       {{43.0, 7.0}, {43.1, 7.1}, {43.9, 7.9}}},
      {"copies apart both stay", true, true, {{43.1, 7.1}, {43.2, 7.2}, {43.1, 7.1}},
       {{43.1, 7.1}, {43.2, 7.2}, {43.1, 7.1}}, {{43.0, 7.0}, {43.1, 7.1}, {43.2, 7.2}, {43.1, 7.1}, {43.9, 7.9}}},
      {"a zero latitude stays in the set only", true, true, {{0, 7.1}, {43.2, 7.2}}, {{0, 7.1}, {43.2, 7.2}},
       {{43.0, 7.0}, {43.2, 7.2}, {43.9, 7.9}}},
      {"no finish: (0, 0) is the next point", true, false, {{43.1, 7.1}, {0, 0}}, {{43.1, 7.1}},
       {{43.0, 7.0}, {43.1, 7.1}}},
      {"a via point equal to the start stays, once in the array", true, true, {{43.0, 7.0}}, {{43.0, 7.0}},
       {{43.0, 7.0}, {43.9, 7.9}}},
      {"no start", false, true, {{43.1, 7.1}}, {{43.1, 7.1}}, {{43.1, 7.1}, {43.9, 7.9}}},
      {"a start alone", true, false, {}, {}, {{43.0, 7.0}}},
      {"nothing", false, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    FakeSet set;
    if (c.start) set.start = Rad(43.0, 7.0);
    if (c.finish) set.finish = Rad(43.9, 7.9);
    // The latitude alone decides: -1 there makes a null entry, whatever the longitude is.
    for (auto [lat, lon] : c.via) set.via.push_back(lat == -1 ? std::nullopt : Rad(lat, lon));
    const vx_vector<cGeoPoint> array = jRouMaker::route_points(set, nullptr);
    // The sizes are asserted because the loops below index both lists by the expected size.
    ASSERT_EQ(set.via.size(), c.keptVia.size()) << c.name;
    for (size_t i = 0; i < c.keptVia.size(); ++i) {
      ASSERT_TRUE(set.via[i]) << c.name;
      // Kept points must be untouched, and both sides come from the same multiplication, so
      // equality to a few last digits can be asked here. The array has been converted back to
      // degrees and gets a tolerance instead.
      EXPECT_DOUBLE_EQ(set.via[i]->lat, c.keptVia[i].first * kRad) << c.name << " " << i;
      EXPECT_DOUBLE_EQ(set.via[i]->lon, c.keptVia[i].second * kRad) << c.name << " " << i;
    }
    ASSERT_EQ(array.size(), c.array.size()) << c.name;
    for (size_t i = 0; i < c.array.size(); ++i) {
      EXPECT_NEAR(array[i].lat, c.array[i].first, 1e-9) << c.name << " " << i;
      EXPECT_NEAR(array[i].lon, c.array[i].second, 1e-9) << c.name << " " << i;
    }
  }
}

// The limit is applied to the count before cleaning. With 31 via points the null one at the end
// would be dropped and leave 30, yet the result is empty and the set keeps all 31.
TEST(RouMakerRoutePoints, ThirtyViaPointsFitAndThirtyOneGiveNoPointsAtAll) {
  for (unsigned via : {30u, 31u}) {
    FakeSet set;
    set.start = Rad(43.0, 7.0);
    set.finish = Rad(43.9, 7.9);
    // Steps of 0.01 degrees keep neighbours distinct and end well below the finish at 43.9, so the
    // rule about copies deletes nothing and the null entry is the sole loss.
    for (unsigned i = 0; i < via; ++i) set.via.push_back(Rad(43.1 + 0.01 * i, 7.1));
    set.via.back() = std::nullopt;  // would go, were the set read at all
    const vx_vector<cGeoPoint> array = jRouMaker::route_points(set, nullptr);
    // For 30 via points: the start, the 29 that are left and the finish make 31.
    EXPECT_EQ(array.size(), via == 30 ? 31u : 0u) << via;
    EXPECT_EQ(set.via.size(), via == 30 ? 29u : 31u) << via;
  }
}

// The array has two points either way: the car replaces the start and is not put in front of it.
TEST(RouMakerRoutePoints, AKnownCarPositionTakesThePlaceOfTheStart) {
  FakeSet set;
  set.start = Rad(43.0, 7.0);
  set.finish = Rad(43.9, 7.9);
  CRouteCarPos car;
  car.point = GEO_POINT{43.5, 7.5};
  vx_vector<cGeoPoint> array = jRouMaker::route_points(set, &car);
  ASSERT_EQ(array.size(), 2u);
  EXPECT_NEAR(array[0].lat, 43.5, 1e-9);
  EXPECT_NEAR(array[0].lon, 7.5, 1e-9);
  // The latitude is still 43.5 here, so the return to 43.0 below shows that one missing coordinate
  // discards the whole car position.
  car.point.lon = DBL_MAX;  // half a position is none
  array = jRouMaker::route_points(set, &car);
  ASSERT_EQ(array.size(), 2u);
  EXPECT_NEAR(array[0].lat, 43.0, 1e-9);
}

// Maps as latitude/longitude boxes, first match in index order, like the
// map catalog's coverage answers.
struct Box {
  // The first corner is the south-western one and the second the north-eastern one; with the
  // corners swapped the box would hold no point.
  double lat1, lon1, lat2, lon2;
  // The comparisons are strict, so a point on an edge is outside. West and east share longitude
  // 7.42, and a point exactly there would be found on the overview alone.
  bool holds(const cGeoPoint& p) const { return p.lat > lat1 && p.lat < lat2 && p.lon > lon1 && p.lon < lon2; }
};

class BoxInfo : public jRouMapInfo {
 public:
  // Only the index is filled in; the other map data keep their defaults.
  BoxInfo(const Box& b, unsigned index) : m_box(b) { m_info.mapIndex = index; }
  jRcMapInfo MapInfo() const override { return m_info; }
  void SetMapInfo(const jRcMapInfo& info) override { m_info = info; }
  // The frame is given as north, west, south, east, which is not the order of the box's own
  // fields.
  cGeoFrame GetGeoFrame() const override { return cGeoFrame(m_box.lat2, m_box.lon1, m_box.lat1, m_box.lon2); }
  bool IsGeoPointInside(const cGeoPoint& p) const override { return m_box.holds(p); }
  int IsGeoFrameInside(const cGeoFrame&) const override { return 2; }
  void FixInMemory(unsigned, bool) override {}
  // There is no road graph behind a box, so this catalog serves for choosing maps and not for a
  // search.
  jRouterGraph* RouterGraph(unsigned, int) override { return nullptr; }

 private:
  Box m_box;
  jRcMapInfo m_info;
};

class BoxCatalog : public jRouMapCatalog {
 public:
  // A box's place in the list becomes its map index and also its rank in the lookups, so the
  // overview has to come last or it would win over the halves.
  explicit BoxCatalog(std::vector<Box> boxes) {
    for (size_t i = 0; i < boxes.size(); ++i) m_infos.emplace_back(boxes[i], unsigned(i));
  }
  int GetMapsNumber() override { return int(m_infos.size()); }
  int GetMapIndexByGeoPoint(const cGeoPoint& p) override { return GetMapIndexByGeoPointPair(p, p); }
  // Both points must lie in the same box. kA and kC give 0, kA and kB lie in different halves and
  // give 2, and kA with kOut gives -1.
  int GetMapIndexByGeoPointPair(const cGeoPoint& a, const cGeoPoint& b) override {
    for (size_t i = 0; i < m_infos.size(); ++i) {
      if (m_infos[i].IsGeoPointInside(a) && m_infos[i].IsGeoPointInside(b)) return int(i);
    }
    return -1;
  }
  // The lookups over a whole array find nothing here; the tests pass the best map to the maker
  // themselves, as ti.
  int GetMapIndexByGeoPointsArray(unsigned, const cGeoPoint*) override { return -1; }
  int GetBestMapIndexByGeoPointsArray(const cGeoPoint*, unsigned, const cGeoPoint*) override { return -1; }
  // The pointer stays good for the catalog's life, since the list does not grow after the
  // constructor. An index of -1 turned unsigned is past the end and gives null.
  jRouMapInfo* GetMapInfo(unsigned index) override { return index < m_infos.size() ? &m_infos[index] : nullptr; }

 private:
  std::vector<BoxInfo> m_infos;
};

// West (0) and east (1) halves, the whole as overview (2).
const Box kWest{43.70, 7.40, 43.76, 7.42}, kEast{43.70, 7.42, 43.76, 7.44}, kWhole{43.70, 7.40, 43.76, 7.44};
// kA, kC and kD lie in the west half, kB in the east one, and kOut is north of all three boxes.
const cGeoPoint kA(43.73, 7.41), kB(43.73, 7.43), kC(43.74, 7.415), kD(43.74, 7.412), kOut(43.80, 7.43);

// A point's map is the one it is routed on, while its own map is the first that holds it. In the
// case "first map then ti" kB lies on map 1 but is routed on ti, map 2, and both legs touching it
// go to map 2 although their other ends are on map 0.
TEST(RouMakerCutsByPoints, EachLegIsSearchedOnTheMapOfItsEndsOrOnTheBestMap) {
  BoxCatalog catalog({kWest, kEast, kWhole});
  // Per case: detailed or not, the points, ti; then per point its map and
  // own map, per cut its map.
  struct Case {
    const char* name;
    bool detailed;
    std::vector<cGeoPoint> points;
    // The best map for all points, used where a point or leg cannot take a map of its own by the
    // case's mode.
    unsigned ti;
    // The first two lists have an entry per point; cutMaps has one fewer, as a cut joins two
    // neighbouring points.
    std::vector<unsigned> pointMaps, ownMaps, cutMaps;
    unsigned startMap;
  } cases[] = {
      // Each point on its own map, each leg on the first map holding both.
      {"detailed across", true, {kA, kB, kC}, 2, {0, 1, 0}, {0, 1, 0}, {2, 2}, 0},
      {"detailed in one half", true, {kA, kC, kD}, 2, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0},
      // A point on no map is routed on ti; a leg no map holds on none.
      {"detailed off the maps", true, {kA, kOut}, 2, {0, 2}, {0, kNone}, {kNone}, 0},
      // Not detailed: inside the first point's map, that map; else ti.
      {"first map then ti", false, {kA, kB, kC}, 2, {0, 2, 0}, {0, 1, 0}, {2, 2}, 0},
      {"inside the first map", false, {kA, kC, kD}, 2, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0},
      {"back into the first map", false, {kA, kC, kB}, 1, {0, 0, 1}, {0, 0, 1}, {0, 1}, 0},
      {"a first point on no map", false, {kOut, kA}, 2, {2, 2}, {kNone, 0}, {2}, 2},
  };
  for (const Case& c : cases) {
    // No case expects this value, so a call that left the start map unwritten would be noticed.
    unsigned startMap = 12345;
    const vx_vector<jRouMakerCut> cuts = jRouMaker::make_cuts_by_points(
        catalog, c.ti, unsigned(c.points.size()), c.points.data(), nullptr, startMap, false, c.detailed, 0, 0);
    EXPECT_EQ(startMap, c.startMap) << c.name;
    // Asserted because the loop reads the expected lists at k and k + 1, which is in range only
    // for one cut fewer than points.
    ASSERT_EQ(cuts.size(), c.points.size() - 1) << c.name;
    for (size_t k = 0; k < cuts.size(); ++k) {
      const jRouMakerCut& cut = cuts[k];
      EXPECT_EQ(cut.mapIndex, c.cutMaps[k]) << c.name << " cut " << k;
      // The map is kept in the cut and again in its result piece, and the two must agree.
      EXPECT_EQ(cut.result.mapIndex, c.cutMaps[k]) << c.name << " cut " << k;
      EXPECT_EQ(cut.result.segNo, k) << c.name;
      EXPECT_EQ(cut.start.mapIndex, c.pointMaps[k]) << c.name << " cut " << k;
      // Point k + 1 is the finish of this cut and the start of the next, so both cuts must show
      // the same map for it.
      EXPECT_EQ(cut.finish.mapIndex, c.pointMaps[k + 1]) << c.name << " cut " << k;
      EXPECT_EQ(cut.start.ownMapIndex, c.ownMaps[k]) << c.name << " cut " << k;
      EXPECT_EQ(cut.finish.ownMapIndex, c.ownMaps[k + 1]) << c.name << " cut " << k;
      EXPECT_EQ(cut.start.position.lat, c.points[k].lat) << c.name;
      // No car was passed, so there is no course to start with.
      EXPECT_FALSE(cut.start.course.is_valid()) << c.name;
    }
  }
}

// With two points the single cut carries both given kinds, 3 and 2. With four points the pairs of
// start and finish kind are (3, 1), (1, 1) and (1, 2).
TEST(RouMakerCutsByPoints, RouteEndsTakeTheGivenKindsAndViaPointsKindOne) {
  BoxCatalog catalog({kWhole});
  const cGeoPoint pts[] = {kA, kB, kC, kD};
  for (unsigned n : {2u, 4u}) {
    unsigned startMap = 0;
    const vx_vector<jRouMakerCut> cuts =
        jRouMaker::make_cuts_by_points(catalog, 0, n, pts, nullptr, startMap, false, true, 3, 2);
    ASSERT_EQ(cuts.size(), n - 1);
    for (unsigned k = 0; k + 1 < n; ++k) {
      EXPECT_EQ(cuts[k].result.startKind, k == 0 ? 3u : 1u) << n << " " << k;
      EXPECT_EQ(cuts[k].result.finishKind, k == n - 2 ? 2u : 1u) << n << " " << k;
    }
  }
}

// At 4 km/h the course is kept for reasons 0, 4 and 7 and dropped for 1, 2 and 5. The limit itself
// does not count as above it: 5 drops the course, 5.01 keeps it. A course of -7200 is taken as
// none even for a reason that keeps it, while -1000 is passed on unchanged.
TEST(RouMakerCutsByPoints, TheCarGivesItsCourseAbove5KmhOrWhenTheReasonKeepsIt) {
  BoxCatalog catalog({kWhole});
  const cGeoPoint pts[] = {kA, kB};
  // Speed, course, the reason; whether the first cut starts with the course.
  struct Case {
    double speed, course;
    unsigned reason;
    bool hasCourse;
  } cases[] = {
      {4, 90, 2, false}, {4, 90, 0, true},   {4, 90, 4, true},     {4, 90, 7, true},  {4, 90, 1, false},
      {4, 90, 5, false}, {5, 90, 2, false},  {5.01, 90, 2, true},  {60, 90, 2, true}, {60, -7200, 0, false},
      {60, -1000, 2, true}, {-1000, 90, 0, true},
  };
  for (const Case& c : cases) {
    CRouteCarPos car;
    // Not the place of kA, so the latitude check below can tell the car's position from the first
    // point's.
    car.point = GEO_POINT{43.735, 7.405};
    car.speed = c.speed;
    car.course = c.course;
    unsigned startMap = 0;
    const vx_vector<jRouMakerCut> cuts = jRouMaker::make_cuts_by_points(
        catalog, 0, 2, pts, &car, startMap, jRouMaker::keep_course_anyway(c.reason), true, 0, 0);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].start.course.is_valid(), c.hasCourse) << c.speed << " " << c.course << " " << c.reason;
    if (c.hasCourse) {
      EXPECT_EQ(cuts[0].start.course.value, c.course);
    }
    EXPECT_EQ(cuts[0].start.position.lat, 43.735) << "the car's place";
    // The course belongs to where the car is now and says nothing about the way the leg arrives.
    EXPECT_FALSE(cuts[0].finish.course.is_valid());
  }
}

// Fills in nothing but the edges, which are enough to decide every comparison below.
jRcOnMap Piece(std::vector<int32_t> edges) {
  jRcOnMap p;
  p.edges.assign(edges.begin(), edges.end());
  return p;
}

jRcSegmentCont Route(std::vector<std::vector<int32_t>> pieces) {
  jRcSegmentCont r;
  for (auto& e : pieces) r.push_back(Piece(e));
  return r;
}

// Pieces already driven past are skipped in the previous route: its size less the number ahead.
// The first piece left may have lost edges at its front, the later ones must match fully. With {1,
// 2, 3}, {4, 5} and one piece ahead, {5} is a tail of {4, 5} and so not new, but {4} is a head and
// is.
TEST(RouMakerIsNewRoute, OnlyAChangeAheadOfTheCarIsNew) {
  using E = std::vector<std::vector<int32_t>>;
  // The previous route, how many of its last pieces were still ahead, the
  // new route; new or not.
  struct Case {
    const char* name;
    E previous;
    // Counted from the end of the previous route, so 1 of 2 means that the first piece is behind
    // the car.
    unsigned ahead;
    E route;
    bool isNew;
  } cases[] = {
      {"the same", {{1, 2, 3}, {4, 5}}, 2, {{1, 2, 3}, {4, 5}}, false},
      {"advanced along the first piece", {{1, 2, 3}, {4, 5}}, 2, {{2, 3}, {4, 5}}, false},
      {"on its last edge", {{1, 2, 3}, {4, 5}}, 2, {{3}, {4, 5}}, false},
      {"a first piece that is no tail", {{1, 2, 3}, {4, 5}}, 2, {{9, 3}, {4, 5}}, true},
      {"a first piece of a head", {{1, 2, 3}, {4, 5}}, 2, {{1, 2}, {4, 5}}, true},
      {"a longer first piece", {{1, 2, 3}, {4, 5}}, 2, {{0, 1, 2, 3}, {4, 5}}, true},
      {"an empty first piece", {{1, 2, 3}, {4, 5}}, 2, {{}, {4, 5}}, true},
      {"both first pieces empty", {{}, {4, 5}}, 2, {{}, {4, 5}}, false},
      {"a later piece changed", {{1, 2, 3}, {4, 5}}, 2, {{2, 3}, {4, 6}}, true},
      {"a later piece cut short", {{1, 2, 3}, {4, 5}}, 2, {{2, 3}, {5}}, true},
      {"a piece fewer", {{1, 2, 3}, {4, 5}}, 2, {{1, 2, 3}}, true},
      {"the first piece driven past", {{1, 2, 3}, {4, 5}}, 1, {{5}}, false},
      {"the rest again", {{1, 2, 3}, {4, 5}}, 1, {{4, 5}}, false},
      {"the rest changed", {{1, 2, 3}, {4, 5}}, 1, {{4}}, true},
      {"the whole route again after the first was passed", {{1, 2, 3}, {4, 5}}, 1, {{1, 2, 3}, {4, 5}}, true},
      {"none before, none now", {}, 0, {}, false},
      {"a first route", {}, 0, {{1}}, true},
      {"the route gone", {{1}}, 1, {}, true},
      {"everything driven past, nothing new", {{1}}, 0, {}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jRouMaker::routes_differ(Route(c.previous), Route(c.route), c.ahead), c.isNew) << c.name;
  }
}

// Five pieces ahead of two would give a negative number driven past. It is taken as zero, so the
// routes are compared from their first pieces and found equal.
TEST(RouMakerIsNewRoute, MorePiecesAheadThanThereWereIsTracedAndCountsNone) {
  bool isNew = false;
  const std::string log = vxtest::TraceOf(
      [&] { isNew = jRouMaker::routes_differ(Route({{1, 2}, {3}}), Route({{1, 2}, {3}}), 5); });
  EXPECT_EQ(vxtest::TagCount(log, "MBe"), 1u);
  EXPECT_FALSE(isNew) << "no piece counts as driven past";
}

}  // namespace

namespace {

// An end in a yard: its exits, its yard pieces (lengths and times) and the
// one the route uses.
jRouMakerPoint InYard(std::vector<std::pair<double, double>> pieces, uint32_t chosen) {
  // The chosen index is stored unchecked, because some cases need one that is past the pieces or
  // kNone.
  jRouMakerPoint p;
  p.yard.inYard = true;
  for (auto [length, time] : pieces) {
    jRcOnMap piece;
    piece.length.value = length;
    piece.time.value = time;
    p.yard.results.push_back(piece);
    // One exit per piece, so that an index means the same in both lists. The exits are left at
    // their defaults; the tests need them to exist, not to lie anywhere.
    p.yard.exits.push_back(jRgPoint());
  }
  p.yard.chosen = chosen;
  return p;
}

// The cut's cost is its own length or time plus that of the chosen yard piece at each end. In
// "both yard ends" this is 100 + 20 + 10 = 130 against 131, so the cut wins; an equal sum leaves
// the yard piece in place. Values that count as unset add zero, on the yard piece's side too:
// there 60 + 30 is compared with 0 and loses.
TEST(RouMakerYardChoice, TheCutWinsOnlyWhenItsRouteWithItsYardEndsIsStrictlyCheaper) {
  VxMapCatalog maps{nullptr};
  // Holds a pointer to the map catalog, which therefore has to be declared first and outlive it.
  jRouMapCatalogAL catalog{&maps};
  jRouteParamUser params;
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  // Route type (0 by time, else by length); the cut's length and time; its
  // start's and finish's yard pieces and choices; the yard piece's length
  // and time; whether the cut is better, and whether "VIn" is traced.
  struct Case {
    const char* name;
    uint8_t routeType;
    double length, time;
    std::vector<std::pair<double, double>> startYard;
    // Index into startYard. kNone quietly adds nothing; another index past the end adds nothing
    // either but is traced.
    uint32_t startChosen;
    std::vector<std::pair<double, double>> finishYard;
    uint32_t finishChosen;
    double yardLength, yardTime;
    // Whether the cut wins, and whether the bad index leaves its trace.
    bool better, traced;
  } cases[] = {
      {"by length, shorter", 1, 100, 999, {{20, 0}}, 0, {}, kNone, 121, 0, true, false},
      {"by length, as long", 1, 100, 0, {{20, 0}}, 0, {}, kNone, 120, 0, false, false},
      {"both yard ends", 2, 100, 0, {{5, 0}, {20, 0}}, 1, {{10, 0}}, 0, 131, 0, true, false},
      {"a negative length counts nothing", 1, -5, 0, {{20, 0}}, 0, {}, kNone, 21, 0, true, false},
      {"an unset length counts nothing", 1, 100, 0, {{DBL_MAX, 0}}, 0, {}, kNone, 101, 0, true, false},
      {"no yard piece chosen", 1, 100, 0, {{20, 0}}, kNone, {}, kNone, 101, 0, true, false},
      {"a choice past the pieces", 1, 100, 0, {{20, 0}}, 3, {}, kNone, 101, 0, true, true},
      {"by time, quicker", 0, 999, 60, {{0, 30}}, 0, {}, kNone, 0, 91, true, false},
      {"by time, as quick", 0, 0, 60, {{0, 30}}, 0, {}, kNone, 0, 90, false, false},
      {"a time past 1e20 counts nothing", 0, 0, 60, {{0, 1e20}}, 0, {}, kNone, 0, 61, true, false},
      {"an unset yard time counts nothing", 0, 0, 60, {}, kNone, {{0, -1e10}}, 0, 0, 61, true, false},
      {"the yard piece's own time unset", 0, 0, 60, {{0, 30}}, 0, {}, kNone, 0, -1e10, false, false},
  };
  for (const Case& c : cases) {
    // The maker was built before this change, so the cases rely on it reading the caller's
    // parameters at each call.
    params.Get<c_rpar_routype>() = c.routeType;
    jRouMakerCut cut;
    // An empty list makes an end outside any yard, with neither exits nor a choice.
    cut.start = c.startYard.empty() ? jRouMakerPoint() : InYard(c.startYard, c.startChosen);
    cut.finish = c.finishYard.empty() ? jRouMakerPoint() : InYard(c.finishYard, c.finishChosen);
    // One edge is needed for the costs to be compared at all; a cut without edges loses whatever
    // it costs.
    cut.result.edges = {1};
    cut.result.length.value = c.length;
    cut.result.time.value = c.time;
    jRcOnMap yard;
    yard.length.value = c.yardLength;
    yard.time.value = c.yardTime;
    bool better = false;
    const std::string log = vxtest::TraceOf([&] { better = maker.cut_better_than_rom(cut, yard); });
    EXPECT_EQ(better, c.better) << c.name;
    EXPECT_EQ(vxtest::TagCount(log, "VIn"), c.traced ? 1u : 0u) << c.name;
  }
}

// The cut costs 1 against 1000 throughout, so on cost it would win each time; what changes between
// the calls is whether it may compete.
TEST(RouMakerYardChoice, WithoutYardExitsOrEdgesTheYardPieceStays) {
  VxMapCatalog maps{nullptr};
  jRouMapCatalogAL catalog{&maps};
  jRouteParamUser params;
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  jRouMakerCut cut;
  cut.result.edges = {1};
  cut.result.length.value = 1;
  cut.result.time.value = 1;
  jRcOnMap yard;
  yard.length.value = 1000;
  yard.time.value = 1000;
  EXPECT_FALSE(maker.cut_better_than_rom(cut, yard)) << "no exits at either end";
  // A yard at one end is enough. Its piece brings the cut to 2 by length as well as by time, so
  // the outcome does not hang on the default route type.
  cut.start = InYard({{1, 1}}, 0);
  EXPECT_TRUE(maker.cut_better_than_rom(cut, yard));
  // The exits stay, which leaves the missing edges as the one reason for the refusal.
  cut.result.edges.clear();
  EXPECT_FALSE(maker.cut_better_than_rom(cut, yard)) << "a cut without edges";
}

}  // namespace
