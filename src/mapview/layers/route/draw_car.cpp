// The car layer: arrowhead, GPS dot and warning zone of the navigation view.
#include "mapview/layers/route/draw_car.h"

#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "foundation/geometry/segment_cross.h"
#include "graphics/viewport/viewport.h"
#include "projection/height_divisor.h"
#include "projection/map_projection.h"

namespace {

// One colour per facet, in the order Draw2D walks the arrow's corners: tip to left rear, left rear
// to notch, notch to right rear, right rear to tip.
constexpr uint32_t kBodyColours[4] = {0x0000FF, 0x030389, 0x4444F2, 0x0000A7};
// The flagged position's body by palette (none, day, night); brighter palettes take the day's.
constexpr uint32_t kFlaggedBody[3] = {0x286FFF, 0x286FFF, 0x003DB9};
constexpr double kInnerScale = 0.7;
constexpr double kMaxDepthRatio = 5.0;
// The car's own point and kZoneSteps points on each side: 1 + 2 * 20 = 41. Change the two
// constants together.
constexpr int kZonePoints = 41;
constexpr int kZoneSteps = 20;
constexpr uint8_t kZoneLevel = 4;

bool StrictlyInside(const tagPOINT& p, vxlong left, vxlong top, vxlong right, vxlong bottom) {
  return p.x > left && p.x < right && p.y > top && p.y < bottom;
}
bool StrictlyInside(const tagPOINT& p, const cFrame& f) { return StrictlyInside(p, f.x1, f.y1, f.x2, f.y2); }

// Projects plane points at the car height (decimetres) onto the tilted
// screen; false at the first point that cannot be projected.
class RaisedProjection {
 public:
  RaisedProjection(VxProjection* projection, double carHeight)
      : m_scope(projection, 10.0),
        m_lean(projection->GetLean()),
        m_hz(vx_trunc_int32(projection->MetersToScreen(carHeight))) {}
  bool operator()(tagPOINT* p) const { return m_lean->PlaneToScreen(p, m_hz, p, static_cast<double*>(nullptr)) != 0; }

 private:
  // Keep this member first: members are initialised in the order declared, so the height divisor
  // is set before the constructor has MetersToScreen compute m_hz.
  VxHeightDivisorScope m_scope;
  const VxProjection::VxLean* m_lean;
  vxlong m_hz;
};

tagPOINT Whole(const cPoint& p) { return {p.x, p.y}; }

void FillRing(VxDevRecord* device, const tagPOINT* points, int count, uint32_t colour, uint8_t level) {
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.colour = colour;
  area.count = count;
  area.points = points;
  area.transparency = level;
  device->DrawSimpleArea(&area);
}

}  // namespace

// The outline, ring and inner colours stay 0 until SetColors picks them from the day or night set,
// so it must run before anything is drawn with them.
VxDrawCar::VxDrawCar(VxView* view) : m_view(view) {
  m_zoneDistance = 0;
  DefColors();
}

void VxDrawCar::DefColors() {
  std::copy(kBodyColours, kBodyColours + 4, m_body);
  m_shadow = 0x606060;
  m_dayOutlineCurrent = 0xFFFFFF;
  m_dayOutlineOther = 0xFFFFFF;
  m_dayShadowLevel = 4;
  m_dayRing = 0xFFFFFF;
  m_dayInner = 0x0000C0;
  m_dayInnerFlagged = 0x286FFF;
  m_nightOutlineCurrent = 0x000080;
  m_nightOutlineOther = 0x808080;
  m_nightShadowLevel = 0;
  m_nightRing = 0x000080;
  m_nightInner = 0x0000C0;
  m_nightInnerFlagged = 0x003DB9;
  m_zoneColour = 0xFF0000;
  m_shadowOffset = 10;
}

void VxDrawCar::SetViewZone(int distance, int) { m_zoneDistance = distance; }

// Colours are settled first, then the layers go on from the bottom up: zone, arrow, GPS dot.
// Detail levels other than the fast and full ones leave the viewport's antialiasing as it was.
// Without a location nothing changes, not even the colours of the last frame.
void VxDrawCar::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  if (settings->carKind == VX_NO_LOCATION) return;
  if (settings->detailLevel == VX_DRAW_FAST || settings->detailLevel == VX_DRAW_FAST_3D)
    EnableAntialiasing(device->GetViewport(), false);
  else if (settings->detailLevel == VX_DRAW_FULL)
    EnableAntialiasing(device->GetViewport(), true);
  SetColors(settings->paletteType == VX_PALETTE_DAY,
            settings->carKind == VX_LOCATION_CURRENT || settings->carKind == VX_LOCATION_CURRENT_FLAGGED);
  SetCarColors(settings);
  DrawViewZone(device, settings, projection);
  DrawActiveCarAsPlane(device, settings, projection);
  DrawOriginGeoPosition(device, settings, projection);
}

// Anything but the day palette takes the night set, while the flagged body in SetCarColors goes by
// the palette's number.
void VxDrawCar::SetColors(int day, int current) {
  if (day) {
    m_outline = current ? m_dayOutlineCurrent : m_dayOutlineOther;
    m_shadowLevel = m_dayShadowLevel;
    m_ring = m_dayRing;
    m_inner = m_dayInner;
    m_innerFlagged = m_dayInnerFlagged;
  } else {
    m_outline = current ? m_nightOutlineCurrent : m_nightOutlineOther;
    m_shadowLevel = m_nightShadowLevel;
    m_ring = m_nightRing;
    m_inner = m_nightInner;
    m_innerFlagged = m_nightInnerFlagged;
  }
}

void VxDrawCar::SetCarColors(VX_VIEW_SETTINGS* settings) {
  if (settings->carKind == VX_LOCATION_CURRENT) {
    std::copy(kBodyColours, kBodyColours + 4, m_body);
  } else if (settings->carKind == VX_LOCATION_CURRENT_FLAGGED) {
    // As unsigned, a negative palette also fails the test below 3 and takes the first entry, as
    // palette 5 would.
    const unsigned palette = unsigned(settings->paletteType);
    std::fill(m_body, m_body + 4, palette < 3 ? kFlaggedBody[palette] : kFlaggedBody[0]);
  }
  // A lost position keeps the body of the last frame that had one.
}

uint32_t VxDrawCar::GetInnerColor(VX_VIEW_SETTINGS* settings) const {
  return settings->carKind == VX_LOCATION_CURRENT_FLAGGED ? m_innerFlagged : m_inner;
}

double VxDrawCar::GetResizeCoeff(VxDevRecord* device, VX_VIEW_SETTINGS* settings) const {
  return settings->effSizeCoeffs[VX_SIZE_CAR] * settings->clutterMargin * device->MMetersToScreenPics(1.0) * 0.24;
}

// Builds the arrow in plane coordinates, turned to the course. An untilted view draws these points
// as they are; a tilted one has Draw3D project them. The car is left out when its screen point is
// outside the widened rectangle or, in a tilted view, above the horizon.
void VxDrawCar::DrawActiveCarAsPlane(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  tagPOINT s{0, 0};
  if (!projection->GeoToScreen3D(settings->carRoutePoint, &s)) return;
  if (!StrictlyInside(s, settings->widenedRect)) return;
  const VxProjection::VxLean* lean = projection->GetLean();
  if (lean->m_tilted && s.y < lean->GetScreenHorizont()) return;

  DBL_POINT p{0, 0};
  if (!projection->GeoToPlane(settings->carRoutePoint, &p)) return;
  unsigned scale = 0;
  GEO_POINT centre{0, 0};
  double rotation = 0, pitch = 0;
  projection->GetProjCamera(&scale, &centre, &rotation, &pitch);
  // Plane y grows downwards and the shape's tip lies at y = -70. With rotation 0 and course 90, a
  // is -90, c is 0 and sn is 1, so the tip turns to X = 70, Y = 0, pointing right.
  const double a = rotation - settings->carCourse;
  const double c = std::cos(a * kRadiansPerDegree), sn = std::sin(-a * kRadiansPerDegree);

  // With a coefficient of 2.4, k is 0.2, and the arrow, 140 shape units long, becomes 28 plane
  // units long.
  double k = GetResizeCoeff(device, settings) * 10.0 / 120.0;
  if (pitch != 0) {
    DBL_POINT screen{0, 0};
    double depth = 0;
    lean->PlaneToScreen(p.x, p.y, &screen, &depth, nullptr);
    // Farther cars get a larger plane arrow, so that it keeps its size on screen.
    if (depth > lean->m_L) k *= std::min(depth / lean->m_L, kMaxDepthRatio);
  }

  // The tip, left rear, notch and right rear. The notch gets shallower as the view tilts: y is 40
  // at pitch 0, 55 at 45, and at 90 it would reach 70, level with the rear corners.
  const double shape[4][2] = {{0, -70}, {-60, 70}, {0, 40 + pitch * 30 / 90}, {60, 70}};
  cPoint outer[4], inner[4];
  for (int i = 0; i < 4; ++i) {
    const double x = shape[i][0], y = shape[i][1];
    const double X = (x * c - y * sn) * k, Y = (x * sn + y * c) * k;
    outer[i].x = vx_trunc_int32(p.x + X);
    outer[i].y = vx_trunc_int32(p.y + Y);
    inner[i].x = vx_trunc_int32(p.x + kInnerScale * X);
    inner[i].y = vx_trunc_int32(p.y + kInnerScale * Y);
  }
  cPoint mid;
  mid.x = vx_trunc_int32(p.x);
  mid.y = vx_trunc_int32(p.y);
  if (pitch == 0)
    Draw2D(device, mid, outer, inner, 4);
  else
    Draw3D(device, projection, mid, settings->carValue, outer, inner, 4);
}

// Fills the whole outer shape in the outline colour, then lays the inner facets over it, so that
// the outline shows as a border. Each facet joins the centre to two neighbouring corners, the last
// one closing back to corner 0. The count is limited by the 16-point buffer.
void VxDrawCar::Draw2D(VxDevRecord* device, const cPoint& centre, cPoint* outer, cPoint* inner, int count) {
  if (count < 3 || count > 16) return;
  tagPOINT ring[16];
  for (int i = 0; i < count; ++i) ring[i] = Whole(outer[i]);
  FillRing(device, ring, count, m_outline, 0);
  for (int i = 0; i < count; ++i) {
    const tagPOINT facet[3] = {Whole(centre), Whole(inner[i]), Whole(inner[(i + 1) % count])};
    FillRing(device, facet, 3, m_body[i % 4], 0);
  }
}

// Overwrites outer and inner with their raised screen points. All are projected before anything is
// drawn, so a corner that cannot be projected drops the whole car, shadow included.
void VxDrawCar::Draw3D(VxDevRecord* device, VxProjection* projection, const cPoint& centre, double height,
                       cPoint* outer, cPoint* inner, int count) {
  if (count < 3 || count > 16) return;
  cPoint mid = centre;
  {
    const RaisedProjection raise(projection, height);
    tagPOINT p = Whole(centre);
    raise(&p);  // the centre is used as it comes, even beyond the horizon
    mid.x = p.x;
    mid.y = p.y;
    for (cPoint* side : {outer, inner})
      for (int i = 0; i < count; ++i) {
        p = Whole(side[i]);
        if (!raise(&p)) return;
        side[i].x = p.x;
        side[i].y = p.y;
      }
  }
  tagPOINT shadow[16];
  // The shadow is the raised outline moved straight down the screen, and it is drawn first so that
  // the car covers it.
  for (int i = 0; i < count; ++i) shadow[i] = {outer[i].x, outer[i].y + m_shadowOffset};
  FillRing(device, shadow, count, m_shadow, m_shadowLevel);
  Draw2D(device, mid, outer, inner, count);
}

void VxDrawCar::DrawOriginGeoPosition(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  tagPOINT p{0, 0};
  if (!projection->GeoToPlane(settings->gpsPoint, &p)) return;
  // Two tests in two coordinate systems: here p is still a plane point, while RaisedProjection
  // then rewrites it in place, so that the window test below sees the screen point.
  if (!StrictlyInside(p, settings->clipRectCopy)) return;
  if (!RaisedProjection(projection, settings->carValue)(&p)) return;
  if (!StrictlyInside(p, settings->windowLeft, settings->windowTop, settings->windowRight, settings->windowBottom))
    return;
  // The smaller disc covers the middle of the larger one and leaves a ring 2 wide.
  device->DrawCircle(p, 5, m_ring, 0);
  device->DrawCircle(p, 3, GetInnerColor(settings), 0);
}

void VxDrawCar::DrawMeasePosition(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  if (settings->carKind == VX_NO_LOCATION) return;
  tagPOINT p{0, 0};
  if (!projection->GeoToPlane(settings->carPoint, &p)) return;
  if (!RaisedProjection(projection, settings->carValue)(&p)) return;
  if (!StrictlyInside(p, settings->windowLeft, settings->windowTop, settings->windowRight, settings->windowBottom))
    return;
  device->DrawRect(cFrame(p.x - 7, p.y - 7, p.x + 7, p.y + 7), 1, m_ring, 255);
  device->DrawRect(cFrame(p.x - 5, p.y - 5, p.x + 5, p.y + 5), 1, GetInnerColor(settings), 255);
}

// The zone is a parabola with its tip at the car: t runs sideways in metres and q * t * t ahead
// along the course.
void VxDrawCar::DrawViewZone(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  if (!settings->showCarZone || m_zoneDistance == 0) return;
  const double lat = settings->carRoutePoint.lat, lon = settings->carRoutePoint.lon;
  const double cLat = std::cos(lat * kRadiansPerDegree);
  const double v = settings->carSpeed;
  // Faster cars get a narrower zone.
  const double step = v > 90 ? 1.25 : v > 60 ? 2.5 : 5.0;
  // band is the square of the greatest t, 20 * step: 100, 50 or 25 metres. So the far end lies
  // m_zoneDistance ahead at any speed and only the width changes. At speed 80 and distance 400, q
  // is 0.16: t = 25 gives 100 metres ahead, t = 50 gives 400. Change step and band together.
  const double band = v > 90 ? 625 : v > 60 ? 2500 : 10000;
  const double q = m_zoneDistance / band;
  const double cb = std::cos(settings->carCourse * kRadiansPerDegree);
  const double sb = std::sin(settings->carCourse * kRadiansPerDegree);

  tagPOINT zone[kZonePoints];
  if (!projection->GeoToPlane(lat, lon, &zone[0])) return;
  for (int i = 1; i <= kZoneSteps; ++i) {
    // Offsets are turned into degrees of latitude; the longitude ones are also divided by cLat, as
    // a degree of longitude shrinks with the cosine of the latitude.
    const double t = i * step, f = t * kDegreesPerMetre, w = q * t * t * kDegreesPerMetre;
    projection->GeoToPlane(lat - f * sb + w * cb, lon + (w * sb + f * cb) / cLat, &zone[i]);
    // Filled from the back, so the ring runs out along one side (1 to 20) and returns along the
    // other (21 to 40). This keeps it convex, as the clipping below needs.
    projection->GeoToPlane(lat + f * sb + w * cb, lon + (w * sb - f * cb) / cLat, &zone[kZonePoints - i]);
  }
  const cFrame& f = settings->planeFrame;
  const tagRECT clip{f.x1, f.y1, f.x2, f.y2};
  // Each of the rectangle's four sides can add at most one corner to a convex ring, so 41 points
  // become at most 45; the buffer holds 82.
  tagPOINT clipped[2 * kZonePoints];
  unsigned count = 0;
  if (!ConvexPolygonCrossRect(zone, kZonePoints, clip, clipped, count)) return;
  {
    // Raised only after clipping in the plane, so points cut off by the frame are never projected.
    // If a remaining one fails, no zone is drawn.
    const RaisedProjection raise(projection, settings->carValue);
    for (unsigned i = 0; i < count; ++i)
      if (!raise(&clipped[i])) return;
  }
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.kind = VX_DRAW_POLYGON;
  area.colour = m_zoneColour;
  area.count = int32_t(count);
  area.points = clipped;
  area.transparency = kZoneLevel;
  device->DrawSimpleArea(&area);
}
