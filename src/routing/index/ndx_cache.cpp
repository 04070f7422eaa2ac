/*
 * Loads, builds, edits and saves the per-edge table behind routing: three bytes an edge for its
 * two directions, four for its other attributes, with larger records and a blob for edges that
 * need more. Loading checks the header, then the announced size against the stream, and only then
 * allocates. A loaded cache owns one block its arrays point into, a built one owns separate
 * arrays, and m_block tells the two apart when reading and freeing. Directions are addressed by
 * signed edge, the sign choosing the byte.
 */
#include "routing/index/ndx_cache.h"

#include <cstring>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "routing/index/ndx_cache_maker.h"
#include "mapdata/road_graph/rou_edge_info.h"
#include "routing/index/way_types.h"

namespace {

const char kMagic[4] = {'N', 'C', 'A', 'A'};
// Stored in two bytes. ReadHeader accepts this number alone, so a change to the layout written by
// Save needs a new one.
constexpr unsigned kVersion = 4;

// Negates as unsigned, so the lowest int gives 2147483648 instead of overflowing; the callers'
// bound checks then see a plain large number.
uint32_t AbsEdge(int e) { return e < 0 ? 0u - uint32_t(e) : uint32_t(e); }

bool ReadU32(VxIo::CBinStream& s, uint32_t& v) {
  uint64_t x = 0;
  if (!VxIo::ReadLE(s, x, 4)) return false;
  v = uint32_t(x);
  return true;
}

}  // namespace

jRgNdxCache::~jRgNdxCache() { Free(); }

void jRgNdxCache::Free() {
  // With a block, the four arrays are addresses inside it and must not be freed on their own.
  if (m_block) {
    chkFree(0, m_block, __FILE__, __LINE__);
  } else {
    chkFree(0, m_calc, __FILE__, __LINE__);
    chkFree(0, m_extra, __FILE__, __LINE__);
    chkFree(0, m_big, __FILE__, __LINE__);
    chkFree(0, m_blob, __FILE__, __LINE__);
  }
  m_block = nullptr;
  m_calc = nullptr;
  m_extra = nullptr;
  m_big = nullptr;
  m_blob = nullptr;
  m_n = m_turnLength = m_bigCount = m_blobSize = m_reserved = 0;
}

void jRgNdxCache::Swap(jRgNdxCache& o) {
  std::swap(m_n, o.m_n);
  std::swap(m_turnLength, o.m_turnLength);
  std::swap(m_bigCount, o.m_bigCount);
  std::swap(m_blobSize, o.m_blobSize);
  std::swap(m_reserved, o.m_reserved);
  std::swap(m_calc, o.m_calc);
  std::swap(m_extra, o.m_extra);
  std::swap(m_big, o.m_big);
  std::swap(m_blob, o.m_blob);
  // The block has to travel with the arrays, as it decides how Free releases them.
  std::swap(m_block, o.m_block);
}

// ---- file ----

bool jRgNdxCache::ReadHeader(VxIo::CBinStream& s, const jRgNdxIdentityData& identity, Header& h) {
  char magic[4];
  uint64_t version = 0;
  if (!s.Read(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !VxIo::ReadLE(s, version, 2) ||
      version != kVersion)
    return false;
  if (!VxIo::FromBinStream(s, h.identity) || !h.identity.Matches(identity, true)) return false;
  // The same order as in Save. The first count includes the non-existent edge 0, hence at least 1;
  // the reserved word is carried along without a check.
  if (!ReadU32(s, h.n) || !ReadU32(s, h.bigCount) || !ReadU32(s, h.blobSize) || !ReadU32(s, h.turnLength) ||
      !ReadU32(s, h.reserved))
    return false;
  return h.n >= 1 && h.n <= kMaxCount && h.bigCount <= kMaxCount && h.blobSize <= kMaxCount &&
         h.turnLength >= 1 && h.turnLength < kMaxTurnLength && s.IsValid();
}

// A loaded cache keeps its four arrays in one block, in file order, so the
// whole payload is one read.
bool jRgNdxCache::Allocate(uint32_t n, uint32_t bigCount, uint32_t blobSize) {
  // Seven bytes an edge are 3 of calc and 4 of extra. With n = 10, 2 big records and a 5-byte blob
  // the total is 89: extra starts at 30, big at 70, blob at 84. The offsets hold only while the
  // record types are exactly 3, 4 and 7 bytes.
  const uint64_t total = 7ull * n + 7ull * bigCount + blobSize;
  m_block = static_cast<uint8_t*>(chkMalloc(0, uint32_t(total), __FILE__, __LINE__));
  if (!m_block) return false;
  m_calc = reinterpret_cast<jRgNdxCacheEdgeCalc*>(m_block);
  m_extra = reinterpret_cast<jRgNdxCacheEdgeExtra*>(m_block + 3ull * n);
  m_big = bigCount ? reinterpret_cast<jRgNdxCacheEdgeBigData*>(m_block + 7ull * n) : nullptr;
  m_blob = blobSize ? m_block + 7ull * n + 7ull * bigCount : nullptr;
  return true;
}

bool jRgNdxCache::ReadArrays(VxIo::CBinStream& s) {
  // Sizes come from the members, so these must already describe the arrays. A cache made by
  // initialize has no block and is filled array by array, in the same file order.
  if (m_block) return s.Read(m_block, 7 * m_n + 7 * m_bigCount + m_blobSize) && s.IsValid();
  return s.Read(m_calc, m_n * 3) && s.Read(m_extra, m_n * 4) && (m_bigCount == 0 || s.Read(m_big, m_bigCount * 7)) &&
         (m_blobSize == 0 || s.Read(m_blob, m_blobSize)) && s.IsValid();
}

// The counts come from outside: a header announcing more than the stream
// holds is refused before anything is allocated for it.
static bool ArraysThere(VxIo::CBinStream& s, uint32_t n, uint32_t bigCount, uint32_t blobSize) {
  uint64_t left = 0;
  return s.GetBytesLeft(left) && left >= 7ull * n + 7ull * bigCount + blobSize;
}

jRgNdxCache* jRgNdxCache::LoadArrays(VxIo::CBinStream& s, const Header& h) {
  if (!ArraysThere(s, h.n, h.bigCount, h.blobSize)) return nullptr;
  jRgNdxCache* cache = nullptr;
  VxFailOnNoMemory("load the route index cache", [&] {
    cache = new jRgNdxCache;
    return 1;
  });
  if (!cache) return nullptr;
  cache->m_n = h.n;
  cache->m_bigCount = h.bigCount;
  cache->m_blobSize = h.blobSize;
  cache->m_turnLength = h.turnLength;
  cache->m_reserved = h.reserved;
  if (!cache->Allocate(h.n, h.bigCount, h.blobSize) || !cache->ReadArrays(s)) {
    // The destructor releases whatever Allocate obtained.
    delete cache;
    return nullptr;
  }
  return cache;
}

jRgNdxCache* jRgNdxCache::LoadNdxCache(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) {
  Header h;
  if (!ReadHeader(s, identity, h)) return nullptr;
  return LoadArrays(s, h);
}

// With equal counts the arrays are overwritten where they stand and keep their addresses.
// Otherwise a second cache is loaded first and exchanged on success, so a failure there leaves the
// present contents usable, while success invalidates pointers obtained from getExtra.
bool jRgNdxCache::Reload(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) {
  Header h;
  if (!ReadHeader(s, identity, h)) return false;
  // Turn length and reserved word are compared too, because the in-place path reads the arrays
  // only and would leave those two at their old values.
  if (m_calc && h.n == m_n && h.bigCount == m_bigCount && h.blobSize == m_blobSize &&
      h.turnLength == m_turnLength && h.reserved == m_reserved) {
    // Checked first so that a short file cannot leave the arrays half overwritten.
    return ArraysThere(s, m_n, m_bigCount, m_blobSize) && ReadArrays(s);
  }
  trace("wrong ndx cache reload");
  jRgNdxCache* fresh = LoadArrays(s, h);
  if (!fresh) return false;
  Swap(*fresh);
  // After the exchange this object holds the old arrays, so deleting it frees them.
  delete fresh;
  return true;
}

bool jRgNdxCache::Save(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) const {
  if (!m_calc || !m_extra) return false;
  s.Write(kMagic, 4);
  VxIo::WriteLE(s, kVersion, 2);
  VxIo::ToBinStream(s, identity);
  for (uint32_t v : {m_n, m_bigCount, m_blobSize, m_turnLength, m_reserved}) VxIo::WriteLE(s, v, 4);
  s.Write(m_calc, m_n * 3);
  s.Write(m_extra, m_n * 4);
  if (m_bigCount) s.Write(m_big, m_bigCount * 7);
  if (m_blobSize) s.Write(m_blob, m_blobSize);
  return s.IsValid();
}

// ---- building ----

jRgNdxCache* jRgNdxCache::CreateNdxCache(jRgNdxCacheMakerBase& maker, jRgNdxCacheExtraMakerBase& extra) {
  // The caller owns the result; null means that memory ran out or that initialize refused the
  // input.
  jRgNdxCache* cache = nullptr;
  VxFailOnNoMemory("build the route index cache", [&] {
    cache = new jRgNdxCache;
    return 1;
  });
  if (cache && !cache->initialize(maker, extra)) {
    delete cache;
    cache = nullptr;
  }
  return cache;
}

// A count or turn length the loader would refuse is refused here too, so a
// built cache always saves as a file that loads.
bool jRgNdxCache::initialize(jRgNdxCacheMakerBase& maker, jRgNdxCacheExtraMakerBase& extra) {
  const uint32_t n = maker.EdgeCount(), turnLength = maker.TurnLength();
  if (n < 1 || n > kMaxCount || turnLength < 1 || turnLength >= kMaxTurnLength) return false;
  // Zeroed memory matters for slot 0, which the loop below skips: it stays closed in both
  // directions.
  m_calc = static_cast<jRgNdxCacheEdgeCalc*>(chkCalloc(0, n, 3, __FILE__, __LINE__));
  m_extra = static_cast<jRgNdxCacheEdgeExtra*>(chkCalloc(0, n, 4, __FILE__, __LINE__));
  if (!m_calc || !m_extra) return false;
  m_n = n;
  m_turnLength = turnLength;
  for (uint32_t e = 1; e < n; ++e) {
    m_calc[e] = maker.EdgeCalc(e);
    m_extra[e] = maker.EdgeExtra(e);
    // Whatever the maker returned, GetExtraInfo receives the records with the top bit of the last
    // byte clear.
    m_extra[e].b[3] &= 0x7F;
  }
  jRgNdxCacheExtraOut out;
  const bool made = extra.GetExtraInfo(n, m_extra, out);
  // Taken over before the result is looked at, so that after a failure the destructor still frees
  // what the extra maker handed out.
  m_big = out.big;
  m_blob = out.blob;
  m_bigCount = out.bigCount;
  m_blobSize = out.blobSize;
  return made && m_bigCount <= kMaxCount && m_blobSize <= kMaxCount;
}

// ---- per direction ----

uint8_t* jRgNdxCache::dirSlot(int e) {
  const uint32_t a = AbsEdge(e);
  if (a >= m_n || !m_calc) return nullptr;
  // Edge -5 gives the backward byte of record 5. Edge 0 has no sign and falls to the backward byte
  // of record 0.
  return e > 0 ? &m_calc[a].forward : &m_calc[a].backward;
}

// Bit 0 set means open, the seven bits above hold the speed. Closing an open direction of speed 50
// turns 101 into 100, so the speed survives for a later reopening.
void jRgNdxCache::setEdgeNoWay(int e, bool noWay) {
  if (uint8_t* b = dirSlot(e)) *b = uint8_t((*b & ~1u) | (noWay ? 0u : 1u));
}

// Speed 0 also clears the open bit, and a later non-zero speed does not set it again; that takes
// setEdgeNoWay. Only seven bits are kept, so 130 is stored as 2.
void jRgNdxCache::setEdgeSpeed(int e, unsigned speed) {
  uint8_t* b = dirSlot(e);
  if (!b) return;
  *b = speed == 0 ? 0 : uint8_t((speed & 0x7F) << 1 | (*b & 1));
}

// The code is 1 for forward only, 2 for backward only, 3 for both and 0 for neither; setAbsEdgeDir
// takes the same code and leaves the speeds alone.
unsigned jRgNdxCache::getAbsEdgeDir(unsigned edge) const {
  const jRgNdxCacheEdgeCalc c = EdgeCalc(edge);
  return (c.forward & 1u) | (c.backward & 1u) << 1;
}

void jRgNdxCache::setAbsEdgeDir(unsigned edge, unsigned code) {
  if (edge >= m_n || !m_calc) return;
  m_calc[edge].forward = uint8_t((m_calc[edge].forward & ~1u) | (code & 1u));
  m_calc[edge].backward = uint8_t((m_calc[edge].backward & ~1u) | ((code >> 1) & 1u));
}

jRgNdxCacheEdgeCalc jRgNdxCache::EdgeCalc(unsigned edge) const {
  return edge < m_n && m_calc ? m_calc[edge] : jRgNdxCacheEdgeCalc();
}

void jRgNdxCache::SetEdgeCalc(unsigned edge, const jRgNdxCacheEdgeCalc& calc) {
  if (edge < m_n && m_calc) m_calc[edge] = calc;
}

// Afterwards a non-zero byte means open with a speed. Both 100 (closed, speed 50) and 1 (open,
// speed 0) become 0, while 101 stays; a closed direction's speed is lost for good.
void jRgNdxCache::PrepareNasty() {
  for (uint32_t e = 1; e < m_n; ++e)
    for (uint8_t* b : {&m_calc[e].forward, &m_calc[e].backward})
      if ((*b & 1) == 0 || *b == 1) *b = 0;
}

// ---- extra data ----

const jRgNdxCacheEdgeExtra* jRgNdxCache::getExtra(unsigned edge) const {
  VX_ASSERT(m_extra && edge < m_n, "VIn");
  if (!m_extra || edge >= m_n) return nullptr;
  const jRgNdxCacheEdgeExtra& own = m_extra[edge];
  // A big edge's own record holds an index instead of the attributes; those sit in the record
  // embedded in the big entry.
  if (!own.IsBig()) return &own;
  VX_ASSERT(own.BigIndex() < m_bigCount, "VIn");
  return own.BigIndex() < m_bigCount ? &m_big[own.BigIndex()].own : nullptr;
}

// Going through getExtra makes the setters change a big edge's embedded record and not overwrite
// its index.
jRgNdxCacheEdgeExtra* jRgNdxCache::extraOf(unsigned edge) { return const_cast<jRgNdxCacheEdgeExtra*>(getExtra(edge)); }

unsigned jRgNdxCache::getWayType(unsigned edge) const {
  const jRgNdxCacheEdgeExtra* x = getExtra(edge);
  return x ? x->WayType() : 0;
}

unsigned jRgNdxCache::getMarker(int e) const {
  const jRgNdxCacheEdgeExtra* x = getExtra(AbsEdge(e));
  return x ? x->Marker() : 0;
}

uint32_t jRgNdxCache::bigEdge2fe(unsigned edge) const {
  const jRgNdxCacheEdgeExtra* x = getExtra(edge);
  return x ? x->Fe() : 0;
}

void jRgNdxCache::setWayType(unsigned edge, unsigned wayType) {
  if (jRgNdxCacheEdgeExtra* x = extraOf(edge)) x->b[3] = uint8_t((x->b[3] & ~31u) | (wayType & 31u));
}

void jRgNdxCache::setMarker(unsigned edge, unsigned marker) {
  // The marker fills the upper five bits and the lower three are kept: marker 9 over byte 13 gives
  // 72 + 5 = 77. Markers above 31 lose their high bits.
  if (jRgNdxCacheEdgeExtra* x = extraOf(edge)) x->b[2] = uint8_t((x->b[2] & 7u) | (marker & 31u) << 3);
}

bool jRgNdxCache::getExtraData(unsigned edge, unsigned kind, void* out, unsigned size) const {
  VX_ASSERT(m_extra != nullptr, "no extra array");
  if (!m_extra || edge >= m_n || !m_extra[edge].IsBig()) return false;
  const uint32_t index = m_extra[edge].BigIndex();
  VX_ASSERT(index < m_bigCount, "VIn");
  if (index >= m_bigCount) return false;
  const jRgNdxCacheEdgeBigData& big = m_big[index];
  if (!big.IsInline()) return getBlobItem(big.BlobOffset(), kind, out, size);
  // An inline entry holds a single item, so another kind is simply absent. No stored size is
  // compared here, only the two-byte limit.
  if (big.InlineKind() != kind) return false;
  VX_ASSERT(size <= 2, "inline extra item above 2 bytes");
  if (size > 2) return false;
  if (size > 0) std::memcpy(out, &big.b[1], size);
  return true;
}

// The walk reads only inside the blob: a count or size running past its end
// ends the walk with "not found".
bool jRgNdxCache::getBlobItem(uint32_t offset, unsigned kind, void* out, unsigned size) const {
  VX_ASSERT(offset < m_blobSize, "VIn");
  if (offset >= m_blobSize) return false;
  uint32_t at = offset;
  // A count byte comes first, then for each item its kind, its size and its data. In 2, 5, 1, 9,
  // 7, 2, 3, 4 a search for kind 7 skips the 9 and copies 3, 4.
  const unsigned count = m_blob[at++];
  for (unsigned i = 0; i < count; ++i) {
    // The position never passes the blob's end, so this unsigned difference cannot wrap; adding
    // the size to the position instead could.
    if (m_blobSize - at < 2) return false;
    const unsigned itemKind = m_blob[at], itemSize = m_blob[at + 1];
    at += 2;
    if (itemKind == kind) {
      VX_ASSERT(itemSize == size, "extra item of another size");
      // The first item of the kind decides: with another size the search fails, and later items
      // are not tried.
      if (itemSize != size || m_blobSize - at < size) return false;
      if (size) std::memcpy(out, m_blob + at, size);
      return true;
    }
    if (m_blobSize - at < itemSize) return false;
    at += itemSize;
  }
  return false;
}

bool jRgNdxCache::GetRouEdgeInfo(unsigned edge, CRouEdgeInfo& info) const {
  // Tested before getExtra, whose assertion would otherwise fire for an edge beyond the table. On
  // failure info is left untouched.
  if (edge >= m_n) return false;
  const jRgNdxCacheEdgeExtra* x = getExtra(edge);
  if (!x) return false;
  const int e = int(edge);
  info.marker = x->Marker();
  info.wayType = x->WayType();
  info.speedForward = getEdgeSpeed(e);
  info.speedBackward = getEdgeSpeed(-e);
  // Derived from the way type, independently of the two stored speeds.
  info.standardSpeed = WayType2StandardSpeedKmhRestriction(info.wayType);
  info.fe = x->Fe();
  info.passableForward = !getEdgeNoWay(e);
  info.passableBackward = !getEdgeNoWay(-e);
  return true;
}
