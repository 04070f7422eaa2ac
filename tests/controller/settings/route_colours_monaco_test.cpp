// The route drawn on Monaco's streets (Data (c) OpenStreetMap contributors,
// ODbL 1.0) in every route presentation of the pack, by day and by night,
// with the colours the controller answers the route layer: the route's
// centre line is the scheme's inner colour. The frames are left as PNG.
// Built only where the map view tests write the route.
#ifdef VX_MONACO_ROUTE
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controller/main_command.h"
#include "mapview/layers/route/monaco_route_frame.h"
#include "mapview/workspace/work_space.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

struct Controller : CMainCommand {
  bool night = false;
  bool GetNight() override { return night; }
};

DBL_POINT OnScreen(const vxtest::MonacoFrame& f, const GEO_POINT& g) {
  tagPOINT u{0, 0};
  f.units.GeoToUnits(g.lat, g.lon, &u);
  return f.v.Plane(u);
}

// The share of the route's points on screen with the colour within one
// pixel, away from the car and its warning zone, which lie over the route.
double CentreLineShare(const vxtest::MonacoFrame& f, uint32_t colour) {
  const vxtest::MonacoRoute& r = vxtest::Route();
  const DBL_POINT car = OnScreen(f, r.points[f.carIndex]);
  int on = 0, in = 0;
  for (const GEO_POINT& g : r.points) {
    const DBL_POINT s = OnScreen(f, g);
    const int x = int(s.x + 0.5), y = int(s.y + 0.5);
    if (x < 2 || y < 2 || x >= f.kW - 2 || y >= f.kH - 2) continue;
    if (std::hypot(s.x - car.x, s.y - car.y) < 60) continue;
    ++on;
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) found = found || f.v.At(x + dx, y + dy) == f.v.Device(colour);
    in += found;
  }
  return on ? double(in) / on : 0;
}

TEST(RouteColoursOnMonaco, EachSchemeDrawsItsInnerColourByDayAndByNight) {
  vxtest::TempDir dir;
  VxWorkSpace ws;
  const VXString where = vxtest::Wide(dir.str());
  ASSERT_EQ(1, ws.GetResources()->Initialize(vxtest::Wide(VX_ROUTE_PACK).c_str(), where.c_str(), where.c_str()));
  Controller c;
  c.SetWorkSpace(&ws);
  c.InitRoutePresses();
  // The inner colours of data/route_presentations.xml, RRGGBB turned
  // round; "Two days" keeps the night of "Red" and its second "day" wins.
  struct Case {
    int scheme;
    const char* name;
    uint32_t day, night;
  };
  for (const Case& k : {Case{0, "classic", 0x0000FFFF, 0x00008080}, Case{1, "red", 0x000000FF, 0x002020C0},
                        Case{2, "two_days", 0x00FF4020, 0x002020C0}}) {
    for (bool night : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (night ? " night" : " day"));
      c.SetRouteColorScheme(k.scheme);
      c.night = night;
      vxtest::MonacoFrame f(0, 9000, Middle(vxtest::Route()), night);
      f.route.scheme = c.GetRoutePresColors();
      f.Draw();
      f.Save("monaco_route_" + std::string(k.name) + (night ? "_night" : "_day"));
      const uint32_t inner = night ? k.night : k.day;
      EXPECT_GT(f.v.Count(inner), 500);
      EXPECT_GT(CentreLineShare(f, inner), 0.85);
    }
  }
  c.SetWorkSpace(nullptr);
}

}  // namespace

#endif  // VX_MONACO_ROUTE
