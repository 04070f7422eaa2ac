/*
 * Loads, checks, saves and walks a lane graph held as raw little-endian bytes in one block. load()
 * takes the header, then the arrays, and refuses links that leave them, so the later walks stay
 * inside. The exlane bytes come last, from their own file or worked out from the arrays and the
 * cache, since both ways need the arrays in place. The cursor is state of the object, so it serves
 * one walk at a time.
 */
#include "routing/index/kestl_lanes.h"

#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/binary_file.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"

namespace {

constexpr uint16_t kArraysVersion = 3;
const char kExMagic[4] = {'N', 'D', 'E', 'A'};
constexpr uint16_t kExVersion = 0;
constexpr unsigned kExHeaderSize = 4 + 2 + 12;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The count sits in the low byte and the first index in the 24 bits above it: the bytes 03 10 00
// 00 give 3 records from record 16.
uint32_t Count(const uint8_t* info) { return info[0]; }
uint32_t First(const uint8_t* info) { return Le32(info) >> 8; }

// The temporary of the durable replace beside path.
bool TempPathOf(const vxchar* path, vxchar* out, int size) {
  return VxFailOnNoMemory("name the temporary file", [&] { return cBinaryFile(path, 0).MakeTmpPathU(out, size); }) != 0;
}

}  // namespace

// Before C++17 the loop over this array in readHeader needs this definition to link; from C++17 on
// it is redundant but allowed.
constexpr unsigned jRgNdxDataKestl::kMaxTextLength[3];

// ---- storage ----

void jRgNdxDataKestl::release() {
  chkFree(0, m_buffer, __FILE__, __LINE__);
  m_buffer = m_edges = m_lanes = m_lengths = m_turnInfo = m_turnRecs = m_exlanes = nullptr;
  m_n = m_turns = m_turnLength = 0;
  m_cur = m_end = 0;
}

// One block: the arrays as the file holds them, then the exlanes. Every
// array starts on a 4-byte boundary.
bool jRgNdxDataKestl::allocate(uint32_t n, uint32_t turns) {
  // For n = 2 and 3 turns this is 48 + 32 + 4 = 84 bytes. At the limits readHeader sets it is
  // 176160768, so the cast to 32 bits loses nothing.
  const uint64_t size = 24ull * n + 4ull * (turns + kSpareTurns) + 2ull * n;
  uint8_t* block = static_cast<uint8_t*>(chkMalloc(0, uint32_t(size), __FILE__, __LINE__));
  if (!block) return false;
  // This zeroes the counts as well as the pointers, so it has to run before the new ones are set.
  // After a failed allocation it is not reached and the old arrays stand.
  release();
  m_buffer = m_edges = block;
  m_lanes = m_edges + 4ull * n;
  m_lengths = m_lanes + 8ull * n;
  m_turnInfo = m_lengths + 4ull * n;
  m_turnRecs = m_turnInfo + 8ull * n;
  m_exlanes = m_turnRecs + 4ull * (turns + kSpareTurns);
  m_n = n;
  m_turns = turns;
  return true;
}

// The cursor follows first index + count and every target it meets; a file
// whose links leave the arrays is refused rather than walked.
bool jRgNdxDataKestl::linksValid() const {
  const uint32_t records = m_turns + kSpareTurns;
  for (uint32_t l = 0; l < 2 * m_n; ++l) {
    const uint8_t* info = m_turnInfo + 4 * l;
    if (uint64_t(First(info)) + Count(info) > records) return false;
    // Bits 8 to 30 of a record hold the target; the mask drops bit 31, the no-turn flag.
    for (uint32_t t = First(info); t < First(info) + Count(info); ++t)
      if ((turnWord(t) >> 8 & 0x7FFFFF) >= 2 * m_n) return false;
  }
  return true;
}

// Gives 0 after a release or beyond the spare records, so a cursor outside the array reads lane 0,
// type 0 and no flag.
uint32_t jRgNdxDataKestl::turnWord(uint32_t t) const {
  return m_turnRecs && t < m_turns + kSpareTurns ? Le32(m_turnRecs + 4 * t) : 0;
}

// ---- the arrays file ----

bool jRgNdxDataKestl::readHeader(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params,
                                 const jRgNdxIdentityData& identity, Header& h) {
  uint64_t word = 0;
  if (params.prefix && (!VxIo::ReadLE(s, word, 2) || word != kArraysVersion)) {
    trace("jRgNdxDataKestl::load::version");
    return false;
  }
  for (unsigned limit : kMaxTextLength) {
    uint64_t length = 0, left = 0;
    if (!VxIo::ReadLE(s, length, 2) || length > limit || !s.GetBytesLeft(left) || left < length) {
      trace("jRgNdxDataKestl::load::text");
      return false;
    }
    char text[256];
    if (length && !s.Read(text, unsigned(length))) return false;
  }
  uint64_t version = 0, subversion = 0, carried = 0, n = 0, turns = 0;
  if (!VxIo::ReadLE(s, version, 2) || !VxIo::ReadLE(s, subversion, 2) || !VxIo::ReadLE(s, carried, 4) ||
      !VxIo::ReadLE(s, carried, 2) || !VxIo::ReadLE(s, n, 4) || !VxIo::ReadLE(s, turns, 4)) {
    trace("jRgNdxDataKestl::load::header");
    return false;
  }
  if (version != identity.version || (identity.extra != 0 && n != identity.extra)) {
    trace("jRgNdxDataKestl::load::no same");
    return false;
  }
  if (n == 0 || n > kMaxEdges || turns > kMaxTurns) {
    trace("jRgNdxDataKestl::load::amedge");
    return false;
  }
  h.n = uint32_t(n);
  h.turns = uint32_t(turns);
  return true;
}

// The counts are checked in 64 bits against the bytes there before the
// block is allocated.
bool jRgNdxDataKestl::readArrays(VxIo::CBinStream& s, const Header& h) {
  const uint64_t size = 24ull * h.n + 4ull * (h.turns + kSpareTurns);
  uint64_t left = 0;
  if (!s.GetBytesLeft(left) || left < size) {
    trace("jRgNdxDataKestl::load::read (%u)", unsigned(size));
    return false;
  }
  if (!allocate(h.n, h.turns)) {
    trace("jRgNdxDataKestl::load::init arrays");
    return false;
  }
  // The block begins with the arrays in file order, so one read fills them; the exlanes behind
  // them stay unset until load() deals with them.
  if (!s.Read(m_buffer, uint32_t(size)) || !s.IsValid()) {
    trace("jRgNdxDataKestl::load::read (%u)", unsigned(size));
    return false;
  }
  if (!linksValid()) {
    trace("jRgNdxDataKestl::load::links");
    return false;
  }
  return true;
}

bool jRgNdxDataKestl::load(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params,
                           const jRgNdxIdentityData& identity, const vxchar* exlanesPath) {
  release();
  Header h;
  if (!readHeader(s, params, identity, h) || !readArrays(s, h)) {
    release();
    return false;
  }
  m_turnLength = m_cache->getTurnLength();
  if (!load_exlanes(exlanesPath, identity)) {
    initialize_exlanes();
    // A copy that cannot be written is worked out again next time.
    if (exlanesPath && !save_exlanes(exlanesPath, identity)) trace("jRgNdxDataKestl::save_exlanes");
  }
  return true;
}

bool jRgNdxDataKestl::save(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) const {
  if (!is_valid()) return false;
  // Three empty texts, then the fields in the order readHeader takes them, with zeros for the
  // carried ones.
  for (int i = 0; i < 3; ++i) VxIo::WriteLE(s, 0, 2);
  VxIo::WriteLE(s, identity.version, 2);
  VxIo::WriteLE(s, identity.subversion, 2);
  VxIo::WriteLE(s, 0, 4);
  VxIo::WriteLE(s, 0, 2);
  VxIo::WriteLE(s, m_n, 4);
  VxIo::WriteLE(s, m_turns, 4);
  s.Write(m_buffer, uint32_t(arraysSize()));
  return s.IsValid();
}

unsigned jRgNdxDataKestl::getEdgeLength(unsigned edge) const {
  // The length is the upper 24 bits of the word: 0x0003E805 gives 1000.
  return edge < m_n ? Le32(m_lengths + 4 * edge) >> 8 : 0;
}

// ---- exlanes ----

// The smallest speed among the lane's targets (its U-turn record aside)
// against its own.
uint8_t jRgNdxDataKestl::slowDownFactor(unsigned lane) const {
  const uint8_t* info = m_turnInfo + 4 * lane;
  if (lane == 0 || Count(info) < 2) return 127;
  unsigned slowest = 255;
  for (uint32_t t = First(info) + 1; t < First(info) + Count(info); ++t) {
    const unsigned speed = getLaneSpeed(turnWord(t) >> 8 & 0x7FFFFF);
    if (speed < slowest) slowest = speed;
  }
  const unsigned own = getLaneSpeed(lane);
  // With an own speed of 100 and a slowest target of 40 this is 5080 / 100 = 50. The test own >
  // slowest also rules out a division by zero, and the result fits the 7 bits the exlane byte has
  // for it.
  return own > slowest ? uint8_t(slowest * 127 / own) : 127;
}

// The factor goes into bits 1 to 7 and the side-way mark into bit 0: factor 50 on a side-way lane
// makes 101, factor 127 elsewhere 254.
void jRgNdxDataKestl::initialize_exlanes() {
  for (uint32_t l = 0; l < 2 * m_n; ++l)
    m_exlanes[l] = uint8_t(slowDownFactor(l) << 1 | (get_marker(lane2edge(l)) == kSidewayMarker ? 1 : 0));
}

bool jRgNdxDataKestl::load_exlanes(const vxchar* path, const jRgNdxIdentityData& identity) {
  if (!path || !is_valid()) return false;
  vxchar temp[520];
  if (!TempPathOf(path, temp, 520)) return false;
  VxDurableRecover(temp, path);
  FILE* f = vxwfopen(path, u"rb");
  if (!f) return false;
  VxIo::CBinStreamFile s(f, true);
  char magic[4];
  uint64_t version = 0, left = 0;
  jRgNdxIdentityData stored;
  // All of this is checked before m_exlanes is touched, and what is left must be exactly one byte
  // per lane: a longer file is refused like a shorter one.
  const bool fits = s.Read(magic, 4) && std::memcmp(magic, kExMagic, 4) == 0 && VxIo::ReadLE(s, version, 2) &&
                    version == kExVersion && VxIo::FromBinStream(s, stored) &&
                    stored.Matches(identity, true) && s.GetBytesLeft(left) && left == 2ull * m_n;
  if (!fits) {
    trace("jRgNdxDataKestl::load_exlanes::no same");
    return false;
  }
  if (!s.Read(m_exlanes, 2 * m_n) || !s.IsValid()) {
    trace("jRgNdxDataKestl::load_exlanes::read");
    // The failed read may have overwritten part of the bytes, so they are all worked out again;
    // the false still makes load() write a new file.
    initialize_exlanes();
    return false;
  }
  return true;
}

bool jRgNdxDataKestl::save_exlanes(const vxchar* path, const jRgNdxIdentityData& identity) const {
  if (!path || !is_valid()) return false;
  vxchar temp[520];
  if (!TempPathOf(path, temp, 520)) return false;
  uint8_t head[kExHeaderSize];
  VxIo::CBinStreamMemBuf h(head, sizeof head);
  h.Write(kExMagic, 4);
  VxIo::WriteLE(h, kExVersion, 2);
  VxIo::ToBinStream(h, identity);
  if (!h.IsValid()) return false;
  FILE* f = VxDurableBegin(temp, path);
  if (!f) return false;
  if (!VxDurableWrite(f, head, sizeof head, path) || !VxDurableWrite(f, m_exlanes, 2ull * m_n, path)) {
    VxDurableAbort(f, temp);
    return false;
  }
  return VxDurableCommit(f, temp, path);
}

// ---- the turn cursor ----

bool jRgNdxDataKestl::turnloop_start(unsigned lane, bool withUTurn) {
  m_cur = m_end = 0;
  if (lane >= 2 * m_n) {
    trace("VIn");
    return false;
  }
  const uint8_t* info = m_turnInfo + 4 * lane;
  m_cur = First(info);
  m_end = m_cur + Count(info);
  // With first index 16 and count 3 the walk covers records 17 and 18. A lane without records
  // keeps m_cur at m_end, which a step would pass.
  if (!withUTurn && m_cur < m_end) ++m_cur;
  return m_cur < m_end;
}

void jRgNdxDataKestl::turnloop_cur_set_noturn(bool noTurn) {
  if (!m_turnRecs || m_cur >= m_turns + kSpareTurns) return;
  // The flag is bit 31 of the little-endian word, the top bit of its fourth byte. It changes the
  // arrays themselves, so a later save() writes it too.
  uint8_t& b = m_turnRecs[4 * m_cur + 3];
  b = uint8_t(noTurn ? b | 0x80 : b & 0x7F);
}

// Derived from the turn type alone: types 1, 6 and 255 give 1, the others 0.
int jRgNdxDataKestl::turnloop_cur_angle() const {
  const unsigned type = turnloop_cur_turntype();
  return type == 1 || type == 6 || type == 255 ? 1 : 0;
}
