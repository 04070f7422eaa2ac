// VX_SEARCH_FILE_HEADER: the 224-byte header of the search-index files
// (towns, streets, POI), read field by field from its little-endian bytes,
// with the section descriptors that locate the parts of the file. Search.
#pragma once

#include <cstdint>

struct VX_SEARCH_SECTION {
  uint32_t offset = 0, count = 0, recordSize = 0;
  // The section's bytes lie inside a stream of that length.
  bool Fits(uint32_t streamLength) const;
};

struct VX_SEARCH_FILE_HEADER {
  enum : uint32_t { kSize = 224, kMagic = 0x56585345 };  // "ESXV"
  enum Kind : uint32_t { kTowns = 2, kStreets = 3, kPoi = 4, kNames = 5 };
  uint32_t magic = 0;
  uint16_t version = 0;
  uint16_t stamp[3] = {0, 0, 0};
  uint32_t checksum = 0, headerLength = 0, kind = 0, nameCacheSize = 0;
  double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
  uint16_t columns = 0, rows = 0;
  uint32_t flags = 0;
  VX_SEARCH_SECTION usedCodes, topic, names, tiles20, tiles, codes, extensions;
  // The address search's sections; the item record size follows the kind.
  VX_SEARCH_SECTION regions, regionNames8, regionNames, letters, items, streetInfo, externals;
  uint32_t streetInfoReadSize = 0;
  uint32_t timeStamp = 0;
  // The modification time of the text a binary cache was built from; 0 in
  // the maps' own indexes.
  double sourceTime = 0;

  // The fields of 224 bytes; record sizes fixed by the format are filled in.
  void Parse(const unsigned char* bytes);
};
