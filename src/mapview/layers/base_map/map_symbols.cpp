// The map layer's point symbols: the markers of an object's marker list,
// each a glyph of a font drawn at the object's point.
#include "device/record/dev_record.h"
#include "foundation/geometry/mask_map.h"
#include "mapview/layers/base_map/attribute_text.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/base_map/marker_list.h"

namespace {

constexpr uint16_t kUpperScale = 132;
constexpr uint16_t kLowerScale = 133;
constexpr uint16_t kPresentation = 1655;
constexpr int32_t kMarkerMargin = 10;

}  // namespace

// 1 when attribute 132 or 133 hides the object at the effective scale.
int VxHiddenByScale(const VX_ATTRIBUTE& a, uint32_t effectiveScale) {
  if (a.code != kUpperScale && a.code != kLowerScale) return 0;
  const uint32_t limit = uint32_t(a.value.v.l);
  // The limit itself counts as hidden for 132 but as shown for 133: with 132 at 5000 and 133 at
  // 20000, an object shows from 5001 to 20000.
  return a.code == kUpperScale ? effectiveScale <= limit : effectiveScale > limit;
}

void VxDrawMap::DrawSymbol(VX_VIEW_OBJ_SET& set) {
  VxFrameEnum* e = m_frameEnum;
  if (!e || (set.settings->detailLevel != VX_DRAW_FAST_3D && set.settings->detailLevel != VX_DRAW_FULL)) return;
  tagPOINT point;
  if (!e->GetPoint3D(&point)) return;
  // Only the anchor point is tested, not the glyph's extent, and nothing is marked here.
  if (set.mask && set.mask->isMasked(&point)) return;
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!ObjectInfo(&code, &count, &attrs)) return;
  VxAttrText list;
  bool found = false;
  // Drawing waits for the whole list, since a scale limit may follow the marker text and still
  // hide the object. If 1655 occurs twice, the last one decides, even when its read fails.
  for (unsigned i = 0; i < count; ++i) {
    if (VxHiddenByScale(attrs[i], set.settings->effectiveScale)) return;
    if (attrs[i].code == kPresentation) found = list.Read(attrs[i].value);
  }
  if (!found) return;
  VxWalkMarkers(list.begin, list.end,
                [&](const vxchar** cursor) { DrawSingleMarker(set, &point, cursor, list.end); });
}

void VxDrawMap::DrawSingleMarker(VX_VIEW_OBJ_SET& set, tagPOINT* point, const vxchar** cursor, const vxchar* end) {
  VX_MARKER_KEYS keys;
  VxParseMarker(cursor, end, &keys);
  const VX_VIEW_SETTINGS& s = *set.settings;
  VX_MARKER_DRAW_PARAMS m;
  m.fontName = keys.font;
  m.size = int32_t(keys.size * s.markerScale);
  m.angle = keys.orientation;
  m.symbol[0] = keys.glyph;
  // The casts drop the fraction toward zero, so 4.7 gives 4 and -4.7 gives -4. Shifts follow the
  // road pixel unit, while the size follows the marker scale.
  m.offsetX = int32_t(keys.shiftX * s.roadPixelUnit);
  m.offsetY = int32_t(keys.shiftY * s.roadPixelUnit);
  m.haloColour = s.backgroundColour;
  m.textColour = keys.colour;
  m.margin = kMarkerMargin;
  // Must come before DrawSymbol, which gets only the parameters: the anchor point reaches the
  // device through this call alone.
  set.device->FillSymbolParam(point, &m);
  set.device->DrawSymbol(&m);
}
