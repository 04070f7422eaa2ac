// The warning-objects layer's panel: every object of the fix as its icon
// with its distances inside a translucent frame, or the brief row of one
// icon per warning category.
#include <algorithm>

#include "device/record/dev_record.h"
#include "mapview/layers/objects/panel_colours.h"
#include "foundation/text/wide_runtime.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/layers/objects/warning_objects.h"
#include "resources/presentation.h"
#include "resources/resource_catalog.h"

namespace {

// Alpha 128 goes to DrawRect unchanged; the OpenGL path has to turn it round, see drawPanelFrame.
const uint32_t kPanelFill = 0x808080, kPanelOutline = 0x0000FF;
const unsigned short kPanelAlpha = 128;

bool isNight(const VX_VIEW_SETTINGS* s) { return s->paletteType == VX_PALETTE_NIGHT; }

// Touching edges count as empty too. Callers start a union from cFrame() and rely on it testing
// empty here.
bool emptyFrame(const cFrame& f) { return f.x2 <= f.x1 || f.y2 <= f.y1; }

// Grows a frame to cover a rectangle. An empty rectangle changes nothing, and an empty frame is
// replaced, not merged, so its starting coordinates never stretch the result. Example:
// (10,10,42,42) with (5,42,47,54) gives (5,10,47,54).
void unite(cFrame* into, const tagRECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (emptyFrame(*into)) {
    *into = cFrame(r.left, r.top, r.right, r.bottom);
    return;
  }
  into->x1 = std::min(into->x1, vxlong(r.left));
  into->y1 = std::min(into->y1, vxlong(r.top));
  into->x2 = std::max(into->x2, vxlong(r.right));
  into->y2 = std::max(into->y2, vxlong(r.bottom));
}

// The kind sits in the top 16 bits: id 0x0046000300000000 gives 0x46, which is 70.
uint32_t kindOf(uint64_t id) { return static_cast<uint32_t>(id >> 48); }

// The first draw element of the object's variant for the scale; walk on
// with GetNextDrawElem.
bool firstElement(VxPresentation* pres, int obj, unsigned scale, void** record, int* elem) {
  *elem = pres->GetPresIndByObjInd(obj, scale, 0, nullptr, nullptr, nullptr);
  // A negative index means no element fits the scale; record is then left as the caller set it.
  if (*elem < 0) return false;
  pres->FormParams(pres->GetXml().getChildTagInd(obj), *elem, record);
  return true;
}

// The translucent panel with its outline; the device's rectangles are
// software only, so the OpenGL path draws the same as quads.
void drawPanelFrame(VxDevRecord* device, const cFrame& f) {
  if (!device->IsOpenGL()) {
    device->DrawRect(f, 0, kPanelFill, kPanelAlpha);
    device->DrawHollowRect(f, 2, kPanelOutline);
    return;
  }
  // The quad's top byte runs opposite to the alpha of DrawRect: 255 - 128 = 127, so the fill
  // becomes 0x7F808080, while the outline leaves that byte 0.
  const unsigned long fill = kPanelFill | uint32_t(255 - kPanelAlpha) << 24;
  const int32_t x1 = int32_t(f.x1), y1 = int32_t(f.y1), x2 = int32_t(f.x2), y2 = int32_t(f.y2);
  device->DrawRectangleOpenGL(tagRECT{x1, y1, x2, y2}, fill, fill, 0, 0);
  // Four strips, 2 units thick, laid inside the frame so that the outline does not enlarge the
  // panel.
  const tagRECT sides[] = {{x1, y1, x2, y1 + 2}, {x1, y2 - 2, x2, y2}, {x1, y1, x1 + 2, y2}, {x2 - 2, y1, x2, y2}};
  for (const tagRECT& side : sides) device->DrawRectangleOpenGL(side, kPanelOutline, kPanelOutline, 0, 0);
}

}  // namespace

void VxDrawWarnObj::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection*, cMaskMap*) {
  // The viewport is required here because placeText later measures its text with it.
  if (!device || !settings || !device->GetViewport()) return;
  if (m_mode == kAllObjects) DrawAllObjects(device, settings);
  else if (m_mode == kBrief) DrawBrief(device, settings);
}

void VxDrawWarnObj::fetchColours() { VxFetchLayerColours(m_resources, &m_colour1, &m_colour2); }

bool VxDrawWarnObj::shownKind(const VX_WARN_DRAW_OBJ& o, const VX_VIEW_SETTINGS* s) const {
  // Bit 1 of the setting shows dynamic POIs and bit 2 objects of any other source, so 3 shows
  // both. Only the full panel asks this; DrawBrief does not.
  return (s->showWarningPanel & (o.source == VX_WARN_SRC_DYN_POI ? 1 : 2)) != 0;
}

// Finds the dictionary by topic name, then the object in it by code. False means the object has no
// picture to show, and callers skip it without leaving a gap.
bool VxDrawWarnObj::itemPresentation(const VX_WARN_DRAW_OBJ& o, VxPresentation** pres, int* obj) const {
  const vxchar* topic = nullptr;
  if (o.source == VX_WARN_SRC_DYN_POI) {
    topic = u"DinPoi";
  } else {
    VxMapCatalog* catalog = m_poi ? m_poi->GetMapCatalog() : nullptr;
    if (catalog) topic = catalog->GetPoiTopicName(kindOf(o.id), static_cast<uint16_t>(o.id >> 32));
    // Objects the catalog does not know (the route edge's sign has no map)
    // take the dictionary of their kind.
    if (!topic) topic = VxMapCatalog::GetTopicNameByMapProp(kindOf(o.id));
  }
  // The code is range-checked before the cast below: 65536 would otherwise wrap to 0 and pick
  // another object's icon. 65535 still passes.
  if (!topic || !m_resources || !m_resources->GetPresentation(topic, u"", pres) || !*pres || o.code > 0xFFFF)
    return false;
  *obj = (*pres)->GetObjPresInd(0, static_cast<unsigned short>(o.code));
  // An unknown code falls back to the dictionary's default object; the lookup fails only when that
  // is missing as well.
  if (*obj < 0) *obj = (*pres)->GetDefObjPresInd(0);
  return *obj >= 0;
}

// Works in two passes over the same list: PrepareWarnObj measures, the panel is drawn at the
// measured size, then the items are drawn over it.
void VxDrawWarnObj::DrawAllObjects(VxDevRecord* device, VX_VIEW_SETTINGS* settings) {
  // Must precede the passes, since the item drawers take the night halo from m_colour2.
  fetchColours();
  cFrame panel;
  if (!PrepareWarnObj(device, settings, &panel)) return;
  panel = cFrame(panel.x1 - m_margin, panel.y1 - m_margin, panel.x2 + m_margin, panel.y2 + m_margin);
  drawPanelFrame(device, panel);
  tagPOINT position = m_leftTop;
  for (const VX_WARN_DRAW_OBJ& o : m_list) {
    cFrame item;
    // The filter and the step must stay the same as in PrepareWarnObj, or the items drift away
    // from the frame measured for them.
    if (!shownKind(o, settings) || !DrawWarnItem(device, settings, position, o, true, &item)) continue;
    position.x += int32_t(item.x2 - item.x1) + m_gap;
  }
}

// The measuring pass: runs DrawWarnItem with draw off and unites the item frames. Returns false
// when no item has any extent, and then no panel is drawn.
bool VxDrawWarnObj::PrepareWarnObj(VxDevRecord* device, VX_VIEW_SETTINGS* settings, cFrame* frame) {
  *frame = cFrame();
  tagPOINT position = m_leftTop;
  for (const VX_WARN_DRAW_OBJ& o : m_list) {
    cFrame item;
    if (!shownKind(o, settings) || !DrawWarnItem(device, settings, position, o, false, &item)) continue;
    unite(frame, tagRECT{int32_t(item.x1), int32_t(item.y1), int32_t(item.x2), int32_t(item.y2)});
    // The step uses the whole item width, texts included. A 32 wide icon with a 50 wide text
    // advances by 50 plus the gap.
    position.x += int32_t(item.x2 - item.x1) + m_gap;
  }
  return !emptyFrame(*frame);
}

// Walks the object's draw elements, placing each at the position and uniting its bounds into
// itemFrame; draw only decides whether anything is painted. A text element relies on a picture
// element walked before it, because that one sets m_iconSize.
bool VxDrawWarnObj::DrawWarnItem(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT& position,
                                 const VX_WARN_DRAW_OBJ& object, bool draw, cFrame* itemFrame) {
  *itemFrame = cFrame();
  VxPresentation* pres = nullptr;
  int obj = -1, elem = -1;
  void* record = nullptr;
  const unsigned scale = m_closestScaleIcons ? 1 : settings->currentScale;
  if (!itemPresentation(object, &pres, &obj) || !firstElement(pres, obj, scale, &record, &elem)) return false;
  const bool night = isNight(settings);
  do {
    // In a do-while, continue jumps to the condition, so the walk still moves on to the next
    // element.
    if (!record) continue;
    // A record begins with its kind, which tells what structure it may be cast to.
    const int32_t kind = *static_cast<const int32_t*>(record);
    if (kind == VX_DRAW_PICTURE) {
      auto* p = static_cast<VX_PICTURE_DRAW_PARAMS*>(record);
      // The first fill only finds the bounds relative to the position; the second, below, puts the
      // corner there. With position.x 100 and bounds.left 84 the picture is refilled at 116, and
      // its left edge lands on 100.
      device->FillPoiPictureParam(&position, p);
      if (p->width == 0) continue;
      // The icon's top-left corner is the item's position: the texts are
      // laid out above and below that box.
      const tagPOINT at{position.x + (position.x - p->bounds.left), position.y + (position.y - p->bounds.top)};
      device->FillPoiPictureParam(&at, p);
      m_iconSize = tagSIZE{p->width, p->height};
      unite(itemFrame, p->bounds);
      if (draw) device->DrawPoiPicture(p);
    } else if (kind == VX_DRAW_TEXT) {
      drawItemText(device, settings, position, object, record, draw, itemFrame);
    } else if (kind == VX_DRAW_MARKER) {
      // The marker is changed on a copy, so the night colours are not written into the
      // presentation's record.
      VX_MARKER_DRAW_PARAMS m = *static_cast<const VX_MARKER_DRAW_PARAMS*>(record);
      m.textColour = night ? m.colorForNight : m.colorFor;
      m.haloColour = night ? m_colour2 : m.colorBkg;
      device->FillSymbolParam(&position, &m);
      const tagPOINT at{position.x + (position.x - m.bounds.left), position.y + (position.y - m.bounds.top)};
      device->FillSymbolParam(&at, &m);
      unite(itemFrame, m.bounds);
      if (draw) device->DrawSymbol(&m);
    }
  } while (pres->GetNextDrawElem(obj, elem, &record, &elem));
  return !emptyFrame(*itemFrame);
}

// Chooses the texts by source and kind: a dynamic POI has its time above and distance below, kinds
// 70 and 75 have up to two distances, kinds 72 and 76 one below.
void VxDrawWarnObj::drawItemText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT& position,
                                 const VX_WARN_DRAW_OBJ& o, void* record, bool draw, cFrame* itemFrame) {
  // Both buffers start zeroed, so copying at most 31 characters keeps the terminator, and a text
  // left unset is skipped at the end.
  vxchar above[32] = {}, below[32] = {};
  const uint32_t kind = kindOf(o.id);
  if (o.source == VX_WARN_SRC_DYN_POI) {
    int minute = 0;
    VXDetectors_ParseDataCookie(o.id, &minute);
    const VXString time = DpoiTimeToString(minute);
    vxwcsncpy(above, time.c_str(), 31);
    FormatDistance(int(o.distance), 2000, below);
  } else if (kind == 70 || kind == 75) {
    if (o.secondDistance) FormatDistance(int(o.secondDistance), 1000, above);
    // Inside the zone the distance is passed negated: 120 becomes -120.
    FormatDistance(o.zone ? -int(o.distance) : int(o.distance), 1000, below);
  } else if (kind == 72 || kind == 76) {
    FormatDistance(int(o.distance), 1000, below);
  } else {
    // Other kinds show their icon without text.
    return;
  }
  if (above[0]) placeText(device, settings, record, position, above, true, draw, itemFrame);
  if (below[0]) placeText(device, settings, record, position, below, false, draw, itemFrame);
}

void VxDrawWarnObj::placeText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const void* record,
                              const tagPOINT& position, const vxchar* text, bool above, bool draw,
                              cFrame* itemFrame) {
  // A copy again: colours, alignment and place belong to this one text, while the record serves
  // for both.
  VX_TEXT_DRAW_PARAMS t = *static_cast<const VX_TEXT_DRAW_PARAMS*>(record);
  const bool night = isNight(settings);
  t.textColour = night ? t.colorForNight : t.colorFor;
  t.haloColour = night ? m_colour2 : t.colorBkg;
  t.placement = VX_PLACE_BY_FLAGS;
  t.align = above ? VX_TA_BOTTOM : VX_TA_TOP;
  t.anchorX = t.anchorY = 0;
  t.length = -1;
  VIEWPORT* vp = device->GetViewport();
  // The font has to be set before measuring, as the extent depends on it.
  device->SetCurrFont(t.fontName, t.size * device->GetCoeffFont(), t.angle, t.bold, t.italic, t.underline, t.halo);
  tagSIZE extent{0, 0}, extra{0, 0};
  AATextExtentEx(vp, &extent, &extra, text, -1);
  t.extraW = int32_t(extra.cx);
  t.extraH = int32_t(extra.cy);
  // Centres the text on the icon: a 50 wide text over a 32 wide icon starts at (32 - 50) / 2 = -9,
  // so it may reach left of the item's position.
  t.x = position.x + (m_iconSize.cx - int32_t(extent.cx)) / 2;
  t.y = above ? position.y : position.y + m_iconSize.cy;
  // For the text above, t.y is its bottom edge, so its frame begins one text height higher.
  const int32_t top = above ? t.y - int32_t(extent.cy) : t.y;
  unite(itemFrame, tagRECT{t.x, top, t.x + int32_t(extent.cx), top + int32_t(extent.cy)});
  if (draw) device->DrawText(&t, text);
}

// Draws only the picture elements, in one row with no panel and no texts, and measures nothing
// beforehand.
void VxDrawWarnObj::DrawBrief(VxDevRecord* device, VX_VIEW_SETTINGS* settings) {
  (void)settings;
  tagPOINT position = m_leftTop;
  for (const auto& e : m_current) {
    VxPresentation* pres = nullptr;
    int obj = -1, elem = -1;
    void* record = nullptr;
    if (!itemPresentation(e.second.obj, &pres, &obj) || !firstElement(pres, obj, VxPresentation::kAnyScale, &record, &elem))
      continue;
    do {
      if (!record || *static_cast<const int32_t*>(record) != VX_DRAW_PICTURE) continue;
      auto* p = static_cast<VX_PICTURE_DRAW_PARAMS*>(record);
      device->FillPoiPictureParam(&position, p);
      if (p->width == 0) continue;
      const tagPOINT at{position.x + (position.x - p->bounds.left), position.y + (position.y - p->bounds.top)};
      device->FillPoiPictureParam(&at, p);
      device->DrawPoiPicture(p);
      // The row advances only after a drawn picture, so an entry without one leaves no hole;
      // several pictures of one entry stand side by side.
      position.x += p->width + m_gap;
    } while (pres->GetNextDrawElem(obj, elem, &record, &elem));
  }
}
