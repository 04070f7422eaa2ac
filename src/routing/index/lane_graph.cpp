#include "routing/index/lane_graph.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/binary_file.h"
#include "foundation/storage/durable_file.h"

namespace {

const char kMagic[4] = {'N', 'D', 'X', 'I'};
constexpr unsigned kVersion = 2;
constexpr uint16_t kPrefix = 0x7FFF;
constexpr uint32_t kMaxLength = 0xFFFFEFF;
constexpr uint32_t kMaxTurnsPerLane = 15;
constexpr uint32_t kMaxFirstTurn = 0x3FFFFF;

uint32_t U24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }
void PutU32(uint8_t* p, uint32_t v) {
  v = FromLE32(v);
  std::memcpy(p, &v, 4);
}
uint32_t FirstTurn(const uint8_t* lane) {
  return uint32_t(lane[1] >> 2) | uint32_t(lane[2]) << 6 | uint32_t(lane[3]) << 14;
}
unsigned TurnCount(const uint8_t* lane) { return lane[0] & 15; }
uint32_t Target(const uint8_t* turn) { return U24(turn) & 0x1FFFFF; }

}  // namespace

// ---- storage ----

void jRgNdxDataXi::release() {
  chkFree(0, m_buffer, __FILE__, __LINE__);
  m_buffer = m_lengths = m_lanes = m_turnRecs = nullptr;
  m_turnWords = nullptr;
  m_n = m_turns = m_laneCount = 0;
  m_scale = 255;
  resetCursor();
  m_lane = 0;
}

void jRgNdxDataXi::swap(jRgNdxDataXi& o) {
  std::swap(m_cache, o.m_cache);
  std::swap(m_n, o.m_n);
  std::swap(m_laneCount, o.m_laneCount);
  std::swap(m_turns, o.m_turns);
  std::swap(m_scale, o.m_scale);
  std::swap(m_buffer, o.m_buffer);
  std::swap(m_lengths, o.m_lengths);
  std::swap(m_lanes, o.m_lanes);
  std::swap(m_turnRecs, o.m_turnRecs);
  std::swap(m_turnWords, o.m_turnWords);
  resetCursor();
  o.resetCursor();
}

// The data block is placed so that its turn records start on a 4-byte
// boundary, and with them its lane records (8n bytes before), for the
// cursor's word loads. A block every byte of which is
// written next (a read, or a make) need not be cleared first.
bool jRgNdxDataXi::allocate(uint32_t n, uint32_t turns, bool cleared) {
  const uint64_t size = 11ull * n + 4ull * turns;
  const unsigned pad = unsigned((4 - (11ull * n) % 4) % 4);
  void* raw = !size ? nullptr
              : cleared ? chkCalloc(0, uint32_t(size + pad), 1, __FILE__, __LINE__)
                        : chkMalloc(0, uint32_t(size + pad), __FILE__, __LINE__);
  uint8_t* block = static_cast<uint8_t*>(raw);
  if (!block) return false;
  release();
  m_buffer = block;
  m_lengths = block + pad;
  m_lanes = m_lengths + 3ull * n;
  m_turnRecs = m_lengths + 11ull * n;
  m_turnWords = reinterpret_cast<uint32_t*>(m_turnRecs);
  m_n = n;
  m_laneCount = 2 * n;
  m_turns = turns;
  return true;
}

// The cursor follows first turn + count and every target; a file whose
// links leave the arrays is refused rather than walked.
bool jRgNdxDataXi::linksValid() const {
  for (uint32_t l = 0; l < 2 * m_n; ++l) {
    const uint8_t* rec = lane(l);
    if (uint64_t(FirstTurn(rec)) + TurnCount(rec) > m_turns) return false;
  }
  for (uint32_t t = 0; t < m_turns; ++t)
    if (Target(turn(t)) >= 2 * m_n) return false;
  return true;
}

// ---- file ----

bool jRgNdxDataXi::readHeader(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params,
                              const jRgNdxIdentityData& identity, Header& h, const char* who) {
  uint64_t word = 0;
  if (params.prefix && (!VxIo::ReadLE(s, word, 2) || word != kPrefix)) {
    trace("%s::readver", who);
    return false;
  }
  char magic[4];
  uint64_t version = 0;
  if (!s.Read(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !VxIo::ReadLE(s, version, 1) ||
      version != kVersion) {
    trace("%s::magic", who);
    return false;
  }
  if (!VxIo::FromBinStream(s, h.identity) || !h.identity.Matches(identity, true)) {
    trace("%s::no same", who);
    return false;
  }
  uint64_t n = 0, turns = 0, scale = 0;
  if (!VxIo::ReadLE(s, n, 4) || !VxIo::ReadLE(s, turns, 4) || !VxIo::ReadLE(s, scale, 1) || n == 0 ||
      n >= kMaxEdges || turns >= kMaxTurns || scale == 0 || !s.IsValid()) {
    trace("%s::amedge", who);
    return false;
  }
  h.n = uint32_t(n);
  h.turns = uint32_t(turns);
  h.scale = uint8_t(scale);
  return true;
}

// Counts from outside are checked against the bytes there before the block
// is allocated, and the links after it is read.
bool jRgNdxDataXi::readBlock(VxIo::CBinStream& s, const Header& h) {
  const uint32_t size = 11 * h.n + 4 * h.turns;
  uint64_t left = 0;
  if (!s.GetBytesLeft(left) || left < size) {
    trace("jRgNdxDataXi::load::read (%d)", int(size));
    return false;
  }
  if (!allocate(h.n, h.turns)) {
    trace("jRgNdxDataXi::load::init arrays");
    return false;
  }
  m_scale = h.scale;
  if (!s.Read(m_lengths, size) || !s.IsValid()) {
    trace("jRgNdxDataXi::load::read (%d)", int(size));
    release();
    return false;
  }
  if (!linksValid()) {
    trace("jRgNdxDataXi::load::links");
    release();
    return false;
  }
  return true;
}

bool jRgNdxDataXi::load(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params,
                        const jRgNdxIdentityData& identity, const vxchar*) {
  Header h;
  if (!readHeader(s, params, identity, h, "jRgNdxDataXi::load")) {
    release();
    return false;
  }
  return readBlock(s, h);
}

bool jRgNdxDataXi::reload(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params,
                          const jRgNdxIdentityData& identity, const vxchar*) {
  Header h;
  if (!readHeader(s, params, identity, h, "jRgNdxDataXi::reload")) return false;
  if (m_buffer && h.n == m_n && h.turns == m_turns && h.scale == m_scale) {
    uint64_t left = 0;
    if (!s.GetBytesLeft(left) || left < dataSize() || !s.Read(m_lengths, dataSize()) || !s.IsValid()) {
      trace("jRgNdxDataXi::reload::read (%d)", int(dataSize()));
      return false;
    }
    // Read over the arrays in place: links that leave them empty the index.
    if (!linksValid()) {
      trace("jRgNdxDataXi::load::links");
      release();
      return false;
    }
    resetCursor();
    return true;
  }
  trace("wrong ndx data xi reload");
  jRgNdxDataXi fresh(*m_cache);
  if (!fresh.readBlock(s, h)) return false;
  swap(fresh);
  return true;
}

bool jRgNdxDataXi::save(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) {
  if (!is_valid()) return false;
  VxIo::WriteLE(s, kPrefix, 2);
  s.Write(kMagic, 4);
  VxIo::WriteLE(s, kVersion, 1);
  VxIo::ToBinStream(s, identity);
  VxIo::WriteLE(s, m_n, 4);
  VxIo::WriteLE(s, m_turns, 4);
  VxIo::WriteLE(s, m_scale, 1);
  s.Write(m_lengths, dataSize());
  return s.IsValid();
}

// ---- per lane ----

void jRgNdxDataXi::syncronize() {
  for (uint32_t l = 1; l < 2 * m_n; ++l) {
    const int e = lane2edge(l);
    const bool closed = !m_cache->isEdgeOpen(e);
    const bool both = closed && !m_cache->isEdgeOpen(-e);
    uint8_t& b = lane(l)[0];
    b = uint8_t((b & 0x1F) | (closed ? 0x20 : 0) | (both ? 0x40 : 0) | (m_cache->isNastyEdge(e) ? 0x80 : 0));
  }
}

unsigned jRgNdxDataXi::lane2absedge(unsigned l) const {
  const int e = lane2edge(l);
  return unsigned(e < 0 ? -e : e);
}

unsigned jRgNdxDataXi::lengthOutOfRange() const {
  trace("VIn");
  return 0;
}

unsigned jRgNdxDataXi::roundEdgeLength(unsigned length) const {
  return m_scale == 255 ? length : m_scale * (length / m_scale);
}

unsigned jRgNdxDataXi::getTurnLength() const { return unsigned(uint64_t(m_cache->getTurnLength()) * m_scale / 255); }


const uint8_t* jRgNdxDataXi::lane2lane_turn_info(unsigned fromLane, unsigned toLane) const {
  if (fromLane >= 2 * m_n) return nullptr;
  const uint8_t* rec = lane(fromLane);
  for (unsigned i = 0; i < TurnCount(rec); ++i)
    if (Target(turn(FirstTurn(rec) + i)) == toLane) return turn(FirstTurn(rec) + i);
  return nullptr;
}

// ---- the turn cursor ----

bool jRgNdxDataXi::outOfRange() {
  resetCursor();
  jRgNdxXiTurnCursor::OutOfRange();
  return false;
}

void jRgNdxXiTurnCursor::OutOfRange() { trace("VIn"); }

// Lanes 0 and n name no direction: they offer no U-turn, whose target would
// lie outside the lanes (turnloop_start does not ask for it there).
void jRgNdxDataXi::turnloop_cur_set_noturn(bool noTurn) {
  const uint32_t word = FromLE32(*m_cur);
  *m_cur = FromLE32(noTurn ? word | 1u << 23 : word & ~(1u << 23));
}

// ---- making ----

namespace {

unsigned TurnCountOf(jRgNdxDataXiMaker& maker, int edge) {
  jRgNdxDataXiMaker::c_turn_info buffer[jRgNdxDataXiMaker::kTurnBuffer];
  return maker.getTurnInfoArr(edge, buffer);
}

unsigned TurnCountOf(jRgNdxDataXiMakerCommon& maker, int edge) { return maker.getTurnCount(edge); }

// At most 15 turns: an insertion sort, stable and without scratch memory.
// A lane graph's own turns come sorted already, and pass in one look.
void SortByTarget(jRgNdxDataXiMaker::c_turn_info* turns, unsigned count) {
  unsigned i = 1;
  while (i < count && turns[i - 1].edge <= turns[i].edge) ++i;
  for (; i < count; ++i) {
    const jRgNdxDataXiMaker::c_turn_info t = turns[i];
    unsigned j = i;
    for (; j > 0 && turns[j - 1].edge > t.edge; --j) turns[j] = turns[j - 1];
    turns[j] = t;
  }
}

// x / d for x below 2^16 and d from 1 to 127 as a product: with m =
// ceil(2^32 / d), (x * m) >> 32 is exact in that range. Turn weights divide
// by a speed a lane, which a division instruction makes costly.
struct SpeedDivisors {
  uint64_t m[128] = {};
  constexpr SpeedDivisors() {
    for (uint64_t d = 1; d < 128; ++d) m[d] = ((uint64_t(1) << 32) + d - 1) / d;
  }
  uint32_t divide(uint32_t x, uint32_t d) const { return uint32_t((x * m[d]) >> 32); }
};
constexpr SpeedDivisors kSpeedDivisors;

}  // namespace

// Making an index from another one (a new build of a map's lane graph) is
// the common case: its maker is called directly.
bool jRgNdxDataXi::make(jRgNdxDataXiMaker& maker) {
  if (auto* common = dynamic_cast<jRgNdxDataXiMakerCommon*>(&maker)) return makeFrom(*common);
  return makeFrom(maker);
}

template <class Maker>
bool jRgNdxDataXi::makeFrom(Maker& maker) {
  const unsigned n = maker.getAmEdge();
  uint32_t turns = 0;
  const bool made = n >= 1 && n < kMaxEdges && countTurns(maker, turns) && allocate(n, turns, false) &&
                    clearUnmade() && storeLengths(maker) && storeTurns(maker);
  if (!made) release();
  return made;
}

// A lane record holds 0 to 15 turns.
template <class Maker>
bool jRgNdxDataXi::countTurns(Maker& maker, uint32_t& total) {
  const unsigned n = maker.getAmEdge();
  uint64_t sum = 0;
  for (unsigned e = 1; e < n; ++e)
    for (int signed_edge : {int(e), -int(e)}) {
      const unsigned got = TurnCountOf(maker, signed_edge);
      if (got > kMaxTurnsPerLane) return false;
      sum += got;
    }
  if (sum >= kMaxTurns) return false;
  total = uint32_t(sum);
  return true;
}

// Lengths beyond 20 bits are scaled; a scale that would be 0 (lengths above
// 0xFEFFF01) is refused, as the loader refuses it. Unscaled lengths are
// stored as they come, on the walk that finds the longest.
template <class Maker>
bool jRgNdxDataXi::storeLengths(Maker& maker) {
  uint32_t longest = 0;
  for (unsigned e = 1; e < m_n; ++e) {
    const uint32_t length = maker.getEdgeLength(e);
    longest = std::max(longest, length);
    for (int i = 0; i < 3; ++i) m_lengths[3 * e + i] = uint8_t(length >> (8 * i));
  }
  if (longest > kMaxLength) return false;
  m_scale = 255;
  if (longest < 0x100000) return true;
  const uint32_t scale = 0xFEFFF01u / longest;
  if (scale == 0) return false;
  m_scale = uint8_t(scale);
  for (unsigned e = 1; e < m_n; ++e) {
    const uint64_t stored = m_scale * (127 / m_scale + uint64_t(maker.getEdgeLength(e))) / 255;
    for (int i = 0; i < 3; ++i) m_lengths[3 * e + i] = uint8_t(stored >> (8 * i));
  }
  return true;
}

// What a make does not write: edge 0's length and the records of lanes 0
// and n, which name no direction.
bool jRgNdxDataXi::clearUnmade() {
  std::memset(m_lengths, 0, 3);
  std::memset(lane(0), 0, 4);
  std::memset(lane(m_n), 0, 4);
  return true;
}

// The record's first turn has 22 bits: a lane with turns further on than
// that cannot be stored, and the make fails rather than point it elsewhere.
inline bool jRgNdxDataXi::storeLaneRecord(uint32_t l, unsigned count, bool noUTurn, bool noWay, uint32_t first) {
  if (count > 0 && first > kMaxFirstTurn) return false;
  PutU32(lane(l), count | (noUTurn ? 0x10u : 0) | (noWay ? 0x20u : 0) | first << 10);
  return true;
}

// One direction's turns as the maker lists them, sorted by target.
template <class Maker>
bool jRgNdxDataXi::storeListedLane(Maker& maker, int e, uint32_t& running) {
  jRgNdxDataXiMaker::c_turn_info buffer[jRgNdxDataXiMaker::kTurnBuffer];
  const unsigned count = maker.getTurnInfoArr(e, buffer);
  if (count > kMaxTurnsPerLane || running + count > m_turns) return false;
  SortByTarget(buffer, count);
  if (!storeLaneRecord(edge2lane(e), count, maker.getNoUTurn(e), maker.getNoWay(e), running)) return false;
  for (unsigned i = 0; i < count; ++i) {
    const int64_t target = int64_t(buffer[i].edge) + m_n;
    if (buffer[i].turnClass > 3 || target < 0 || target >= 2 * int64_t(m_n)) return false;
    PutU32(turn(running + i), uint32_t(target) | uint32_t(buffer[i].turnClass) << 21 |
                                  (buffer[i].forbidden ? 1u << 23 : 0));
  }
  running += count;
  return true;
}

template <class Maker>
bool jRgNdxDataXi::storeTurns(Maker& maker) {
  uint32_t running = 0;
  for (uint32_t l = 0; l < 2 * m_n; ++l) {
    const int e = lane2edge(l);
    if (e != 0 && uint32_t(e < 0 ? -e : e) < m_n && !storeListedLane(maker, e, running)) return false;
  }
  return running == m_turns && storeWeights();
}

// Every lane's cache speed, one byte a lane in lane order, gathered in one
// pass through the cache before the weights read them turn by turn: the
// targets' speeds then lie in 2n bytes rather than all over the cache's
// records, and are read without asking which direction a lane is.
class jRgNdxDataXi::LaneSpeeds {
 public:
  explicit LaneSpeeds(const jRgNdxDataXi& index) : m_n(index.m_n) {
    m_speeds = static_cast<uint8_t*>(chkMalloc(0, 2 * m_n, __FILE__, __LINE__));
    if (!m_speeds) return;
    for (uint32_t l = 0; l < 2 * m_n; ++l) m_speeds[l] = uint8_t(index.m_cache->getEdgeSpeed(index.lane2edge(l)));
  }
  ~LaneSpeeds() { chkFree(0, m_speeds, __FILE__, __LINE__); }
  LaneSpeeds(const LaneSpeeds&) = delete;
  LaneSpeeds& operator=(const LaneSpeeds&) = delete;
  bool valid() const { return m_speeds != nullptr; }
  uint32_t operator[](uint32_t lane) const { return m_speeds[lane]; }
  // The targets of a lane a few lanes on are asked for ahead of their use.
  static constexpr uint32_t kLanesAhead = 16;
  void prefetchTargets(const jRgNdxDataXi& source, uint32_t lane) const {
    unsigned count = 0;
    const uint32_t* words = source.lane_turns(lane, count);
    for (unsigned i = 0; i < count; ++i) {
      const uint32_t target = FromLE32(words[i]) & 0x1FFFFF;
      if (target < 2 * m_n) __builtin_prefetch(m_speeds + target);
    }
  }

 private:
  uint32_t m_n;
  uint8_t* m_speeds;
};

// From another lane graph, whose sorted turns are its records but for the
// weights: they are copied and weighed in one look at the lane's words.
// Turns out of order go the listed way.
bool jRgNdxDataXi::storeTurns(jRgNdxDataXiMakerCommon& maker) {
  const jRgNdxDataXi* source = maker.sourceLaneGraph();
  if (!source) return storeTurns<jRgNdxDataXiMaker>(maker);
  const LaneSpeeds speeds(*this);
  if (!speeds.valid()) return false;
  uint32_t running = 0;
  for (uint32_t l = 0; l < 2 * m_n; ++l) {
    const int e = lane2edge(l);
    if (e == 0 || uint32_t(e < 0 ? -e : e) >= m_n) continue;
    speeds.prefetchTargets(*source, l + LaneSpeeds::kLanesAhead);
    unsigned count = 0;
    const uint32_t* words = source->lane_turns(l, count);
    if (running + count > m_turns) return false;
    uint32_t lo = speeds[l], hi = lo, previous = 0;
    bool sorted = true;
    for (unsigned i = 0; i < count; ++i) {
      const uint32_t target = FromLE32(words[i]) & 0x1FFFFF;
      if (target >= 2 * m_n) return false;
      sorted = sorted && previous <= target;
      previous = target;
      lo = std::min<uint32_t>(lo, speeds[target]);
      hi = std::max<uint32_t>(hi, speeds[target]);
    }
    if (!sorted) {
      if (!storeListedLane(maker, e, running)) return false;
      weighLane(l, speeds);
      continue;
    }
    if (!storeLaneRecord(l, count, maker.getNoUTurn(e), maker.getNoWay(e), running)) return false;
    const TurnWeights w = weighTurns(l, speeds[l], lo, hi);
    for (unsigned i = 0; i < count; ++i) {
      const uint32_t word = FromLE32(words[i]) & 0xFFFFFF;
      m_turnWords[running + i] = FromLE32(word | (((word >> 21) & 3) == 0 ? w.straight : w.other) << 24);
    }
    running += count;
  }
  return running == m_turns;
}

bool jRgNdxDataXi::storeWeights() {
  const LaneSpeeds speeds(*this);
  if (!speeds.valid()) return false;
  for (uint32_t l = 0; l < 2 * m_n; ++l) {
    const int e = lane2edge(l);
    if (e != 0 && uint32_t(e < 0 ? -e : e) < m_n) weighLane(l, speeds);
  }
  return true;
}

// The weights of a lane's turns from its records.
void jRgNdxDataXi::weighLane(uint32_t l, const LaneSpeeds& speeds) {
  const uint8_t* rec = lane(l);
  const uint32_t first = FirstTurn(rec), count = TurnCount(rec);
  uint32_t lo = speeds[l], hi = lo;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t speed = speeds[Target(turn(first + i))];
    lo = std::min(lo, speed);
    hi = std::max(hi, speed);
  }
  const TurnWeights w = weighTurns(l, speeds[l], lo, hi);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* t = turn(first + i);
    t[3] = uint8_t(((t[2] >> 5) & 3) == 0 ? w.straight : w.other);
  }
}

// A turn into faster roads weighs more than 64, a straight turn from a
// short edge or into slower roads less; 255 at most. Only two weights come
// out per lane (straight on and the rest), from the slowest (lo) and the
// fastest (hi) of the lane's speed s and its targets'.
inline jRgNdxDataXi::TurnWeights jRgNdxDataXi::weighTurns(uint32_t l, uint32_t s, uint32_t lo, uint32_t hi) const {
  const int e = lane2edge(l);
  const uint32_t turnLength = m_cache->getTurnLength();
  const uint32_t stored = storedLength(uint32_t(e < 0 ? -e : e));
  const uint64_t length = m_scale == 255 ? stored : uint64_t(stored) * 255 / m_scale;
  // Speeds are at most 127 and weights 255: the quotients are exact
  // products, and the choices moves rather than branches on the speeds.
  const uint32_t slower = kSpeedDivisors.divide(lo * 64, s);
  uint64_t f = 64 + ((slower - 64) & (0u - uint32_t(s > lo)));
  if (turnLength > length) f = length * f / turnLength;
  const bool faster = s != 0 && s < hi;
  const uint32_t straight0 = uint32_t(f & 0xFF);
  const uint32_t straight1 = std::min<uint32_t>(jRgNdxXiTurnInfo::TurnDownMaxValue,
                                                kSpeedDivisors.divide(hi * straight0, s));
  const uint32_t other1 = std::min<uint32_t>(jRgNdxXiTurnInfo::TurnDownMaxValue, kSpeedDivisors.divide(hi * 64, s));
  return TurnWeights{faster ? straight1 : straight0, faster ? other1 : 64};
}

// ---- the maker over another index ----

namespace {

template <class Index>
unsigned TurnInfos(Index& source, int edge, jRgNdxDataXiMaker::c_turn_info* out, unsigned most) {
  unsigned count = 0;
  for (bool more = source.turnloop_start(source.edge2lane(edge), false); more && count < most;
       more = source.turnloop_next()) {
    const int angle = source.turnloop_cur_angle();
    out[count].edge = source.lane2edge(source.turnloop_cur_lane());
    out[count].forbidden = source.turnloop_cur_noturn() ? 1 : 0;
    out[count].turnClass = uint8_t((((angle * 2 + 45) % 360 + 360) % 360) / 90);
    ++count;
  }
  return count;
}

template <class Index>
bool NoUTurn(Index& source, int edge) {
  const unsigned back = source.edge2lane(-edge);
  for (bool more = source.turnloop_start(source.edge2lane(edge), true); more; more = source.turnloop_next())
    if (source.turnloop_cur_lane() == back) return source.turnloop_cur_noturn();
  return true;
}

// A lane graph's own turns, read from its records rather than through the
// cursor: the same turns, targets, flags and classes (a class c is the
// angle c x 45 the cursor gives, which maps back to c).
unsigned StoredTurnInfos(const jRgNdxDataXi& source, int edge, jRgNdxDataXiMaker::c_turn_info* out, unsigned most) {
  unsigned count = 0;
  const uint32_t* words = source.lane_turns(source.edge2lane(edge), count);
  count = std::min(count, most);
  const int n = int(source.getAmEdge());
  for (unsigned i = 0; i < count; ++i) {
    const uint32_t word = FromLE32(words[i]);
    out[i].edge = int(word & 0x1FFFFF) - n;
    out[i].forbidden = uint8_t((word >> 23) & 1);
    out[i].turnClass = uint8_t((word >> 21) & 3);
  }
  return count;
}

}  // namespace

jRgNdxDataXiMakerCommon::jRgNdxDataXiMakerCommon(jRgNdxBase& source, jRgNdxCache& cache)
    : m_source(source), m_cache(cache), m_xi(nullptr) {
  if (auto* xi = dynamic_cast<jRgNdxXi*>(&source)) m_xi = &xi->data();
}

unsigned jRgNdxDataXiMakerCommon::getTurnInfoArr(int edge, c_turn_info* out) {
  if (direct(edge)) return StoredTurnInfos(*m_xi, edge, out, kMaxTurnsTaken);
  return m_xi ? TurnInfos(*m_xi, edge, out, kMaxTurnsTaken) : TurnInfos(m_source, edge, out, kMaxTurnsTaken);
}

unsigned jRgNdxDataXiMakerCommon::listedTurnCount(int edge) {
  c_turn_info buffer[kTurnBuffer];
  return getTurnInfoArr(edge, buffer);
}

// Beyond the source's own lanes, or from another index, the U-turn is the
// one its cursor offers with the U-turn asked for.
bool jRgNdxDataXiMakerCommon::walkedNoUTurn(int edge) {
  return m_xi ? NoUTurn(*m_xi, edge) : NoUTurn(m_source, edge);
}

unsigned jRgNdxDataXiMakerCommon::getEdgeLength(unsigned edge) {
  return m_xi ? m_xi->getEdgeLength(edge) : m_source.getEdgeLength(edge);
}

// ---- the file beside the map ----

bool save_nxi(jRgNdxBase& source, jRgNdxCache& cache, const jRgNdxIdentityData& identity, const vxchar* mapPath) {
  vxchar path[512], temp[520];
  if (!makeNdxFileName(mapPath, u".nxi", path, 512)) return false;
  cBinaryFile file(path, 0);
  if (!file.MakeTmpPathU(temp, 520)) return false;
  return VxFailOnNoMemory("save the lane-graph index", [&] {
    jRgNdxDataXi index(cache);
    jRgNdxDataXiMakerCommon maker(source, cache);
    VxIo::CBinStreamUCharVec bytes;
    if (!index.make(maker) || !index.save(bytes, identity)) return 0;
    const auto& v = bytes.GetVector();
    return VxDurableReplace(temp, path, v.data(), v.size()) ? 1 : 0;
  });
}
