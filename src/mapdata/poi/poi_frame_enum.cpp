// The POI frame walk: the catalog's packs of a frame, each pack's records
// read through the POI cache and kept when strictly inside the frame of
// their kind.
#include "mapdata/poi/poi_frame_enum.h"

#include "mapdata/cache/poi_cache.h"
#include "mapdata/catalog/map_catalog.h"
#include "projection/map_projection.h"
#include "search/search_index.h"

namespace {
// Walks the POI of a frame in two nested steps: the packs of the catalog's set, then the records
// of a pack. After an init by frame, either GetNextObject runs through all packs, or
// GetNextObjPack steps from pack to pack and GetNextObjInPack through the POI of one, narrowed if
// wanted by the code set calls. The enumerator holds the single current POI and a CPoiFrameObject
// only reads through to it, so a handle shows whatever the last step left. Record data stays in
// the POI cache and is fetched again once the cache's change count has moved.
const VX_MAP_PROPERTY kSigns = 70, kCams = 72, kUserSigns = 75, kUserCams = 76;
const uint32_t kNone = 0xFFFFFFFF;
const int64_t kTurn = int64_t(1) << 32;

cFrame expanded(const cFrame& f, uint32_t margin) {
  const vxlong m = vxlong(margin);
  return cFrame(f.x1 - m, f.y1 - m, f.x2 + m, f.y2 + m);
}

}  // namespace

VxPoiFrameEnum::VxPoiFrameEnum(VxProjection* projection) : m_projection(projection), m_set(12, 16) {}

void VxPoiFrameEnum::ResetEnum() {
  if (m_catalog) {
    m_catalog->ResetPoisSet(&m_set);
  } else {
    m_set.reset();
  }
  // kNone is the largest 32-bit value, so the first increment wraps to 0. With m_records at 0, the
  // first GetNextObject goes straight to the first pack.
  m_setIndex = m_record = m_group = m_firstRecord = kNone;
  m_cut = kNone;
  m_records = 0;
  m_viewPoints = 0;
  m_search = nullptr;
  m_data = nullptr;
}

int VxPoiFrameEnum::InitByScreenFrame(const cFrame* screen, unsigned cut, const cFrame* signs, const cFrame* cams) {
  ResetEnum();
  if (!screen || !m_projection || !m_catalog) return 0;
  m_screen = expanded(*screen, m_margin);
  VxProjection::VxLean* lean = m_projection->GetLean();
  if (lean->m_tilted) {
    unsigned n = 0;
    const tagPOINT* field = lean->GetPlaneViewField(0xFFFFFFFF, &n);
    // m_view has 16 places and one is needed for the closing point, hence at most 15 corners. A
    // field of 4 corners gives m_viewPoints 5, the last equal to the first.
    if (!field || n < 3 || n > 15) return 0;
    m_cut = cut;
    for (unsigned i = 0; i < n; ++i) m_projection->ScreenToGeo(&field[i], &m_view[i]);
    m_view[n] = m_view[0];
    m_viewPoints = n + 1;
  }
  m_projection->ScreenToGeoRotate64(&m_screen, &m_main);
  // The margin is added in pixels, before the conversion to geographic coordinates. A kind without
  // its own frame takes over the main one, which already has the margin.
  const cFrame s = signs ? expanded(*signs, m_margin) : m_screen, c = cams ? expanded(*cams, m_margin) : m_screen;
  if (signs) {
    m_projection->ScreenToGeoRotate64(&s, &m_signs);
  } else {
    m_signs = m_main;
  }
  if (cams) {
    m_projection->ScreenToGeoRotate64(&c, &m_cams);
  } else {
    m_cams = m_main;
  }
  m_catalog->CreatePoisSet(&m_main, &m_set, &m_signs, &m_cams);
  return int(m_set.getCount());
}

// Widened to 64 bits, a frame across 180 degrees is unwrapped and a
// top-down one turned over (as cFrame64 makes them).
int VxPoiFrameEnum::InitByGeoFrame(const cFrame* geo, const cFrame* signs, const cFrame* cams) {
  ResetEnum();
  if (!geo || !m_catalog) return 0;
  // No margin is added to a geographic frame. The view field stays empty after ResetEnum, so
  // packInView accepts each pack.
  m_main = cFrame64(*geo);
  m_signs = cFrame64(signs ? *signs : *geo);
  m_cams = cFrame64(cams ? *cams : *geo);
  m_catalog->CreatePoisSet(&m_main, &m_set, &m_signs, &m_cams);
  return int(m_set.getCount());
}

const cFrame64* VxPoiFrameEnum::GetFrameByMapProp(VX_MAP_PROPERTY p) const {
  if (p == kSigns || p == kUserSigns) return &m_signs;
  if (p == kCams || p == kUserCams) return &m_cams;
  return &m_main;
}

// A POI east of the meridian is also tested at its longitude plus 2^32
// (and one west of it minus 2^32), as the catalog tests map frames.
bool VxPoiFrameEnum::inFrame() const {
  // The sums are made in 64 bits, so adding a turn cannot overflow. A frame across 180 degrees
  // from 2147483548 to 2147483748 takes in a POI at -2147483598, because one turn more gives
  // 2147483698.
  const cFrame64& f = *m_frame;
  const int64_t x = int32_t(m_pos.x), y = int32_t(m_pos.y);
  if (!(f.y1 < y && y < f.y2)) return false;
  return (f.x1 < x && x < f.x2) || (f.x1 < x + kTurn && x + kTurn < f.x2) || (f.x1 < x - kTurn && x - kTurn < f.x2);
}

bool VxPoiFrameEnum::nextEntry() {
  // At the end the index stays on the last entry, so further calls keep returning false.
  if (m_setIndex + 1 >= m_set.getCount()) return false;
  ++m_setIndex;
  const uint32_t* e = reinterpret_cast<const uint32_t*>(m_set.getByIndex(m_setIndex, nullptr));
  m_entry = Entry{e[0], e[1], e[2]};
  m_frame = GetFrameByMapProp(VX_MAP_PROPERTY(m_entry.property));
  // The data belongs to the pack just left; readCurrent would otherwise take it for this one's.
  m_data = nullptr;
  return true;
}

bool VxPoiFrameEnum::readSpaceRecord() {
  m_search = m_catalog ? m_catalog->GetSearchPtr(VX_MAP_PROPERTY(m_entry.property), m_entry.map) : nullptr;
  uint32_t size = 0;
  return m_search &&
         m_search->GetInfoSpaceRecord(m_entry.pack, &m_firstRecord, &m_records, &size, &m_firstGroup, &m_groups);
}

void VxPoiFrameEnum::setObject(uint32_t record) {
  // Record 5 of pack 3 in map 2 under property 70 gives 0x0046000200030005. The map kNone is cut
  // to 0xFFFF, which InitByObjInd and whereOf widen again.
  m_object = uint64_t(uint16_t(record)) | uint64_t(uint16_t(m_entry.pack)) << 16 |
             uint64_t(uint16_t(m_entry.map)) << 32 | uint64_t(uint16_t(m_entry.property)) << 48;
  // Attributes are read on demand, so those of the previous POI must not pass for this one's.
  m_attrs = nullptr;
}

void VxPoiFrameEnum::checkData() {
  const VxCachePoi* cache = m_catalog ? m_catalog->GetPoiCache() : nullptr;
  // A moved change count means the pointer may no longer hold. Without a cache there is no count
  // to compare, so the data is fetched anew at each step.
  if (!cache || cache->GetChanges() != m_dataChanges) m_data = nullptr;
}

bool VxPoiFrameEnum::readCurrent() {
  if (!m_data) {
    if (!m_search || !m_catalog->InitPoiSpaceRecords(VX_MAP_PROPERTY(m_entry.property), m_entry.map, m_entry.pack,
                                                     &m_size, &m_data))
      return false;
    // Taken after the fetch, so that changes made by the fetch itself do not count against the new
    // data.
    m_dataChanges = m_catalog->GetPoiCache() ? m_catalog->GetPoiCache()->GetChanges() : 0;
  }
  return m_search->GetPoiRecord(m_entry.pack, m_record, m_size, m_data, &m_pos, &m_visible, &m_code, &m_count,
                                nullptr) != 0;
}

int VxPoiFrameEnum::GetNextObject(CPoiFrameObject* obj) {
  if (obj) obj->m_enum = this;
  m_code = m_count = 0xFFFF;
  checkData();
  for (;;) {
    // m_record counts within the pack here; passing its end opens the next pack and starts at
    // record 0.
    if (++m_record >= m_records) {
      if (!nextEntry() || !readSpaceRecord()) return 0;
      m_group = kNone;
      m_record = 0;
      if (!m_records) {
        // An empty pack puts the counter back to kNone, so the next increment gives 0, which is
        // not below 0 records, and the walk moves on.
        m_record = kNone;
        continue;
      }
    }
    setObject(m_record);
    // A record that cannot be read ends the walk, while one outside the frame is only skipped.
    if (!readCurrent()) return 0;
    if (inFrame()) return 1;
  }
}

// The tile's geo frame against the closed view field of a tilted screen
// with a cut.
bool VxPoiFrameEnum::packInView() const {
  // Only whether a cut was given matters, not its value. Past this test, a pack whose tile frame
  // cannot be had is left out.
  if (m_cut == kNone || !m_viewPoints) return true;
  cFrame tile;
  return m_catalog->GetTileGeoFrame(VX_MAP_PROPERTY(m_entry.property), m_entry.map, m_entry.pack, &tile) &&
         tile.IsIntersected(m_view, m_viewPoints);
}

int VxPoiFrameEnum::GetNextObjPack(unsigned* map, unsigned* pack, VX_MAP_PROPERTY* property) {
  for (;;) {
    if (!nextEntry() || !readSpaceRecord()) return 0;
    if (packInView()) break;
  }
  // The walk in the pack starts before its first record and without a code group. Until
  // GetNextObjInPack runs, the object index carries 0xFFFF as its record.
  m_record = m_group = kNone;
  setObject(0xFFFF);
  if (map) *map = m_entry.map;
  if (pack) *pack = m_entry.pack;
  if (property) *property = VX_MAP_PROPERTY(m_entry.property);
  return 1;
}

int VxPoiFrameEnum::GetNextObjInPack(CPoiFrameObject* obj) {
  if (obj) obj->m_enum = this;
  if (m_setIndex == kNone) return 0;
  m_code = m_count = 0xFFFF;
  checkData();
  const bool grouped = m_group != kNone;
  // Summed in 64 bits so that a group near the top of the range does not wrap.
  const uint64_t end = grouped ? uint64_t(m_groupFirst) + m_groupCount : m_records;
  for (;;) {
    if (uint64_t(++m_record) >= end) {
      // Parks on the last record, so that a repeated call runs into the end again: with 5 records
      // it stays at 4, and the next step to 5 returns 0. An empty range goes back to kNone.
      m_record = uint32_t(end ? end - 1 : kNone);
      return 0;
    }
    // Group records are numbered so that the pack begins at m_firstRecord, while the object index
    // holds the place in the pack. With m_firstRecord 500, record 503 becomes 3.
    setObject(grouped ? m_record - m_firstRecord : m_record);
    if (!readCurrent()) return 0;
    if (inFrame()) return 1;
  }
}

int VxPoiFrameEnum::selectGroup(uint16_t* codes) {
  uint32_t first = 0, count = 0;
  if (!m_catalog->SetPoiCodesRecord(VX_MAP_PROPERTY(m_entry.property), m_entry.map, m_entry.pack,
                                    m_firstGroup + m_group, codes, &first, &count))
    return 0;
  m_groupFirst = first;
  m_groupCount = count;
  // One before the group's first record, as GetNextObjInPack increments before reading. A first
  // record of 0 wraps to kNone and back.
  m_record = first - 1;
  return 1;
}

int VxPoiFrameEnum::SetFirstObjCodesSet(uint16_t* codes) {
  if (m_setIndex == kNone || m_firstGroup == kNone || !m_groups) return 0;
  m_group = 0;
  return selectGroup(codes);
}

int VxPoiFrameEnum::SetNextObjCodesSet(uint16_t* codes) {
  if (m_setIndex == kNone || m_group == kNone || m_group + 1 >= m_groups) return 0;
  ++m_group;
  return selectGroup(codes);
}

int VxPoiFrameEnum::InitByObjInd(uint64_t index) {
  const uint16_t map = uint16_t(index >> 32);
  // Takes the index apart as setObject put it together. The POI is not tested against the frame,
  // so it can be one the walk would skip.
  m_entry = Entry{map == 0xFFFF ? kNone : map, uint32_t(uint16_t(index >> 16)), uint32_t(uint16_t(index >> 48))};
  m_frame = GetFrameByMapProp(VX_MAP_PROPERTY(m_entry.property));
  m_record = uint16_t(index);
  m_object = index;
  m_attrs = nullptr;
  m_data = nullptr;
  m_search = m_catalog ? m_catalog->GetSearchPtr(VX_MAP_PROPERTY(m_entry.property), m_entry.map) : nullptr;
  return readCurrent() ? 1 : 0;
}

int VxPoiFrameEnum::GetPoiRecord() {
  return m_catalog && m_catalog->GetPoiRecord(VX_MAP_PROPERTY(m_entry.property), m_entry.map, m_entry.pack, m_record,
                                              &m_pos, &m_visible, &m_code, &m_count, &m_attrs)
             ? 1
             : 0;
}

// ---- the handle ----

uint64_t CPoiFrameObject::GetIndPoiObj() const { return m_enum ? m_enum->m_object : 0; }

void CPoiFrameObject::GetCoords(tagPOINT* p) const {
  if (p && m_enum) *p = m_enum->m_pos;
}

uint16_t CPoiFrameObject::GetObjCode() const { return m_enum ? m_enum->m_code : 0xFFFF; }

int CPoiFrameObject::IsVizible() const { return m_enum ? m_enum->m_visible : 0; }

int CPoiFrameObject::GetAttributes(uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attributes) {
  // The record is read through the catalog once for a POI; setObject clears m_attrs and so forces
  // the next read.
  if (!m_enum || (!m_enum->m_attrs && !m_enum->GetPoiRecord())) return 0;
  if (code) *code = m_enum->m_code;
  if (count) *count = m_enum->m_count;
  if (attributes) *attributes = m_enum->m_attrs;
  return 1;
}

int CPoiFrameObject::InitByObjInd(uint64_t index) {
  return m_enum && m_enum->m_catalog ? m_enum->InitByObjInd(index) : 0;
}

namespace {
// The catalog's address of the POI an object index names.
struct Where {
  VX_MAP_PROPERTY property;
  uint32_t map, pack, record;
};
// Gives the address without moving the enumerator, unlike InitByObjInd.
Where whereOf(uint64_t index) {
  const uint16_t map = uint16_t(index >> 32);
  return Where{VX_MAP_PROPERTY(uint16_t(index >> 48)), map == 0xFFFF ? 0xFFFFFFFF : map, uint16_t(index >> 16),
               uint16_t(index)};
}
}  // namespace

int CPoiFrameObject::GetStoredInfo(uint16_t* value, uint16_t* extra, int* cluttered) {
  if (!m_enum || !m_enum->m_catalog) return 0;
  const Where w = whereOf(GetIndPoiObj());
  uint16_t a = 0xFFFF, b = 0xFFFF;
  if (!m_enum->m_catalog->GetStoredInfo(w.property, w.map, w.pack, w.record, &a, &b)) return 0;
  if (extra) *extra = b;
  // A stored 0x8005 gives value 5 and not cluttered; 0x7FFF gives 0xFFFF and cluttered.
  if (value) *value = (a & 0x7FFF) == 0x7FFF ? 0xFFFF : uint16_t(a & 0x7FFF);
  if (cluttered) *cluttered = (a & 0x8000) ? 0 : 1;
  return 1;
}

int CPoiFrameObject::SetStoredInfo(uint16_t value, uint16_t extra) {
  if (!m_enum || !m_enum->m_catalog) return 0;
  const Where w = whereOf(GetIndPoiObj());
  uint16_t a = 0, b = 0;
  if (!m_enum->m_catalog->GetStoredInfo(w.property, w.map, w.pack, w.record, &a, &b)) return 0;
  // The old word is read first to keep its bit 15. Only 15 bits of the value fit: 0xFFFF is stored
  // as 0x7FFF and reads back as 0xFFFF.
  return m_enum->m_catalog->SetStoredInfo(w.property, w.map, w.pack, w.record, uint16_t((value & 0x7FFF) | (a & 0x8000)),
                                          extra);
}

int CPoiFrameObject::SetCluttered(int cluttered) {
  if (!m_enum || !m_enum->m_catalog) return 0;
  const Where w = whereOf(GetIndPoiObj());
  uint16_t a = 0, b = 0;
  if (!m_enum->m_catalog->GetStoredInfo(w.property, w.map, w.pack, w.record, &a, &b)) return 0;
  // The bit is inverted against the argument: for a stored 5, cluttered 0 writes 0x8005 and
  // cluttered 1 leaves 5. The value bits and the second word go back unchanged.
  const uint16_t flagged = cluttered ? uint16_t(a & 0x7FFF) : uint16_t(a | 0x8000);
  return m_enum->m_catalog->SetStoredInfo(w.property, w.map, w.pack, w.record, flagged, b);
}
