// VxStandInSearch: an index of a test's own for the catalog, answering
// nothing (every opening fails, a stream handed over is deleted at once);
// a test overrides what it answers and links a VxNewSearch that makes it.
#pragma once

#include <cstdint>

#include "datafiles/stream.h"
#include "search/search_index.h"

// Answers each call with a fixed result and keeps no state, so no call depends on an earlier one.
// Numeric results are 0 except for one index lookup, and name getters return null. Few methods
// write through their output pointers; elsewhere the caller's variables keep their old values, so
// a test must initialise them or go by the return value.
class VxStandInSearch : public VxSearch {
 public:
  int LoadToDraw(VxStream* s, VX_MAP_PROPERTY, uint32_t) override {
    // The stream is gone when the call returns, although the result is 0, so the caller must not
    // use it again. An override takes over this delete as well; a null stream is harmless here.
    delete s;
    return 0;
  }
  int LoadToSearch(VxResources*, VxStream* s, uint32_t, VX_MAP_PROPERTY, uint32_t, int) override {
    delete s;
    return 0;
  }
  int LoadToFindStreet(VxStream* s, uint32_t) override {
    delete s;
    return 0;
  }
  // Unlike the three loaders above, this method and the next three leave the stream alone, so it
  // stays with the caller.
  int LoadFromText(VxStream*, VX_MAP_PROPERTY, VxResources*) override { return 0; }
  int LoadBookmarks(VxStream*, VxResources*) override { return 0; }
  int StoreToTextFile(VxStream*, VxResources*) override { return 0; }
  int StoreToBinaryFile(VxStream*) override { return 0; }
  int Create(VX_MAP_PROPERTY, int, int) override { return 0; }
  const vxchar* GetTopicName() override { return nullptr; }
  uint32_t GetUsedObjects(uint16_t** codes) override {
    // A count of 0 comes with a null array, leaving no stale pointer to read or free.
    if (codes) *codes = nullptr;
    return 0;
  }
  int GetTileGeoFrame(uint32_t, cFrame*) override { return 0; }
  int SetScalesSpaceRecord(uint32_t, uint32_t, uint32_t) override { return 0; }
  int GetScalesSpaceRecord(uint32_t, uint32_t*, uint32_t*) override { return 0; }
  int GetPosInCache(uint32_t, uint32_t*, uint32_t*) override { return 0; }
  int GetInfoSpaceRecord(uint32_t, uint32_t*, uint32_t*, uint32_t*, uint32_t*, uint32_t*) override { return 0; }
  int LoadInCache(uint32_t, uint32_t, uint32_t, uint8_t*) override { return 0; }
  int GetPoiRecord(uint32_t, uint32_t, uint32_t, const uint8_t*, tagPOINT*, int*, uint16_t*, uint16_t*,
                   VX_ATTRIBUTE**) override {
    return 0;
  }
  int SetPoiCodesRecord(uint32_t, uint32_t, uint32_t, const uint8_t*, uint16_t* code, uint32_t*, uint32_t*) override {
    // Only this output is set; the two uint32_t outputs after it stay untouched.
    if (code) *code = 0xFFFF;
    return 0;
  }
  int SetStoredInfo(uint32_t, uint32_t, uint8_t*, uint32_t, uint16_t, uint16_t) override { return 0; }
  int GetStoredInfo(uint32_t, uint32_t, const uint8_t*, uint32_t, uint16_t* word1, uint16_t* word2) override {
    // Each pointer is tested separately, so a caller may ask for just one word.
    if (word1) *word1 = 0xFFFF;
    if (word2) *word2 = 0xFFFF;
    return 0;
  }
  int MaskAllStoredInfo(uint8_t*, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t) override { return 0; }
  const vxchar* GetStreetNameBySearchIndex(uint32_t, const vxchar**, int*) override { return nullptr; }
  const vxchar* GetStreetNameByExternalIndex(uint32_t, const vxchar**, int*) override { return nullptr; }
  // -1 cannot be mistaken for index 0.
  int GetSearchIndexByExternalIndex(uint32_t) override { return -1; }
  int AddSpaceIndsList(VX_MAP_PROPERTY, uint32_t, cFrame64*, cMemStruct*) override { return 0; }
  uint32_t GetRegionsNumber() override { return 0; }
  const vxchar* GetRegionName(uint32_t) override { return nullptr; }
  void AddAllRegionsInSearch(int) override {}
  int InitItemEnumFull(const vxchar*, const vxchar** letters) override {
    if (letters) *letters = nullptr;
    return 0;
  }
  // Returns 0 from the first call on, with none of the seven outputs written.
  int GetNextItem(const vxchar**, uint32_t*, double*, double*, uint32_t*, uint32_t*, uint32_t*) override { return 0; }
  int InitBuildingsEnum(uint32_t) override { return 0; }
  int GetNextBuilding(double*, double*, const vxchar**) override { return 0; }
};
