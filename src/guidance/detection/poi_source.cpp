/*
 * Walks the map's own objects around the car and passes on those whose dictionary marks ask for
 * detection. SetParams supplies the position and speed from which OnStartEnumeration builds its
 * search frames, so it has to come first. OnGetNextData then pulls objects one by one, switches
 * the dictionary to the object's topic and tests its marks. For signs and cameras it also fills
 * m_adv with the zone attributes, which describe the object last returned.
 */
#include "guidance/detection/poi_source.h"

#include <cfloat>

#include "foundation/diagnostics/trace.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/workspace/work_space.h"
#include "resources/object_attribute.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"

namespace {

// The stored word of a POI holds its dictionary index below this, as the
// POI layer keeps it.
constexpr int kStorableIndex = 0x7FFF;

bool IsSignLayer(uint32_t p) { return p == 70 || p == 75; }
bool IsCameraLayer(uint32_t p) { return p == 72 || p == 76; }

// Signs need both bits of 0x81, cameras the low bit alone, other layers bit 0x20. Marks of 0x01
// thus pass a camera but not a sign, and marks of 0 pass nothing, which is how an object code
// unknown to the dictionary is dropped.
bool MarksAccept(uint32_t property, uint32_t marks) {
  if (IsSignLayer(property)) return (marks & 0x81) == 0x81;
  if (IsCameraLayer(property)) return (marks & 0x01) != 0;
  return (marks & 0x20) != 0;
}

}  // namespace

// A null position keeps the previous one, while the cosine and the speed are replaced regardless.
void VxDetectPoiSource::SetParams(cPoint* position, double cosLatitude, double speed) {
  if (position) m_position = *position;
  m_cosLatitude = cosLatitude;
  m_speed = speed;
}

bool VxDetectPoiSource::OnStartEnumeration(cFrame* frame, unsigned* tag) {
  if (!m_poi || !frame) return false;
  if (tag) *tag = VX_DETECT_TAG_MPOI;
  m_frame = *frame;
  m_outer = cFrame(&m_position, m_speed > 80 ? 4000 : 2000, m_cosLatitude);
  m_inner = cFrame(&m_position, 1000, m_cosLatitude);
  const bool any = m_poi->InitByGeoFrame(&m_frame, &m_inner, &m_outer) > 0;
  // Forgetting the map and layer sends the first object through the full lookup in UseTopicOf. The
  // dictionary and its topic name stay, so an unchanged topic is not loaded again.
  m_map = m_property = 0xFFFFFFFF;
  return any;
}

// Loads the dictionary of the POI's topic when it is another than the one
// loaded: 1 with it, 0 for a POI of no topic (skipped), -1 when the
// dictionary cannot be had.
int VxDetectPoiSource::UseTopicOf(const CPoiFrameObject& poi) {
  const uint32_t map = poi.GetIndMap(), property = poi.GetMapProp();
  if (map == m_map && property == m_property) return m_dictionary ? 1 : 0;
  m_property = property;
  VxMapCatalog* catalog = m_poi->GetMapCatalog();
  const vxchar* topic = catalog ? catalog->GetPoiTopicName(VX_MAP_PROPERTY(property), map) : nullptr;
  if (!topic) {
    // m_property already names the new layer, so a map number left here could let the test at the
    // top take a later object for one whose dictionary is loaded.
    m_map = 0xFFFFFFFF;
    return 0;
  }
  if (m_dictionary && m_topic == topic) {
    m_map = map;
    return 1;
  }
  VxResources* resources = m_workSpace ? m_workSpace->GetResources() : nullptr;
  VxDictionary* dictionary = nullptr;
  if (!resources || !resources->GetDictionary(topic, &dictionary) || !dictionary) {
    trace("VxDetectPoiSource: no dictionary of a POI topic");
    return -1;
  }
  ++m_loads;
  m_dictionary = dictionary;
  m_topic = topic;
  m_map = map;
  return 1;
}

// Looked up by object code once per POI: the index is kept in the POI's
// stored word beside the POI layer's presentation index.
uint32_t VxDetectPoiSource::MarksOf(CPoiFrameObject& poi) const {
  uint16_t stored = 0xFFFF, extra = 0xFFFF;
  int cluttered = 0;
  if (poi.GetStoredInfo(&stored, &extra, &cluttered) && stored < 65535)
    return m_dictionary->GetStatusMarks(stored);
  const int ind = m_dictionary->GetIndByObjCode(poi.GetObjCode());
  if (ind < 0) return 0;
  // A larger index is not kept and is looked up again next time. The second word goes back as it
  // was read, so storing the index does not disturb it.
  if (ind < kStorableIndex) poi.SetStoredInfo(uint16_t(ind), extra);
  return m_dictionary->GetStatusMarks(ind);
}

// Only directions and lengths raise flags. An object with nothing but a speed or a shape gets
// those fields but leaves flags at 0, and OnGetNextData then reports the zone as not valid.
void VxDetectPoiSource::ReadZone(CPoiFrameObject& poi) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attributes = nullptr;
  if (!poi.GetAttributes(&code, &count, &attributes) || !attributes) return;
  for (uint16_t i = 0; i < count; ++i) {
    const VX_ATTRIBUTE& a = attributes[i];
    if (a.value.type != VX_ATTR_INT) continue;
    const int32_t v = int32_t(a.value.v.l);
    switch (a.code) {
      case VX_ATTR_ZONE_DIRECTION1: m_adv.direction1 = v, m_adv.flags |= 1; break;
      case VX_ATTR_ZONE_LENGTH1: m_adv.distance1 = v, m_adv.flags |= 2; break;
      case VX_ATTR_ZONE_DIRECTION2: m_adv.direction2 = v, m_adv.flags |= 4; break;
      case VX_ATTR_ZONE_LENGTH2: m_adv.distance2 = v, m_adv.flags |= 8; break;
      case VX_ATTR_ZONE_SPEED: m_adv.speed = uint16_t(v); break;
      case VX_ATTR_ZONE_SHAPE: m_adv.cameraKind = uint8_t(v); break;
      default: break;
    }
  }
}

bool VxDetectPoiSource::OnGetNextData(cPoint* point, double* direction, double* angle, uint64_t* cookie) {
  if (!m_poi) return false;
  // Cleared before the search, so that GetAdvData shows no valid zone once the enumeration has
  // ended.
  m_adv.valid = false;
  CPoiFrameObject poi(m_poi);
  for (;;) {
    if (!m_poi->GetNextObject(&poi)) return false;
    const int topic = UseTopicOf(poi);
    if (topic < 0) return false;
    if (topic > 0 && MarksAccept(poi.GetMapProp(), MarksOf(poi))) break;
  }
  // DBL_MAX stays as the mark of no known direction unless the zone attributes supply the first
  // one below.
  if (direction) *direction = DBL_MAX;
  if (angle) *angle = 30;
  tagPOINT at{0, 0};
  poi.GetCoords(&at);
  if (point) {
    point->x = at.x;
    point->y = at.y;
  }
  m_adv = VX_DETECT_ADV_DATA();
  m_adv.code = poi.GetObjCode();
  const uint32_t property = poi.GetMapProp();
  if (IsSignLayer(property) || IsCameraLayer(property)) {
    ReadZone(poi);
    if (direction && (m_adv.flags & 1)) *direction = m_adv.direction1;
    m_adv.valid = m_adv.flags != 0;
  }
  if (cookie) *cookie = poi.GetIndPoiObj();
  return true;
}

// Answers from the dictionary loaded last, so the code should belong to that topic. On failure
// marks is left untouched.
const vxchar* VxDetectPoiSource::GetAcron(unsigned short code, int* marks) {
  if (!m_dictionary) return nullptr;
  const int ind = m_dictionary->GetIndByObjCode(code);
  if (ind < 0) return nullptr;
  if (marks) *marks = int(m_dictionary->GetStatusMarks(ind));
  return m_dictionary->GetAcronByInd(ind);
}
