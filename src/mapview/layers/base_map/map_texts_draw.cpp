// The texts drawer's frame: keeping the last frame's texts on their
// geographic anchors while the camera moves little, storing new ones once
// each, painting them all after the walk; and the POI layer's sort orders.
#include <cmath>
#include <new>

#include "device/record/dev_record.h"
#include "foundation/geometry/mask_map.h"
#include "foundation/memory/memory_boundary.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/base_map/map_texts.h"
#include "projection/map_projection.h"

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr double kKeepTurn = 5.0, kKeepMove = 1000.0;

bool StrictlyInside(const cFrame64& f, const tagPOINT& p) {
  return p.x > f.x1 && p.x < f.x2 && p.y > f.y1 && p.y < f.y2;
}

// A kept text marked as it was placed: a line text turned by its line's
// direction about its turn point; shields (with their plates) and point
// texts upright, whatever angle their object gives (they are kept with
// the direction of no turn).
void MarkAsPlaced(cMaskMap* mask, const VX_MAP_TEXT_RECORD& r) {
  const tagRECT& b = r.params.bounds;
  if (r.direction.angle != 0) {
    VxTurnedBoxCells(mask, b, TurnPoint(r.params), r.direction, true, nullptr);
    return;
  }
  cFrame box = r.shapes[0].kind ? PlateFrame(b, r.shapes[0]) : cFrame(b.left, b.top, b.right, b.bottom);
  mask->setMask(&box);
}

}  // namespace

// The scale must be compared before rotation and pitch: m_scale starts as 0xFFFFFFFF, while
// m_rotation and m_pitch have no default in the class. The camera's way is measured from the last
// reset, so of two pans of 600 in one direction the first keeps the texts and the second, at 1200,
// drops them.
void VxTextsDraw::Start(VX_VIEW_OBJ_SET& set) {
  m_drawn = false;
  if (!set.projection || !set.settings) return;
  unsigned scale = 0;
  GEO_POINT centre{0, 0};
  double rotation = 0, pitch = 0;
  set.projection->GetProjCamera(&scale, &centre, &rotation, &pitch);
  const int palette = set.settings->paletteType;
  // Frames without texts (detail levels 0 and 1) keep none for the next.
  bool keep = set.settings->detailLevel >= VX_DRAW_FAST_3D && palette == m_palette && scale == m_scale && std::fabs(rotation - m_rotation) <= kKeepTurn &&
              std::fabs(pitch - m_pitch) <= kKeepTurn;
  // The camera is stored only at a reset: a slow pan keeps the texts until
  // its whole way passes the limit.
  keep = keep && set.projection->MetersToScreen(cGeoPoint(m_centre).GetDist(&centre)) <= kKeepMove;
  m_palette = palette;
  if (keep) {
    Adjust(set);
    return;
  }
  Reset();
  m_scale = scale;
  m_centre = centre;
  m_rotation = rotation;
  m_pitch = pitch;
}

// Builds the kept records, strings and keys in local containers and swaps them in at the end, so
// that the old pool can be read while the new one grows. Needs set.projection, which Start has
// tested.
void VxTextsDraw::Adjust(VX_VIEW_OBJ_SET& set) {
  cFrame64 frame = m_drawnFrame;
  if (!m_hasDrawnFrame) {
    frame = cFrame64(set.settings->drawnMapFrame);
  }
  try {
    vx_vector<VX_MAP_TEXT_RECORD> records;
    vx_vector<vxchar> pool;
    decltype(m_keys) keys;
    for (const VX_MAP_TEXT_RECORD& old : m_records) {
      tagPOINT screen{0, 0};
      // A text left out here loses its key too, so the walk can place its object afresh in this
      // frame.
      if (!StrictlyInside(frame, old.geo) || !set.projection->GeoToScreen3D(&old.geo, &screen)) continue;
      VX_MAP_TEXT_RECORD r = old;
      // The box moves with its anchor and keeps its size: an anchor going from x 100 to 130 moves
      // a left edge from 80 to 110.
      const vxlong dx = screen.x - r.params.x, dy = screen.y - r.params.y;
      r.params.x = screen.x, r.params.y = screen.y;
      r.params.bounds = {r.params.bounds.left + dx, r.params.bounds.top + dy, r.params.bounds.right + dx,
                         r.params.bounds.bottom + dy};
      for (int i = 0; i < 2; ++i) {
        tagPOINT s{0, 0};
        if (r.shapes[i].kind && set.projection->GeoToScreen3D(&r.shapeGeo[i], &s)) r.shapes[i].x = s.x, r.shapes[i].y = s.y;
      }
      // Only the surviving strings are copied, so the pool does not grow from frame to frame. A
      // first text "AB" with font "F" takes units 0 to 4, with textAt 0 and fontAt 3, and the next
      // record starts at 5.
      r.textAt = uint32_t(pool.size());
      for (const vxchar* c = m_pool.data() + old.textAt; *c; ++c) pool.push_back(*c);
      pool.push_back(0);
      r.fontAt = uint32_t(pool.size());
      for (const vxchar* c = m_pool.data() + old.fontAt; *c; ++c) pool.push_back(*c);
      pool.push_back(0);
      // Marked before the walk adds its texts, so that new names find these places taken.
      if (set.mask) MarkAsPlaced(set.mask, r);
      keys.insert(r.key);
      records.push_back(r);
    }
    m_records.swap(records);
    m_pool.swap(pool);
    m_keys.swap(keys);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    Reset();
  }
  // The records still carry font pointers into the pool that was swapped out and freed with the
  // locals, so they are set again from the index.
  for (VX_MAP_TEXT_RECORD& r : m_records) r.params.fontName = m_pool.data() + r.fontAt;
}

// Returns an index and not a pointer, because a later push can move the pool. Null is stored as an
// empty string, so the index can be read in any case.
uint32_t VxTextsDraw::copyText(const vxchar* text) {
  const uint32_t at = uint32_t(m_pool.size());
  for (const vxchar* c = text; c && *c; ++c) m_pool.push_back(*c);
  m_pool.push_back(0);
  return at;
}

void VxTextsDraw::AddDrawText(VX_VIEW_OBJ_SET& set, VX_TEXT_DRAW_PARAMS* params, const vxchar* text,
                              unsigned long long key, cDirectTool* direction, VX_RECTANGLE_DRAW_PARAMS* first,
                              VX_RECTANGLE_DRAW_PARAMS* second) {
  if (m_drawn || !params || !text || !set.projection || !set.settings || m_keys.count(key)) return;
  const size_t poolBefore = m_pool.size();
  const vxchar* poolWas = m_pool.data();
  try {
    VX_MAP_TEXT_RECORD r;
    r.key = key;
    if (direction) r.direction = *direction;
    r.params = *params;
    const tagPOINT anchor{params->x, params->y};
    set.projection->ScreenToGeo3D(&anchor, &r.geo);
    // The given halo colour only tells whether there is a halo; the colour itself comes from the
    // settings.
    r.params.haloColour = params->haloColour == kNoColour ? kNoColour : night(3, set.settings->textBackgroundColour);
    r.params.textColour = night(2, params->textColour);
    r.textAt = copyText(text);
    r.fontAt = copyText(params->fontName);
    VX_RECTANGLE_DRAW_PARAMS* shapes[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
      r.shapes[i].kind = 0;
      if (!shapes[i]) continue;
      r.shapes[i] = *shapes[i];
      r.shapes[i].kind = VX_DRAW_RECTANGLE;
      const tagPOINT at{shapes[i]->x, shapes[i]->y};
      set.projection->ScreenToGeo3D(&at, &r.shapeGeo[i]);
      r.shapes[i].colour1 = night(3, shapes[i]->colour1);
      r.shapes[i].colour2 = night(3, shapes[i]->colour2);
    }
    m_records.push_back(r);
    m_keys.insert(key);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    m_pool.resize(poolBefore);
    // The record goes in before its key. If the key's insertion fails, the last record has this
    // key but the set lacks it, and it is taken off; if storing the record failed, the last one is
    // an older text and stays.
    if (!m_records.empty() && m_records.back().key == key && !m_keys.count(key)) m_records.pop_back();
  }
  // When the pool moved, every record's font is found again by its index;
  // the new record points into it in any case.
  if (m_pool.data() != poolWas) {
    for (VX_MAP_TEXT_RECORD& rec : m_records) rec.params.fontName = m_pool.data() + rec.fontAt;
  } else if (!m_records.empty()) {
    m_records.back().params.fontName = m_pool.data() + m_records.back().fontAt;
  }
}

void VxTextsDraw::drawShape(VxDevRecord* dev, VX_RECTANGLE_DRAW_PARAMS shape) const {
  if (dev->IsOpenGL() && dev->GetViewport() && dev->GetViewport()->alphaBuf) {
    // The rectangle is relative to the shape's point: x 100 with left -20 and right 20 spans 80 to
    // 120.
    const FLT_POINT a{float(shape.x + shape.rect.left), float(shape.y + shape.rect.top)};
    const FLT_POINT b{float(shape.x + shape.rect.right), float(shape.y + shape.rect.bottom)};
    dev->GetOpenGL().DrawTexturedPolygon2D(a, b, shape.colour1, -1, nullptr);
    return;
  }
  dev->DrawRect(&shape);
}

void VxTextsDraw::Draw(VX_VIEW_OBJ_SET& set) {
  if (m_drawn || !set.device) return;
  m_drawn = true;
  // Shapes go first so that a text lies on its plate; records are painted in the order they were
  // stored.
  for (VX_MAP_TEXT_RECORD& r : m_records) {
    for (const VX_RECTANGLE_DRAW_PARAMS& s : r.shapes)
      if (s.kind) drawShape(set.device, s);
    r.params.fontName = m_pool.data() + r.fontAt;
    VX_TEXT_DRAW_PARAMS t = r.params;
    set.device->DrawText(&t, m_pool.data() + r.textAt);
  }
}

int CmpPoiDrawPrior(const void* a, const void* b) {
  const auto& x = *static_cast<const VX_POI_DRAW_ITEM*>(a);
  const auto& y = *static_cast<const VX_POI_DRAW_ITEM*>(b);
  // Compared and not subtracted: 3000000000 minus 1 does not fit an int and would come out
  // negative.
  if (x.maxScale != y.maxScale) return x.maxScale > y.maxScale ? -1 : 1;
  if (x.kindBonus != y.kindBonus) return x.kindBonus > y.kindBonus ? -1 : 1;
  if (x.objectId != y.objectId) return x.objectId > y.objectId ? -1 : 1;
  return 0;
}

int CmpPoiDrawZ(const void* a, const void* b) {
  const double x = static_cast<const VX_POI_DRAW_ITEM*>(a)->depth, y = static_cast<const VX_POI_DRAW_ITEM*>(b)->depth;
  return x < y ? -1 : x > y ? 1 : 0;
}

int CmpCodes(const void* a, const void* b) {
  // Records with equal codes compare equal, so their order is left to the sort.
  const uint16_t x = *static_cast<const uint16_t*>(a), y = *static_cast<const uint16_t*>(b);
  return x > y ? -1 : x < y ? 1 : 0;
}
