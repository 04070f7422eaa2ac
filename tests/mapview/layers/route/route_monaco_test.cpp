// The route and car layers on a real route: a shortest path over the Monaco
// extract's roads (our route writer, networkx) with its bridge raised and
// two junctions, drawn flat and tilted, by day and by night, with the car
// and its warning zone; and the translucent OpenGL manoeuvre arrows on Mesa
// beside the software ones. The frames are left as PNG for review.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapview/layers/route/draw_car.h"
#include "mapview/layers/route/route_doubles.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "support/mesa_stand_in.h"
#include "support/png_file.h"

namespace {

using vxtest::FakeRoute;
using vxtest::FakeState;
using vxtest::RouteView;

constexpr const char* kAttribution = "Data (c) OpenStreetMap contributors, ODbL 1.0";

struct MonacoRoute {
  std::vector<GEO_POINT> points;
  std::vector<short> heights;
  struct Junction {
    GEO_POINT entry, cross, exit;
  };
  std::vector<Junction> junctions;
  GEO_POINT start{0, 0}, finish{0, 0};
};

MonacoRoute ReadRoute() {
  MonacoRoute r;
  std::ifstream in(VX_MONACO_ROUTE);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    auto geo = [&] {
      GEO_POINT g{0, 0};
      s >> g.lon >> g.lat;
      return g;
    };
    if (kind == "point") {
      r.points.push_back(geo());
      int h = 0;
      s >> h;
      r.heights.push_back(short(h));
    } else if (kind == "cross") {
      MonacoRoute::Junction j;
      j.entry = geo();
      j.cross = geo();
      j.exit = geo();
      r.junctions.push_back(j);
    } else if (kind == "start") {
      r.start = geo();
    } else if (kind == "finish") {
      r.finish = geo();
    }
  }
  return r;
}

const MonacoRoute& Route() {
  static const MonacoRoute r = ReadRoute();
  return r;
}

GEO_POINT Middle(const MonacoRoute& r) {
  double lat0 = 90, lat1 = -90, lon0 = 180, lon1 = -180;
  for (const GEO_POINT& g : r.points) {
    lat0 = std::min(lat0, g.lat), lat1 = std::max(lat1, g.lat);
    lon0 = std::min(lon0, g.lon), lon1 = std::max(lon1, g.lon);
  }
  return {(lat0 + lat1) / 2, (lon0 + lon1) / 2};
}

// The first raised point: the bridge.
size_t BridgeIndex(const MonacoRoute& r) {
  for (size_t i = 0; i < r.heights.size(); ++i)
    if (r.heights[i] != 0) return i;
  return r.points.size() / 2;
}

// One frame of the route: the view, the route in two parts with its end
// records and junctions, the 3-D scene of a tilted view, and the car.
struct MonacoFrame {
  static constexpr int kW = 640, kH = 480;
  RouteView v;
  VxProjection units;
  VxDraw3DScene scene{nullptr};
  FakeState state;
  FakeRoute route{&scene};
  VxDrawCar car{nullptr};
  size_t carIndex;

  MonacoFrame(double pitch, unsigned scale, GEO_POINT centre, bool night)
      : v(pitch, scale, kW, kH, 0, centre), units(v.PartProjection()) {
    const MonacoRoute& r = Route();
    v.settings.clutterMargin = 4.0;
    v.settings.paletteType = night ? VX_PALETTE_NIGHT : VX_PALETTE_DAY;
    v.device.FillSurface(night ? 0x302820 : 0xE8ECEC);
    auto u = [&](const GEO_POINT& g) {
      tagPOINT p{0, 0};
      units.GeoToUnits(g.lat, g.lon, &p);
      return p;
    };
    const size_t mid = r.points.size() / 2;
    for (int part = 0; part < 2; ++part) {
      vxtest::RoutePart p;
      for (size_t i = part ? mid : 0; i <= (part ? r.points.size() - 1 : mid); ++i) {
        p.points.push_back(u(r.points[i]));
        p.heights.push_back(r.heights[i]);
      }
      p.first.point = u(r.start);
      p.first.edgePoint = p.points.front();
      p.last.edgePoint = p.points.back();
      p.last.point = u(r.finish);
      v.geometry.parts.push_back(p);
    }
    for (const MonacoRoute::Junction& j : r.junctions) {
      jCross c;
      c.junctionsLeft = 2;
      c.entryPoint = u(j.entry);
      c.crossPoint = u(j.cross);
      c.exitPoint = u(j.exit);
      state.crosses.push_back(c);
    }
    state.turn = 0;
    state.turn2 = 1;
    route.geometry = &v.geometry;
    route.state = &state;
    // The car a little before the bridge, heading along the route.
    carIndex = BridgeIndex(r) > 3 ? BridgeIndex(r) - 3 : 0;
    const GEO_POINT a = r.points[carIndex], b = r.points[carIndex + 1];
    const double c = std::cos(a.lat * 3.14159265358979 / 180);
    v.settings.carKind = night ? VX_LOCATION_CURRENT_FLAGGED : VX_LOCATION_CURRENT;
    v.settings.carPoint = v.settings.carRoutePoint = a;
    v.settings.gpsPoint = {a.lat + 4 * 9e-6, a.lon + 6 * 9e-6 / c};
    v.settings.carCourse = std::atan2((b.lon - a.lon) * c, b.lat - a.lat) * 180 / 3.14159265358979;
    v.settings.carSpeed = 50;
    v.settings.showCarZone = 1;
    car.SetViewZone(120, 30);
  }

  void Draw() {
    scene.StartDraw(&v.device, &v.settings, &v.projection, nullptr);
    route.Draw(&v.device, &v.settings, &v.projection, nullptr);
    scene.SetSortByZOrder(false);
    scene.SetDrawFlags(VX_3D_OBJ_ROAD | VX_3D_OBJ_ROUTE | VX_3D_OBJ_CUSTOM);
    scene.DrawStage2(&v.device, &v.settings, &v.projection, nullptr);
    route.DrawAfterMaps(&v.device, &v.settings, &units, nullptr);
    car.Draw(&v.device, &v.settings, &v.projection, nullptr);
  }
  int RoutePlanes() const {
    int n = 0;
    for (const c3DPlane& p : scene.Planes()) n += p.type == VX_3D_OBJ_ROUTE;
    return n;
  }
  std::vector<uint32_t> Host() const {
    std::vector<uint32_t> out(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out[size_t(y) * kW + x] = VxDeviceToHost(v.At(x, y));
    return out;
  }
  void Save(const std::string& name) const {
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(name), kW, kH, Host().data(), kAttribution));
  }
};

TEST(MonacoRoute, TheWriterGaveARouteWithABridgeAndTwoJunctions) {
  const MonacoRoute& r = Route();
  ASSERT_GT(r.points.size(), 20u);
  EXPECT_EQ(r.junctions.size(), 2u);
  int raised = 0;
  for (short h : r.heights) raised += h != 0;
  EXPECT_GT(raised, 0);
}

TEST(MonacoRoute, FlatFramesByDayAndNight) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    MonacoFrame f(0, 9000, Middle(Route()), night);
    f.Draw();
    f.Save(night ? "monaco_route_flat_night" : "monaco_route_flat_day");
    // The fallback colours of the palette: the route's inner band and the
    // manoeuvre arrows' fill, the car body and nothing raised.
    EXPECT_GT(f.v.Count(night ? 0x008080 : 0x00FFFF), 500);
    EXPECT_GT(f.v.Count(0x008000), 50) << "manoeuvre arrows";
    EXPECT_GT(f.v.Count(night ? 0x003DB9 : 0x0000FF), 5) << "the car";
    EXPECT_EQ(f.RoutePlanes(), 0);
  }
}

TEST(MonacoRoute, TiltedFramesRaiseTheBridge) {
  const MonacoRoute& r = Route();
  const GEO_POINT bridge = r.points[BridgeIndex(r)];
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    MonacoFrame f(55, 3000, bridge, night);
    f.Draw();
    f.Save(night ? "monaco_route_tilted_night" : "monaco_route_tilted_day");
    EXPECT_GT(f.RoutePlanes(), 0) << "the bridge goes to the 3-D scene";
    EXPECT_GT(f.v.Count(night ? 0x008080 : 0x00FFFF), 300);
    EXPECT_EQ(f.v.projection.GetLean()->m_heightDivisor, 1.0);
  }
}

// The OpenGL manoeuvre arrows at alpha 180 on Mesa, over the same frame's
// geometry as the opaque software ones.
TEST(MonacoRoute, OpenGlManoeuvreArrowsLieOverTheSoftwareOnes) {
  const int w = MonacoFrame::kW, h = MonacoFrame::kH;
  MonacoFrame f(0, 9000, Middle(Route()), false);
  f.v.device.FillSurface(0xFFFFFF);
  f.route.SetWidth(&f.v.device, &f.v.settings, &f.v.projection);
  f.route.SetColors(1);
  f.route.DrawAfterMaps(&f.v.device, &f.v.settings, &f.units, nullptr);
  const uint16_t fill = f.v.Device(0x008000);
  std::vector<char> software(size_t(w) * h);
  int soft = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) soft += software[size_t(y) * w + x] = f.v.At(x, y) == fill;
  ASSERT_GT(soft, 50);
  f.Save("monaco_manoeuvres_software");

  vxtest::MesaStandIn window(w, h);
  {
    VxDevRecord gl;
    ASSERT_EQ(gl.Initialize(nullptr, unsigned(w), unsigned(h), 3.0, 1), 1);
    ASSERT_TRUE(gl.GetOpenGL().IsInitialized());
    gl.GetOpenGL().SetEnabled(1);
    gl.GetOpenGL().Clear(0xFFFFFF);
    gl.GetOpenGL().Set2DCamera();
    f.route.DrawOpenGLManevur(&gl, &f.v.settings, &f.units, 180);
    gl.GetOpenGL().Swap();
    // Green at 180/255 over white: red and blue about 75, green about 165.
    int both = 0, onlyGl = 0;
    std::vector<uint32_t> frame(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = vxtest::FramePixel(window.Window(), x, y);
        frame[size_t(y) * w + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        const bool tinted = std::abs(p[0] - 75) < 24 && std::abs(p[1] - 165) < 24 && std::abs(p[2] - 75) < 24;
        if (tinted) (software[size_t(y) * w + x] ? both : onlyGl) += 1;
      }
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath("monaco_manoeuvres_opengl"), w, h, frame.data(), kAttribution));
    EXPECT_GT(both, soft * 8 / 10);
    EXPECT_LT(onlyGl, soft / 5);
  }
}

}  // namespace
