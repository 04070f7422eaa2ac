// Writing and checking the atlas image.
#include "mapdata/catalog/atlas_file.h"

#include "datafiles/le_bytes.h"
#include "foundation/diagnostics/trace.h"
#include "mapdata/catalog/map_record.h"

namespace {

// The four section entries take eight bytes each, so they run from 56 to 56 + 4 * 8 = 88, exactly
// the header size.
const unsigned kSectionAt = 56;
// Bytes per element in the file, in the order of part(): records, coverage, paths, strings.
const unsigned kUnit[4] = {VX_MAP_RECORD_SIZE, 1, 2, 2};

// Fixes the section order for both the writer and the reader. The index must stay below 4.
cMemStruct* part(const VxAtlasParts& p, unsigned i) {
  cMemStruct* all[4] = {p.records, p.coverage, p.paths, p.strings};
  return all[i];
}

// An empty pool adds nothing and counts as success. 16-bit units go through put16, so the file's
// byte order does not depend on the machine.
bool appendPool(cMemStruct* bytes, const cMemStruct* pool, unsigned unit) {
  const uint32_t n = pool->getCount();
  if (!n) return true;
  unsigned char* out = bytes->addEx(n * unit);
  if (!out) return false;
  for (uint32_t i = 0; i < n; ++i, out += unit) {
    const unsigned char* in = pool->getByIndex(i, nullptr);
    if (unit == 2) vxle::put16(out, *reinterpret_cast<const uint16_t*>(in));
    else *out = *in;
  }
  return true;
}

bool appendRecords(cMemStruct* bytes, const cMemStruct* records) {
  for (uint32_t i = 0; i < records->getCount(); ++i) {
    // The buffer may move at each growth, so the output pointer is taken anew for each record.
    unsigned char* out = bytes->addEx(VX_MAP_RECORD_SIZE);
    if (!out) return false;
    VxEncodeMapRecord(*reinterpret_cast<const VX_MAP_RECORD*>(records->getByIndex(i, nullptr)), out);
  }
  return true;
}

// Empties all four arrays, so a caller never sees half-read parts. It returns false so that a
// check can refuse and leave in one statement.
bool fail(VxAtlasParts* parts, const char* why) {
  for (unsigned i = 0; i < 4; ++i) part(*parts, i)->reset();
  trace("VXMaps.atlas refused: %s", why);
  return false;
}

// A zero in the last unit stops a string that starts at any offset in the pool. An empty pool
// passes, as no offset can point into it.
bool terminated(const cMemStruct* pool) {
  const uint32_t n = pool->getCount();
  return !n || *reinterpret_cast<const uint16_t*>(pool->getByIndex(n - 1, nullptr)) == 0;
}

bool stringOk(uint32_t offset, const cMemStruct* pool) {
  return offset == VX_NO_STRING || offset < pool->getCount();
}

// The coverage sum is made in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
// bits and pass. A country of 0 passes even with an empty string pool.
bool recordOk(const VX_MAP_RECORD& r, const VxAtlasParts& p) {
  const uint32_t records = p.records->getCount();
  return r.path < p.paths->getCount() && stringOk(r.name, p.strings) && stringOk(r.issueDate, p.strings) &&
         stringOk(r.copyright, p.strings) && (r.country == 0 || r.country < p.strings->getCount()) &&
         uint64_t(r.coverageOffset) + r.coverageSize <= p.coverage->getCount() &&
         (r.parent == VX_MAP_REGION_TOP || r.parent == VX_MAP_NO_PARENT ||
          (r.parent >= 0 && uint32_t(r.parent) < records));
}

}  // namespace

bool VxWriteAtlasImage(const VxAtlasParts& parts, cMemStruct* bytes) {
  bytes->reset();
  unsigned char* h = bytes->addEx(VX_ATLAS_HEADER_SIZE);
  if (!h) return false;
  // Header bytes that no later put call writes stay zero in the file.
  bytes->fillBy(0);
  uint32_t at = VX_ATLAS_HEADER_SIZE, sections[4][2];
  for (unsigned i = 0; i < 4; ++i) {
    const cMemStruct* m = part(parts, i);
    sections[i][0] = at;
    sections[i][1] = m->getCount();
    if (!(i == 0 ? appendRecords(bytes, m) : appendPool(bytes, m, kUnit[i]))) return false;
    at = bytes->getCount();
  }
  // Appending the sections may have moved the buffer, so the header address is fetched again
  // before it is filled.
  h = bytes->getByIndex(0u, nullptr);
  vxle::put32(h, VX_ATLAS_MAGIC);
  vxle::put16(h + 4, VX_ATLAS_VERSION);
  vxle::put32(h + 12, 1);
  vxle::put32(h + 20, VX_ATLAS_HEADER_SIZE);
  vxle::putFrame(h + 24, parts.frame);
  vxle::put32(h + 40, parts.flags);
  for (unsigned i = 0; i < 4; ++i) {
    vxle::put32(h + kSectionAt + 8 * i, sections[i][0]);
    vxle::put32(h + kSectionAt + 8 * i + 4, sections[i][1]);
  }
  return true;
}

bool VxReadAtlasImage(const unsigned char* data, uint64_t size, VxAtlasParts* parts) {
  for (unsigned i = 0; i < 4; ++i) part(*parts, i)->reset();
  if (!data || size < VX_ATLAS_HEADER_SIZE) return fail(parts, "shorter than its header");
  if (vxle::get32(data) != VX_ATLAS_MAGIC || vxle::get16(data + 4) != VX_ATLAS_VERSION ||
      vxle::get32(data + 20) != VX_ATLAS_HEADER_SIZE)
    return fail(parts, "not a version 3 atlas");
  parts->frame = vxle::getFrame(data + 24);
  parts->flags = vxle::get32(data + 40);
  for (unsigned i = 0; i < 4; ++i) {
    const uint32_t offset = vxle::get32(data + kSectionAt + 8 * i), count = vxle::get32(data + kSectionAt + 8 * i + 4);
    // In 32 bits, 0x80000000 two-byte units would come to 0 bytes and pass the size check.
    const uint64_t bytes = uint64_t(count) * kUnit[i];
    // The offset of an empty section is not looked at, since nothing is read through it.
    if (!count) continue;
    if (offset < VX_ATLAS_HEADER_SIZE || offset + bytes > size) return fail(parts, "a section lies outside the file");
    cMemStruct* m = part(*parts, i);
    unsigned char* out = m->addEx(count);
    if (!out) return fail(parts, "no memory for a section");
    const unsigned char* in = data + offset;
    // The steps differ: the input moves by the file's element size, the output by the array's.
    for (uint32_t k = 0; k < count; ++k, in += kUnit[i], out += m->getElemSize()) {
      if (i == 0) VxDecodeMapRecord(in, reinterpret_cast<VX_MAP_RECORD*>(out));
      else if (kUnit[i] == 2) *reinterpret_cast<uint16_t*>(out) = vxle::get16(in);
      else *out = *in;
    }
  }
  // Records are checked only after all four sections are loaded, because they refer to the pools
  // and to each other.
  if (!terminated(parts->paths) || !terminated(parts->strings)) return fail(parts, "a string pool is not terminated");
  for (uint32_t i = 0; i < parts->records->getCount(); ++i)
    if (!recordOk(*reinterpret_cast<const VX_MAP_RECORD*>(parts->records->getByIndex(i, nullptr)), *parts))
      return fail(parts, "a record points outside its pools");
  return true;
}
