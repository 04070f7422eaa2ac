// What the jam layer's drawing tests share: a road-graph map our writer made
// with its route graph and listing, the font library with the symbol font,
// a route manager double that hands the drawer a route index, jam data and
// route edges, and a view (flat or tilted, day or night) with the roads
// drawn plainly beneath and the screen geometry of edges worked out from
// the listing. Test support of the jam layer.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "device/record/work_space_link.h"
#include "device/scene3d/view_settings.h"
#include "graphics/lines/lines.h"
#include "graphics/text/font_library.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "projection/map_projection.h"
#include "route_params/route_params.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/jam_draw/jam_converter.h"
#include "routing/jam_draw/jam_draw.h"
#include "routing/road_map_listing.h"
#include "support/png_file.h"
#include "support/test_clocks.h"

namespace vxtest {

constexpr const char* kOdbl = "Data (c) OpenStreetMap contributors, ODbL 1.0";

class JamFonts : public IVxDevWorkSpace {
 public:
  JamFonts() : library(LoadFontLibrary(VX_SYSTEM_VXF_U)) { VxSetDevWorkSpace(this); }
  ~JamFonts() override {
    VxSetDevWorkSpace(nullptr);
    DeleteFontLibrary(library);
  }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library; }
  FONT_LIBRARY* library;
};

class JamConverter : public CJamManConverter {
 public:
  jRgNdxBase* ndx = nullptr;
  CJamDataAccessIFace* jams = nullptr;
  bool leftTraffic = false;
  std::set<unsigned> routeEdges;
  unsigned routeBits = 0;
  c_ndx_jam_data JmnGetNdxJamData(unsigned) override { return c_ndx_jam_data{ndx, jams, leftTraffic}; }
  void JmnFillRouteFlagVec(unsigned, vx_bool_array& flags) override {
    flags.resize(routeEdges.empty() ? 0 : routeBits);
    for (unsigned e : routeEdges) flags.set_value(e);
  }
};

// 2026-12-27, a Sunday, 03:00 UTC.
constexpr int64_t kQuietSunday = 1798340400;

struct JamMap {
  explicit JamMap(const RoadMap& m) : maps(m), clocks(1000000, kQuietSunday) {
    VxRegisterRouterGraphs();
    graph.reset(jRouterGraph::CreateRouterGraph(*maps.catalog.GetRoadGraphCache(), uint32_t(maps.map), 0, &params));
    listing = ReadRoadListing(RoadMapBase(m) + "/roads.txt");
  }
  jRgNdxBase* ndx() const { return graph ? graph->RgNdx() : nullptr; }
  RoadMapCatalog maps;
  FixedClocks clocks;
  jRouteParamUser params;
  std::unique_ptr<jRouterGraph> graph;
  RoadListing listing;
};

// 6 pixels a millimetre; the camera centre on the pivot.
class JamView {
 public:
  static constexpr int kW = 640, kH = 480;
  static constexpr double kPixelsPerMm = 6.0;

  JamView(JamMap& m, GEO_POINT centre, unsigned scale, double pitch, bool night) : map(m) {
    EXPECT_EQ(device.Initialize(nullptr, kW, kH, kPixelsPerMm, 0), 1);
    const tagPOINT pivot{kW / 2, kH * 2 / 3};
    const double rotation = 0;
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(kPixelsPerMm);
    projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
    projection.ApplyParams();
    const cFrame screen{0, 0, kW, kH};
    settings.widenedRect = cFrame(-30, -30, kW + 30, kH + 30);
    if (pitch > 0) {
      EXPECT_TRUE(projection.GetLean()->SetClipWindow(&screen, &settings.widenedRect, &settings.planeFrame));
      settings.tilted = 1;
      settings.jamHorizon.limit = settings.planeFrame.y2 - settings.planeFrame.y1;
    } else {
      settings.planeFrame = settings.widenedRect;
      settings.jamHorizon.limit = -2147483647;
    }
    settings.jamHorizon.minYCoeff = 0.2;
    settings.windowRight = kW;
    settings.windowBottom = kH;
    // A cluttering margin of 3.5 makes the lane sizes' zoom factor 1.
    settings.clutterMargin = 3.5;
    settings.currentScale = scale;
    settings.paletteType = night ? VX_PALETTE_NIGHT : VX_PALETTE_DAY;
    background = night ? 0x302820 : 0xE8ECEC;
    device.FillSurface(background);
    EXPECT_EQ(cells.InitByResourceName(&map.maps.catalog, uint32_t(map.maps.map), VX_PROP_INF_ROUTER), 1);
    EXPECT_EQ(cells.Activate(&projection), 1);
  }

  // The screen point of a point of the listing (map units).
  DBL_POINT Screen(int x, int y) {
    const tagPOINT u{x, y};
    DBL_POINT plane{0, 0}, s{0, 0};
    cells.UnitsToScreenDblPoint(&u, &plane);
    projection.GetLean()->PlaneToScreen(plane.x, plane.y, &s);
    return s;
  }
  std::vector<DBL_POINT> Edge(unsigned edge) {
    std::vector<DBL_POINT> out;
    for (const auto& [x, y] : map.listing.points.at(edge)) out.push_back(Screen(x, y));
    return out;
  }
  // Every road of the listing as a 1-pixel grey line: what the map layer
  // will draw beneath.
  void DrawRoads() {
    const unsigned grey = settings.paletteType == VX_PALETTE_DAY ? 0xA0A0A0 : 0x606060;
    for (const auto& [edge, pts] : map.listing.points) {
      (void)pts;
      const std::vector<DBL_POINT> s = Edge(edge);
      for (size_t i = 1; i < s.size(); ++i)
        NotAAWideLine5(device.GetViewport(), s[i - 1].x, s[i - 1].y, s[i].x, s[i].y, 1.0, grey);
    }
  }
  uint16_t At(double x, double y) const {
    const int px = int(std::floor(x)), py = int(std::floor(y));
    if (px < 0 || py < 0 || px >= kW || py >= kH) return 0xFFFF;
    return GetViewportLine(device.GetViewport(), py)[px];
  }
  static uint16_t Device(uint32_t colour) { return VxColorToDevice(colour); }
  void Save(const std::string& name) const {
    std::vector<uint32_t> host(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) host[size_t(y) * kW + x] = VxDeviceToHost(GetViewportLine(device.GetViewport(), y)[x]);
    EXPECT_TRUE(WritePng(PicturePath(name), kW, kH, host.data(), kOdbl));
  }

  JamMap& map;
  VxDevRecord device;
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  VxCellContentEnum cells;
  unsigned background = 0;
};

// The place of a check on an edge: the middle of its longest screen segment
// (or a point at t along it), the unit direction of travel (the edge's point
// order) and the normal to the right of it on the screen (y grows down).
struct EdgeSpot {
  unsigned edge = 0;
  DBL_POINT at{0, 0}, along{0, 0}, right{0, 0};
  double segment = 0, length = 0;
  DBL_POINT Off(double side, double forward = 0) const {
    return DBL_POINT{at.x + right.x * side + along.x * forward, at.y + right.y * side + along.y * forward};
  }
};

inline EdgeSpot SpotOf(unsigned edge, const std::vector<DBL_POINT>& s, double t = 0.5) {
  EdgeSpot spot;
  spot.edge = edge;
  size_t best = 1;
  for (size_t i = 1; i < s.size(); ++i) {
    const double len = std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
    spot.length += len;
    if (len > spot.segment) spot.segment = len, best = i;
  }
  const DBL_POINT a = s[best - 1], b = s[best];
  spot.at = DBL_POINT{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  spot.along = DBL_POINT{(b.x - a.x) / spot.segment, (b.y - a.y) / spot.segment};
  spot.right = DBL_POINT{-spot.along.y, spot.along.x};
  return spot;
}

// The same at the middle of the edge's length, when that lies on a straight
// run reaching `margin` pixels to either side; spot.segment is 0 otherwise.
inline EdgeSpot SpotAtMiddle(unsigned edge, const std::vector<DBL_POINT>& s, double margin) {
  EdgeSpot spot;
  spot.edge = edge;
  for (size_t i = 1; i < s.size(); ++i) spot.length += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
  double walked = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const double len = std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
    const double d = spot.length / 2 - walked;
    walked += len;
    if (d > len) continue;
    if (d < margin || len - d < margin) return spot;
    spot.segment = len;
    spot.along = DBL_POINT{(s[i].x - s[i - 1].x) / len, (s[i].y - s[i - 1].y) / len};
    spot.at = DBL_POINT{s[i - 1].x + spot.along.x * d, s[i - 1].y + spot.along.y * d};
    spot.right = DBL_POINT{-spot.along.y, spot.along.x};
    return spot;
  }
  return spot;
}

// The shortest distance from p to the polyline.
inline double DistanceTo(const DBL_POINT& p, const std::vector<DBL_POINT>& s) {
  double best = 1e300;
  for (size_t i = 1; i < s.size(); ++i) {
    const double dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - s[i - 1].x) * dx + (p.y - s[i - 1].y) * dy) / l2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    best = std::min(best, std::hypot(p.x - s[i - 1].x - t * dx, p.y - s[i - 1].y - t * dy));
  }
  return best;
}

}  // namespace vxtest
