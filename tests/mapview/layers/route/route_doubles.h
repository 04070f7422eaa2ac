// Test doubles of what the route layer reads: a route geometry of parts in
// map units, a state on the route with its junctions, and a route layer
// over them; a flat or tilted view whose screen points the tests turn into
// the parts' map units. Test support of the route layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "device/record/dev_record.h"
#include "device/scene3d/view_settings.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/cells/data_cell.h"
#include "mapview/layers/route/draw_route.h"
#include "platform/route_pres_colors.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"

namespace vxtest {

struct RoutePart {
  std::vector<tagPOINT> points;
  std::vector<short> heights;  // empty: none
  bool readable = true;
  bool hasEnds = true;
  VxRouteGeometry::c_point_info first, last;
};

class FakeGeometry : public VxRouteGeometry {
 public:
  struct EndsAsked {
    unsigned part;
    bool first, last;
  };
  VX_CELL_METRIC_INFO metric;
  std::vector<RoutePart> parts;
  mutable std::vector<EndsAsked> asked;

  cGeoFrame GetGeoFrame() const override { return cGeoFrame(); }
  unsigned GetPartsCount() const override { return unsigned(parts.size()); }
  int GetPartPoints(unsigned part, cFrame* frame, unsigned* count, const tagPOINT** points, const short** heights,
                    const VX_CELL_METRIC_INFO** m) const override {
    if (part >= parts.size() || !parts[part].readable) return 0;
    const RoutePart& p = parts[part];
    if (frame) *frame = cFrame();
    if (count) *count = unsigned(p.points.size());
    if (points) *points = p.points.empty() ? nullptr : p.points.data();
    if (heights) *heights = p.heights.empty() ? nullptr : p.heights.data();
    if (m) *m = &metric;
    return 1;
  }
  int GetPartInfo(unsigned, unsigned*, unsigned*, unsigned*, VxEnumDataCell**) const override { return 0; }
  int GetPartInfo(unsigned, c_part_info*, VxEnumDataCell**) const override { return 0; }
  int GetPartEdgeArray(unsigned part, const int** edges, c_point_info* first, c_point_info* last) const override {
    asked.push_back({part, first != nullptr, last != nullptr});
    if (part >= parts.size() || !parts[part].hasEnds) return 0;
    if (edges) *edges = nullptr;
    if (first) *first = parts[part].first;
    if (last) *last = parts[part].last;
    return 1;
  }
};

class FakeState : public CStateOnRoute {
 public:
  std::vector<jCross> crosses;
  unsigned turn = VX_NO_CROSS, turn2 = VX_NO_CROSS;
  unsigned CurCrossTurn() const override { return turn; }
  unsigned CurCrossTurn2() const override { return turn2; }
  const jCross* GetCross(unsigned index) const override {
    return index < crosses.size() ? &crosses[index] : nullptr;
  }
};

class FakeRoute : public VxDrawRoute {
 public:
  explicit FakeRoute(VxDraw3DScene* scene = nullptr) : VxDrawRoute(nullptr, scene) {}
  FakeGeometry* geometry = nullptr;
  FakeState* state = nullptr;
  int isRoute = 1;
  cRoutePresColors* scheme = nullptr;
  VxRouteGeometry* GetRouteGeometry() override { return geometry; }
  CStateOnRoute* GetStateOnRoute() override { return state; }
  int IsRoute() override { return isRoute; }
  cRoutePresColors* GetPresColors() override { return scheme; }
};

// A viewport at 1:scale with 3 pixels a millimetre (1 m = 3000 / scale
// pixels), the camera centre on the pivot; parts are in the map units of a
// cell at the centre, 100 units a metre.
class RouteView {
 public:
  static constexpr GEO_POINT kCentre{43.73, 7.42};
  int width, height;
  VxDevRecord device;
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  FakeGeometry geometry;

  RouteView(double pitch, unsigned scale, int w = 320, int h = 240, double rotation = 0, GEO_POINT centre = kCentre)
      : width(w), height(h) {
    EXPECT_EQ(device.Initialize(nullptr, unsigned(w), unsigned(h), 3.0, 0), 1);
    device.FillSurface(0);
    const tagPOINT pivot{w / 2, h * 2 / 3};
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(3.0);
    projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
    projection.ApplyParams();
    const cFrame screen{0, 0, w, h};
    settings.widenedRect = cFrame(-30, -30, w + 30, h + 30);
    if (pitch > 0) {
      EXPECT_TRUE(projection.GetLean()->SetClipWindow(&screen, &settings.widenedRect, &settings.planeFrame));
      settings.tilted = 1;
      // The horizons reach the top of the plane frame.
      const vxlong depth = settings.planeFrame.y2 - settings.planeFrame.y1;
      settings.routeHorizon.limit = settings.lineHorizon.limit = depth;
      settings.highObjects[VX_HIGH_3D].pixels = depth;
    } else {
      settings.planeFrame = settings.widenedRect;
      // A flat view's horizon fields keep the map view's reset value.
      settings.routeHorizon.limit = settings.lineHorizon.limit = -2147483647;
      settings.highObjects[VX_HIGH_3D].pixels = -2147483647;
    }
    settings.clipRectCopy = settings.planeFrame;
    settings.windowRight = w;
    settings.windowBottom = h;
    settings.clutterMargin = 1.0;
    settings.currentScale = scale;
    geometry.metric.originLon = kCentre.lon;
    geometry.metric.originLat = kCentre.lat;
    geometry.metric.stdLat = kCentre.lat;
    geometry.metric.scale = 1;
    geometry.metric.unitsPerMetre = 100;
    geometry.parts.reserve(16);  // AddPart hands out references
  }
  VxProjection PartProjection() const {
    VxProjection p(projection);
    p.SetMapProjection(kCentre.lon, kCentre.lat, kCentre.lat, 1, 100);
    return p;
  }
  // Map units of a point of the screen plane.
  tagPOINT Units(double x, double y) const {
    const VxProjection p = PartProjection();
    tagPOINT u{0, 0};
    const DBL_POINT s{x, y};
    EXPECT_TRUE(p.ScreenDblToUnits(&s, &u));
    return u;
  }
  DBL_POINT Plane(const tagPOINT& units) const {
    const VxProjection p = PartProjection();
    DBL_POINT s{0, 0};
    p.UnitsToScreenDblPoint(&units, &s);
    return s;
  }
  RoutePart& AddPart(const std::vector<DBL_POINT>& plane, const std::vector<short>& heights = {}) {
    RoutePart part;
    for (const DBL_POINT& p : plane) part.points.push_back(Units(p.x, p.y));
    part.heights = heights;
    geometry.parts.push_back(part);
    return geometry.parts.back();
  }
  uint16_t At(int x, int y) const { return GetViewportLine(device.GetViewport(), y)[x]; }
  uint16_t Device(uint32_t colour) const { return VxColorToDevice(colour); }
  int Count(uint32_t colour) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += At(x, y) == Device(colour);
    return n;
  }
};

}  // namespace vxtest
