// The header's fields at their stored offsets.
#include "search/search_file_header.h"

#include "datafiles/le_bytes.h"

namespace {
// A nonzero recordSize marks an 8-byte descriptor whose record size the format fixes; 0 marks a
// 12-byte one that stores it as a third word. Passing 0 for a short descriptor would take the next
// field as the size.
VX_SEARCH_SECTION section(const unsigned char* p, uint32_t recordSize) {
  VX_SEARCH_SECTION s;
  s.offset = vxle::get32(p);
  s.count = vxle::get32(p + 4);
  s.recordSize = recordSize ? recordSize : vxle::get32(p + 8);
  return s;
}
}  // namespace

bool VX_SEARCH_SECTION::Fits(uint32_t streamLength) const {
  // The sum is taken in 64 bits: offset 0xFFFFFFF0 with 32 one-byte records would wrap to 16 in 32
  // bits and pass.
  return count == 0 || uint64_t(offset) + uint64_t(count) * recordSize <= streamLength;
}

void VX_SEARCH_FILE_HEADER::Parse(const unsigned char* b) {
  magic = vxle::get32(b);
  version = vxle::get16(b + 4);
  for (int i = 0; i < 3; ++i) stamp[i] = vxle::get16(b + 6 + 2 * i);
  checksum = vxle::get32(b + 16);
  headerLength = vxle::get32(b + 20);
  kind = vxle::get32(b + 24);
  nameCacheSize = vxle::get32(b + 28);
  minLat = vxle::getDouble(b + 32);
  minLon = vxle::getDouble(b + 40);
  maxLat = vxle::getDouble(b + 48);
  maxLon = vxle::getDouble(b + 56);
  columns = vxle::get16(b + 64);
  rows = vxle::get16(b + 66);
  flags = vxle::get32(b + 68);
  usedCodes = section(b + 80, 2);
  tiles20 = section(b + 120, 20);
  topic = section(b + 128, 2);
  names = section(b + 136, 1);
  tiles = section(b + 164, 0);
  codes = section(b + 176, 0);
  timeStamp = vxle::get32(b + 188);
  extensions = section(b + 192, 0);
  regions = section(b + 72, 12);
  regionNames8 = section(b + 88, 1);
  regionNames = section(b + 96, 2);
  letters = section(b + 104, 8);
  // Needs kind and version, so both must be parsed before this: 12 bytes an item for POI from
  // version 7, otherwise 9.
  items = section(b + 112, kind == kPoi && version >= 7 ? 12 : 9);
  streetInfo = section(b + 144, 1);
  streetInfoReadSize = vxle::get32(b + 152);
  externals = section(b + 156, 4);
  sourceTime = vxle::getDouble(b + 216);
}
