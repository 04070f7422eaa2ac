// The navigation view's OpenGL roads and route: each piece of the road and
// route enumeration drawn as a wide line with its jam speed colours,
// one-way textures, the sideways shift of divided carriageways and, in the
// tilted view, its heights over a flat shadow.
#include "mapview/navi/ogl_roads.h"

#include <cstring>

#include "device/gl/opengl_es.h"
#include "device/record/dev_record.h"
#include "foundation/runtime/colour.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/roads/road_edges.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "platform/command_interface.h"
#include "platform/route_pres_colors.h"
#include "resources/resource_catalog.h"

namespace {

IVxOglLines* g_lines = nullptr;

constexpr unsigned kNoWidth = 0xFFFFFFFF;
constexpr double kUnknownSpeed = DBL_MAX;
constexpr unsigned kClosed = 4, kDivided = 8, kReverse = 2;

bool Known(double speed) { return speed != kUnknownSpeed; }

}  // namespace

void VxDrawOglLine(OpenGLES& gl, VX_OGL_LINE_KIND kind, sLineOpenGLParams* line) {
  switch (kind) {
    case VX_OGL_LINE_SOLID_2D: return gl.DrawSolidWideLine2D(line);
    case VX_OGL_LINE_TEXTURED_2D: return gl.DrawTexturedWideLine2D(line);
    case VX_OGL_LINE_BORDERED_2D: return gl.DrawTexturedWideLineWithBorder2D(line);
    case VX_OGL_LINE_3D: return gl.DrawTexturedWideLine(line);
  }
}

void VxSetOglLines(IVxOglLines* lines) { g_lines = lines; }
IVxOglLines* VxGetOglLines() { return g_lines; }

// ---- the enumerator's pieces ----

int VxRoadsPieces::StartRoadsMain(unsigned map) { return m_roads->StartRoadsEnumerationMain(map); }
int VxRoadsPieces::StartRoadsSecond(unsigned map) { return m_roads->StartRoadsEnumerationSecond(map); }

int VxRoadsPieces::NextRoad(int zFlag, VX_OGL_PIECE* p) {
  return m_roads->GetNextRoadEdgeClip(zFlag, &p->count, &p->points, &p->heights, &p->widths, &p->segmentFlags,
                                      &p->roadClass, &p->forwardSpeed, &p->reverseSpeed, &p->flags);
}

int VxRoadsPieces::StartRoute(unsigned* startCount, FLT_POINT** startPoints, unsigned* finishCount,
                              FLT_POINT** finishPoints) {
  return m_roads->StartRouteEnumeration(startCount, startPoints, finishCount, finishPoints);
}

int VxRoadsPieces::NextRoute(int breakAtClass, int speedFlag, int zFlag, VX_OGL_PIECE* p) {
  return m_roads->GetNextRouteEdgeClip(breakAtClass, speedFlag, zFlag, &p->count, &p->points, &p->heights,
                                       &p->widths, &p->segmentFlags, &p->roadClass, &p->forwardSpeed,
                                       &p->reverseSpeed, &p->flags);
}

// ---- the view's side ----

// What one road-class row gives a piece.
struct VxNaviView::OglStyle {
  unsigned width = kNoWidth;
  int texture = -1, secondTexture = -1, mask = -1, secondMask = -1, masked = -1, secondMasked = -1;
  unsigned foregroundDay = 0, foregroundNight = 0, backgroundDay = 0, backgroundNight = 0;
};

// What stays the same for every piece of one call, and the colours of the
// speeds its pieces met: a frame's pieces share few speeds, and each colour
// is a table lookup and a colour-space adjustment. A colour is kept under
// all that goes into it and may change from piece to piece, and only from
// a table of ascending speeds: in any other a speed's colour hangs on the
// lookups before it.
struct VxNaviView::OglPass {
  VxResources::VxSpeedColor* table = nullptr;
  bool keepColours = false;
  int day = 1;
  double hue = 0, lum = 0, sat = 0;  // the night triple
  uint32_t shadow = 0;
  int tilted = 0, zFlag = 0;

  struct Kept {
    bool used = false;
    int adjust = 0, road = 0;
    unsigned foregroundDay = 0, foregroundNight = 0;
    uint64_t speed = 0;  // its bits
    uint32_t colour = 0;
  };
  static constexpr unsigned kKept = 64;  // the hash's top six bits
  mutable Kept kept[kKept];
};

VxNaviView::OglPass VxNaviView::oglPass(int tilted, int hlsType, uint32_t dayShadow) const {
  OglPass pass;
  VxResources* res = Resources();
  if (res) pass.table = m_relativeSpeedColours ? &res->GetSpeedColorRelative() : &res->GetSpeedColorAbsolute();
  pass.keepColours = pass.table && pass.table->IsAscending();
  pass.day = m_settings.paletteType == VX_PALETTE_DAY;
  if (m_drawMap) m_drawMap->GetNightHLS(VX_TYPE_HLS_DATA(hlsType), &pass.hue, &pass.lum, &pass.sat);
  const uint32_t alpha = dayShadow & 0xFF000000u;
  pass.shadow = pass.day ? dayShadow : alpha | (cColor(0x808080).getAdjustedRgb(m_settings.nightLum, m_settings.nightSat) & 0xFFFFFF);
  pass.tilted = tilted;
  pass.zFlag = m_settings.tilted && m_settings.currentScale < m_maxScaleZRoads;
  return pass;
}

int VxNaviView::oglStyle(unsigned roadClass, unsigned flags, int useDirection, OglStyle* s) {
  GetDrawParamsByRoadClass(roadClass, flags, useDirection, &s->width, &s->texture, &s->secondTexture, &s->mask,
                           &s->secondMask, &s->masked, &s->secondMasked, &s->foregroundDay, &s->foregroundNight,
                           &s->backgroundDay, &s->backgroundNight);
  return s->width != kNoWidth;
}

uint32_t VxNaviView::oglColour(const OglPass& pass, int adjust, int road, const OglStyle& s, double speed) const {
  if (!pass.table) return pass.day ? s.foregroundDay : s.foregroundNight;
  const auto lookUp = [&] {
    return uint32_t(pass.table->GetColor(adjust, road, pass.day, s.foregroundDay, s.foregroundNight, pass.hue,
                                         pass.lum, pass.sat, speed));
  };
  if (!pass.keepColours) return lookUp();
  uint64_t bits = 0;
  std::memcpy(&bits, &speed, sizeof bits);
  // Whole speeds differ only in their high bits: a multiplicative hash
  // spreads them over the slots.
  OglPass::Kept& k = pass.kept[((bits ^ s.foregroundDay) * 0x9E3779B97F4A7C15ull) >> 58];
  if (k.used && k.speed == bits && k.adjust == adjust && k.road == road && k.foregroundDay == s.foregroundDay &&
      k.foregroundNight == s.foregroundNight)
    return k.colour;
  const uint32_t colour = lookUp();
  k = {true, adjust, road, s.foregroundDay, s.foregroundNight, bits, colour};
  return colour;
}

// The flat form with its border, or in the tilted view the shadow under
// the line with its heights and masked textures.
void VxNaviView::drawOglPiece(const OglPass& pass, const VX_OGL_PIECE& piece, const OglStyle& s, uint32_t colour1,
                              uint32_t colour2, float shift) {
  OpenGLES& gl = m_common->GetOpenGL();
  const bool flat = !pass.tilted || !piece.heights;
  sLineOpenGLParams line{};
  line.points = reinterpret_cast<float*>(piece.points);
  line.heights = flat ? nullptr : piece.heights;
  line.count = int(piece.count);
  line.width = int(s.width);
  line.widthFactors = piece.widths;
  line.flags = piece.segmentFlags;
  line.texture = flat ? s.texture : s.masked;
  line.altTexture = flat ? s.secondTexture : s.secondMasked;
  line.borderTexture = s.mask;
  line.altBorderTexture = s.secondMask;
  line.colour1 = colour1;
  line.colour2 = colour2;
  line.borderColour = pass.day ? s.backgroundDay : s.backgroundNight;
  line.lateralOffset = shift;
  line.textureCarry = 0.0f;
  IVxOglLines* sink = g_lines;
  auto draw = [&](VX_OGL_LINE_KIND kind, sLineOpenGLParams* l) {
    if (sink)
      sink->Draw(gl, kind, l);
    else
      VxDrawOglLine(gl, kind, l);
  };
  if (flat) return draw(VX_OGL_LINE_BORDERED_2D, &line);
  sLineOpenGLParams shadow = line;
  shadow.heights = nullptr;
  shadow.width = int(s.width * 7 / 8);
  shadow.colour = pass.shadow;
  draw(VX_OGL_LINE_SOLID_2D, &shadow);
  draw(VX_OGL_LINE_3D, &line);
}

// One graph's pass; the draw parameters are looked up again only when class
// or flags change.
void VxNaviView::drawOglRoadPass(const OglPass& pass, bool main, int adjust, int jams, int noJams, int shiftOn) {
  VX_OGL_PIECE piece;
  OglStyle style;
  bool looked = false;
  unsigned lastClass = 0, lastFlags = 0;
  double coeff = 1.0;
  while (m_oglPieces->NextRoad(pass.zFlag, &piece)) {
    const unsigned direction = piece.flags & 3;
    double s1 = piece.forwardSpeed, s2 = piece.reverseSpeed;
    if (!jams || direction == 0) s1 = s2 = kUnknownSpeed;
    if (direction == 1) s2 = s1;
    if (direction == 2) s1 = s2;
    if (!looked || piece.roadClass != lastClass || piece.flags != lastFlags) {
      oglStyle(piece.roadClass, piece.flags, m_settings.showOneWay, &style);
      coeff = main && m_relativeSpeedColours ? GetColorSpeedCoeffByRoadClass(piece.roadClass) : 1.0;
      looked = true, lastClass = piece.roadClass, lastFlags = piece.flags;
    }
    if (style.width == kNoWidth) continue;
    if (Known(s1)) s1 *= coeff;
    if (Known(s2)) s2 *= coeff;
    uint32_t c1 = 0, c2 = 0;
    if (main && (piece.flags & kClosed) && pass.table) {
      c1 = c2 = uint32_t(pass.table->GetClosedColor());
    } else {
      c1 = oglColour(pass, adjust, 1, style, s1);
      c2 = s2 == s1 ? c1 : oglColour(pass, adjust, 1, style, s2);
    }
    const bool reverseCarriageway = (piece.flags & kReverse) && (piece.flags & kDivided);
    if (noJams && reverseCarriageway) continue;
    float shift = 0.0f;
    if (!noJams && shiftOn && (piece.flags & kDivided)) shift = piece.flags & kReverse ? -0.5f : 0.5f;
    drawOglPiece(pass, piece, style, c1, c2, shift);
  }
}

void VxNaviView::DrawRoadsOgl(unsigned mapIndex, int tilted, int) {
  if (m_searchMode || !m_common || !m_oglPieces) return;
  // Held over both passes: the road walk reads the route's edges to leave
  // them out, and released after (the lock is a count).
  if (m_routeManager) m_routeManager->RouteEdgesInfosLock(true);
  const OglPass pass = oglPass(tilted, VX_HLS_NIGHT_ROAD, 0xC0808080u);
  VxMapCatalog* catalog = m_document ? m_document->GetCatalog() : nullptr;
  const int shiftOn = m_settings.currentScale >= m_settings.roadShiftScale;
  const int noJams = catalog ? catalog->IsMapWithoutJams(mapIndex) : 1;
  const int adjust = m_routeManager && m_routeManager->IsRoute();
  const int jams = m_jamManager && m_jamManager->GetDrawMode() != 0;
  if (m_oglPieces->StartRoadsSecond(mapIndex)) drawOglRoadPass(pass, false, adjust, jams, noJams, shiftOn);
  if (m_oglPieces->StartRoadsMain(mapIndex)) drawOglRoadPass(pass, true, adjust, jams, noJams, shiftOn);
  if (m_routeManager) m_routeManager->RouteEdgesInfosLock(false);
}

void VxNaviView::drawOglDirectLine(unsigned count, FLT_POINT* points) {
  if (!count || !points || !m_drawMap) return;
  sLineOpenGLParams line{};
  int texture = -1;
  line.points = reinterpret_cast<float*>(points);
  line.count = int(count);
  line.width = int(m_drawMap->GetDirectLineWidthPics(&m_projection, &m_settings, &texture));
  line.texture = texture;
  line.altTexture = -1;
  if (IVxOglLines* sink = g_lines)
    sink->Draw(m_common->GetOpenGL(), VX_OGL_LINE_TEXTURED_2D, &line);
  else
    VxDrawOglLine(m_common->GetOpenGL(), VX_OGL_LINE_TEXTURED_2D, &line);
}

// The route row (class 0) with the controller's route colours, looked up
// again when the class changes; speeds colour it where jams are shown.
void VxNaviView::DrawRouteOgl(int tilted, int) {
  if (!m_common || !m_oglPieces) return;
  unsigned count1 = 0, count2 = 0;
  FLT_POINT *points1 = nullptr, *points2 = nullptr;
  if (!m_oglPieces->StartRoute(&count1, &points1, &count2, &points2)) return;
  drawOglDirectLine(count1, points1);
  drawOglDirectLine(count2, points2);
  const unsigned scale = m_settings.currentScale;
  const int speedFlag = m_speedLimitByScale ? scale < m_maxScaleNoSpeedOnRoute : 1;
  const int jams = m_routeJamColouring && m_jamManager && m_jamManager->GetDrawMode() != 0;
  const OglPass pass = oglPass(tilted, VX_HLS_NIGHT_ROUTE, 0x80808080u);
  const cRoutePresColors* colours = GetCommandProcessor() ? GetCommandProcessor()->GetRoutePresColors() : nullptr;
  OglStyle style;
  bool looked = false;
  unsigned lastClass = 0, lastFlags = 0;
  double coeff = 1.0;
  VX_OGL_PIECE piece;
  while (m_oglPieces->NextRoute(1, speedFlag, pass.zFlag, &piece)) {
    double speed = jams ? piece.forwardSpeed : kUnknownSpeed;
    if (jams && !Known(speed) && speedFlag) speed = 30.0;
    // The row's textures follow the direction bits, so flags count as much
    // as the class; a row that cannot be used leaves the last one intact.
    if (!looked || piece.roadClass != lastClass || piece.flags != lastFlags) {
      OglStyle row;
      if (!oglStyle(0, piece.flags, 1, &row)) continue;
      style = row;
      if (colours) {
        style.foregroundDay = style.foregroundNight = colours->At(2);
        style.backgroundDay = style.backgroundNight = colours->At(3);
      }
      if (m_relativeSpeedColours) coeff = GetColorSpeedCoeffByRoadClass(piece.roadClass);
      looked = true, lastClass = piece.roadClass, lastFlags = piece.flags;
    }
    if (Known(speed)) speed *= coeff;
    const uint32_t c = oglColour(pass, 1, 0, style, speed);
    drawOglPiece(pass, piece, style, c, c, 0.0f);
  }
}
