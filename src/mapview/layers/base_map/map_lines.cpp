// The map layer's line objects: roads by road class as glued wide lines
// (raised runs of a tilted 3-D view handed to the scene), every other line
// through its pattern description.
#include <cstring>

#include "device/record/dev_record.h"
#include "foundation/geometry/direction_tool.h"
#include "graphics/lines/glued_lines.h"
#include "mapview/draw/parsed_line_draw.h"
#include "mapview/layers/base_map/attribute_text.h"
#include "mapview/layers/base_map/draw_map.h"

namespace {

constexpr uint16_t kStyle = 1653;
constexpr uint16_t kPresentation = 1655;
constexpr uint16_t kOffset = 1659;
constexpr uint16_t kWidth = 1660;
constexpr uint16_t kColour = 16560;
constexpr uint16_t kRoadClass = 17508;
constexpr int kRaisedDivisor = 10;
constexpr int kRaisedRoad = 8;     // the scene's object type of a raised road
constexpr int kOrderStep = 8;      // draw orders a raised run takes
constexpr int32_t kSineFix = 50000;  // 16.16 sine beyond which thin rows are padded
const DBL_SIZE kUnitScale{1.0, 1.0};

bool dayPalette(const VX_VIEW_SETTINGS& s) { return s.paletteType == VX_PALETTE_DAY; }

// Pads a corner row that lies within one pixel of its partner, so a steep
// quad never collapses to a row.
void padRow(tagPOINT* moved, const tagPOINT& partner) {
  const vxlong d = moved->y - partner.y;
  if (d >= -1 && d <= 1) moved->y = partner.y + 2;
}

}  // namespace

void VxDrawMap::DrawLine(VX_VIEW_OBJ_SET& set, bool roadClasses, bool container) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!m_frameEnum || !ObjectInfo(&code, &count, &attrs)) return;
  int colour = -1, width = -1, offset = -1, style = -1, roadClass = -1;
  VxAttrText text;
  const vxchar* pattern = nullptr;
  for (unsigned i = 0; i < count; ++i) {
    const VX_ATTRIBUTE& a = attrs[i];
    if (VxHiddenByScale(a, set.settings->effectiveScale)) return;
    switch (a.code) {
      case kPresentation: pattern = text.Read(a.value) ? text.begin : nullptr; break;
      case kStyle: style = VxAttrInt(a.value); break;
      case kWidth: width = VxAttrInt(a.value); break;
      case kOffset: offset = VxAttrInt(a.value); break;
      case kColour: colour = VxAttrInt(a.value); break;
      case kRoadClass: roadClass = VxAttrInt(a.value); break;
      default: break;
    }
  }
  if (roadClasses && container && roadClass != -1) {
    PrepareDrawLineObj(set, unsigned(roadClass));
    return;
  }
  DrawParsedNameLine(set, pattern, style, colour, width, offset);
}

int VxDrawMap::PrepareDrawLineObj(VX_VIEW_OBJ_SET& set, unsigned roadClass) {
  VX_LINE_DRAW_PARAMS* road = GetRoadLineInfo(roadClass);
  if (!road || road->kind == 0 || !m_frameEnum) return 0;
  const unsigned w = GetRoadWidthPics(roadClass, set.projection, set.settings);
  const bool tilted3d = set.projection->GetLean()->m_tilted != 0;
  const bool detail = set.settings->detailLevel == VX_DRAW_FAST_3D || set.settings->detailLevel == VX_DRAW_FULL;
  if (detail && tilted3d && m_sceneLink && m_frameEnum->ObjHasHeights()) {
    DrawRaisedRoad(set, road, w, roadClass);
    return 1;
  }
  vxulong points = 0, parts = 0, *counts = nullptr;
  tagPOINT* pts = nullptr;
  if (!m_frameEnum->GetPolyPolyline2D(&points, &parts, &pts, &counts, false, nullptr)) return 0;
  for (vxulong i = 0, at = 0; i < parts; at += counts[i++])
    if (counts[i] >= 2) PrepareDraw2DLineObj(set, road, pts + at, counts[i], w);
  return 1;
}

// Flat runs (both ends of each segment at level 0) go to the glued lines at
// half width; raised runs to the scene twice, border then fill.
void VxDrawMap::DrawRaisedRoad(VX_VIEW_OBJ_SET& set, VX_LINE_DRAW_PARAMS* row, unsigned w, unsigned cls) {
  const unsigned h = w / 2, border = h * 12 / 10;
  vxulong points = 0, parts = 0, *counts = nullptr;
  tagPOINT* pts = nullptr;
  int* levels = nullptr;
  if (!m_frameEnum->GetPolyPolyline2D(&points, &parts, &pts, &counts, false, &levels)) return;
  const bool day = dayPalette(*set.settings);
  const unsigned long back = day ? row->colorBkg : row->colorBkgNight;
  const unsigned long fore = day ? row->colorFor : row->colorForNight;
  int order = int(cls);
  for (vxulong i = 0, at = 0; i < parts; at += counts[i++]) {
    const vxulong n = counts[i];
    if (n < 2) continue;
    tagPOINT* p = pts + at;
    if (!levels) {
      PrepareDraw2DLineObj(set, row, p, n, h);
      continue;
    }
    const int* z = levels + at;
    const int partOrder = int(8 * i / parts);
    auto flush = [&](vxulong from, vxulong to, bool raised) {
      const unsigned len = unsigned(to - from + 1);
      if (!raised) return PrepareDraw2DLineObj(set, row, p + from, len, h);
      m_sceneLink->AddRoadAcc(set.projection, p + from, len, z + from, kRaisedDivisor, back, 0.0,
                              order + partOrder, border, true, kRaisedRoad);
      order += kOrderStep;
      m_sceneLink->AddRoadAcc(set.projection, p + from, len, z + from, kRaisedDivisor, fore, 0.0,
                              order + partOrder, h, true, kRaisedRoad);
    };
    vxulong start = 0;
    bool raised = z[0] != 0 || z[1] != 0;
    for (vxulong s = 1; s + 1 < n; ++s) {
      const bool r = z[s] != 0 || z[s + 1] != 0;
      if (r == raised) continue;
      flush(start, s, raised);
      start = s;
      raised = r;
    }
    flush(start, n - 1, raised);
  }
}

void VxDrawMap::PrepareDraw2DLineObj(VX_VIEW_OBJ_SET& set, VX_LINE_DRAW_PARAMS* road, tagPOINT* p, unsigned count,
                                     unsigned width) {
  if (count < 2 || !road) return;
  const bool day = dayPalette(*set.settings);
  m_wideLine->AddGlued_Start(day ? road->colorBkg : road->colorBkgNight, day ? road->colorFor : road->colorForNight);
  const VxProjection::VxLean& lean = *set.projection->GetLean();
  const bool tilted = set.settings->tilted != 0 && lean.m_tilted;
  cDirectTool dir;
  for (unsigned i = 0; i + 1 < count; ++i) {
    const tagPOINT& a = p[i];
    const tagPOINT& b = p[i + 1];
    if (a.x == b.x && a.y == b.y) continue;
    dir.setDirFix(a.x - b.x, a.y - b.y);
    tagPOINT quad[4];
    // Each quad is lengthened by a pixel at both ends, so consecutive
    // segments overlap instead of leaving the row between them empty.
    if (!tilted) {
      dir.CreateAccTrapezeFix(&a, &b, int(width), int(width), &kUnitScale, &kUnitScale, quad);
      m_wideLine->AddGlued_Continue(quad, &dir);
      continue;
    }
    const double sine = dir.fixSine / 65536.0;
    DBL_SIZE ka{1, 1}, kb{1, 1};
    lean.GetHorVerCoeffOnPlane(a.y >> 3, &ka);
    lean.GetHorVerCoeffOnPlane(b.y >> 3, &kb);
    const unsigned wa = lean.AdjustWidth(&ka, sine, width), wb = lean.AdjustWidth(&kb, sine, width);
    tagPOINT plane[4];
    dir.CreateAccTrapezeFix(&a, &b, int(wa), int(wb), &kUnitScale, &kUnitScale, plane);
    bool ok = true;
    for (int k = 0; k < 4 && ok; ++k) ok = lean.PlaneToScreenFast(plane[k].x, plane[k].y, &quad[k]) != 0;
    if (!ok) continue;
    if (dir.fixSine < -kSineFix) {
      padRow(&quad[1], quad[0]);
      padRow(&quad[2], quad[3]);
    } else if (dir.fixSine > kSineFix) {
      padRow(&quad[0], quad[1]);
      padRow(&quad[3], quad[2]);
    }
    m_wideLine->AddGlued_Continue(quad, &dir);
  }
}

namespace {

uint32_t NightLine(void* map, uint32_t colour) {
  return static_cast<VxDrawMap*>(map)->ConvDayNightRgbEx(VX_HLS_NIGHT_LINE, colour, 0);
}

}  // namespace

// The map layer's entry: the frame's settings give the road pixel unit, the
// tilt and the palette; levelled lines are raised while the view is tilted
// and a 3-D scene takes them.
void VxDrawMap::DrawParsedNameLine(VX_VIEW_OBJ_SET& set, const vxchar* text, int style, int colour, int width,
                                   int offset) {
  if (!set.settings) return;
  VX_PARSED_LINE_VIEW view;
  view.roadPixelUnit = set.settings->roadPixelUnit;
  view.tilted = set.settings->tilted != 0;
  view.raised3D = view.tilted && m_raisedSink;
  view.palette = set.settings->paletteType;
  view.nightLineColour = NightLine;
  view.nightContext = this;
  VxParsedLineDrawer drawer(m_lineSource, m_raisedSink);
  drawer.SetView(view);
  drawer.DrawParsedNameLine(set, text, style, colour, width, offset);
}
