// The route layer: colours, sizes, the walk over the route's parts with the
// screen clipper, and the buffer of the connected piece being drawn.
#include "mapview/layers/route/draw_route.h"

#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/line_clipper.h"
#include "foundation/geometry/map_geometry.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/route/clip_points.h"
#include "mapdata/cells/data_cell.h"
#include "platform/route_pres_colors.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "platform/command_interface.h"
#include "projection/map_projection.h"

namespace {

// Draws the route in one walk over its parts: points are projected, clipped and joined into a
// buffer, which is painted whenever the visible line breaks or changes between raised and level.
// DrawRoute sets colours, arrow spacing and widths before the walk, because DrawBuffer already
// paints with them while the walk is running. The previous point, the clipper and the running
// screen length carry over from part to part, so arrow places do not depend on what is visible.
// DrawAfterMaps reuses the colours and sizes left in the members, while DrawOpenGLManevur sets
// them afresh.
constexpr double kPlaneLimit = 1000000;  // pixels off the screen plane a buffered point may lie
constexpr double kDropDistance = 2.0;
constexpr unsigned kBufferReserve = 64;

// These values index the five-entry colour arrays, so the order here and in both arrays must
// change together.
enum { kEdge, kInner, kDirArrow, kManevurFill, kManevurBorder };
constexpr uint32_t kDayColours[5] = {0xFF0000, 0x00FFFF, 0xFF0000, 0x008000, 0};
constexpr uint32_t kNightColours[5] = {0xFF0000, 0x008080, 0xFF0000, 0x008000, 0};

// Rounded screen length of a step, in whole pixels. Far off-screen steps
// exceed what a 32-bit square holds; they are measured in 64 bits so that
// the running length stays right.
unsigned StepLength(const DBL_POINT& a, const DBL_POINT& b) {
  const int64_t dx = vx_trunc_int32(b.x - a.x), dy = vx_trunc_int32(b.y - a.y);
  const uint64_t sq = uint64_t(dx * dx) + uint64_t(dy * dy);
  if (sq <= 0xFFFFFFFFu) return jGeo::isqrt(unsigned(sq));
  return unsigned(std::min(std::sqrt(double(sq)) + 0.5, 4294967295.0));
}

}  // namespace

template <class T>
void make_between(T& v, T lo, T hi) {
  if (v < lo || v > hi) trace("MBe");
  v = std::max(v, lo);
  v = std::min(v, hi);
}
// The header only declares the template, so callers elsewhere that clamp a double link against
// this instantiation; another type needs its own line here.
template void make_between<double>(double&, double, double);

// With both settings at 1 and a device result of 10 pixels the unit is 3.0, and every width and
// leg in SetWidth is a multiple of it.
double VxDrawRoute_GetResizeCoeff(VxDevRecord* device, VX_VIEW_SETTINGS* settings) {
  return settings->effSizeCoeffs[VX_SIZE_ROUTE] * settings->clutterMargin * device->MMetersToScreenPics(1.0) * 0.3;
}

// What the walk over the parts carries from point to point and part to part.
struct VxDrawRoute::FrameContext {
  VxDevRecord* device;
  VX_VIEW_SETTINGS* settings;
  VxProjection* projection;
  bool tilted;
  cLineClipCut clipper;
  unsigned length = 0;  // T: the route's screen length up to the previous point
  double phase = 0;     // F: that length at the start of the buffered piece
  bool hasPrev = false;
  DBL_POINT prev{0, 0};
  bool prevElevated = false;
  int prevHeight = 0;
};

VxDrawRoute::VxDrawRoute(VxView* view, VxDraw3DScene* scene) : m_view(view), m_scene(scene) {
  m_points.reserve(kBufferReserve);
  m_heights.reserve(kBufferReserve);
  Defaults();
}

VxDrawRoute::~VxDrawRoute() = default;

// The sizes equal what SetWidth gives for a unit of 1 on a flat view, so the getters have values
// before the first frame.
void VxDrawRoute::Defaults() {
  m_borderWidth = 0.5;
  m_innerWidth = 2.0;
  m_arrowWidth = 2.0;
  std::copy(kDayColours, kDayColours + 5, m_dayColours);
  std::copy(kNightColours, kNightColours + 5, m_nightColours);
  m_headLeg = 4.0;
  m_tailLeg = 6.0;
  m_shaftWidth = 2.0;
}

void VxDrawRoute::SetRouteGeometry(const VxRouteGeometry*, VxMapCatalog* catalog) { m_catalog = catalog; }

double VxDrawRoute::GetResizeCoeff(VxDevRecord* device, VX_VIEW_SETTINGS* settings) const {
  return VxDrawRoute_GetResizeCoeff(device, settings);
}

// The limits are pixels above the bottom. A flat view leaves them at the
// reset value, which stands for no horizon: no row is cut then (bottom minus
// that value would not even fit 32 bits).
static vxlong ClipRowAbove(const VX_VIEW_SETTINGS* settings, int64_t limit) {
  if (limit <= -2147483647) return INT32_MIN;
  // Rows count downwards: a bottom of 480 and a limit of 300 give row 180, and smaller rows lie
  // above the horizon.
  const int64_t y = int64_t(settings->planeFrame.y2) - limit;
  return vxlong(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
}
vxlong VxDrawRoute::GetClipYForRoute(const VX_VIEW_SETTINGS* settings) {
  return ClipRowAbove(settings, settings->routeHorizon.limit);
}
vxlong VxDrawRoute::GetClipYForManevur(const VX_VIEW_SETTINGS* settings) {
  return ClipRowAbove(settings, settings->lineHorizon.limit);
}
vxlong VxDrawRoute::GetClipYForDirArrow(const VX_VIEW_SETTINGS* settings) {
  return ClipRowAbove(settings, settings->highObjects[VX_HIGH_3D].pixels);
}

void VxDrawRoute::SetColors(int day) {
  // A scheme replaces the built-in set as a whole, so the day flag has no effect while there is
  // one.
  if (const cRoutePresColors* scheme = GetPresColors()) {
    m_edgeColour = scheme->edgeColor;
    m_innerColour = scheme->innerColor;
    m_dirArrowColour = scheme->routeDirArrowColor;
    m_manevurFill = scheme->arrowColor;
    m_manevurBorder = scheme->arrowBorderColor;
    m_pathArrowColour = 0;
    return;
  }
  const uint32_t* set = day ? m_dayColours : m_nightColours;
  m_edgeColour = set[kEdge];
  m_innerColour = set[kInner];
  m_dirArrowColour = set[kDirArrow];
  m_manevurFill = set[kManevurFill];
  m_manevurBorder = set[kManevurBorder];
}

void VxDrawRoute::SetWidth(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  const double r = GetResizeCoeff(device, settings);
  const double p = std::fabs(projection->GetPitch());
  m_borderWidth = 0.5 * r;
  // Tilting widens the inner band from 2 units at pitch 0 to 3 units at 70 and beyond. With r = 4,
  // a pitch of 35 gives 2.5 * 4 = 10 pixels, against 8 on a flat view.
  m_innerWidth = settings->tilted ? (2.0 + std::min(p, 70.0) / 70.0) * r : 2.0 * r;
  m_arrowWidth = 2 * r;
  m_sizeUnit = r;
  m_headLeg = 4 * r;
  m_tailLeg = 6 * r;
  // Copies the inner width, so it has to follow that assignment; the arrow's shaft then matches
  // the route line in tilted views too.
  m_shaftWidth = m_innerWidth;
}

// Doubles the distance until it spans at least 50 pixels. If 50 metres span 15 pixels, two
// doublings give 200 metres and 60 pixels; 200 / 50 = 4 exceeds 3, so the arrows become outlines.
void VxDrawRoute::CalcDrawParamArrow(VxProjection* projection) {
  double m = 50;
  double s = projection->MetersToScreen(m);
  while (s < 50) {
    m *= 2;
    s = projection->MetersToScreen(m);
  }
  m_arrowSpacing = s;
  m_outlineArrows = m / 50 > 3;
}

void VxDrawRoute::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) {
  DrawRoute(device, settings, projection, mask);
}

void VxDrawRoute::DrawAfterMaps(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                                cMaskMap*) {
  // Alpha 0 selects the opaque drawing in DrawManevurArrow.
  DrawManevur(device, settings, projection, 0);
}

void VxDrawRoute::DrawOpenGLManevur(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                                    int alpha) {
  SetWidth(device, settings, projection);
  SetColors(settings->paletteType == VX_PALETTE_DAY);
  DrawManevur(device, settings, projection, alpha);
}

void VxDrawRoute::ClearBuffer() {
  m_points.clear();
  m_heights.clear();
}

void VxDrawRoute::ClearPathInfo() {
  m_startPath.valid = false;
  m_endPath.valid = false;
}

void VxDrawRoute::DrawRoute(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  m_geometry = GetRouteGeometry();
  if (!m_geometry || !IsRoute()) return;
  const VX_DRAW_DETAILES detail = settings->detailLevel;
  if (detail >= VX_DRAW_FAST && detail <= VX_DRAW_FULL) {
    EnableAntialiasing(device->GetViewport(), true);
    // The fast level gives up raised drawing. A level outside the tested range leaves the earlier
    // setting in force.
    SetUseHeights(detail != VX_DRAW_FAST);
  }
  SetColors(settings->paletteType == VX_PALETTE_DAY);
  FrameContext frame{device, settings, projection, projection->GetLean()->m_tilted != 0, {}};
  CalcDrawParamArrow(projection);
  SetWidth(device, settings, projection);
  ClearPathInfo();

  cFrame clip = settings->planeFrame;
  if (frame.tilted) clip.y1 = GetClipYForRoute(settings);
  frame.clipper.SetFrame(clip);

  const unsigned parts = m_geometry->GetPartsCount();
  ClearBuffer();
  for (unsigned part = 0; part < parts; ++part) DrawPart(frame, part, parts);
  // A line still visible at the last point has not been painted by the walk, so its remaining
  // piece is painted here.
  DrawBuffer(device, settings, projection, frame.phase, frame.tilted);
  DrawRouteInfo(device, settings, projection);
}

void VxDrawRoute::DrawPart(FrameContext& frame, unsigned part, unsigned parts) {
  cFrame box;
  unsigned count = 0;
  const tagPOINT* points = nullptr;
  const short* heights = nullptr;
  const VX_CELL_METRIC_INFO* metric = nullptr;
  // A skipped part leaves the previous point alone, so the next usable part is joined to the last
  // point kept.
  if (!m_geometry->GetPartPoints(part, &box, &count, &points, &heights, &metric) || !metric) return;
  VxProjection partProjection(*frame.projection);
  // Points are stored in the units of their part's own cell. The copied projection takes that
  // cell's origin and scale, which brings all parts onto one screen plane without altering the
  // caller's projection.
  partProjection.SetMapProjection(metric->originLon, metric->originLat, metric->stdLat, double(metric->scale),
                                  double(metric->unitsPerMetre));
  const bool withHeights = heights && frame.tilted && m_useHeights;
  if (parts == 1)
    SetPathInfo(part, 2, partProjection);
  else if (part == 0)
    SetPathInfo(part, 0, partProjection);
  else if (part == parts - 1)
    SetPathInfo(part, 1, partProjection);
  if (!points) return;

  for (unsigned j = 0; j < count; ++j) {
    DBL_POINT p{0, 0};
    partProjection.UnitsToScreenDblPoint(&points[j], &p);
    // The distance is taken from the last kept point, so small steps add up: after (100, 100), the
    // point (101.5, 101) is dropped but (103, 102) is kept. Parts with heights keep all their
    // points, since any of them may change the height.
    if (!withHeights && frame.hasPrev && std::fabs(p.x - frame.prev.x) < kDropDistance &&
        std::fabs(p.y - frame.prev.y) < kDropDistance)
      continue;
    const int h = withHeights ? heights[j] : 0;
    // The step leaving a raised point is still raised.
    const bool elevated = withHeights && (h != 0 || frame.prevHeight != 0);
    // DrawBuffer chooses one way of drawing for the whole piece, so raised and level steps must
    // not share a buffer.
    if (elevated != frame.prevElevated)
      DrawBuffer(frame.device, frame.settings, frame.projection, frame.phase, frame.tilted);
    DBL_POINT seg[2];
    int segHeights[2] = {0, 0};
    const int visible = elevated ? frame.clipper.GetClipPoints(p, h, seg, segHeights)
                                 : frame.clipper.GetClipPoints(p, seg);
    if (visible) {
      // The running length still ends at the previous point here. With 130 pixels behind it and
      // the line entering the frame 20 pixels further on, the piece starts at phase 150.
      if (m_points.empty()) frame.phase = double(frame.length) + StepLength(frame.prev, seg[0]);
      AddToBuffer(seg, elevated ? segHeights : nullptr);
      // An end point moved by clipping means the line leaves the frame here, so the next visible
      // step has to start a new piece.
      if (!VxClipKeptPoint(seg[1], p))
        DrawBuffer(frame.device, frame.settings, frame.projection, frame.phase, frame.tilted);
    } else {
      DrawBuffer(frame.device, frame.settings, frame.projection, frame.phase, frame.tilted);
    }
    // Hidden steps count as well; otherwise the arrows would shift along the road as the map
    // scrolls.
    if (frame.hasPrev) frame.length += StepLength(frame.prev, p);
    frame.prev = p;
    frame.hasPrev = true;
    frame.prevElevated = elevated;
    frame.prevHeight = h;
  }
}

void VxDrawRoute::AddToBuffer(const DBL_POINT* seg, const int* heights) {
  // In a running piece the segment's first point is already the last one buffered, so only the
  // second is added. This relies on DrawPart painting the buffer after each break.
  for (int i = m_points.empty() ? 0 : 1; i < 2; ++i) {
    DBL_POINT p = seg[i];
    make_between(p.x, -kPlaneLimit, kPlaneLimit);
    make_between(p.y, -kPlaneLimit, kPlaneLimit);
    m_points.push_back(p);
    if (heights) m_heights.push_back(heights[i]);
  }
}

void VxDrawRoute::DrawBuffer(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                             double phase, bool tilted) {
  if (m_points.empty()) return;
  const unsigned count = unsigned(m_points.size());
  // Heights are added for every point of a piece or for none, so a non-empty array matches the
  // points one to one.
  const bool raised = !m_heights.empty();
  if (raised)
    DrawPlainZPart(device, projection, m_points.data(), count, m_heights.data(), phase);
  else if (tilted)
    DrawEdges3D(device, projection, m_points.data(), count);
  else
    DrawEdges2D(device, m_points.data(), count);
  // Arrows come after the bands so that they lie on top, and before ClearBuffer, which empties the
  // arrays they read.
  DrawDirection(device, settings, projection, m_points.data(), count, raised ? m_heights.data() : nullptr, phase,
                tilted);
  ClearBuffer();
}

VxDrawRouteStd::VxDrawRouteStd(VxView* view, CRouteManager* manager, VxDraw3DScene* scene)
    : VxDrawRoute(view, scene), m_manager(manager) {}

// Without a manager this yields null, and both DrawRoute and DrawManevur then return without
// drawing.
VxRouteGeometry* VxDrawRouteStd::GetRouteGeometry() { return m_manager ? m_manager->RouteGeometry() : nullptr; }
CStateOnRoute* VxDrawRouteStd::GetStateOnRoute() { return m_manager ? m_manager->GetStateOnRoute() : nullptr; }
int VxDrawRouteStd::IsRoute() { return m_manager ? m_manager->IsRoute() : 0; }
cRoutePresColors* VxDrawRouteStd::GetPresColors() { return GetCommandProcessor()->GetRoutePresColors(); }
