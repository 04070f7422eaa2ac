// VxAddressIndexReader: the catalog's index object, which also opens town
// and street indexes for search (held in memory whole, every offset checked
// against the file): the regions with their in-search flags, the items in
// word order from the first letter of a text, and the buildings of a
// street. The POI drawing queries come from VxPoiIndexReader. Search layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "search/poi_index_reader.h"
#include "search/search_file_header.h"

class VxAddressIndexReader : public VxPoiIndexReader {
 public:
  static constexpr uint32_t kNoRegion = 4095;

  int LoadToSearch(VxResources* r, VxStream* s, uint32_t codePage, VX_MAP_PROPERTY p, uint32_t map,
                   int tool) override;
  uint32_t GetRegionsNumber() override;
  const vxchar* GetRegionName(uint32_t region) override;
  void AddAllRegionsInSearch(int include) override;
  int InitItemEnumFull(const vxchar* text, const vxchar** letters) override;
  int GetNextItem(const vxchar** name, uint32_t* wordPos, double* lat, double* lon, uint32_t* region,
                  uint32_t* item, uint32_t* extra) override;
  int InitBuildingsEnum(uint32_t street) override;
  int GetNextBuilding(double* lon, double* lat, const vxchar** number) override;

 private:
  bool load(VxStream* s);
  bool readAll(const VX_SEARCH_SECTION& sec, uint32_t length, VxStream* s, vx_vector<uint8_t>* out);
  // The name record at an offset of the names section: its text's offset
  // and units, false when it does not end inside the section.
  bool nameAt(uint32_t offset, uint32_t* text, uint32_t* units) const;
  const vxchar* textOf(uint32_t at, uint32_t units, VXString* out) const;
  // -1 the word sorts before the typed text, 0 it begins with it, 1 after.
  int testItem(uint32_t item) const;
  bool included(uint32_t item) const;

  VX_SEARCH_FILE_HEADER m_addr;
  bool m_forSearch = false;
  uint32_t m_codePage = 1251;
  vx_vector<uint8_t> m_regionRecs, m_regionNames, m_letters, m_items, m_names, m_info;
  vx_vector<uint8_t> m_inSearch;
  VXString m_typed, m_region, m_name, m_number;
  uint32_t m_cursor = 0xFFFFFFFF;
  // A building record at a position of the street information section:
  // its point, its house number text and where the next one starts.
  struct Building {
    int32_t lat, lon;
    const char* text;
    size_t length;
    uint64_t next;
  };
  bool building(uint64_t at, Building* b) const;
  const vxchar* number(const char* text, size_t length);

  uint32_t m_block = 0xFFFFFFFF, m_nextBuilding = 0, m_buildings = 0;
  uint64_t m_buildingAt = 0;
  // A run of house numbers "N->M" on one side of a street: the number last
  // given (-1: no run), the run's ends and their points.
  long m_runAt = -1, m_runFirst = 0, m_runLast = 0;
  Building m_runA{}, m_runB{};
};
