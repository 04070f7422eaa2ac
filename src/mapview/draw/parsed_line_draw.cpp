/*
 * Draws one line object as a stack of layers, the first layer lowest. DrawParsedNameLine fills a
 * Layers from the parsed description or from the object's own values, then hands the layers in
 * order to DrawLayer. That picks by pixel width and view: Hairline below two pixels, otherwise
 * Raised, and Band when Raised declines. One Geometry is shared by the layers of a call and holds
 * each form of the polyline from its first use. What one layer has read therefore affects the
 * next, because Raised reads levels only while the real points are still unread.
 */
#include "mapview/draw/parsed_line_draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "device/record/dev_record.h"
#include "device/scene3d/house_records.h"
#include "foundation/memory/memory_manager.h"
#include "graphics/lines/lines.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/patterns/pattern_parser.h"
#include "mapview/draw/line_raster.h"
#include "projection/map_projection.h"

struct VxParsedLineDrawer::Layers {
  int colours[kVxLineLayerMax], widths[kVxLineLayerMax], offsets[kVxLineLayerMax];
  int dashes[kVxLineDashInts];
  const int* dash[kVxLineLayerMax];  // each layer's list: count, then values
  int count = 0, marked = -1, style = 0;
  bool border = false, strike0 = false;

  // Layer 0 plain, layer 1 with two dashes, layers 2 and 3 the zero-width
  // side lines of opposite offsets, in one colour different from layer 0's:
  // a railway, drawn as a strike band under its dashes.
  bool IsFourLayerStrike() const {
    // The count is tested first because dash[1] to dash[3] are set only for layers that exist.
    return count == 4 && dash[0][0] == 0 && dash[1][0] == 2 && dash[2][0] == 0 && dash[3][0] == 0 &&
           colours[0] != colours[1] && colours[1] == colours[2] && colours[2] == colours[3] && offsets[0] == 0 &&
           offsets[1] == 0 && offsets[2] != 0 && offsets[3] == -offsets[2] && widths[2] == 0 && widths[3] == 0;
  }
};

// The object's polylines as read, each at most once per object.
struct VxParsedLineDrawer::Geometry {
  // done records the attempt, not its success, so a failed read is not repeated by the next layer.
  // ok starts at 0, so a form never asked for looks the same as one that failed.
  struct Read {
    bool done = false;
    int ok = 0;
    uint32_t points = 0, parts = 0;
    const uint32_t* sizes = nullptr;
  };
  Read screen, real, level;
  const tagPOINT* screenXy = nullptr;
  const FLT_POINT* realXy = nullptr;
  const tagPOINT* levelXy = nullptr;
  const int* levels = nullptr;

  // Calls f(first, count) for each part, within the points really there.
  template <class F>
  static void Parts(const Read& r, F f) {
    // Sizes are cut to the points left: with 10 points and sizes 6 and 7, the second part gets 4.
    // Without sizes the first part takes all the points and the loop ends.
    uint32_t first = 0;
    for (uint32_t k = 0; k < r.parts && first < r.points; ++k) {
      const uint32_t n = std::min(r.sizes ? r.sizes[k] : r.points, r.points - first);
      f(k, first, n);
      first += n;
    }
  }
};

namespace {

// Rounds to a whole pixel (10.6 gives 11) and limits the result to 2^30 either way, since
// converting an out-of-range double to an integer is undefined. The negated comparison also sends
// NaN to the lower limit.
vxlong Whole(double v) {
  v = std::trunc(v + 0.5);
  if (!(v > -1073741824.0)) return -1073741824;  // far enough outside any screen
  if (v > 1073741824.0) return 1073741824;
  return vxlong(v);
}

}  // namespace

void VxParsedLineDrawer::DrawParsedNameLine(VX_VIEW_OBJ_SET& set, const vxchar* text, int style, int colour,
                                            int width, int offset) {
  if (!set.device || !m_source) return;
  Layers L;
  L.style = style;
  if (!text) {
    // Without a description the object's own colour is the only one there is, so an object lacking
    // it is not drawn. A missing width or offset becomes 0.
    if (colour < 0) return;
    L.count = 1;
    L.colours[0] = colour;
    L.widths[0] = std::max(width, 0);
    L.offsets[0] = std::max(offset, 0);
    L.dashes[0] = 0;
    L.border = style == 1;
  } else {
    L.count = VXParseLine(text, L.colours, L.widths, L.offsets, L.dashes, &L.marked);
    if (L.count == 0) return;
    // The marked layer takes the object's own values where it has them; -1 keeps the
    // description's. This comes before the strike test, so a replaced colour or width can decide
    // whether the four layers still match.
    if (L.marked >= 0) {
      if (colour >= 0) L.colours[L.marked] = colour;
      if (width >= 0) L.widths[L.marked] = width;
      if (offset >= 0) L.offsets[L.marked] = offset;
    }
    L.border = style == 1 && L.count == 1;
  }
  // The lists lie packed one after another, each a count and its values. With 0, 2, a, b, 0 the
  // layers' lists start at 0, 1 and 4.
  for (int k = 0, at = 0; k < L.count; at += 1 + L.dashes[at], ++k) L.dash[k] = L.dashes + at;
  if (L.IsFourLayerStrike()) {
    // Layer 0 takes the side lines' colour and 20 more width units, and the dashes of layer 1 take
    // the old base colour. The count of 2 drops the two side lines, whose place the widened band
    // takes.
    std::swap(L.colours[0], L.colours[1]);
    L.widths[0] += 20;
    L.strike0 = true;
    L.count = 2;
    L.border = false;
  }
  Geometry g;
  for (int k = 0; k < L.count; ++k) DrawLayer(set, L, k, g);
}

void VxParsedLineDrawer::DrawLayer(VX_VIEW_OBJ_SET& set, const Layers& L, int k, Geometry& g) {
  uint32_t c = uint32_t(L.colours[k]);
  if (m_view.palette == 2 && m_view.nightLineColour) c = m_view.nightLineColour(m_view.nightContext, c);
  const double w = double(L.widths[k]) - (L.border ? 40 : 0);
  // Clamped before the conversion so that a huge width still fits an int. At 0.125 pixels per
  // unit, width 12 gives 2 and a band, while width 11 gives 1.875, cut to 1, and a hairline.
  const int p = int(std::max(-1.0, std::min(w * m_view.roadPixelUnit + 0.5, 1e9)));
  if (p < 2) {
    // A border that is too thin once narrowed by 40 units is left out rather than drawn as a
    // hairline.
    if (!L.border) Hairline(set, c, L.offsets[k], g);
    return;
  }
  const int pixels = std::min(p, 1000);
  if (Raised(set, c, pixels, L.style, g)) return;
  // The band's sideways offset is not applied.
  Band(set, L, k, c, pixels, g);
}

// Offset 0 uses the screen polyline as it is. Any other offset starts from the real points,
// projects them when tilted and shifts them afterwards, so the distance from the line is in screen
// pixels and does not shrink with depth.
void VxParsedLineDrawer::Hairline(VX_VIEW_OBJ_SET& set, uint32_t colour, int offset, Geometry& g) {
  VIEWPORT* vp = set.device->GetViewport();
  if (!IsValidViewport(vp)) return;
  if (offset == 0) {
    if (!g.screen.done) {
      g.screen.done = true;
      g.screen.ok = m_source->GetScreenPolyline(&g.screen.points, &g.screen.parts, &g.screenXy, &g.screen.sizes);
    }
    if (!g.screen.ok) return;
    Geometry::Parts(g.screen, [&](uint32_t, uint32_t first, uint32_t n) {
      const tagPOINT* q = g.screenXy + first;
      for (uint32_t i = 1; i < n; ++i) NotAALine(vp, int(q[i - 1].x), int(q[i - 1].y), int(q[i].x), int(q[i].y), colour);
    });
    return;
  }
  if (!g.real.done) {
    g.real.done = true;
    g.real.ok = m_source->GetRealPolyline(&g.real.points, &g.real.parts, &g.realXy, &g.real.sizes);
  }
  if (!g.real.ok || g.real.points == 0) return;
  // Room for n input points and the 2 n that VXshiftYline may write. Each part reuses the block
  // from its start, as no part has more points than the whole object.
  auto* work = static_cast<DBL_POINT*>(vx_malloc(sizeof(DBL_POINT) * 3 * size_t(g.real.points)));
  if (!work) return;
  const VxProjection::VxLean* lean = m_view.tilted && set.projection ? set.projection->GetLean() : nullptr;
  const double shift = offset * m_view.roadPixelUnit;
  Geometry::Parts(g.real, [&](uint32_t, uint32_t first, uint32_t n) {
    DBL_POINT* in = work;
    DBL_POINT* out = work + n;
    for (uint32_t i = 0; i < n; ++i) {
      const FLT_POINT& f = g.realXy[first + i];
      in[i] = {f.x, f.y};
      if (lean) lean->PlaneToScreen(f.x, f.y, &in[i]);
    }
    // A part whose segments all have zero length gives 0 points, and the loop below draws nothing.
    const int m = VXshiftYline(int(n), in, shift, out);
    for (int i = 1; i < m; ++i)
      NotAALine(vp, int(Whole(out[i - 1].x)), int(Whole(out[i - 1].y)), int(Whole(out[i].x)), int(Whole(out[i].y)),
                colour);
  });
  vx_free(work);
}

bool VxParsedLineDrawer::Raised(VX_VIEW_OBJ_SET& set, uint32_t colour, int pixels, int style, Geometry& g) {
  if (!m_view.tilted || !m_view.raised3D || !m_sink) return false;
  // Once an earlier layer has read the real points, the levels are not read any more, and this
  // object's later wide layers go to Band.
  if (!g.level.done && !g.real.done && m_source->HasLevels()) {
    g.level.done = true;
    g.level.ok = m_source->GetLevelPolyline(&g.level.points, &g.level.parts, &g.levelXy, &g.level.sizes, &g.levels);
  }
  if (!g.level.ok || !g.levels) return false;
  const uint32_t parts = g.level.parts;
  Geometry::Parts(g.level, [&](uint32_t k, uint32_t first, uint32_t n) {
    // The priority keeps each style in its own block of eight and spreads the parts over it: style
    // 1 with four parts gives 8, 10, 12 and 14. parts cannot be 0 here, since the callback runs
    // only for existing parts.
    m_sink->AddRoadAcc(set.projection, g.levelXy + first, n, g.levels + first, 10, colour, 0.0,
                       style * 8 + int((8 * k) / parts), unsigned(pixels), true, 8);
  });
  return true;
}

void VxParsedLineDrawer::Band(VX_VIEW_OBJ_SET& set, const Layers& L, int k, uint32_t colour, int pixels,
                              Geometry& g) {
  VIEWPORT* vp = set.device->GetViewport();
  if (!IsValidViewport(vp)) return;
  if (!g.real.done) {
    g.real.done = true;
    g.real.ok = m_source->GetRealPolyline(&g.real.points, &g.real.parts, &g.realXy, &g.real.sizes);
  }
  if (!g.real.ok || g.real.points == 0) return;
  const int dashCount = L.dash[k][0];
  const size_t n = g.real.points;
  // Real points, their integer form and the scaled dashes, for this layer only.
  void* block = vx_malloc(n * (sizeof(DBL_POINT) + sizeof(jXY)) + sizeof(double) * size_t(dashCount));
  if (!block) return;
  auto* real = static_cast<DBL_POINT*>(block);
  auto* whole = reinterpret_cast<jXY*>(real + n);
  auto* dashes = reinterpret_cast<double*>(whole + n);
  for (size_t i = 0; i < n; ++i) {
    real[i] = {g.realXy[i].x, g.realXy[i].y};
    whole[i] = {Whole(real[i].x), Whole(real[i].y)};
  }
  for (int i = 0; i < dashCount; ++i) dashes[i] = L.dash[k][1 + i] * m_view.roadPixelUnit;
  const bool strike = L.strike0 && k == 0;
  // Dash and strike drawing take their colour from the viewport, while the triangle drawers below
  // get it as an argument.
  if (dashCount > 0 || strike) SetFillColor(vp, colour);
  Geometry::Parts(g.real, [&](uint32_t, uint32_t first, uint32_t count) {
    const DBL_POINT* q = real + first;
    // Dashes come before the other forms, so a dashed layer with the border style is drawn as
    // dashes at the narrowed width.
    if (dashCount > 0) {
      VXDrawDashLine(&set, int(count), q, dashCount, dashes, pixels);
    } else if (strike && m_view.tilted) {
      // Each segment is a strike of its own whose chamfered ends reach half the width beyond its
      // points, so neighbours overlap at the joints.
      for (uint32_t i = 1; i < count; ++i) VXDrawStrike2Persp(set, q[i - 1].x, q[i - 1].y, q[i].x, q[i].y, pixels * 0.5, 0);
    } else if (m_view.tilted) {
      VXDrawTriLinePersp(set, int(count), q, pixels, colour, L.border);
    } else if (strike) {
      SetLineWidth(vp, std::min(pixels, 200));  // the 2-D library's widest line
      for (uint32_t i = 1; i < count; ++i) set.device->WideLineAA(q[i - 1].x, q[i - 1].y, q[i].x, q[i].y);
    } else if (L.border) {
      VXDrawTriBorder(vp, int(count), whole + first, pixels, colour);
    } else {
      VXDrawTriLine(vp, int(count), whole + first, pixels, colour);
    }
  });
  vx_free(block);
}
