// A real route for the route layer: a shortest path over the Monaco
// extract's roads (our route writer, networkx, VX_MONACO_ROUTE) with its
// bridge raised and two junctions, and one frame of it drawn flat or tilted,
// by day or by night, with the car and its warning zone. Test support of
// the route layer's tests and of the controller's route colours.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapview/layers/route/draw_car.h"
#include "mapview/layers/route/route_doubles.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "support/png_file.h"

namespace vxtest {

constexpr const char* kMonacoAttribution = "Data (c) OpenStreetMap contributors, ODbL 1.0";

struct MonacoRoute {
  std::vector<GEO_POINT> points;
  std::vector<short> heights;
  struct Junction {
    GEO_POINT entry, cross, exit;
  };
  std::vector<Junction> junctions;
  GEO_POINT start{0, 0}, finish{0, 0};
};

inline MonacoRoute ReadRoute() {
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

inline const MonacoRoute& Route() {
  static const MonacoRoute r = ReadRoute();
  return r;
}

inline GEO_POINT Middle(const MonacoRoute& r) {
  double lat0 = 90, lat1 = -90, lon0 = 180, lon1 = -180;
  for (const GEO_POINT& g : r.points) {
    lat0 = std::min(lat0, g.lat), lat1 = std::max(lat1, g.lat);
    lon0 = std::min(lon0, g.lon), lon1 = std::max(lon1, g.lon);
  }
  return {(lat0 + lat1) / 2, (lon0 + lon1) / 2};
}

// The first raised point: the bridge.
inline size_t BridgeIndex(const MonacoRoute& r) {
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
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(name), kW, kH, Host().data(), kMonacoAttribution));
  }
};

}  // namespace vxtest
