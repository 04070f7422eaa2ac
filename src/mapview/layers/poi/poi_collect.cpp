// The POI layer's collection: the draw items and zone records of the
// enumerated frame, pack by pack, with the lookups kept in the POI cache's
// stored info, and the facing test of traffic signs.
#include <cmath>
#include <cstdlib>

#include "mapdata/catalog/map_catalog.h"
#include "mapview/layers/poi/draw_poi.h"
#include "projection/map_projection.h"
#include "resources/resource_catalog.h"

namespace {

// Attribute code under which a sign's own direction is looked up; IsTraffSignInView uses the first
// attribute that carries it.
constexpr uint16_t kAttrDirection = 1705;
// A sign with this value has no facing side, so the view test passes it at every camera angle.
constexpr int32_t kNoDirection = -720;
// Stands in an object's stored info for an index that has not been looked up yet. CollectObject
// refuses a found presentation index this large, since storing it would read back as a missing
// lookup.
constexpr uint16_t kNotLookedUp = 0xFFFF;
// Dictionary indices from this value up count as not found.
constexpr uint16_t kNoDictionaryIndex = 0x7FFF;

bool IsSign(VX_MAP_PROPERTY kind) { return kind == 70 || kind == 75; }
bool IsGeneral(VX_MAP_PROPERTY kind) { return kind == 66 || kind == 74; }

uint32_t KindBonus(VX_MAP_PROPERTY kind) {
  if (kind == 70 || kind == 74 || kind == 75 || kind == 76) return 20;
  return kind == 72 ? 10 : 0;
}

// Half a pixel up, then toward zero.
int32_t ScreenPixel(double v) { return int32_t(v + 0.5); }

}  // namespace

// Tells whether the camera looks at the front of a sign. Kinds other than signs, and signs without
// a direction attribute, count as in view.
bool VxDrawPoi::IsTraffSignInView(int cameraAngle, uint16_t kind, const VX_ATTRIBUTE* attributes, unsigned count) {
  if (!IsSign(kind) || !attributes) return true;
  for (unsigned i = 0; i < count; ++i) {
    if (attributes[i].code != kAttrDirection) continue;
    const int64_t direction = attributes[i].value.v.l;
    if (direction == kNoDirection) return true;
    // Half a turn is added because a sign is read by looking against its own direction. A sign at
    // 0 gives 180, so a camera at 180 has a difference of 0 and sees it, while a camera at 0 does
    // not.
    const int64_t d = (direction + 180) % 360 - cameraAngle;
    // The second test covers the wrap at north: a sign at 170 gives 350, and a camera at 10 is 340
    // away by subtraction but only 20 on the circle. Differences of exactly 45 and 315 are out of
    // view.
    return std::llabs(d) < 45 || std::llabs(d) > 315;
  }
  return true;
}

// Fetches the object's attributes for the test above. The kind is checked first, so other objects
// cost no attribute read, and a sign whose attributes cannot be read stays in view.
bool VxDrawPoi::IsTraffSignInView(int cameraAngle, CPoiFrameObject* object) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  const uint16_t kind = uint16_t(object->GetMapProp());
  if (!IsSign(kind) || !object->GetAttributes(&code, &count, &attrs)) return true;
  return IsTraffSignInView(cameraAngle, kind, attrs, count);
}

// Rebuilds the items and zones from the enumerator. Both are emptied first, so without an
// enumerator the frame has neither.
void VxDrawPoi::PrepareDraw(VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  m_items.reset();
  m_zones.Reset();
  if (!m_enum) return;
  const int cameraAngle = int(projection->GetRotation());
  unsigned map = 0, pack = 0, lastMap = 0xFFFFFFFFu;
  VX_MAP_PROPERTY kind = 0, lastKind = 0xFFFFFFFFu;
  bool packUsable = false;
  while (m_enum->GetNextObjPack(&map, &pack, &kind)) {
    // Dictionary and presentation depend only on map and kind, so they are looked up when either
    // changes. A failed lookup leaves packUsable false, and the following packs of the same pair
    // are passed over without another try.
    if (map != lastMap || kind != lastKind) {
      lastMap = map, lastKind = kind;
      packUsable = false;
      m_packDictionary = nullptr;
      m_packPresentation = nullptr;
      VxMapCatalog* catalog = Catalog();
      const vxchar* topic = catalog ? catalog->GetPoiTopicName(kind, map) : nullptr;
      VxDictionary* dict = nullptr;
      VxPresentation* pres = nullptr;
      if (!topic || !m_resources || !m_resources->GetDictionary(topic, &dict) || !dict) continue;
      // General kinds are dropped as a whole when no dictionary entry carries the draw mark; for
      // other kinds the mark is first tested per object in CollectObject.
      if (IsGeneral(kind) && !(dict->GetFlagsUnion() & VX_MARK_DRAW)) continue;
      if (!m_resources->GetPresentation(topic, u"", &pres) || !pres) continue;
      if (!pres->SetScaleLevel(settings->currentScale)) continue;
      m_packDictionary = dict;
      m_packPresentation = pres;
      packUsable = true;
    }
    if (!packUsable) continue;
    if (!PackInScale(m_packPresentation, m_packDictionary, map, pack, kind, settings->currentScale)) continue;
    // False means the item list could not grow. The whole collection ends there, and the items
    // gathered so far remain.
    if (!CollectPack(settings, projection, kind, cameraAngle)) return;
  }
}

// The pack's scale range, computed once and kept by the catalog.
bool VxDrawPoi::PackInScale(VxPresentation* pres, VxDictionary* dict, unsigned map, unsigned pack,
                            VX_MAP_PROPERTY kind, unsigned scale) {
  VxMapCatalog* catalog = Catalog();
  unsigned lo = 0, hi = 0;
  // With no catalog or no range to ask for, the pack is let through and CollectObject decides
  // object by object.
  if (!catalog || !catalog->GetPoiObjPackScales(kind, map, pack, &lo, &hi)) return true;
  if (lo == 0xFFFFFFFFu || hi == 0xFFFFFFFFu) {
    // An end of all ones means the range was not computed yet. It starts inverted so that the
    // first set found narrows it; if no set contributes, it stays inverted, nothing is stored and
    // the pack is out of scale.
    lo = 0xFFFFFFFFu, hi = 0;
    if (ComputeObjPackScales(pres, dict, &lo, &hi)) catalog->SetPoiObjPackScales(kind, map, pack, lo, hi);
  }
  return lo <= scale && scale <= hi;
}

// Widens min and max over the code sets of the enumerator's current pack and returns how many sets
// contributed. Ranges 100 to 500 and 700 to 900 give 100 to 900, gap included, so a pack in range
// may still hold nothing to draw at the current scale.
uint32_t VxDrawPoi::ComputeObjPackScales(VxPresentation* pres, VxDictionary*, unsigned* min, unsigned* max) {
  uint32_t sets = 0;
  uint16_t code = 0;
  for (int ok = m_enum->SetFirstObjCodesSet(&code); ok; ok = m_enum->SetNextObjCodesSet(&code)) {
    const int obj = pres->GetObjPresInd(VxPresentation::kAnyScale, code);
    if (obj < 0) continue;
    unsigned lo = 0xFFFFFFFFu, hi = 0;
    if (pres->GetPresIndByObjInd(obj, VxPresentation::kAnyScale, 0, nullptr, &lo, &hi) < 0) continue;
    if (lo < *min) *min = lo;
    if (hi > *max) *max = hi;
    ++sets;
  }
  return sets;
}

bool VxDrawPoi::CollectPack(VX_VIEW_SETTINGS* settings, VxProjection* projection, VX_MAP_PROPERTY kind,
                            int cameraAngle) {
  uint16_t code = 0;
  CPoiFrameObject object(m_enum);
  // Starts again at the first set, because computing the scales may already have walked them. When
  // CollectObject sets skipSet, the rest of that set is left unread.
  for (int ok = m_enum->SetFirstObjCodesSet(&code); ok; ok = m_enum->SetNextObjCodesSet(&code)) {
    bool skipSet = false;
    while (!skipSet && m_enum->GetNextObjInPack(&object))
      if (!CollectObject(settings, projection, &object, kind, cameraAngle, &skipSet)) return false;
  }
  return true;
}

// One object; false when the item list cannot grow (collection stops).
bool VxDrawPoi::CollectObject(VX_VIEW_SETTINGS* settings, VxProjection* projection, CPoiFrameObject* object,
                              VX_MAP_PROPERTY kind, int cameraAngle, bool* skipSet) {
  VxDictionary* dict = m_packDictionary;
  VxPresentation* pres = m_packPresentation;
  const uint16_t typeCode = object->GetObjCode();
  uint16_t dictIndex = kNotLookedUp, presIndex = kNotLookedUp;
  int cluttered = 0;
  if (!object->GetStoredInfo(&dictIndex, &presIndex, &cluttered)) dictIndex = presIndex = kNotLookedUp, cluttered = 0;
  // A stored clutter mark drops the object before any lookup, unless the object reports itself
  // visible.
  if (!object->IsVizible() && cluttered) return true;
  if (dictIndex == kNotLookedUp) {
    const int found = dict->GetIndByObjCode(typeCode);
    if (found < 0 || found >= kNoDictionaryIndex) return true;
    dictIndex = uint16_t(found);
    // Stored at once, with the presentation index possibly still unset, so this lookup is kept
    // even if the object is dropped below.
    object->SetStoredInfo(dictIndex, presIndex);
  }
  if (!(dict->GetStatusMarks(dictIndex) & VX_MARK_DRAW)) {
    *skipSet = true;
    return true;
  }
  if (presIndex == kNotLookedUp) {
    // This index belongs to the current scale, so stored info must not outlive a scale change;
    // DrawCahe leaves its reset flag true in that case.
    const int found = pres->GetObjPresInd(settings->currentScale, typeCode);
    if (found < 0 || found >= kNotLookedUp) {
      *skipSet = true;
      return true;
    }
    presIndex = uint16_t(found);
    object->SetStoredInfo(dictIndex, presIndex);
  }
  unsigned lo = 0, hi = 0;
  const int elem = pres->GetPresIndByObjInd(presIndex, settings->currentScale, 0, nullptr, &lo, &hi);
  if (elem < 0) {
    *skipSet = true;
    return true;
  }
  tagPOINT geo{0, 0};
  object->GetCoords(&geo);
  // Tested before the zones are recorded, so a sign turned away from the camera gets no warning
  // zone either.
  if (IsSign(kind) && m_signFilter && !IsTraffSignInView(cameraAngle, object)) return true;
  DBL_POINT plane{0, 0};
  projection->GeoToPlane(&geo, &plane);
  // Recorded before the window tests below, since a zone can reach into the window from a point
  // outside it.
  m_zones.AddTraffSignInfo(settings, object, geo);
  DBL_POINT screen = plane;
  if (settings->tilted) {
    const VxProjection::VxLean* lean = projection->GetLean();
    const tagPOINT at{int32_t(plane.x), int32_t(plane.y)};
    // Drops points too far up the plane: with the frame's bottom at 800 and a limit of 600, a
    // point at y 150 is 650 away and is left out.
    if (double(settings->planeFrame.y2) - plane.y > double(settings->poiHorizon.limit)) return true;
    if (lean->GetStateInViewField(&at) != 0) return true;
    if (!lean->PlaneToScreen(plane.x, plane.y, &screen)) return true;
  }
  const tagPOINT s{ScreenPixel(screen.x), ScreenPixel(screen.y)};
  // The bounds are exclusive: in a window from 0 to 800, x may run from 1 to 799.
  if (!(settings->windowLeft < s.x && s.x < settings->windowRight && settings->windowTop < s.y &&
        s.y < settings->windowBottom))
    return true;
  VX_POI_DRAW_ITEM item;
  item.objectId = object->GetIndPoiObj();
  item.kindBonus = KindBonus(kind);
  item.geo = geo;
  item.screen = s;
  item.presentationIndex = presIndex;
  item.elementIndex = elem;
  item.typeCode = typeCode;
  item.presentation = pres;
  item.dictionary = dict;
  // Distance up from the window's bottom edge: a bottom of 600 and a y of 450 give 150.
  item.depth = double(settings->windowBottom) - double(s.y);
  item.maxScale = hi;
  return m_items.addOne(nullptr, &item) != nullptr;
}
