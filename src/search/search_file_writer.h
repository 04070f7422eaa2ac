// What the two offline builders share to write a search-index file: the
// little-endian byte pools, the 224-byte header with its section descriptors
// and running checksum, the file written through the durable replace, the
// first-letter table over sorted words and the code-page text converter.
// Map data (tools).
#pragma once

#include <cstdint>

#include "datafiles/le_bytes.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/binary_file.h"
#include "foundation/vx_types.h"
#include "resources/object_attribute.h"

typedef vx_vector<uint8_t> VxBytes;

void VxPut16(VxBytes* b, uint16_t v);
void VxPut32(VxBytes* b, uint32_t v);
inline void VxPutAt16(VxBytes* b, size_t at, uint16_t v) { vxle::put16(b->data() + at, v); }
inline void VxPutAt32(VxBytes* b, size_t at, uint32_t v) { vxle::put32(b->data() + at, v); }
inline void VxPutAtDouble(VxBytes* b, size_t at, double v) { vxle::putDouble(b->data() + at, v); }
// UTF-16 text with its terminator.
void VxPutText(VxBytes* b, const vxchar* text);
// The topic section's text: "topic:" and the name, with its terminator.
void VxPutTopic(VxBytes* b, const vxchar* name);
// A region record {area name, 0, name} (indexes in the name pool, in units);
// returns the region's index.
int VxPutRegion(VxBytes* regions, uint32_t areaName, uint32_t name);
// A name appended to the pool; its index in units.
uint32_t VxPutPoolName(VxBytes* pool, const vxchar* name);

// The attribute count (the skipped one left out) and each attribute: u16
// code, u16 kind, the value by kind. False for an unknown kind, more than
// 255 attributes or a record reaching 65535 bytes.
bool VxPutAttributes(VxBytes* r, const VX_ATTRIBUTE* attrs, int count, int skip);

// Degrees of a stored extent, and integer units of degrees (truncated).
constexpr double kVxDegreesPerUnit = 8.381903171539307e-08;
constexpr double kVxUnitsPerDegree = 11930464.711111112;

// The extent of an index's records in integer units; empty at the start.
struct VxIndexExtent {
  int32_t lat1 = INT32_MAX, lon1 = INT32_MAX, lat2 = INT32_MIN, lon2 = INT32_MIN;
  void Clear() { *this = VxIndexExtent(); }
  bool Empty() const { return lat1 > lat2; }
  void Widen(int32_t lat, int32_t lon);
  // The header's frame in degrees (offsets 32 to 63), when not empty.
  void Write(VxBytes* header) const;
};

// Writes header, sections, header again. Any failed step makes Finish fail
// and leaves no file (the target as it was).
class VxSearchFileWriter {
 public:
  static constexpr uint32_t kHeaderSize = 224;
  explicit VxSearchFileWriter(const vxchar* path);
  ~VxSearchFileWriter();
  bool Created() const { return m_created; }
  // A section of count records of size bytes each; its descriptor goes to
  // the header at the offset, extended (with the record size) when asked.
  // Its checksum is added to the header's.
  void Section(size_t headerOffset, const uint8_t* data, uint32_t count, uint32_t size, bool extended);
  VxBytes& Header() { return m_header; }
  // The first sections of both index kinds, in their order: regions, the
  // (empty) 8-bit name pool, region names, first-letter table.
  void RegionSections(const VxBytes& regions, const VxBytes& names, const VxBytes& letters);
  // The fields both index kinds share: magic, version, the constant 1, the
  // header length, kind, largest record, frame, grid and flags.
  void Head(uint16_t version, uint32_t kind, uint32_t largest, const VxIndexExtent& extent, uint16_t columns,
            uint16_t rows, uint32_t flags);
  void AddChecksum(uint32_t crc) { m_checksum += crc; }
  // Stores the checksum at 16, rewrites the header and commits the file.
  bool Finish();

 private:
  cBinaryFile m_file;
  VxBytes m_header;
  uint32_t m_checksum = 0;
  bool m_created = false, m_ok = false;
};

uint32_t VxSectionChecksum(const uint8_t* data, size_t n);

// The first-letter table (8-byte entries by the capital form of a word's
// first unit: first word index, count) of words in sorted order, cut after
// the highest key used.
void VxFirstLetterTable(const vx_vector<vxchar>& firstUnits, VxBytes* table);

// Text of the given code page as UTF-16, held until the next call: length
// bytes, or up to the terminator when length is 0.
class VxCodePageText {
 public:
  const vxchar* Convert(const char* text, unsigned length, unsigned codePage);

 private:
  vx_vector<vxchar> m_text;
};
