// What the two offline builders share to write a search-index file: the
// little-endian byte pools, the 224-byte header with its section descriptors
// and running checksum, the file written through the durable replace, the
// first-letter table over sorted words and the code-page text converter.
// Map data (tools).
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/binary_file.h"
#include "foundation/vx_types.h"

typedef vx_vector<uint8_t> VxBytes;

void VxPut16(VxBytes* b, uint16_t v);
void VxPut32(VxBytes* b, uint32_t v);
void VxPutAt16(VxBytes* b, size_t at, uint16_t v);
void VxPutAt32(VxBytes* b, size_t at, uint32_t v);
void VxPutAtDouble(VxBytes* b, size_t at, double v);
uint16_t VxGet16(const uint8_t* p);
uint32_t VxGet32(const uint8_t* p);
// UTF-16 text with its terminator.
void VxPutText(VxBytes* b, const vxchar* text);

// Degrees of a stored extent, and integer units of degrees (truncated).
constexpr double kVxDegreesPerUnit = 8.381903171539307e-08;
constexpr double kVxUnitsPerDegree = 11930464.711111112;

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
