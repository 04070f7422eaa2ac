// The stored map record, field by field at its fixed offsets.
#include "mapdata/catalog/map_record.h"

#include <cstring>

#include "datafiles/le_bytes.h"

// Packs a map record into 160 little-endian bytes and unpacks it again, so the stored layout does
// not depend on how the compiler arranges the struct. Both directions spell out the same offsets
// by hand, so a field moved in one must move in the other. The round trip is not exact: the
// countdown is written but not read back, and runtime pointers are dropped.
void VxEncodeMapRecord(const VX_MAP_RECORD& r, unsigned char* p) {
  // Bytes 120-139, 144-147 and 152-159 are not written below, so this clearing is what keeps them
  // 0.
  std::memset(p, 0, VX_MAP_RECORD_SIZE);
  vxle::put16(p, uint16_t(r.version));
  vxle::put16(p + 2, uint16_t(r.subVersion));
  vxle::putFrame(p + 4, r.frame);
  // Array order is the file layout: flags, at index 5, land at 20 + 4 * 5 = 40. Flags 0x01000002
  // are stored as 0x2.
  const uint32_t words20[] = {r.maxScale,       r.mainScale,     r.overviewScale,  uint32_t(r.overviewLon),
                              uint32_t(r.overviewLat), r.flags & ~uint32_t(VX_MAP_LOAD_FAILURES), r.path, r.name, r.issueDate, r.coverageOffset,
                              r.coverageSize,   r.coveragePoints, r.reserved68};
  for (unsigned i = 0; i < 13; ++i) vxle::put32(p + 20 + 4 * i, words20[i]);
  vxle::putDouble(p + 72, r.modified);
  const uint32_t words80[] = {uint32_t(r.countdown), r.uniqueId, r.copyright, uint32_t(r.parent),
                              r.routerEdges, r.routerObjects, r.routerManoeuvres,
                              r.reserved108[0], r.reserved108[1], r.reserved108[2]};
  for (unsigned i = 0; i < 10; ++i) vxle::put32(p + 80 + 4 * i, words80[i]);
  vxle::put32(p + 140, r.country);
  vxle::put32(p + 148, r.codePage);
}

void VxDecodeMapRecord(const unsigned char* p, VX_MAP_RECORD* r) {
  *r = VX_MAP_RECORD();
  r->version = int16_t(vxle::get16(p));
  r->subVersion = int16_t(vxle::get16(p + 2));
  r->frame = vxle::getFrame(p + 4);
  // Null entries hold the places of the two signed overview fields, read separately below.
  uint32_t* words20[] = {&r->maxScale, &r->mainScale, &r->overviewScale, nullptr, nullptr, &r->flags,
                         &r->path, &r->name, &r->issueDate, &r->coverageOffset, &r->coverageSize,
                         &r->coveragePoints, &r->reserved68};
  for (unsigned i = 0; i < 13; ++i)
    if (words20[i]) *words20[i] = vxle::get32(p + 20 + 4 * i);
  r->overviewLon = int32_t(vxle::get32(p + 32));
  r->overviewLat = int32_t(vxle::get32(p + 36));
  r->modified = vxle::getDouble(p + 72);
  // Reading resumes at 84; the countdown at 80 is skipped and stays 0.
  r->uniqueId = vxle::get32(p + 84);
  r->copyright = vxle::get32(p + 88);
  r->parent = int32_t(vxle::get32(p + 92));
  // Atlases stored by earlier builds hold a count the map left out as all
  // ones; it means not known, which is 0.
  const auto count = [p](size_t at) {
    const uint32_t w = vxle::get32(p + at);
    return w == 0xFFFFFFFFu ? 0u : w;
  };
  r->routerEdges = count(96);
  r->routerObjects = count(100);
  r->routerManoeuvres = count(104);
  for (unsigned i = 0; i < 3; ++i) r->reserved108[i] = vxle::get32(p + 108 + 4 * i);
  r->country = vxle::get32(p + 140);
  r->codePage = vxle::get32(p + 148);
}
