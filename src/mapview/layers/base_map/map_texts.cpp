// Placing the map's texts: attributes, scale limits and suppressed names,
// shields, point texts and line texts pushed off their line, each tested
// against the view rectangle and the label mask before it is kept.
#include "mapview/layers/base_map/map_texts.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "device/record/dev_record.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/mask_map.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/frame/frame_enum.h"
#include "mapview/layers/base_map/draw_map.h"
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

// Whole numbers below and above a value of the screen's range.
int64_t Floor(double v) {
  const int64_t i = int64_t(v);
  return i - (double(i) > v);
}

int64_t Ceil(double v) {
  const int64_t i = int64_t(v);
  return i + (double(i) < v);
}

// A text box turned by a direction about a point (the corners turned back
// as the mask turns cells: (x cos + y sin, y cos - x sin)), as the rows of
// the mask's grid cross it. The corners go round clockwise on the screen:
// its left side is the larger of the lines of its edges that run up the
// screen, its right side the smaller of those that run down; across a band
// of rows it reaches furthest at the band's ends, or at its leftmost or
// rightmost corner when that lies within the band.
class TurnedBox {
 public:
  TurnedBox(const tagRECT& box, const tagPOINT& origin, const cDirectTool& dir) {
    DBL_POINT q[4] = {{double(box.left), double(box.top)}, {double(box.right), double(box.top)},
                      {double(box.right), double(box.bottom)}, {double(box.left), double(box.bottom)}};
    for (DBL_POINT& p : q) {
      const double dx = p.x - origin.x, dy = p.y - origin.y;
      p = {origin.x + dx * dir.cosine + dy * dir.sine, origin.y + dy * dir.cosine - dx * dir.sine};
    }
    int nLeft = 0, nRight = 0;
    leftmost_ = rightmost_ = q[0];
    top = bottom = q[0].y;
    for (int i = 0; i < 4; ++i) {
      const DBL_POINT &p = q[i], &r = q[(i + 1) % 4];
      if (r.y != p.y) (r.y < p.y ? lefts_[nLeft++] : rights_[nRight++]) = {p.x, p.y, (r.x - p.x) / (r.y - p.y)};
      if (p.x < leftmost_.x) leftmost_ = p;
      if (p.x > rightmost_.x) rightmost_ = p;
      top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    // A side of one edge takes its line twice; a box of no height has its
    // ends for sides.
    if (nLeft < 2) lefts_[1] = lefts_[0] = nLeft ? lefts_[0] : Line{leftmost_.x, 0, 0};
    if (nRight < 2) rights_[1] = rights_[0] = nRight ? rights_[0] : Line{rightmost_.x, 0, 0};
  }

  // Its sides at y, within top to bottom.
  double LeftAt(double y) const { return std::max(lefts_[0].at(y), lefts_[1].at(y)); }
  double RightAt(double y) const { return std::min(rights_[0].at(y), rights_[1].at(y)); }
  // Its least and greatest x from y = a to y = b, given its sides there.
  double Least(double a, double b, double leftA, double leftB) const {
    return leftmost_.y >= a && leftmost_.y <= b ? leftmost_.x : std::min(leftA, leftB);
  }
  double Greatest(double a, double b, double rightA, double rightB) const {
    return rightmost_.y >= a && rightmost_.y <= b ? rightmost_.x : std::max(rightA, rightB);
  }

  double top, bottom;

 private:
  struct Line {
    double x0, y0, slope;
    double at(double y) const { return x0 + slope * (y - y0); }
  };

  Line lefts_[2], rights_[2];
  DBL_POINT leftmost_, rightmost_;
};

// The cells of the mask a turned box touches, a row of the grid at a time
// (every cell it touches, without the holes a turned grid leaves; rows and
// columns cut to the grid's frame): span(row, first column, last column)
// until it returns true.
template <typename Span>
void ForTurnedRows(const cMaskMap& mask, const TurnedBox& box, Span span) {
  const cFrame& f = mask.frame;
  const int64_t size = int64_t(1) << mask.shift;
  const double clampLow = double(f.x1) - 1, clampHigh = double(f.x2) + 1;
  int64_t row = std::max<int64_t>(0, (Floor(std::max(box.top, double(f.y1) - 1)) - f.y1) >> mask.shift);
  // A band's lower end is the next band's upper end: its sides are taken once.
  double a = std::max(double(f.y1 + row * size), box.top), leftA = box.LeftAt(a), rightA = box.RightAt(a);
  for (;; ++row, a = double(f.y1 + row * size)) {
    const int64_t y = f.y1 + row * size;
    if (y > box.bottom || y >= f.y2) return;
    const double b = std::min(double(y + size), box.bottom), leftB = box.LeftAt(b), rightB = box.RightAt(b);
    const double left = box.Least(a, b, leftA, leftB), right = box.Greatest(a, b, rightA, rightB);
    leftA = leftB, rightA = rightB;
    // Whole pixels from the left side's to past the right side's, one at least.
    const int64_t x1 = Floor(std::min(std::max(left, clampLow), clampHigh));
    const int64_t x2 = std::max(Ceil(std::min(std::max(right, clampLow), clampHigh)), x1 + 1);
    const int64_t from = std::max<int64_t>(x1, f.x1), to = std::min<int64_t>(x2, f.x2);
    if (from >= to) continue;
    if (span(row, (from - f.x1) >> mask.shift, (to - f.x1) >> mask.shift)) return;
  }
}

}  // namespace

cFrame PlateFrame(const tagRECT& label, const VX_RECTANGLE_DRAW_PARAMS& plate) {
  return cFrame(std::min(label.left, plate.x + plate.rect.left), std::min(label.top, plate.y + plate.rect.top),
                std::max(label.right, plate.x + plate.rect.right), std::max(label.bottom, plate.y + plate.rect.bottom));
}

tagPOINT TurnPoint(const VX_TEXT_DRAW_PARAMS& t) { return tagPOINT{t.x + t.anchorX, t.y + t.anchorY}; }

void VxTurnedBoxCells(cMaskMap* mask, const tagRECT& box, const tagPOINT& origin, const cDirectTool& dir,
                      bool mark, bool* hit) {
  const cMaskMap::Rows grid = mask->gridRows();
  ForTurnedRows(*mask, TurnedBox(box, origin, dir), [&](int64_t row, int64_t c1, int64_t c2) {
    if (mark) {
      grid.setMask(row, c1, c2);
      return false;
    }
    if (!grid.isMasked(row, c1, c2)) return false;
    *hit = true;
    return true;
  });
}

bool VxTakeTurnedBox(cMaskMap* mask, const tagRECT& box, const tagPOINT& origin, const cDirectTool& dir) {
  // The rows tested are kept to be marked without being worked out again;
  // a box of more rows than kept is walked again to be marked.
  constexpr int kKept = 64;
  int64_t kept[kKept][3];
  int count = 0;
  bool hit = false;
  const cMaskMap::Rows grid = mask->gridRows();
  ForTurnedRows(*mask, TurnedBox(box, origin, dir), [&](int64_t row, int64_t c1, int64_t c2) {
    if (grid.isMasked(row, c1, c2)) return hit = true;
    if (count < kKept) kept[count][0] = row, kept[count][1] = c1, kept[count][2] = c2;
    ++count;
    return false;
  });
  if (hit) return false;
  if (count > kKept) {
    VxTurnedBoxCells(mask, box, origin, dir, true, nullptr);
    return true;
  }
  for (int i = 0; i < count; ++i) grid.setMask(kept[i][0], kept[i][1], kept[i][2]);
  return true;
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
  } catch (...) {
    VxRethrowUnlessNoMemory();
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
  return VxTakeTurnedBox(set.mask, t->bounds, TurnPoint(*t), *direction);
}
