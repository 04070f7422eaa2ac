// VxDrawJam's lane pass: the lane line beside the road (or the closed
// road's centre line), cut to the screen, stroked, with the one-way arrows,
// the mode 2 speed glyph or the mode 3 labels and turn arrows.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "device/record/dev_record.h"
#include "foundation/diagnostics/trace.h"
#include "graphics/lines/lines.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapview/draw/line_raster.h"
#include "platform/platform_services.h"
#include "routing/index/ndx_base.h"
#include "routing/jam_draw/jam_draw.h"
#include "routing/jam_draw/jam_draw_state.h"
#include "routing/snapping/polyline_cut.h"

namespace {

typedef vx_geom::c_polycut<DBL_POINT> c_line_view;

double mm(const VxDevRecord* device, double x) { return device->MMetersToScreenPics(x); }

// Codes other than 1 to 4 leave the size unchanged.
double size_preset_factor(int preset) {
  switch (preset) {
    case 1: return 0.85;
    case 2: return 1.15;
    case 3: return 0.7;
    case 4: return 1.3;
    default: return 1.0;
  }
}

// A rounded coordinate or direction; beyond 32 bits traced "MBe" and clamped.
vxlong round32(double v) {
  const double r = std::round(v);
  // Written as a negated range test so that NaN, which fails every comparison, is caught too; it
  // becomes INT32_MIN. 3e9 becomes INT32_MAX.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
    trace("MBe");
    return std::isnan(r) || r < 0 ? INT32_MIN : INT32_MAX;
  }
  return vxlong(r);
}

// Gives 0 for fewer than two points.
double polyline_length(const DBL_POINT* p, unsigned n) {
  double total = 0;
  for (unsigned i = 1; i < n; ++i) total += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  return total;
}

// The point at distance d along the line and the unit direction of its
// segment; false when the line has no such point or no direction.
bool along(const DBL_POINT* p, unsigned n, double d, DBL_POINT* at, DBL_POINT* unit) {
  const vx_geom::c_polycut_totdist<c_line_view> v{c_line_view(p, n)};
  if (v.total() <= 0) return false;
  DBL_POINT dir{0, 0};
  // The position is passed as a share of the length counted from the middle, -0.5 at the start and
  // 0.5 at the end: 30 along a line of 120 is -0.25. The check above keeps a zero length out of
  // the division.
  if (!vx_geom::point_along(v, d / v.total() - 0.5, at, &dir)) return false;
  const double len = std::hypot(dir.x, dir.y);
  if (len <= 0) return false;
  *unit = DBL_POINT{dir.x / len, dir.y / len};
  return true;
}

struct c_lane_sizes {
  double k, w0, w;
};

// Sizes shared by s_draw_lane and drawLanePiece, so the line's offset and its stroke width agree.
// w0 is in millimetres, w in pixels. A margin of 1.75 gives k = 0.5; 3.5 and more give 1. With w0
// = 0.95 and k = 1 the line is 0.76 mm wide.
c_lane_sizes lane_sizes(const VxDevRecord* device, const VX_VIEW_SETTINGS* s) {
  c_lane_sizes z;
  z.k = std::clamp(s->clutterMargin / 3.5, 0.1, 1.0);
  z.w0 = 0.95 * (s->largeScale ? 0.9 : 1.0) * size_preset_factor(s->textSizeCode);
  z.w = mm(device, z.w0 * 0.8 * z.k);
  return z;
}

// If all points lie inside a rectangle, so do the segments between them, and the line needs no
// cutting. A point on the border counts as outside.
bool strictly_inside(const DBL_POINT* p, unsigned n, const cFrame& r) {
  for (unsigned i = 0; i < n; ++i)
    if (!(p[i].x > r.x1 && p[i].x < r.x2 && p[i].y > r.y1 && p[i].y < r.y2)) return false;
  return true;
}

}  // namespace

// Places one lane's line, picks its colour and passes the parts inside the screen to
// drawLanePiece. A closed road keeps the road's own points as a centre line; other lanes are
// shifted sideways into m_lane.
void VxDrawJam::s_draw_lane(VIEWPORT* vp, c_draw_state& state, double halfWidth, unsigned, unsigned n,
                            const DBL_POINT* points, c_speed_buf* buf, bool closed, EExtraDraw kind, bool hasJams) {
  if (n < 2 || !m_converter) return;
  const VX_VIEW_SETTINGS* s = state.settings;
  const c_lane_sizes z = lane_sizes(state.device, s);
  // A single record of speed 0, such as the mark from get_speed_info_vec, also makes this a closed
  // pass. Together with other records it does not.
  const bool closedPass = closed || (buf && buf->count == 1 && buf->items[0].speed == 0);
  if (closedPass && kind == c_extra_one_way) return;
  if (kind == c_extra_jam && !closedPass && (!buf || buf->count == 0)) return;
  const DBL_POINT* line = points;
  c_speed_buf closedBuf;
  if (closedPass) {
    // Replaces the caller's records by a single one of speed 0. The local buffer lives until the
    // last piece is drawn.
    closedBuf.push(CSpeedInfo());
    buf = &closedBuf;
  } else {
    // Share of the full offset: jam lines take all of it, arrows 0.8 next to a jam line and 0.5
    // alone. With a half width of 4 and a line width of 2 the offsets are 5, 4 and 2.5 pixels.
    const double f = kind == c_extra_jam ? 1.0 : hasJams ? 0.8 : 0.5;
    const double sign = state.leftTraffic ? -1.0 : 1.0;
    // The shifted line may have another number of points, so n is taken from the result and
    // checked again.
    n = unsigned(VXshiftYline(int(n), points, sign * f * (halfWidth + z.w * 0.5), m_lane.data()));
    line = m_lane.data();
    if (n < 2) return;
  }
  const bool day = s->paletteType == VX_PALETTE_DAY;
  unsigned colour = day ? 0x00FF00u : 0x00A000u;
  if (kind == c_extra_jam) {
    // The line takes the colour of the mean speed: 30, 40 and 50 give 40. The count is not 0 here,
    // as the early return and the closed record see to that.
    unsigned sum = 0;
    for (unsigned i = 0; i < buf->count; ++i) sum += buf->items[i].speed;
    colour = jamdraw_cached_color_line(closedPass ? 0 : int(sum / buf->count), day);
  }
  // Must be set before the pieces are drawn: the one-way arrows and the mode 2 glyph read their
  // colour back from the viewport.
  SetFillColor(vp, colour);
  if (strictly_inside(line, n, s->planeFrame)) {
    drawLanePiece(vp, state, line, n, buf, closedPass, kind);
    return;
  }
  vx_geom::c_clip_polycut_by_rect<cFrame, c_line_view> cut(s->planeFrame, c_line_view(line, n));
  while (const auto* piece = cut.next_piece()) {
    const unsigned count = piece->count();
    // A piece of one point draws nothing, and one larger than m_piece would overrun it; both are
    // skipped.
    if (count < 2 || count > m_piece.size()) continue;
    for (unsigned i = 0; i < count; ++i) m_piece[i] = piece->point(i);
    drawLanePiece(vp, state, m_piece.data(), count, buf, closedPass, kind);
  }
}

// Puts one piece through the tilt into m_screen, then chooses between arrows, glyph, and line with
// or without labels. The helpers it calls read m_screen, so it must be filled first.
void VxDrawJam::drawLanePiece(VIEWPORT* vp, c_draw_state& state, const DBL_POINT* points, unsigned n,
                              c_speed_buf* buf, bool closedPass, EExtraDraw kind) {
  const VX_VIEW_SETTINGS* s = state.settings;
  const c_lane_sizes z = lane_sizes(state.device, s);
  SetLineWidth(vp, z.w);
  const VxProjection::VxLean* lean = m_cells->GetLean();
  bool flat = false;
  for (unsigned i = 0; i < n; ++i) {
    DBL_SIZE scales{1, 1};
    lean->PlaneToScreen(points[i].x, points[i].y, &m_screen[i], nullptr, &scales);
    // One point with a vertical scale under 0.2 is enough to leave out glyphs and figures for the
    // whole piece.
    if (scales.cy < 0.2) flat = true;
  }
  double L = mm(state.device, z.w0 * 2.8 * z.k * 9 / 7);
  if (kind == c_extra_jam) L *= 0.5;
  const unsigned m = buf ? buf->count : 1;
  const double length = polyline_length(m_screen.data(), n);
  // The room needed grows with the records, 4.8 L for each: with L = 10 and two records the piece
  // must be longer than 96 pixels.
  const bool isLong = length > L * m * 3.2 * 1.5;
  if (kind == c_extra_one_way) {
    if (isLong) drawOneWayArrows(vp, state, n, length, z.w0);
    return;
  }
  // A piece that is too short, too flat or closed falls through to the plain line, so mode 2 still
  // shows the jam there.
  if (m_mode == 2 && isLong && !flat && !closedPass) {
    drawSpeedGlyph(vp, state, n, *buf, z.w0);
    return;
  }
  strokeLine(state.device, s, n);
  if (m_mode == 3 && isLong && !flat) drawSpeedLabels(vp, state, n, *buf, L);
}

void VxDrawJam::strokeLine(VxDevRecord* device, const VX_VIEW_SETTINGS* settings, unsigned n) {
  const int lineMode = settings->detailLevel;
  // At other detail levels no line is stroked.
  if (lineMode < 1 || lineMode > 3) return;
  VIEWPORT* vp = device->GetViewport();
  for (unsigned i = 1; i < n; ++i) {
    const DBL_POINT& a = m_screen[i - 1];
    const DBL_POINT& b = m_screen[i];
    if (lineMode == 1) WideLine5(vp, a.x, a.y, b.x, b.y, -1.0, 0xFFFFFFFFu);
    device->WideLineAA(a.x, a.y, b.x, b.y);
  }
}

void VxDrawJam::drawOneWayArrows(VIEWPORT* vp, c_draw_state& state, unsigned n, double length, double w0) {
  const vxchar glyph[2] = {state.leftTraffic ? u'a' : u't', 0};
  SetFont(vp, kJamSymbolFont, 0, 0, 0, 0, mm(state.device, w0 * 8), 0.0, GetFillColor(vp));
  SetTextAlign(vp, VX_TA_BASELINE);
  const double g = GetCharWidth(vp, glyph[0]);
  // A missing font or character measures 0: stepping by it would never end.
  if (!(g > 0)) return;
  // Arrows stand 0.9 of a glyph apart and stop 0.54 of a glyph before the end. A glyph 20 wide on
  // a line of 100 gives arrows at 0, 18, 36, 54 and 72; the next, 90, is past 89.2.
  for (double d = 0; d < length - 0.54 * g; d += 0.9 * g) {
    DBL_POINT at{0, 0}, u{0, 0};
    if (!along(m_screen.data(), n, d, &at, &u)) break;
    // The text direction is passed in 1/256 units and points against the line: a lane running
    // right gives (-256, 0).
    SetTextDxDy(vp, int(round32(-u.x * 256)), int(round32(-u.y * 256)));
    AATextOut(vp, round32(at.x), round32(at.y), glyph, 1);
  }
}

// Sets one glyph at the middle of the piece, turned along the lane, and writes the mean speed over
// it in black.
void VxDrawJam::drawSpeedGlyph(VIEWPORT* vp, c_draw_state& state, unsigned n, const c_speed_buf& buf, double w0) {
  DBL_POINT at{0, 0}, u{0, 0};
  if (!along(m_screen.data(), n, 0.5 * polyline_length(m_screen.data(), n), &at, &u)) return;
  int dx = int(-u.x * 256), dy = int(-u.y * 256);
  if (state.leftTraffic) dx = -dx, dy = -dy;
  SetFont(vp, kJamSymbolFont, 0, 0, 0, 0, mm(state.device, w0 * 36), 0.0, GetFillColor(vp));
  SetTextDxDy(vp, dx, dy);
  SetTextAlign(vp, VX_TA_BASELINE);
  AATextOut(vp, round32(at.x), round32(at.y), u"w", 1);
  unsigned sum = 0;
  for (unsigned i = 0; i < buf.count; ++i) sum += buf.items[i].speed;
  char text[16];
  const int len = std::snprintf(text, sizeof text, "%u", buf.count ? sum / buf.count : 0u);
  SetFont(vp, defaultFontName(), 0, 0, 0, 0, mm(state.device, w0 * 2.8), 0.0, 0x000000);
  SetTextAlign(vp, VX_TA_CENTER | VX_TA_BASELINE);
  tagTEXTMETRICA tm{};
  AATextMetrics(vp, &tm);
  const double shift = 0.5 * mm(state.device, 2.5);
  // Moves the figure off the line at right angles to the glyph's direction; the term with tm
  // centres the digits on that point by their height.
  const double x = at.x + shift * dy / 256.0;
  const double y = at.y - shift * dx / 256.0 + (0.5 * tm.tmHeight - tm.tmDescent);
  AATextOut(vp, round32(x), round32(y), text, len);
}

// Stores the screen direction in which the target lane starts, for the turn arrow. If the edge has
// no usable geometry, dx and dy keep their values, and initial zeros make drawSpeedLabels draw a
// circle.
void VxDrawJam::targetDirection(c_draw_state& state, CSpeedInfo& info) {
  const int e = state.ndx->lane2edge(info.target);
  // Widened before negation, since the smallest 32-bit integer has no positive counterpart.
  const unsigned edge = unsigned(e < 0 ? -int64_t(e) : e);
  cFrame frame;
  uint32_t n = 0;
  tagPOINT* units = nullptr;
  if (!m_cells->GetEdgeByIndex(edge, &frame, &n, &units, nullptr) || n < 2 || !units) return;
  // The two points the target lane starts with, in its direction of travel.
  tagPOINT first = e < 1 ? units[n - 1] : units[0], second = e < 1 ? units[n - 2] : units[1];
  // Two equal points give no direction, so the third is tried when there is one.
  if (first.x == second.x && first.y == second.y && n > 2) second = e < 1 ? units[n - 3] : units[2];
  DBL_POINT a{0, 0}, b{0, 0};
  m_cells->UnitsToScreenDblPoint(&first, &a);
  m_cells->UnitsToScreenDblPoint(&second, &b);
  info.dx = b.x - a.x;
  info.dy = b.y - a.y;
}

// Writes the figures of all records as a row about the middle of the piece, each with its turn
// arrow or circle. The row starts at the far end and is laid out backwards along u.
void VxDrawJam::drawSpeedLabels(VIEWPORT* vp, c_draw_state& state, unsigned n, c_speed_buf& buf, double L) {
  for (unsigned i = 0; i < buf.count; ++i)
    if (buf.items[i].target != 0) targetDirection(state, buf.items[i]);
  const double length = polyline_length(m_screen.data(), n);
  DBL_POINT at{0, 0}, u{0, 0};
  // Half the row's length, less one and a half L, past the middle: two records with L = 10 start
  // 17 pixels beyond it. The clamp keeps the start on the line.
  const double start = 0.5 * length + (buf.count * L * 3.2 - 3 * L) / 2;
  if (!along(m_screen.data(), n, std::clamp(start, 0.0, length), &at, &u)) return;
  const bool day = state.settings->paletteType == VX_PALETTE_DAY;
  // The figures read left to right: along u when it points rightward.
  const bool alongU = u.x > 0;
  double tx = alongU ? u.x : -u.x, ty = alongU ? u.y : -u.y;
  if (state.leftTraffic) tx = -tx, ty = -ty;
  const bool aa = GetAA(vp);
  SetAA(vp, true);
  for (unsigned i = 0; i < buf.count; ++i) {
    const CSpeedInfo& r = buf.items[i];
    // A record of speed 0 has no figure and takes no room in the row.
    if (r.speed == 0) continue;
    const unsigned colour = jamdraw_cached_color_line(int(r.speed), day);
    SetFillColor(vp, colour);
    char text[16];
    const int len = std::snprintf(text, sizeof text, "%u", r.speed);
    SetFont(vp, u"", 0, 0, 0, 0, 2 * L, 0.0, colour);
    SetTextDxDy(vp, int(round32(tx * 256)), int(round32(ty * 256)));
    SetTextAlign(vp, alongU ? VX_TA_RIGHT : VX_TA_BOTTOM);
    AAWideTextOut(vp, vxlong(at.x), vxlong(at.y), text, len, jamdraw_cached_color_outline(day), colour);
    // The turn arrow beside the figure, half the font height to the right of u.
    tagTEXTMETRICA tm{};
    AATextMetrics(vp, &tm);
    const DBL_POINT c{at.x + u.x * L / 2 - u.y * tm.tmHeight / 2.0, at.y + u.y * L / 2 + u.x * tm.tmHeight / 2.0};
    const double dl = std::hypot(r.dx, r.dy);
    // No usable direction, as for a record that concerns the whole lane: a circle takes the
    // arrow's place. It also keeps a zero length out of the divisions below.
    if (std::fabs(r.dx) < 0.1 && std::fabs(r.dy) < 0.1) {
      state.device->DrawCircle(tagPOINT{round32(c.x), round32(c.y)}, int(std::lround(L / 4)), colour, 0);
    } else {
      const double ax = r.dx / dl, ay = r.dy / dl;
      // Turns arrow coordinates into screen points, p along the arrow and q across it. For a
      // target running right, the shaft spans L / 2 to each side of c and the head strokes end L /
      // 4 behind the tip.
      auto to = [&](double p, double q) { return DBL_POINT{c.x + ax * p - ay * q, c.y + ay * p + ax * q}; };
      const DBL_POINT tail = to(-L / 2, 0), tip = to(L / 2, 0), h1 = to(L / 4, L / 4), h2 = to(L / 4, -L / 4);
      state.device->WideLineAA(tail.x, tail.y, tip.x, tip.y);
      state.device->WideLineAA(tip.x, tip.y, h1.x, h1.y);
      state.device->WideLineAA(tip.x, tip.y, h2.x, h2.y);
    }
    // The step follows the number of digits: two digits take 3.2 L, the figure the row's start was
    // computed with, so "45" with L = 10 moves back 32 pixels.
    at.x -= u.x * (len + 1.2) * L;
    at.y -= u.y * (len + 1.2) * L;
  }
  SetAA(vp, aa);
}
