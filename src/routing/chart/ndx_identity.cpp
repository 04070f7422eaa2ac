/*
 * Stores route-index records field by field, so the layout on disk does not depend on struct
 * padding, and builds index file names from map paths. Each writer and its reader must keep the
 * same field order and widths. Their result is 0 on failure, so callers must test it before using
 * a record.
 */
#include "routing/chart/ndx_identity.h"

#include <cstring>

#include "foundation/storage/binary_file.h"
#include "foundation/text/wide_runtime.h"

bool jRgNdxIdentityData::Matches(const jRgNdxIdentityData& expected, bool compareExtra) const {
  if (uniqueId != expected.uniqueId || version != expected.version) return false;
  // Extra 5 fits 0 or 5, and fits 7 only when compareExtra is false.
  return !compareExtra || extra == 0 || expected.extra == 0 || extra == expected.extra;
}

namespace VxIo {

int ToBinStream(CBinStream& s, const jRgNdxIdentityData& v) {
  WriteLE(s, v.uniqueId, 4);
  WriteLE(s, v.version, 2);
  WriteLE(s, v.subversion, 2);
  WriteLE(s, v.extra, 4);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, jRgNdxIdentityData& v) {
  uint64_t id = 0, version = 0, sub = 0, extra = 0;
  // All four reads go to locals first, so a failed one leaves v as it was.
  if (!ReadLE(s, id, 4) || !ReadLE(s, version, 2) || !ReadLE(s, sub, 2) || !ReadLE(s, extra, 4)) return 0;
  v.uniqueId = uint32_t(id);
  v.version = uint16_t(version);
  v.subversion = uint16_t(sub);
  v.extra = uint32_t(extra);
  return s.IsValid();
}

int ToBinStream(CBinStream& s, const jRouResData& v) {
  uint64_t speed, time;
  // The doubles are stored as their 64-bit patterns, without rounding.
  std::memcpy(&speed, &v.speed, 8);
  std::memcpy(&time, &v.time, 8);
  WriteLE(s, uint32_t(v.edge), 4);
  WriteLE(s, v.fe, 4);
  WriteLE(s, v.length, 4);
  WriteLE(s, v.covered, 4);
  WriteLE(s, speed, 8);
  WriteLE(s, time, 8);
  WriteLE(s, v.weight, 4);
  WriteLE(s, v.reserved, 4);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, jRouResData& v) {
  unsigned char b[kRouResDataSize];
  if (!s.Read(b, sizeof b)) return 0;
  auto u32 = [&b](unsigned at) {
    // Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a
    // signed int.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  };
  auto f64 = [&](unsigned at) {
    uint64_t bits = uint64_t(u32(at)) | uint64_t(u32(at + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  };
  v.edge = int32_t(u32(0));
  v.fe = u32(4);
  v.length = u32(8);
  v.covered = u32(12);
  v.speed = f64(16);
  v.time = f64(24);
  v.weight = u32(32);
  v.reserved = u32(36);
  return s.IsValid();
}

}  // namespace VxIo

bool makeNdxFileName(const vxchar* mapPath, const vxchar* extension, vxchar* out, unsigned size) {
  if (!mapPath || !*mapPath || !out || size == 0) return false;
  cBinaryFile file(mapPath, 0);
  const vxchar* path = file.changeFileExt(extension);
  // The length excludes the terminator: with size 10, nine characters fit and ten do not, and out
  // is then left untouched.
  if (!path || vxwcslen(path) >= size) return false;
  vxwcscpy(out, path);
  return true;
}
