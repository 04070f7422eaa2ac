// The road picture container: the record table read from the file and the
// one image of the current record.
#include "mapdata/pictures/road_pictures.h"

#include <algorithm>

#include "datafiles/le_bytes.h"
#include "foundation/memory/memory_boundary.h"
#include "graphics/bitmaps/bitmap_file.h"

// Picks a road picture record for a pair of keys and a value, and holds at most one decoded
// bitmap. GetPictureState makes the map's file current and sets m_current; InitBmp or
// GetCurrBmpHandle then reads that record's image from the file, which Load leaves open. m_loaded
// tells which record the bitmap belongs to, so it can lag behind m_current until InitBmp runs.
cRoadPicsContainer::cRoadPicsContainer() : cPicsFile(nullptr), m_records(kRoadPictRecordSize, 16), m_bytes(1, 256) {}

cRoadPicsContainer::~cRoadPicsContainer() {
  RemovePicture();
  closeFile();
}

void cRoadPicsContainer::Init(VxMapCatalog* catalog, VxProjection* proj, const vxchar*) {
  m_catalog = catalog;
  m_proj = proj;
}

VX_ROAD_PICT_RECORD cRoadPicsContainer::record(uint32_t i) const {
  const unsigned char* r = m_records.getByIndex(i, nullptr);
  // Bytes 0 to 3 are skipped; the six fields follow in the struct's order, so upper (byte 20)
  // comes before lower (byte 24). The index must be in range, which the callers check.
  return {vxle::get32(r + 4), vxle::get32(r + 8), vxle::get32(r + 12), vxle::get32(r + 16), vxle::get32(r + 20), vxle::get32(r + 24)};
}

bool cRoadPicsContainer::applies(uint32_t i, uint32_t value, uint32_t key1, uint32_t key2) const {
  if (i >= m_records.getCount()) return false;
  const VX_ROAD_PICT_RECORD r = record(i);
  // With lower 100 and upper 200, the values 101 to 199 apply.
  return r.key1 == key1 && r.key2 == key2 && r.lower < value && value < r.upper;
}

int cRoadPicsContainer::GetPictureState(uint32_t map, uint32_t value, uint32_t key1, uint32_t key2) {
  if (!m_enabled || !InitByMap(map)) return 0;
  // The current record is tried first, so where ranges overlap it is kept even if an earlier
  // record also matches.
  if (applies(m_current, value, key1, key2)) return 2;
  for (uint32_t i = 0; i < m_records.getCount(); ++i)
    if (applies(i, value, key1, key2)) {
      m_current = i;
      return 2;
    }
  m_current = 0xFFFFFFFF;
  return 1;
}

int cRoadPicsContainer::InitBmp() {
  if (m_current >= m_records.getCount()) {
    RemovePicture();
    return 0;
  }
  if (m_current == m_loaded && m_bmp) return 1;
  RemovePicture();
  const VX_ROAD_PICT_RECORD r = record(m_current);
  return VxFailOnNoMemory("load a road picture", [&] {
    cMemStruct bytes(1, 0);
    if (!readImage(r.imageOffset, r.imageSize, &bytes)) return 0;
    m_bmp = LoadMemBmp(nullptr, bytes.getAll(nullptr), r.imageSize);
    if (!m_bmp) return 0;
    // Set only once the bitmap exists, so a failed load is tried again on the next call.
    m_loaded = m_current;
    return 1;
  });
}

BMP* cRoadPicsContainer::GetCurrBmpHandle() {
  InitBmp();
  return m_bmp;
}

void cRoadPicsContainer::RemovePicture() {
  if (m_bmp) DeleteBmp(m_bmp);
  m_bmp = nullptr;
  m_loaded = 0xFFFFFFFF;
}

void cRoadPicsContainer::Reset() {
  m_records.erase();
  m_bytes.erase();
  // Record indices of the old file mean nothing in the next one.
  m_current = 0xFFFFFFFF;
  RemovePicture();
  // Without its tables the open file would pass for loaded.
  closeFile();
}

int cRoadPicsContainer::Load() {
  Reset();
  const int ok = VxFailOnNoMemory("load road pictures", [&] {
    return openAndReadHeader() && readSection(&m_records, m_header.records, "road records lie outside the file") &&
           readSection(&m_bytes, m_header.names, "byte section lies outside the file");
  });
  if (!ok) {
    Reset();
    closeFile();
    return 0;
  }
  // The initial 1500 holds until a first load succeeds; a file without records then gives 0.
  m_largestUpper = 0;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) m_largestUpper = std::max(m_largestUpper, record(i).upper);
  return 1;
}
