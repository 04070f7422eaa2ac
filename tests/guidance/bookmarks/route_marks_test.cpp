// The marks of a stored route's points over the writer's Monaco map: which
// label each point gets (shown by drawing the mark with that label alone at
// the same place and comparing the frames), the points skipped (off the
// view, above a tilted view's horizon), nothing without the controller's
// route colours, the route-point set drawing its current route; flat and
// tilted frames left as PNG for review (Data (c) OpenStreetMap
// contributors, ODbL 1.0).
#include "guidance/bookmarks/routes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/geometry/mask_map.h"
#include "graphics/frame_picture.h"
#include "guidance/route_set/stored_route_set.h"
#include "mapview/layers/map_frame_fixture.h"
#include "platform/command_interface.h"
#include "platform/route_pres_colors.h"

namespace {

constexpr double kDeg = 0.017453292519943295;
const GEO_POINT kCentre{43.7384, 7.4246};

// The controller of these tests: it has the default route colours.
class ColoursCommand : public CVxCommand {
 public:
  ColoursCommand() { VxSetCommandProcessor(this); }
  ~ColoursCommand() override { VxSetCommandProcessor(nullptr); }
  cRoutePresColors* GetRoutePresColors() override { return &colours; }
  cRoutePresColors colours;
};

class RouteMarks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(world.ok); }

  // The map of one frame; its pixels.
  std::vector<uint16_t> Map(const vxtest::FrameSetting& f) { return world.Draw(f); }
  std::vector<uint16_t> Pixels() const {
    const VIEWPORT* vp = world.device.GetViewport();
    return std::vector<uint16_t>(vp->pixels, vp->pixels + size_t(vp->width) * vp->height);
  }
  std::vector<uint16_t> WithRoute(const vxtest::FrameSetting& f, const jRoute& r) {
    Map(f);
    r.DrawRoute(&world.device, world.view->GetViewSettings(), world.view->GetProjection());
    return Pixels();
  }
  std::vector<uint16_t> WithMark(const vxtest::FrameSetting& f, const tagPOINT& at, const vxchar* label) {
    Map(f);
    jRoute::DrawInfoPoint(&world.device, world.view->GetViewSettings(), &at, label);
    return Pixels();
  }
  tagPOINT Screen(const jFL& p) {
    tagPOINT s;
    world.view->GetProjection()->GeoToScreen3D(p.lat / kDeg, p.lon / kDeg, &s);
    return s;
  }

  vxtest::MapWorld world{VX_MONACO_DRAW_MAP};
};

vxtest::FrameSetting Flat() {
  vxtest::FrameSetting f;
  f.scale = 5000;
  f.centre = kCentre;
  return f;
}

jFL Deg(double lat, double lon) { return {lat * kDeg, lon * kDeg}; }

TEST_F(RouteMarks, NothingWithoutTheRouteColoursOrPoints) {
  const vxtest::FrameSetting f = Flat();
  const jFL p = Deg(kCentre.lat, kCentre.lon);
  jRoute r;
  r.AddRoutePoint(&p);
  const std::vector<uint16_t> map = Map(f);
  EXPECT_EQ(WithRoute(f, r), map);  // the plain controller has no colours
  ColoursCommand command;
  EXPECT_NE(WithRoute(f, r), map);
  jRoute empty;
  EXPECT_EQ(WithRoute(f, empty), map);
  r.DrawRoute(nullptr, world.view->GetViewSettings(), world.view->GetProjection());
  r.DrawRoute(&world.device, nullptr, world.view->GetProjection());
  r.DrawRoute(&world.device, world.view->GetViewSettings(), nullptr);
  jRoute::DrawInfoPoint(nullptr, world.view->GetViewSettings(), nullptr, u"1");
}

TEST_F(RouteMarks, LabelsOfTheOnePointInView) {
  ColoursCommand command;
  const vxtest::FrameSetting f = Flat();
  Map(f);
  const jFL on = Deg(kCentre.lat, kCentre.lon), off = Deg(kCentre.lat + 0.5, kCentre.lon);
  const tagPOINT at = Screen(on);
  // The labels do differ on the screen.
  ASSERT_NE(WithMark(f, at, u"1"), WithMark(f, at, u"2"));
  struct Case {
    const char* name;
    bool start, finish;
    unsigned points, visible;  // the point in view, from 0
    const vxchar* label;
  };
  const Case cases[] = {
      {"start", true, true, 4, 0, u"S"},
      {"first via with a start", true, true, 4, 1, u"1"},
      {"second via with a start", true, true, 4, 2, u"2"},
      {"finish", true, true, 4, 3, u"F"},
      {"first point without a start", false, true, 3, 0, u"1"},
      {"second point without a start, the first out of view", false, true, 3, 1, u"2"},
      {"last point without a finish", true, false, 3, 2, u"2"},
  };
  for (const Case& c : cases) {
    jRoute r;
    for (unsigned i = 0; i < c.points; ++i) {
      const jFL p = i == c.visible ? on : off;
      if (i == 0 && c.start) {
        r.SetStart(&p);
      } else if (i + 1 == c.points && c.finish && c.points > 1) {
        r.SetFinish(&p);
      } else {
        r.AddRoutePoint(&p);
      }
    }
    EXPECT_EQ(WithRoute(f, r), WithMark(f, at, c.label)) << c.name;
  }
}

// The view's route-point set draws the marks of its current route, and
// nothing without one or without a device, settings, projection or mask.
TEST_F(RouteMarks, TheRouteSetDrawsItsCurrentRoute) {
  ColoursCommand command;
  const vxtest::FrameSetting f = Flat();
  const std::vector<uint16_t> map = Map(f);
  const jFL on = Deg(kCentre.lat, kCentre.lon);
  jStoredRouteSet set(world.view->GetProjection(), nullptr);
  VX_VIEW_SETTINGS* s = world.view->GetViewSettings();
  VxProjection* p = world.view->GetProjection();
  cMaskMap mask{3};
  set.Draw(&world.device, s, p, &mask);
  EXPECT_EQ(Pixels(), map) << "no current route";
  set.SetFinish(&on);
  for (int absent = 0; absent < 4; ++absent) {
    Map(f);
    set.Draw(absent == 0 ? nullptr : &world.device, absent == 1 ? nullptr : s, absent == 2 ? nullptr : p,
             absent == 3 ? nullptr : &mask);
    EXPECT_EQ(Pixels(), map) << "argument " << absent << " absent";
  }
  Map(f);
  set.Draw(&world.device, s, p, &mask);
  EXPECT_EQ(Pixels(), WithMark(f, Screen(on), u"F"));
}

TEST_F(RouteMarks, PointsOutOfViewAreSkipped) {
  ColoursCommand command;
  const vxtest::FrameSetting f = Flat();
  const std::vector<uint16_t> map = Map(f);
  // Just inside, on the edges, just outside the view's rectangle.
  struct Case {
    int dx, dy;
    bool drawn;
  };
  VxProjection* p = world.view->GetProjection();
  unsigned checked = 0;
  for (const Case& c : {Case{1, 1, true}, Case{0, 200, false}, Case{200, 0, false}, Case{-1, 200, false},
                        Case{int(vxtest::kFrameWidth) - 1, 200, true}, Case{int(vxtest::kFrameWidth), 200, false},
                        Case{300, int(vxtest::kFrameHeight), false}}) {
    tagPOINT geo;
    ASSERT_TRUE(p->ScreenToGeo(c.dx, c.dy, &geo));
    // A geographic point that projects onto exactly that pixel, near the one found.
    double lat = 0, lon = 0;
    bool exact = false;
    for (int gy = -40; gy <= 40 && !exact; ++gy)
      for (int gx = -40; gx <= 40 && !exact; ++gx) {
        lat = (geo.y + gy) / 11930464.711111112, lon = (geo.x + gx) / 11930464.711111112;
        tagPOINT back;
        p->GeoToScreen3D(lat, lon, &back);
        exact = back.x == c.dx && back.y == c.dy;
      }
    if (!exact) continue;
    jRoute r;
    const jFL pt = Deg(lat, lon);
    r.AddRoutePoint(&pt);
    EXPECT_EQ(WithRoute(f, r) != map, c.drawn) << c.dx << "," << c.dy;
    ++checked;
  }
  EXPECT_GE(checked, 6u);
}

// A route loaded from its file, over the map, flat and tilted.
TEST_F(RouteMarks, AStoredRouteOverMonaco) {
  ColoursCommand command;
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/routes.dat";
  const std::u16string wpath(path.begin(), path.end());
  {
    jRoute* list = nullptr;
    const jFL start = Deg(43.73855, 7.42430), finish = Deg(43.73825, 7.42490);
    const jFL vias[3] = {Deg(43.73850, 7.42470), Deg(43.73835, 7.42445), Deg(43.73820, 7.42420)};
    jRoute::AddRoute(&list, &start, &finish, vias, 3, u"Monaco");
    ASSERT_EQ(jRoute::SaveRoutes(wpath.c_str(), list, 65001), 1);
    jRoute::DeleteList(&list);
  }
  jRoute* list = nullptr;
  ASSERT_EQ(jRoute::LoadRoutes(wpath.c_str(), &list), 1);
  ASSERT_NE(list, nullptr);
  const jRoute& route = *list;

  vxtest::FrameSetting flat = Flat();
  const std::vector<uint16_t> flatMap = Map(flat);
  const std::vector<uint16_t> flatMarks = WithRoute(flat, route);
  EXPECT_NE(flatMarks, flatMap);
  vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath("RouteMarks_Monaco_flat"));

  vxtest::FrameSetting tilted = Flat();
  tilted.pitch = 75;  // steep enough for the horizon row to lie on the screen
  Map(tilted);
  const VxProjection::VxLean* lean = world.view->GetProjection()->GetLean();
  ASSERT_TRUE(lean->m_tilted);
  const int horizon = int(lean->GetScreenHorizont());
  // A point far ahead, past the horizon row but within the view's width.
  jFL far{};
  bool found = false;
  for (double d = 0.0005; d < 1.0 && !found; d *= 1.25) {
    far = Deg(kCentre.lat + d, kCentre.lon);
    const tagPOINT s = Screen(far);
    found = s.y < horizon && s.x > 0 && s.x < int(vxtest::kFrameWidth) && s.y > 0;
  }
  ASSERT_TRUE(found) << "no point above the horizon in view, horizon row " << horizon;
  const std::vector<uint16_t> tiltedMarks = WithRoute(tilted, route);
  vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath("RouteMarks_Monaco_tilted"));
  EXPECT_NE(tiltedMarks, Map(tilted));
  jRoute beyond;
  for (const jBookmark* b = route.getPoints(); b; b = b->nextBookmark()) {
    const jFL p{b->getCoords()[0], b->getCoords()[1]};
    beyond.AddRoutePoint(&p);
  }
  jRoute plain;
  for (const jBookmark* b = route.getPoints(); b; b = b->nextBookmark()) {
    const jFL p{b->getCoords()[0], b->getCoords()[1]};
    plain.AddRoutePoint(&p);
  }
  beyond.AddRoutePoint(&far);
  EXPECT_EQ(WithRoute(tilted, beyond), WithRoute(tilted, plain));
  jRoute::DeleteList(&list);
}

}  // namespace
