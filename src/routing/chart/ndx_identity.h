// What every route-index file shares: the identity record that ties it to
// one map version, the loader parameters, one edge of a search result as
// stored, and the name of an index file written beside its map. Routing.
#pragma once

#include <cstdint>

#include "foundation/storage/bin_stream.h"
#include "foundation/vx_types.h"

// 12 bytes in every index file: u32 unique id, u16 version, u16 subversion, u32 extra.
struct jRgNdxIdentityData {
  uint32_t uniqueId = 0;
  uint16_t version = 0;
  uint16_t subversion = 0;  // never compared: a file of another subversion still fits
  uint32_t extra = 0;       // 0 = any

  // The comparison of a file's identity (this) with the one expected. The
  // extra words count only when both are non-zero, and only where the file
  // kind compares them (the yard graph does not).
  bool Matches(const jRgNdxIdentityData& expected, bool compareExtra) const;
};

// One byte: with the prefix flag the lane-graph index expects 0x7FFF before
// its magic.
struct jRgNdxLoaderParameters {
  uint8_t prefix = 0;
};

// One edge of a search result; its stored form is 40 bytes in field order.
struct jRouResData {
  int32_t edge = 0;         // signed: positive along the edge
  uint32_t fe = 0;          // the edge's 19-bit map object index, 0 on yards
  uint32_t length = 0;      // full length of the edge
  uint32_t covered = 0;     // the part travelled
  double speed = 0;         // m/s
  double time = 0;          // weight / 64 seconds
  uint32_t weight = 0;
  uint32_t reserved = 0;
};

constexpr unsigned kRouResDataSize = 40;

namespace VxIo {
int ToBinStream(CBinStream& s, const jRgNdxIdentityData& v);
int FromBinStream(CBinStream& s, jRgNdxIdentityData& v);
int ToBinStream(CBinStream& s, const jRouResData& v);
int FromBinStream(CBinStream& s, jRouResData& v);
}  // namespace VxIo

// The map's path with its extension replaced by `extension` (with its dot)
// into out (size units with the terminator); false without a map path or
// when the result does not fit.
bool makeNdxFileName(const vxchar* mapPath, const vxchar* extension, vxchar* out, unsigned size);
