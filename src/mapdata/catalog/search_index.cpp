// The base index that fails every opening, and the factory seam.
#include "mapdata/catalog/search_index.h"

#include <new>

#include "datafiles/stream.h"
#include "foundation/memory/memory_boundary.h"

namespace {
// Supplies an index object that holds no data, and the one place where index objects are created.
// Each query answers with its "nothing found" value, so a caller can work with the base object as
// with an index that failed to load. VxSetSearchFactory stores the maker in a file-wide pointer
// that VxNewSearch reads at each call, so it affects only indexes created afterwards.
VxSearchFactory g_make = nullptr;
}  // namespace

// The base owns nothing, so a stream handed over is deleted at once.
int VxSearch::LoadToDraw(VxStream* s, VX_MAP_PROPERTY, uint32_t) {
  // The stream is gone even though the load fails, so the caller must not use or delete it after
  // the call.
  delete s;
  return 0;
}
int VxSearch::LoadToSearch(VxResources*, VxStream* s, uint32_t, VX_MAP_PROPERTY, uint32_t, int) {
  delete s;
  return 0;
}
int VxSearch::LoadToFindStreet(VxStream* s, uint32_t) {
  delete s;
  return 0;
}
// Unlike the three loads above, the text, bookmark and store calls leave the stream undeleted.
int VxSearch::LoadFromText(VxStream*, VX_MAP_PROPERTY, VxResources*) { return 0; }
int VxSearch::LoadBookmarks(VxStream*, VxResources*) { return 0; }
int VxSearch::StoreToTextFile(VxStream*, VxResources*) { return 0; }
int VxSearch::StoreToBinaryFile(VxStream*) { return 0; }
int VxSearch::Create(VX_MAP_PROPERTY, int, int) { return 0; }
const vxchar* VxSearch::GetTopicName() { return nullptr; }
uint32_t VxSearch::GetUsedObjects(uint16_t** codes) {
  // Cleared so that a caller ignoring the 0 count does not follow a stale pointer.
  if (codes) *codes = nullptr;
  return 0;
}
int VxSearch::GetTileGeoFrame(uint32_t, cFrame*) { return 0; }
int VxSearch::SetScalesSpaceRecord(uint32_t, uint32_t, uint32_t) { return 0; }
int VxSearch::GetScalesSpaceRecord(uint32_t, uint32_t*, uint32_t*) { return 0; }

int VxSearch::GetPosInCache(uint32_t, uint32_t*, uint32_t*) { return 0; }
int VxSearch::GetInfoSpaceRecord(uint32_t, uint32_t*, uint32_t*, uint32_t*, uint32_t*, uint32_t*) { return 0; }
int VxSearch::LoadInCache(uint32_t, uint32_t, uint32_t, uint8_t*) { return 0; }
int VxSearch::GetPoiRecord(uint32_t, uint32_t, uint32_t, const uint8_t*, tagPOINT*, int*, uint16_t*, uint16_t*,
                           VX_ATTRIBUTE**) {
  return 0;
}
int VxSearch::SetPoiCodesRecord(uint32_t, uint32_t, uint32_t, const uint8_t*, uint16_t* code, uint32_t*, uint32_t*) {
  // Only the code is set on failure; the first and count outputs keep what the caller had in them.
  if (code) *code = 0xFFFF;
  return 0;
}
int VxSearch::SetStoredInfo(uint32_t, uint32_t, uint8_t*, uint32_t, uint16_t, uint16_t) { return 0; }
int VxSearch::GetStoredInfo(uint32_t, uint32_t, const uint8_t*, uint32_t, uint16_t* word1, uint16_t* word2) {
  // Same answer the catalog documents for a pack outside the POI cache: 0, with both words 0xFFFF.
  if (word1) *word1 = 0xFFFF;
  if (word2) *word2 = 0xFFFF;
  return 0;
}
int VxSearch::MaskAllStoredInfo(uint8_t*, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t) { return 0; }
const vxchar* VxSearch::GetStreetNameBySearchIndex(uint32_t, const vxchar**, int*) { return nullptr; }
const vxchar* VxSearch::GetStreetNameByExternalIndex(uint32_t, const vxchar**, int*) { return nullptr; }
// Fails with -1, not 0 as its neighbours do, because the result is itself an index.
int VxSearch::GetSearchIndexByExternalIndex(uint32_t) { return -1; }
int VxSearch::AddSpaceIndsList(VX_MAP_PROPERTY, uint32_t, cFrame64*, cMemStruct*) { return 0; }
uint32_t VxSearch::GetRegionsNumber() { return 0; }
const vxchar* VxSearch::GetRegionName(uint32_t) { return nullptr; }
void VxSearch::AddAllRegionsInSearch(int) {}
int VxSearch::InitItemEnumFull(const vxchar*, const vxchar** letters) {
  if (letters) *letters = nullptr;
  return 0;
}
int VxSearch::GetNextItem(const vxchar**, uint32_t*, double*, double*, uint32_t*, uint32_t*, uint32_t*) { return 0; }
int VxSearch::InitBuildingsEnum(uint32_t) { return 0; }
int VxSearch::GetNextBuilding(double*, double*, const vxchar**) { return 0; }

void VxSetSearchFactory(VxSearchFactory make) { g_make = make; }

VxSearch* VxNewSearch() {
  try {
    // Without a factory, or after a null one is set, the plain base index is made.
    return g_make ? g_make() : new VxSearch();
  } catch (...) {
    // Running out of memory gives null, so callers must check the result; other exceptions go on
    // to the caller.
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}
