// The atlas file "VXMaps.atlas" (version 3): an 88-byte header with the
// atlas frame and flags, then the map records, the coverage pool, the path
// pool and the wide-string pool. Built in memory and parsed from memory, so
// the file itself is written in one durable replace and read in one piece.
// Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"

constexpr uint32_t VX_ATLAS_MAGIC = 0x56584D43;  // the bytes "CMXV"
constexpr uint16_t VX_ATLAS_VERSION = 3;
constexpr unsigned VX_ATLAS_HEADER_SIZE = 88;

// Atlas header flags.
enum : uint32_t { VX_ATLAS_HAS_GENERAL = 1, VX_ATLAS_HAS_COUNTRY = 2 };

// The atlas contents: records (VX_MAP_RECORD), coverage pool (bytes), path
// pool and wide-string pool (16-bit units). The arrays belong to the caller.
struct VxAtlasParts {
  cFrame frame;
  uint32_t flags = 0;
  cMemStruct* records = nullptr;
  cMemStruct* coverage = nullptr;
  cMemStruct* paths = nullptr;
  cMemStruct* strings = nullptr;
};

// The file's bytes for these parts; false when memory runs out.
bool VxWriteAtlasImage(const VxAtlasParts& parts, cMemStruct* bytes);

// Fills the parts' arrays from a file's bytes. Everything is checked before
// it is used: magic, version, header size, every section against the bytes
// there, every offset a record holds against its pool (pools end in a
// terminator), every parent against the record count. On false the arrays
// are empty and the reason was traced.
bool VxReadAtlasImage(const unsigned char* data, uint64_t size, VxAtlasParts* parts);
