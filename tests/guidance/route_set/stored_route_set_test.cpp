// The route-point set over the stored routes: editing on "[CURRENT]" (made
// on first need), the 19-via-point limit, the via points between a flagged
// start and finish, choosing and deleting stored routes, and the hit test of
// a tap on a real projection over Monaco, with the distances of the points
// from the tap laid out by the test's own haversine.
#include "guidance/route_set/stored_route_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "device/record/dev_record.h"
#include "guidance/bookmarks/routes.h"
#include "projection/map_projection.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

constexpr double kDeg = M_PI / 180;
// In metres. Destination and Haversine share it, so that one undoes the other.
constexpr double kEarthRadius = 6371008.8;
// A GEO_POINT is in degrees, unlike the radians of jFL.
const GEO_POINT kMonaco{43.7384, 7.4246};

jFL Deg(double lat, double lon) { return {lat * kDeg, lon * kDeg}; }

std::u16string Name(const jRoute* r) { return r->getName(); }

// The point `metres` from `from` on the initial bearing (degrees from north),
// on the sphere: the inverse of the haversine distance below.
GEO_POINT Destination(GEO_POINT from, double bearing, double metres) {
  // The distance becomes an angle at the Earth's centre: 300 m is about 0.0000471 radians. Input
  // and result are in degrees, with radians used only in between.
  const double d = metres / kEarthRadius, b = bearing * kDeg, lat1 = from.lat * kDeg, lon1 = from.lon * kDeg;
  const double lat2 = std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(b));
  const double lon2 =
      lon1 + std::atan2(std::sin(b) * std::sin(d) * std::cos(lat1), std::cos(d) - std::sin(lat1) * std::sin(lat2));
  return {lat2 / kDeg, lon2 / kDeg};
}

// Returns metres. The half-angle sines keep their precision at the few metres used here, where an
// arccosine of a value close to 1 would lose digits.
double Haversine(GEO_POINT a, GEO_POINT b) {
  const double dlat = (b.lat - a.lat) * kDeg, dlon = (b.lon - a.lon) * kDeg;
  const double h = std::pow(std::sin(dlat / 2), 2) +
                   std::cos(a.lat * kDeg) * std::cos(b.lat * kDeg) * std::pow(std::sin(dlon / 2), 2);
  return 2 * kEarthRadius * std::asin(std::sqrt(h));
}

TEST(StoredRouteSet, AFreshSetHasNoCurrentRouteUntilTheFirstEdit) {
  jStoredRouteSet set(nullptr, nullptr);
  EXPECT_EQ(set.GetCurRoute(), nullptr);
  EXPECT_EQ(set.GetStart(), nullptr);
  EXPECT_EQ(set.GetFinish(), nullptr);
  EXPECT_EQ(set.GetRoutePointsNum(), 0u);
  EXPECT_EQ(set.GetRoutePoint(0), nullptr);
  EXPECT_FALSE(set.DelRoutePointByIndex(0));
  // Clearing must not count as an edit that creates the current route, so the pointer is checked
  // again afterwards.
  set.ClearRoutePoints();
  EXPECT_EQ(set.GetCurRoute(), nullptr) << "clearing makes no route";
  const jFL finish = Deg(43.74, 7.43);
  set.SetFinish(&finish);
  ASSERT_NE(set.GetCurRoute(), nullptr);
  EXPECT_EQ(Name(set.GetCurRoute()), u"[CURRENT]");
  // The new current route is the head of the list and, in a set that had no routes, its first
  // entry.
  EXPECT_EQ(set.GetRoutes(), set.GetCurRoute());
  ASSERT_NE(set.GetFinish(), nullptr);
  // Compared exactly, since the set has to hand back the radians it was given without conversion.
  EXPECT_EQ(set.GetFinish()->lat, finish.lat);
  EXPECT_EQ(set.GetFinish()->lon, finish.lon);
  EXPECT_EQ(std::u16string(jStoredRouteSet::GetCurRouteName()), u"[CURRENT]");
}

TEST(StoredRouteSet, TheViaPointsLieBetweenTheFlaggedStartAndFinish) {
  jStoredRouteSet set(nullptr, nullptr);
  const jFL start = Deg(43.72, 7.41), a = Deg(43.73, 7.42), b = Deg(43.735, 7.425), finish = Deg(43.74, 7.43);
  set.SetStart(&start);
  ASSERT_TRUE(set.AddRoutePoint(&a));
  set.SetFinish(&finish);
  // The finish is already in place, so appending at the end of the list would be wrong; b has to
  // become via point 1.
  ASSERT_TRUE(set.AddRoutePoint(&b));  // before the finish
  EXPECT_EQ(set.GetRoutePointsNum(), 2u);
  ASSERT_NE(set.GetRoutePoint(1), nullptr);
  EXPECT_EQ(set.GetRoutePoint(1)->lat, b.lat);
  EXPECT_EQ(set.GetRoutePoint(0)->lat, a.lat);
  // Indexes count via points only, so with two of them index 2 is past the end, even though the
  // route holds four points.
  EXPECT_EQ(set.GetRoutePoint(2), nullptr);
  EXPECT_EQ(set.GetStart()->lat, start.lat);
  EXPECT_EQ(set.GetFinish()->lat, finish.lat);
  EXPECT_FALSE(set.AddRoutePoint(nullptr));
  ASSERT_TRUE(set.DelRoutePointByIndex(0));
  EXPECT_EQ(set.GetRoutePointsNum(), 1u);
  // Deleting index 0 moves b down from 1 to 0, which is why deleting index 1 fails next.
  EXPECT_EQ(set.GetRoutePoint(0)->lat, b.lat);
  EXPECT_FALSE(set.DelRoutePointByIndex(1));
  set.ClearRoutePoints();
  EXPECT_EQ(set.GetRoutePointsNum(), 0u);
  EXPECT_NE(set.GetStart(), nullptr) << "clearing keeps the start and the finish";
  EXPECT_NE(set.GetFinish(), nullptr);
  // A null pointer removes the end point.
  set.SetStart(nullptr);
  set.SetFinish(nullptr);
  EXPECT_EQ(set.GetStart(), nullptr);
  EXPECT_EQ(set.GetFinish(), nullptr);
}

TEST(StoredRouteSet, TheTwentiethViaPointIsRefused) {
  jStoredRouteSet set(nullptr, nullptr);
  // Indexes 0 to 18 fill the route with exactly 19 via points, at latitudes from 43.700 to 43.718.
  for (unsigned i = 0; i < 19; ++i) {
    const jFL p = Deg(43.7 + i * 0.001, 7.4);
    ASSERT_TRUE(set.AddRoutePoint(&p)) << i;
  }
  const jFL twentieth = Deg(43.8, 7.5);
  EXPECT_FALSE(set.AddRoutePoint(&twentieth));
  EXPECT_EQ(set.GetRoutePointsNum(), 19u);
  const jFL finish = Deg(43.9, 7.5);
  // The limit counts via points, not all points, so a full route still takes a finish.
  set.SetFinish(&finish);
  EXPECT_EQ(set.GetRoutePointsNum(), 19u) << "the finish is no via point";
}

// A stored route with its own point names and flags.
jRoute* Stored(jRoute** list, const vxchar* name) {
  // AddRoute takes the via points as a pointer and a count, here a single one. The start is first
  // in the list, so the next bookmark is the via point, renamed to tell a true copy from a default
  // name. The caller frees the list with DeleteList.
  const jFL start = Deg(43.70, 7.40), via = Deg(43.71, 7.41), finish = Deg(43.72, 7.42);
  jRoute* r = jRoute::AddRoute(list, &start, &finish, &via, 1, name);
  r->getPoints()->nextBookmark()->setName(u"Casino");
  return r;
}

TEST(StoredRouteSet, ChoosingAStoredRouteCopiesItIntoTheCurrentOne) {
  jStoredRouteSet set(nullptr, nullptr);
  const jFL old = Deg(43.0, 7.0);
  // This earlier via point has to disappear when Home is chosen; if the copy were appended, the
  // count checked below would be 2 instead of 1.
  set.AddRoutePoint(&old);
  // The list belongs to the test, not to the set, so the route passed to SetCurRoute need not be
  // one of the set's own.
  jRoute* list = nullptr;
  jRoute* home = Stored(&list, u"Home");
  ASSERT_TRUE(set.SetCurRoute(home));
  const jRoute* current = set.GetCurRoute();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(Name(current), u"[CURRENT]");
  EXPECT_TRUE(current->hasStart() && current->hasFinish());
  const char16_t* names[] = {u"Start", u"Casino", u"Finish"};
  const jBookmark* c = current->getPoints();
  const jBookmark* h = home->getPoints();
  for (const char16_t* name : names) {
    // Stops the test if either route is shorter than three points, before a null pointer is used.
    ASSERT_TRUE(c && h);
    EXPECT_EQ(std::u16string(c->getName()), name);
    EXPECT_EQ(c->getCoords()[0], h->getCoords()[0]);
    EXPECT_EQ(c->getCoords()[1], h->getCoords()[1]);
    c = c->nextBookmark(), h = h->nextBookmark();
  }
  // The copy must end after the third point too.
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(set.GetRoutePointsNum(), 1u);
  EXPECT_EQ(set.GetRoutePoint(0)->lat, Deg(43.71, 7.41).lat);
  // Editing the copy leaves the stored route alone.
  set.ClearRoutePoints();
  EXPECT_EQ(std::u16string(home->getPoints()->nextBookmark()->getName()), u"Casino");
  EXPECT_EQ(Name(home), u"Home");
  EXPECT_FALSE(set.SetCurRoute(nullptr));
  // The choice refills the current route and does not add a second one, and the refused null adds
  // nothing either.
  EXPECT_EQ(set.GetRoutes()->next, nullptr) << "one current route";
  jRoute::DeleteList(&list);
}

TEST(StoredRouteSet, DeletingTheCurrentRouteByNameLeavesNoneCurrent) {
  jStoredRouteSet set(nullptr, nullptr);
  const jFL p = Deg(43.7, 7.4);
  set.SetFinish(&p);
  EXPECT_FALSE(set.DelRouteByName(nullptr));
  EXPECT_FALSE(set.DelRouteByName(u"[current]")) << "names compare exactly";
  ASSERT_TRUE(set.DelRouteByName(u"[CURRENT]"));
  // The set must not hold on to the deleted route: the current route, the list and the finish all
  // read as empty.
  EXPECT_EQ(set.GetCurRoute(), nullptr);
  EXPECT_EQ(set.GetRoutes(), nullptr);
  EXPECT_EQ(set.GetFinish(), nullptr);
  // Editing after the deletion starts over, making a new current route as in a fresh set.
  ASSERT_TRUE(set.AddRoutePoint(&p));
  EXPECT_EQ(Name(set.GetCurRoute()), u"[CURRENT]");
}

// A set over a folder holding a route file.
struct FileSet {
  // Empty text writes no file at all, leaving a folder without routes.dat. The body runs after the
  // members are built, so both the directory and the set exist by then.
  explicit FileSet(const std::string& text) {
    if (!text.empty()) vxtest::WriteBytes(dir.str() + "/routes.dat", text);
    set.SetFolder(vxtest::Wide(dir.str() + "/").c_str());
  }
  vxtest::TempDir dir;
  jStoredRouteSet set{nullptr, nullptr};
};

TEST(StoredRouteSet, LoadingAFileWithoutCurrentLeavesNoneAndTheNextEditMakesOne) {
  FileSet f("1|router|65001\n#Home|1|1\nStart|43.70000000|7.40000000\nFinish|43.72000000|7.42000000\n");
  ASSERT_TRUE(f.set.Load());
  ASSERT_NE(f.set.GetRoutes(), nullptr);
  EXPECT_EQ(Name(f.set.GetRoutes()), u"Home");
  EXPECT_EQ(f.set.GetCurRoute(), nullptr);
  // Home has a finish, but the getters look only at the current route, and there is none yet.
  EXPECT_EQ(f.set.GetFinish(), nullptr);
  const jFL p = Deg(43.73, 7.43);
  // The new current route joins the loaded list and leaves Home in it, which gives the two routes
  // counted below.
  f.set.SetStart(&p);
  ASSERT_NE(f.set.GetCurRoute(), nullptr);
  EXPECT_EQ(Name(f.set.GetCurRoute()), u"[CURRENT]");
  int routes = 0;
  for (const jRoute* r = f.set.GetRoutes(); r; r = r->next) ++routes;
  EXPECT_EQ(routes, 2) << "Home and the new current route";
}

// ---- the hit test ----

// A flat north-up projection at 1:5000 over Monaco, pivot at (240, 400).
class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The same pixel as the tap in `screen`, so the tap falls on the pivot, where the scale holds
    // and the map centre lies.
    const tagPOINT pivot{240, 400};
    projection.SetScreenGeo(&pivot);
    const unsigned scale = 5000;
    const double rotation = 0, pitch = 0;
    projection.SetProjCamera(&scale, &kMonaco, &rotation, &pitch);
    // 40 pixels to 7 mm.
    ASSERT_EQ(device.Initialize(nullptr, 480, 800, 40.0 / 7.0, 0), 1);
    // 7 mm times 40/7 pixels per mm is 40; the check makes sure rounding does not leave a value
    // just under 40 that would truncate to 39.
    ASSERT_EQ(std::trunc(device.MMetersToScreenPics(7.0)), 40.0);
    tap = projection.ScreenToGeo3D(screen.x, screen.y);
    // The 40-pixel search radius in metres, taken from the projection itself.
    radius = projection.ScreenToMeters(40);
  }

  // A point the given distance from the tap on a bearing, in the set's radians.
  jFL Away(double bearing, double metres) const {
    const GEO_POINT g = Destination(tap, bearing, metres);
    // Confirms the constructed point with the independent distance formula, so a wrong hit result
    // cannot be blamed on a misplaced point.
    EXPECT_NEAR(Haversine(tap, g), metres, 1e-6);
    return Deg(g.lat, g.lon);
  }

  VxProjection projection{false};
  VxDevRecord device;
  const tagPOINT screen{240, 400};
  GEO_POINT tap{0, 0};
  double radius = 0;
};

TEST_F(HitTest, APointWithinSevenMillimetresIsFoundByKindAndIndex) {
  // One pixel is one metre here, so the distances in these tests can be read directly against the
  // 40-pixel radius.
  ASSERT_NEAR(radius, 40.0, 1e-9) << "1:5000 at the pivot";
  ASSERT_NEAR(tap.lat, kMonaco.lat, 1e-6);
  jStoredRouteSet set(&projection, nullptr);
  // These three lie 200 to 300 m away, far outside the radius, leaving b as the only candidate.
  const jFL start = Away(0, 300), a = Away(90, 200), finish = Away(180, 300);
  set.SetStart(&start);
  set.AddRoutePoint(&a);
  // 5 pixels (5 m at this scale) east of the tap.
  const jFL b = Away(90, 5);
  set.AddRoutePoint(&b);
  set.SetFinish(&finish);
  // Starts at a value that no expected result uses, which shows that the call writes the index.
  unsigned index = 7;
  // Kind 3 is a via point; b comes after a, hence index 1.
  EXPECT_EQ(set.FindRoutePoint(&screen, &index, &device), 3);
  EXPECT_EQ(index, 1u);
  EXPECT_TRUE(set.DelRoutePoint(&screen, &device));
  EXPECT_EQ(set.GetRoutePointsNum(), 1u);
  EXPECT_EQ(set.FindRoutePoint(&screen, &index, &device), 0);
  // With nothing found the index is overwritten as well, with all bits set, and does not keep the
  // earlier 1.
  EXPECT_EQ(index, 0xFFFFFFFFu);
  EXPECT_FALSE(set.DelRoutePoint(&screen, &device));
}

TEST_F(HitTest, AStartOrAFinishIsFoundButNeverDeleted) {
  struct Case {
    bool start;
    int kind;
    unsigned index;
  };
  // The index follows the order of the list. The start comes before any via point, so 0 less 1
  // wraps to 0xFFFFFFFF; the finish comes after both, so 2 less 1 gives 1. Only with kind 3 does
  // the index name the point that was hit.
  for (const Case& c : {Case{true, 1, 0xFFFFFFFFu}, Case{false, 2, 1u}}) {
    jStoredRouteSet set(&projection, nullptr);
    const jFL near = Away(45, 10), far = Away(225, 500), v1 = Away(300, 200), v2 = Away(310, 250);
    set.SetStart(c.start ? &near : &far);
    set.AddRoutePoint(&v1);
    set.AddRoutePoint(&v2);
    set.SetFinish(c.start ? &far : &near);
    unsigned index = 7;
    EXPECT_EQ(set.FindRoutePoint(&screen, &index, &device), c.kind);
    // The via points met up to the winner, less one.
    EXPECT_EQ(index, c.index);
    // The tap does hit a point, but deletion applies to via points only, so the call returns false
    // and the route stays whole.
    EXPECT_FALSE(set.DelRoutePoint(&screen, &device));
    EXPECT_EQ(set.GetRoutePointsNum(), 2u);
    EXPECT_NE(set.GetStart(), nullptr);
    EXPECT_NE(set.GetFinish(), nullptr);
  }
}

// The radius holds across and along the meridian alike: east-west metres
// shrink with the cosine of the latitude in radians.
TEST_F(HitTest, TheRadiusHoldsInEveryDirection) {
  struct Case {
    double bearing, metres;
    bool device;
    int kind;
  };
  // With a device the radius is 40 m, without one 15 pixels or 15 m, and the cases lie just inside
  // or outside. The cosine of this latitude is about 0.72, so a search that left it out would take
  // 35 m east for about 48 m and miss the point, while north and south would still pass.
  const Case cases[] = {
      {90, 35, true, 3},  {90, 45, true, 0},  {270, 38, true, 3}, {270, 42, true, 0},
      {0, 38, true, 3},   {0, 42, true, 0},   {180, 35, true, 3}, {45, 38, true, 3},
      {135, 42, true, 0}, {90, 13, false, 3}, {90, 17, false, 0}, {0, 17, false, 0},
  };
  for (const Case& c : cases) {
    jStoredRouteSet set(&projection, nullptr);
    const jFL p = Away(c.bearing, c.metres);
    set.AddRoutePoint(&p);
    // The index pointer may be null when only the kind is wanted.
    EXPECT_EQ(set.FindRoutePoint(&screen, nullptr, c.device ? &device : nullptr), c.kind)
        << c.bearing << " degrees, " << c.metres << " m, " << (c.device ? "7 mm" : "15 px");
  }
}

TEST_F(HitTest, TheNearerPointWinsAndAtEqualDistanceTheEarlier) {
  struct Case {
    double first, second;  // metres east of the tap
    unsigned index;
  };
  // The points have indexes 0 and 1. In the last case both lie on the same spot 15 m away, so the
  // later point must not replace an equally near earlier one.
  for (const Case& c : {Case{20, 10, 1}, Case{10, 20, 0}, Case{15, 15, 0}}) {
    jStoredRouteSet set(&projection, nullptr);
    const jFL a = Away(90, c.first), b = Away(90, c.second);
    set.AddRoutePoint(&a);
    set.AddRoutePoint(&b);
    unsigned index = 7;
    EXPECT_EQ(set.FindRoutePoint(&screen, &index, &device), 3);
    EXPECT_EQ(index, c.index) << c.first << " m and " << c.second << " m";
  }
}

TEST_F(HitTest, NothingWithoutARouteAScreenPointOrAProjection) {
  jStoredRouteSet set(&projection, nullptr);
  unsigned index = 7;
  EXPECT_EQ(set.FindRoutePoint(&screen, &index, &device), 0) << "no route";
  // One metre from the tap, well within reach, so the zeros that follow come from the missing
  // screen point or projection and not from distance.
  const jFL p = Away(90, 1);
  set.AddRoutePoint(&p);
  EXPECT_EQ(set.FindRoutePoint(nullptr, &index, &device), 0);
  // This set has a route with a point but no projection to place the tap with.
  jStoredRouteSet blind(nullptr, nullptr);
  blind.AddRoutePoint(&p);
  EXPECT_EQ(blind.FindRoutePoint(&screen, &index, &device), 0);
  // A route without points, handed straight to the static search, which must cope with an empty
  // list and a null last argument.
  jRoute empty;
  EXPECT_EQ(jStoredRouteSet::FindRoutePointInternal(&screen, &index, &device, &projection, &empty, nullptr), 0);
}

}  // namespace
