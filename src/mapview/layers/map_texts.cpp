// Placing the map's texts: attributes, scale limits and suppressed names,
// shields, point texts and line texts pushed off their line, each tested
// against the view rectangle and the label mask before it is kept.
#include "mapview/layers/map_texts.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "device/record/dev_record.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/mask_map.h"
#include "mapdata/frame/frame_enum.h"
#include "mapview/layers/draw_map.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;

double Number(const VX_VARIANT& v) {
  switch (v.type) {
    case VX_ATTR_REAL: return v.v.d;
    case VX_ATTR_RAW4: {
      float f;
      const uint32_t bits = uint32_t(v.v.l);
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
    default: return double(v.v.l);
  }
}

// Zero-terminated texts as they are, counted ones past their length unit;
// other kinds hold no text.
const vxchar* TextOf(const VX_VARIANT& v) {
  if (!v.v.s) return nullptr;
  if (v.type == VX_ATTR_TEXT) return v.v.s;
  if (v.type == VX_ATTR_COUNTED) return v.v.s + 1;
  return nullptr;
}

bool StartsWith(const vxchar* text, const vxchar* prefix) {
  if (!prefix || !prefix[0]) return false;
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

bool InsideView(const VX_VIEW_SETTINGS& s, const tagRECT& box) {
  return box.left >= s.windowLeft && box.top >= s.windowTop && box.right <= s.windowRight &&
         box.bottom <= s.windowBottom;
}

cFrame Frame(const tagRECT& r) { return cFrame(r.left, r.top, r.right, r.bottom); }

int HexDigit(vxchar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The 0xRRGGBB of a shield as the graphics library's 0x00BBGGRR.
uint32_t ShieldColour(const vxchar* digits) {
  uint32_t rgb = 0;
  for (int i = 0; i < 6 && HexDigit(digits[i]) >= 0; ++i) rgb = rgb << 4 | uint32_t(HexDigit(digits[i]));
  return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// The text measured at the anchor, its box where the device draws it: a
// bottom- or baseline-aligned text above its anchor, a top-aligned one
// below. The measure puts a left-aligned text's box below the anchor and a
// right-aligned or centred one's above it, whatever the vertical flags
// say: a box on the wrong side is moved by the text's height. (A right or
// centred name's box had been held a text's height away from its ink.)
void Measure(VxDevRecord* dev, const tagPOINT* anchor, const tagSIZE* offset, VX_TEXT_DRAW_PARAMS* t,
             const vxchar* text) {
  dev->FillTextParam(anchor, offset, t, text, nullptr);
  const bool measuredAbove = (t->align & 6) != 0, standsAbove = (t->align & 8) != 0;
  if (measuredAbove == standsAbove) return;
  const vxlong h = t->bounds.bottom - t->bounds.top - 2 * t->margin, move = standsAbove ? -h : h;
  t->bounds.top += move;
  t->bounds.bottom += move;
}

}  // namespace

cFrame PlateFrame(const tagRECT& label, const VX_RECTANGLE_DRAW_PARAMS& plate) {
  return cFrame(std::min(label.left, plate.x + plate.rect.left), std::min(label.top, plate.y + plate.rect.top),
                std::max(label.right, plate.x + plate.rect.right), std::max(label.bottom, plate.y + plate.rect.bottom));
}

tagPOINT TurnPoint(const VX_TEXT_DRAW_PARAMS& t) { return tagPOINT{t.x + t.anchorX, t.y + t.anchorY}; }

void VxTurnedBoxCells(cMaskMap* mask, const tagRECT& box, const tagPOINT& origin, const cDirectTool& dir,
                      bool mark, bool* hit) {
  // The corners turned as the mask turns cells: back = (x cos + y sin, y cos - x sin).
  DBL_POINT q[4] = {{double(box.left), double(box.top)}, {double(box.right), double(box.top)},
                    {double(box.right), double(box.bottom)}, {double(box.left), double(box.bottom)}};
  double top = 1e300, bottom = -1e300;
  for (DBL_POINT& p : q) {
    const double dx = p.x - origin.x, dy = p.y - origin.y;
    p = {origin.x + dx * dir.cosine + dy * dir.sine, origin.y + dy * dir.cosine - dx * dir.sine};
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  const int64_t size = int64_t(1) << mask->shift, y0 = mask->frame.y1;
  // Row by row of the grid, the turned box's extent across that row: every
  // cell it touches, without the holes a turned grid leaves.
  for (int64_t row = (int64_t(std::floor(top)) - y0) >> mask->shift; y0 + row * size <= bottom; ++row) {
    const double a = double(y0 + row * size), b = a + size;
    double left = 1e300, right = -1e300;
    for (int i = 0; i < 4; ++i) {
      const DBL_POINT &p = q[i], &r = q[(i + 1) % 4];
      const double lo = std::max(a, std::min(p.y, r.y)), hi = std::min(b, std::max(p.y, r.y));
      if (lo > hi) continue;
      for (double y : {lo, hi}) {
        const double x = p.y == r.y ? p.x : p.x + (r.x - p.x) * (y - p.y) / (r.y - p.y);
        left = std::min({left, x, p.y == r.y ? r.x : x}), right = std::max({right, x, p.y == r.y ? r.x : x});
      }
    }
    if (left > right) continue;
    const vxlong x1 = vx_trunc_int32(std::floor(left));
    cFrame span(x1, vxlong(a), std::max<vxlong>(vx_trunc_int32(std::ceil(right)), x1 + 1), vxlong(b) - 1);
    if (mark) {
      mask->setMask(&span);
    } else if (mask->isMasked(&span)) {
      *hit = true;
      return;
    }
  }
}

uint64_t VxMapTextKey(uint32_t map, uint32_t cell, uint32_t object) {
  return uint64_t(map & 0xFF) << 56 | uint64_t(cell & 0xFFFFFF) << 32 | object;
}

VxTextsDraw::VxTextsDraw(VxDrawMap* layer) : m_layer(layer) { Reset(); }

void VxTextsDraw::Reset() {
  m_records.clear();
  m_pool.clear();
  m_keys.clear();
  m_scale = 0xFFFFFFFFu;
  m_centre = {DBL_MAX, DBL_MAX};
  m_rotation = m_pitch = DBL_MAX;
}

uint32_t VxTextsDraw::night(int triple, uint32_t colour) const {
  if (!m_layer) return colour;
  return m_layer->ConvDayNightRgbEx(VX_TYPE_HLS_DATA(triple), colour, m_palette == VX_PALETTE_DAY);
}

bool VxTextsDraw::suppressed(const vxchar* text) const {
  return StartsWith(text, m_suppressed[0]) || StartsWith(text, m_suppressed[1]);
}

void VxTextsDraw::DrawPointText(VX_VIEW_OBJ_SET& set) {
  if (!set.settings || set.settings->detailLevel < VX_DRAW_FAST_3D || !set.object || !set.object->GetEnum()) return;
  tagPOINT p{0, 0};
  if (!set.object->GetEnum()->GetPoint3D(&p)) return;
  DrawTextOnPoint(set, &p, nullptr, 0);
}

void VxTextsDraw::DrawLineText(VX_VIEW_OBJ_SET& set) {
  if (!set.settings || set.settings->detailLevel < VX_DRAW_FAST_3D || !set.object || !set.object->GetEnum()) return;
  VxFrameEnum* e = set.object->GetEnum();
  vxulong points = 0, lines = 0;
  tagPOINT* pts = nullptr;
  vxulong* counts = nullptr;
  if (!e->GetPolyPolyline3D(&points, &lines, &pts, &counts, false, true, nullptr, nullptr) || lines == 0 || !counts)
    return;
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!e->GetCurrObjInfo(&code, &count, &attrs)) return;
  uint32_t map = 0, cell = 0;
  e->GetCurrObjBelong(&map, &cell, nullptr);
  PlaceLineText(set, pts, unsigned(counts[0]), attrs, count, VxMapTextKey(map, cell, e->GetObjIndex()));
}

void VxTextsDraw::PlaceLineText(VX_VIEW_OBJ_SET& set, const tagPOINT* pts, unsigned n, const VX_ATTRIBUTE* attrs,
                                unsigned count, uint64_t key) {
  if (!pts || n < 2) return;
  tagPOINT mid{0, 0};
  unsigned segment = 0, total = 0;
  const unsigned at = cCoordTool::getCenterPoint(n, pts, &mid, &segment, &total);
  // Most names of a busy frame end here, before their direction is worked out.
  if (at >= n - 1 || !anchorFree(set, mid)) return;
  int64_t dx = int64_t(pts[at + 1].x) - pts[at].x, dy = int64_t(pts[at + 1].y) - pts[at].y;
  // Texts run left to right.
  if (dx <= 0) dx = -dx, dy = -dy;
  cDirectTool dir;
  if (set.settings->horizontalTexts) {
    const int len = int(std::sqrt(double(dx * dx + dy * dy)));
    dir.setDir(0, len);
    dir.setDirFix(0, len);
  } else {
    dir.setDir(int(-dy), int(dx));
    dir.setDirFix(int(-dy), int(dx));
  }
  placeAt(set, &mid, &dir, total, attrs, count, key);
}

void VxTextsDraw::DrawTextOnPoint(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, cDirectTool* direction, unsigned length) {
  if (!set.object || !set.object->GetEnum()) return;
  VxFrameEnum* e = set.object->GetEnum();
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!e->GetCurrObjInfo(&code, &count, &attrs)) return;
  uint32_t map = 0, cell = 0;
  e->GetCurrObjBelong(&map, &cell, nullptr);
  PlaceText(set, anchor, direction, length, attrs, count, VxMapTextKey(map, cell, e->GetObjIndex()));
}

bool VxTextsDraw::readAttributes(const VX_VIEW_OBJ_SET& set, const VX_ATTRIBUTE* attrs, unsigned count,
                                 VX_TEXT_DRAW_PARAMS* t, const vxchar** text) const {
  const VX_VIEW_SETTINGS& s = *set.settings;
  t->haloColour = s.textBackgroundColour;
  t->margin = int32_t(s.textMargin);
  *text = nullptr;
  for (unsigned i = 0; attrs && i < count; ++i) {
    const VX_VARIANT& v = attrs[i].value;
    switch (attrs[i].code) {
      case VX_TEXT_ATTR_ANGLE:
        // A map's float that is no number turns no text.
        t->angle = std::isfinite(Number(v)) ? std::fmod(Number(v) * 0.1, 360.0) : 0.0;
        break;
      case VX_TEXT_ATTR_SCALE_MIN:
        if (s.effectiveScale <= uint32_t(v.v.l)) return false;
        break;
      case VX_TEXT_ATTR_SCALE_MAX:
        if (s.effectiveScale > uint32_t(v.v.l)) return false;
        break;
      case VX_TEXT_ATTR_OFFSET: t->offsetY = vx_trunc_int32(Number(v) * s.roadPixelUnit); break;
      case VX_TEXT_ATTR_SIZE: t->size = vx_trunc_int32(Number(v)); break;
      case VX_TEXT_ATTR_HORIZONTAL:
        if (v.v.l == 2) t->align |= 2;
        else if (v.v.l != 1) t->align |= 6;
        break;
      case VX_TEXT_ATTR_VERTICAL:
        if (v.v.l == 3) t->align |= 8;
        else if (v.v.l == 4) t->align |= 24;
        break;
      case VX_TEXT_ATTR_TEXT: *text = TextOf(v); break;
      case VX_TEXT_ATTR_FONT:
        if (TextOf(v)) t->fontName = TextOf(v);
        break;
      case VX_TEXT_ATTR_STYLE:
        t->bold = v.v.l & 1;
        t->italic = v.v.l >> 1 & 1;
        t->underline = v.v.l >> 3 & 1;
        break;
      case VX_TEXT_ATTR_COLOUR: t->textColour = uint32_t(v.v.l); break;
      default: break;
    }
  }
  if (!*text || !(*text)[0] || suppressed(*text)) return false;
  if (t->align == 0) t->align = 8;
  return true;
}

bool VxTextsDraw::anchorFree(const VX_VIEW_OBJ_SET& set, const tagPOINT& anchor) const {
  if (!set.settings || !set.device || m_drawn) return false;
  tagPOINT at = anchor;
  if (set.mask && set.mask->isMasked(&at)) return false;
  return anchor.y >= set.settings->textHorizon.farHorizonY;
}

void VxTextsDraw::PlaceText(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, cDirectTool* direction, unsigned length,
                            const VX_ATTRIBUTE* attrs, unsigned count, uint64_t key) {
  if (anchor && anchorFree(set, *anchor)) placeAt(set, anchor, direction, length, attrs, count, key);
}

void VxTextsDraw::placeAt(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, cDirectTool* direction, unsigned length,
                          const VX_ATTRIBUTE* attrs, unsigned count, uint64_t key) {
  try {
    VX_TEXT_DRAW_PARAMS t;
    const vxchar* text = nullptr;
    if (!readAttributes(set, attrs, count, &t, &text)) return;
    if (text[0] == u'~' && text[1] == u'r') {
      vx_vector<vxchar> label;
      VX_RECTANGLE_DRAW_PARAMS shape;
      // Upright on its plate: kept with no direction, it is marked so again.
      if (placeShield(set, anchor, &t, text, &label, &shape))
        AddDrawText(set, &t, label.data(), key, nullptr, &shape, nullptr);
      return;
    }
    // A segment of no length gives no way to turn: the text runs level.
    cDirectTool level;
    if (direction && direction->dx == 0 && direction->dy == 0) {
      level.setDir(0, 1);
      level.setDirFix(0, 1);
      direction = &level;
    }
    const bool line = length != 0 && direction;
    if (!(line ? placeLine(set, anchor, direction, length, &t, text) : placePoint(set, anchor, &t, text))) return;
    AddDrawText(set, &t, text, key, line ? direction : nullptr, nullptr, nullptr);
  } catch (const std::bad_alloc&) {
    // The text is left out of this frame.
  }
}

bool VxTextsDraw::placeShield(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, VX_TEXT_DRAW_PARAMS* t, const vxchar* text,
                              vx_vector<vxchar>* label, VX_RECTANGLE_DRAW_PARAMS* shape) const {
  const uint32_t colour = ShieldColour(text + 2);
  const vxchar* second = text + 1;
  while (*second && *second != u'~') ++second;
  const vxchar* from = *second ? second + 1 : text + 1;
  for (const vxchar* c = from; *c; ++c) label->push_back(*c);
  label->push_back(0);
  Measure(set.device, anchor, nullptr, t, label->data());
  if (!InsideView(*set.settings, t->bounds)) return false;
  const int m = t->margin;
  const vxlong h = t->bounds.bottom - 2 * m - t->bounds.top;
  const vxlong x = (t->bounds.right - t->bounds.left - 2 * m) + 2 * (h / 2);
  shape->x = anchor->x;
  shape->y = anchor->y;
  const unsigned horizontal = t->align & 6;
  shape->rect.left = horizontal == 0 ? 0 : horizontal == 2 ? -x : -x / 2;
  shape->rect.right = horizontal == 0 ? x : horizontal == 2 ? 0 : x / 2;
  shape->rect.top = t->align & 8 ? -h : 0;
  shape->rect.bottom = t->align & 8 ? 0 : h;
  shape->rectKind = VX_RECT_FILLED;
  shape->colour1 = shape->colour2 = colour;
  // The plate reaches half the label's height past its box (left-aligned,
  // the whole height past its right end): the mask holds both, so no later
  // text is drawn over the plate.
  cFrame box = PlateFrame(t->bounds, *shape);
  if (set.mask && set.mask->isMasked(&box)) return false;
  if (set.mask) set.mask->setMask(&box);
  t->haloColour = kNoColour;
  return true;
}

bool VxTextsDraw::placePoint(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, VX_TEXT_DRAW_PARAMS* t,
                             const vxchar* text) const {
  Measure(set.device, anchor, nullptr, t, text);
  cFrame box = Frame(t->bounds);
  if (!InsideView(*set.settings, t->bounds) || (set.mask && set.mask->isMasked(&box))) return false;
  if (set.mask) set.mask->setMask(&box);
  return true;
}

bool VxTextsDraw::placeLine(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, cDirectTool* direction, unsigned length,
                            VX_TEXT_DRAW_PARAMS* t, const vxchar* text) const {
  // Off the line by half the text's height, the way the line turns.
  const double o = set.device->MMetersToScreenPics(t->size * -0.5 * set.settings->fontCoeff);
  const tagPOINT off{0, vx_trunc_int32(o - 4)};
  tagPOINT shift{0, 0};
  direction->rotateBack(&off, &shift);
  const tagSIZE offset{shift.x, shift.y};
  Measure(set.device, anchor, &offset, t, text);
  if (int64_t(length) < int64_t(t->bounds.right) - t->bounds.left) return false;
  if (!InsideView(*set.settings, t->bounds)) return false;
  t->angle = direction->angle;
  if (!set.mask) return true;
  const tagPOINT origin = TurnPoint(*t);
  bool hit = false;
  VxTurnedBoxCells(set.mask, t->bounds, origin, *direction, false, &hit);
  if (hit) return false;
  VxTurnedBoxCells(set.mask, t->bounds, origin, *direction, true, nullptr);
  return true;
}
