// VxDrawJam's frame: the map's road-graph cell walked object by object and
// edge by edge, the lanes' speed pieces collected, each lane handed to the
// lane pass (jam_draw_lane.cpp).
#include "routing/jam_draw/jam_draw.h"

#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapview/layers/route/draw_route.h"
#include "mapview/view/road_class_view_params.h"
#include "resources/object_attribute.h"
#include "routing/index/ndx_base.h"
#include "routing/jam_data/jam_data_access.h"
#include "routing/jam_draw/jam_converter.h"
#include "routing/jam_draw/jam_draw_state.h"

namespace {

// Map object attributes the walk reads.
constexpr uint16_t kAttrRoadClass = 0x4464;
constexpr uint16_t kAttrRoadValue = 0x673;
constexpr uint16_t kAttrScaleLimit = 0x85;
// Highest scale limit the walk accepts; drawObjects traces an object above it as bad data and
// leaves it out.
constexpr int64_t kLargestScaleLimit = 99999999;

// Strict comparisons, so frames that merely touch along a side do not overlap. A flat frame still
// counts when it lies inside: x from 5 to 5 against 0 to 10 passes, as 5 < 10 and 0 < 5.
bool overlaps(const cFrame& a, const cFrame& b) {
  return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

// A real value loses its fraction (2.9 gives 2); every other type is read through the integer
// member.
int64_t attr_int(const VX_VARIANT& v) {
  if (v.type == VX_ATTR_REAL) return int64_t(v.v.d);
  return int64_t(v.v.l);
}

struct c_road_attrs {
  int64_t roadClass = 0, value = 0, scaleLimit = 0;
};

// A missing attribute counts as 0; the scan stops once all three were seen.
c_road_attrs read_attrs(CCellObject& o) {
  c_road_attrs r;
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* a = nullptr;
  if (!o.GetAttributes(&code, &count, &a) || !a) return r;
  unsigned seen = 0;
  // Each attribute sets one bit of seen (1, 2 or 4), and 7 means all three were met. A code
  // repeated before that point overwrites the earlier value.
  for (unsigned k = 0; k < count && seen != 7; ++k) {
    if (a[k].code == kAttrRoadClass) r.roadClass = attr_int(a[k].value), seen |= 1;
    else if (a[k].code == kAttrRoadValue) r.value = attr_int(a[k].value), seen |= 2;
    else if (a[k].code == kAttrScaleLimit) r.scaleLimit = attr_int(a[k].value), seen |= 4;
  }
  return r;
}

}  // namespace

// Adapter that lets the jam data write its records straight into a lane's fixed buffer. It keeps a
// reference, so the buffer must outlive it. Records past the buffer's 32 are dropped, and count()
// includes whatever the buffer held before the sink was made.
class VxDrawJam::c_ls_sink : public CJamDataAccessIFace::c_lane_speeds_sink {
 public:
  explicit c_ls_sink(c_speed_buf& buf) : m_buf(buf) {}
  void sink(unsigned char speed, unsigned int targetLane) override {
    CSpeedInfo info;
    info.speed = speed;
    info.target = targetLane;
    m_buf.push(info);
  }
  unsigned count() const override { return m_buf.count; }

 private:
  c_speed_buf& m_buf;
};

VxDrawJam::VxDrawJam(VxMapCatalog& catalog, VxResources* resources)
    : m_catalog(catalog), m_resources(resources), m_cells(new VxCellContentEnum) {}

// The enumerator is created in the constructor and owned here alone; copying is deleted in the
// class, so it cannot be freed twice.
VxDrawJam::~VxDrawJam() { delete m_cells; }

// Binds the cell enumerator to another map's road graph. The old binding is reset first, so a
// failed bind has to restore it before returning; m_map changes only on success or when the map is
// let go.
void VxDrawJam::SetMapIndex(unsigned map) {
  if (!m_cells || map == m_map) return;
  m_cells->ResetEnum();
  // 0xFFFFFFFF skips the binding: the enumerator stays reset and the value is stored as the index.
  if (map < 0xFFFFFFFFu) {
    m_catalog.UpLoadMap(map);
    if (!m_cells->InitByResourceName(&m_catalog, map, VX_PROP_INF_ROUTER)) {
      // The old index is kept: so is its binding, which the reset dropped.
      if (m_map != kNoMap && m_map != 0xFFFFFFFFu) m_cells->InitByResourceName(&m_catalog, m_map, VX_PROP_INF_ROUTER);
      return;
    }
  }
  m_map = map;
}

// Makes room for an edge of the given number of points before anything is written to the buffers.
// The lane line gets twice the points, a cut piece and its tilted copy two more: 10 points give
// 10, 20, 22 and 22. On false, s_draw_edge gives the edge up.
bool VxDrawJam::grow(unsigned points) {
  if (points <= m_points.size()) return true;
  return VxFailOnNoMemory("grow the jam lines", [&] {
    m_points.resize(points);
    m_lane.resize(2 * size_t(points));
    m_piece.resize(2 * size_t(points) + 2);
    m_screen.resize(2 * size_t(points) + 2);
    return 1;
  }) != 0;
}

// Map units per screen pixel without tilt. Measuring 1000 pixels and dividing keeps the rounding
// small: 2500 units across give 2. The differences are taken in 64 bits so that far-apart
// coordinates cannot overflow.
tagSIZE VxDrawJam::calc_plain_size() const {
  const cFrame screen(0, 0, 1000, 1000);
  cFrame units;
  m_cells->ScreenToUnitsNoRotate(&screen, &units);
  return tagSIZE{vxlong((int64_t(units.x2) - units.x1) / 1000), vxlong((int64_t(units.y2) - units.y1) / 1000)};
}

// The same measure at the place of one edge. In a tilted view the coefficients at the height of
// the frame's centre enlarge it: 20 units per pixel at a coefficient of 0.5 become 40. A
// coefficient of 0 or less cannot be divided by, so the plain size is used.
tagSIZE VxDrawJam::check_obj_frame(const cFrame& frame, const VX_VIEW_SETTINGS* settings) const {
  if (!settings->tilted) return m_plainSize;
  const tagPOINT centre{vxlong((int64_t(frame.x1) + frame.x2) / 2), vxlong((int64_t(frame.y1) + frame.y2) / 2)};
  tagPOINT plane{0, 0};
  m_cells->UnitsToScreenPoint(&centre, &plane);
  DBL_SIZE k{1.0, 1.0};
  m_cells->GetLean()->GetHorVerCoeffOnPlane(plane.y, &k);
  if (k.cx <= 0 || k.cy <= 0) return m_plainSize;
  return tagSIZE{vxlong(std::lround(m_plainSize.cx / k.cx)), vxlong(std::lround(m_plainSize.cy / k.cy))};
}

// Prepares one frame and hands it to drawObjects: enumerator activated, view frame and scale set,
// graph and route flags fetched from the converter. Any step that fails ends the frame with
// nothing drawn.
void VxDrawJam::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  VxTickCountMemorize();
  const bool anything = m_mode != 0 || m_general || m_oneWay || m_noTurn || m_defSpeed;
  if (!anything || m_map == kNoMap || !m_cells || !device || !settings || !projection) return;
  if (!m_cells->Activate(projection)) return;
  cFrame view;
  m_cells->ScreenToUnits(&settings->planeFrame, &view);
  unsigned scale = 0;
  projection->GetProjCamera(&scale, nullptr, nullptr, nullptr);
  const double enumScale = std::round(double(scale) * settings->detailCoeff);
  // Converting a double outside the 32-bit range is undefined in C++, so a negative, too large or
  // NaN scale becomes 0xFFFFFFFF instead.
  const uint32_t s = enumScale >= 0 && enumScale < 4294967295.0 ? uint32_t(enumScale) : 0xFFFFFFFFu;
  if (!m_cells->SetEnumUnitsFrame(&view, s)) return;
  if (!m_converter) return;
  const CJamManConverter::c_ndx_jam_data data = m_converter->JmnGetNdxJamData(m_map);
  if (!data.ndx) return;
  // Filled anew for each frame, before the walk looks edges up in it.
  m_converter->JmnFillRouteFlagVec(m_map, m_routeFlags);
  m_plainSize = calc_plain_size();
  c_draw_state state{m_cells, settings, device, m_resources, data.ndx, data.jams, data.leftTraffic, s};
  m_routeWidth = 1.5 * VxDrawRoute_GetResizeCoeff(device, settings);
  // Edge numbers from the map cell are used directly as edge numbers of the route index. With
  // different edge counts the two do not describe the same graph, and nothing is drawn.
  if (m_cells->GetEdgesNumber() != data.ndx->getAmEdge()) return;
  drawObjects(state, view);
}

// Filters from coarse to fine: object attributes, then the frame of each path, then the frame of
// each edge. Only edges that pass all of them reach s_draw_edge, which is the costly step.
void VxDrawJam::drawObjects(c_draw_state& state, const cFrame& view) {
  const uint32_t edges = m_cells->GetEdgesNumber();
  const VX_VIEW_SETTINGS* settings = state.settings;
  CCellObject o;
  while (m_cells->GetNextObject(&o)) {
    uint32_t paths = 0;
    cFrame* objectFrame = nullptr;
    if (!o.GetMetricInfo(nullptr, &paths, nullptr, &objectFrame) || !objectFrame) continue;
    const c_road_attrs a = read_attrs(o);
    if (a.value < 0 || a.value > 3) continue;
    if (a.scaleLimit > kLargestScaleLimit) {
      trace("VIn");
      continue;
    }
    // Limits up to 100 count as no limit. A limit of 50000 keeps the object at scale 50000 and
    // hides it at 50001.
    if (a.scaleLimit > 100 && a.scaleLimit < int64_t(state.scale)) continue;
    // Half the road's width in pixels, used when the class table is absent or has no row for this
    // class; otherwise the row's width replaces it.
    double half = 0.5 * m_routeWidth;
    if (m_roadClasses && a.roadClass >= 0 && m_roadClasses->count > a.roadClass)
      half = settings->roadPixelUnit * settings->roadWidthFactor * m_roadClasses->rows[a.roadClass].width * 0.5;
    for (uint32_t path = 0; path < paths; ++path) {
      // A fresh copy per path, because the call below receives a pointer to it and the object's
      // own frame must stay intact for the next path.
      cFrame pathFrame = *objectFrame;
      uint32_t walk = 0;
      if (!o.StartEdgesEnumInPath(path, &pathFrame, &walk) || !overlaps(pathFrame, view)) continue;
      uint32_t edge = 0, flags = 0;
      cFrame edgeFrame;
      while (o.GetNextEdge(&walk, &edge, &flags, &edgeFrame, nullptr, nullptr, nullptr)) {
        // An edge number past the graph's count is traced and skipped before it can be used as an
        // index.
        if (edge >= edges) {
          trace("VIn");
          continue;
        }
        // The two directions of an edge are told apart by the sign of its number, which 0 does not
        // have, so edge 0 is left out.
        if (edge == 0 || !overlaps(edgeFrame, view)) continue;
        // Without a route the array is empty: nothing to check it against.
        const bool onRoute = m_routeFlags.size() != 0 && VX_ASSERT(edge < m_routeFlags.size(), "VIn") &&
                             m_routeFlags.get_value(edge);
        // Edges of the current route pass the whole m_routeWidth as the half width, which moves
        // their lane lines further out.
        s_draw_edge(edge, state, onRoute ? m_routeWidth : half);
      }
    }
  }
}

// Appends one lane's records to buf. closed becomes true only when the lane and its opposite are
// both closed; a closure in one direction alone adds no mark.
void VxDrawJam::get_speed_info_vec(jRgNdxBase& ndx, const CJamDataAccessIFace& jams, unsigned lane, c_speed_buf& buf,
                                   bool& closed) {
  closed = false;
  if (IsOneLaneClosed(ndx, jams, lane)) {
    const int e = ndx.lane2edge(lane);
    // Negating the edge number gives the lane of the opposite direction.
    closed = IsOneLaneClosed(ndx, jams, ndx.edge2lane(-e));
    // The closed mark, once per edge: its forward lane gives it.
    if (closed && e >= 1) buf.push(CSpeedInfo());
  }
  c_ls_sink sink(buf);
  jams.GetLaneSpeeds(lane, sink);
}

// Draws both directions of one edge. Speeds are collected and the edge is judged before its
// geometry is fetched, so edges with nothing to show cost little. The screen points are then
// computed once and reversed for the backward lane.
void VxDrawJam::s_draw_edge(unsigned edge, c_draw_state& state, double halfWidth) {
  jRgNdxBase& ndx = *state.ndx;
  const VX_VIEW_SETTINGS* settings = state.settings;
  const unsigned forward = ndx.edge2lane(int(edge)), backward = ndx.edge2lane(-int(edge));
  m_forward.clear();
  m_backward.clear();
  // Without valid jam data both buffers stay empty, yet one-way arrows can still be drawn, since
  // they depend on the route index alone.
  if (state.jams && state.jams->IsValid()) {
    bool closedForward = false, closedBackward = false;
    get_speed_info_vec(ndx, *state.jams, forward, m_forward, closedForward);
    get_speed_info_vec(ndx, *state.jams, backward, m_backward, closedBackward);
  }
  const bool openForward = ndx.isLaneOpen(forward), openBackward = ndx.isLaneOpen(backward);
  const bool forwardOnly = openForward && !openBackward, backwardOnly = openBackward && !openForward;
  const bool closed = !openForward && !openBackward;
  const bool worth = m_defSpeed || m_noTurn || m_forward.count || m_backward.count || forwardOnly || backwardOnly;
  if (!worth || !(ndx.turnloop_start(forward, false) || ndx.turnloop_start(backward, false))) return;

  cFrame frame;
  uint32_t n = 0;
  tagPOINT* units = nullptr;
  // Fewer than two points make no segment to draw.
  if (!m_cells->GetEdgeByIndex(edge, &frame, &n, &units, nullptr) || n < 2 || !units) return;
  const tagSIZE plain = check_obj_frame(frame, settings);
  // An edge smaller than 5 pixels in both directions is drawn as the straight line between its
  // ends. At 20 units per pixel that means under 100 units wide and high.
  const bool tiny = n > 2 && int64_t(frame.x2) - frame.x1 < 5 * int64_t(plain.cx) &&
                    int64_t(frame.y2) - frame.y1 < 5 * int64_t(plain.cy);
  if (settings->tilted) {
    cFrame sf;
    m_cells->UnitsToScreenAccFrameRotate(&frame, &sf);
    // Shifting by 3 divides by 8 and brings the finer coordinates of this frame to those of
    // planeFrame, with which they are compared below.
    sf = cFrame(sf.x1 >> 3, sf.y1 >> 3, sf.x2 >> 3, sf.y2 >> 3);
    const VxProjection::VxLean* lean = m_cells->GetLean();
    const tagPOINT leftTop{sf.x1, sf.y1}, rightTop{sf.x2, sf.y1};
    if (lean->GetStateInViewField(&leftTop) == 2 || lean->GetStateInViewField(&rightTop) == 1) return;
    // Edges high up in a tilted view are dropped when they are squeezed too much. With the plane's
    // bottom at 800 and a limit of 300, an edge whose lower side is at 400 is 400 away, so its
    // vertical coefficient is checked.
    if (int64_t(settings->planeFrame.y2) - sf.y2 > settings->jamHorizon.limit) {
      DBL_SIZE k{1.0, 1.0};
      lean->GetHorVerCoeffOnPlane(sf.y2, &k);
      if (k.cy < settings->jamHorizon.minYCoeff) return;
    }
  }
  if (!grow(n)) return;
  if (tiny) {
    const tagPOINT ends[2] = {units[0], units[n - 1]};
    m_cells->UnitsToScreenDblPoints(2, ends, m_points.data(), 1);
    n = 2;
  } else {
    m_cells->UnitsToScreenDblPoints(n, units, m_points.data(), 1);
  }
  VIEWPORT* vp = state.device->GetViewport();
  if (!vp) return;
  // The viewport is shared with other drawing, so its smoothing state is saved here and put back
  // after the last lane; no return may come in between.
  const bool aa = GetAA(vp);
  SetAA(vp, false);
  // Mode 0 suppresses the jam lines even when there are records.
  const bool forwardJams = m_forward.count != 0 && m_mode > 0;
  if (m_oneWay && forwardOnly) s_draw_lane(vp, state, halfWidth, forward, n, m_points.data(), nullptr, closed, c_extra_one_way, forwardJams);
  if (forwardJams || closed) s_draw_lane(vp, state, halfWidth, forward, n, m_points.data(), &m_forward, closed, c_extra_jam, forwardJams);
  // Turns the points into the backward lane's direction of travel. The same sideways shift then
  // puts its line on the other side of the road. From here on m_points is reversed.
  std::reverse(m_points.data(), m_points.data() + n);
  const bool backwardJams = m_backward.count != 0 && m_mode > 0;
  if (m_oneWay && backwardOnly) s_draw_lane(vp, state, halfWidth, backward, n, m_points.data(), nullptr, closed, c_extra_one_way, backwardJams);
  if (backwardJams || closed) s_draw_lane(vp, state, halfWidth, backward, n, m_points.data(), &m_backward, closed, c_extra_jam, backwardJams);
  // The no-turn pass draws nothing: no sign has a place here yet.
  SetAA(vp, aa);
}

// The checks run from the first glyph to the third and stop at a terminator, so a shorter string
// is never read past its end. Sizes -12 and 12 give heights 12 and 13.5.
void VxDrawJam::s_draw_no_turn_sign(VIEWPORT* vp, bool dim, int x, int y, double size, int angle,
                                    const vxchar* glyphs) {
  if (!vp || !glyphs || !glyphs[0] || !glyphs[1] || !glyphs[2]) return;
  const double height = size < 0 ? -size : size + 1.5;
  const struct {
    vxchar c;
    unsigned colour;
  } layers[3] = {{glyphs[2], dim ? 0x00A0A0u : 0x00FFFFu}, {glyphs[0], 0u}, {glyphs[1], dim ? 0x0000A0u : 0x0000FFu}};
  // The order matters: all layers are set at the same point, and each is painted over the one
  // before.
  for (const auto& l : layers) {
    SetFont(vp, kJamSymbolFont, 0, 0, 0, 0, height, double(angle), l.colour);
    SetTextAlign(vp, VX_TA_BASELINE);
    const vxchar text[2] = {l.c, 0};
    AATextOut(vp, x, y, text, 1);
  }
}
