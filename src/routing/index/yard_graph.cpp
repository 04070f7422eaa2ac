/*
 * Keeps a small lane graph in one memory block and reads, builds, saves and walks it. The block
 * holds edge lengths, then lane records, then turn records, and a lane finds its turns by a first
 * index and a count packed into its record. A graph comes from a stream or from a maker; loaded
 * links are checked once, so that later lookups can follow them without range tests. The cursor
 * must be started on a lane before its turns are read or changed, and changes go straight into the
 * block.
 */
#include "routing/index/yard_graph.h"

#include <algorithm>
#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"

namespace {

const char kMagic[4] = {'R', 'G', 'Y', 'A'};
constexpr unsigned kVersion = 1;

// The index of the first turn has 22 bits: six above the two flag bits of byte 0, then bytes 1 and
// 2. For 1000, byte 0 holds 40 and byte 1 holds 15, as 15 * 64 + 40 = 1000.
uint32_t FirstTurn(const uint8_t* lane) {
  return uint32_t(lane[0] >> 2) | uint32_t(lane[1]) << 6 | uint32_t(lane[2]) << 14;
}
unsigned TurnCount(const uint8_t* lane) { return lane[3] & 7; }
// The low 21 bits name the target, enough for two lanes for each of fewer than kMaxEdges edges.
// Bit 21, which is 0x20 in the last byte, is the forbidden flag and is masked off.
uint32_t Target(const uint8_t* turn) { return (uint32_t(turn[0]) | uint32_t(turn[1]) << 8 | uint32_t(turn[2]) << 16) & 0x1FFFFF; }

}  // namespace

// ---- storage ----

void jRgYardGraphData::release() {
  chkFree(0, m_buffer, __FILE__, __LINE__);
  // Only m_buffer is owned; the other three point into it and must be cleared with it.
  m_buffer = m_lengths = m_lanes = m_turnRecs = nullptr;
  m_n = m_turns = 0;
}

bool jRgYardGraphData::allocate(uint32_t n, uint32_t turns) {
  // Ten bytes an edge, two for the length and four for each of its two lanes, and four a turn.
  // With 100 edges and 300 turns the block has 2200 bytes, lanes start at 200 and turns at 1000.
  // Callers keep both counts below their limits, so the size fits 32 bits.
  const uint64_t size = 10ull * n + 4ull * turns;
  uint8_t* block = size ? static_cast<uint8_t*>(chkCalloc(0, uint32_t(size), 1, __FILE__, __LINE__)) : nullptr;
  if (!block) return false;
  // The old graph goes only once the new block is there, so a failed allocation changes nothing.
  release();
  m_buffer = m_lengths = block;
  m_lanes = block + 2ull * n;
  m_turnRecs = block + 10ull * n;
  m_n = n;
  m_turns = turns;
  return true;
}

// Every lane's turns lie inside the turn array and every target inside the
// lanes, but the gate record that ends a bound lane, which names an edge of
// the main graph.
bool jRgYardGraphData::linksValid() const {
  for (uint32_t l = 0; l < 2 * m_n; ++l) {
    const uint8_t* rec = lane(l);
    const uint32_t first = FirstTurn(rec), count = TurnCount(rec);
    if (uint64_t(first) + count > m_turns) return false;
    // The test of count keeps a bound lane without turns from wrapping to a huge number.
    const uint32_t checked = (rec[0] & 2) && count ? count - 1 : count;
    for (uint32_t i = 0; i < checked; ++i)
      if (Target(turnRecord(first + i)) >= 2 * m_n) return false;
  }
  return true;
}

// ---- file ----

bool jRgYardGraphData::LoadInto(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) {
  // Released first, so after any failure the graph is empty rather than the previous one.
  release();
  char magic[4];
  uint64_t version = 0, n = 0, turns = 0, unit = 0;
  jRgNdxIdentityData read;
  if (!s.Read(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !VxIo::ReadLE(s, version, 1) || version > kVersion)
    return false;
  if (!VxIo::FromBinStream(s, read) || !read.Matches(identity, false)) return false;
  if (!VxIo::ReadLE(s, n, 4) || !VxIo::ReadLE(s, turns, 4) || !VxIo::ReadLE(s, unit, 2) || n == 0 ||
      n >= kMaxEdges || turns >= kMaxTurns || unit == 0 || !s.IsValid())
    return false;
  // The counts are checked against the bytes there before anything is allocated.
  const uint32_t size = uint32_t(10 * n + 4 * turns);
  uint64_t left = 0;
  if (!s.GetBytesLeft(left) || left < size || !allocate(uint32_t(n), uint32_t(turns))) return false;
  // Lane and turn numbers come from the stream, and turnRecord does no range check, so the links
  // must pass before the graph can be used.
  if (!s.Read(m_buffer, size) || !s.IsValid() || !linksValid()) {
    release();
    return false;
  }
  m_unit = uint16_t(unit);
  // Class speeds are not taken from the stream: the count is 0 and all eight get the default
  // speed.
  m_speedCount = 0;
  std::fill(m_speeds, m_speeds + 8, m_defaultSpeed);
  return true;
}

namespace {

// A new yard graph of kind Y filled by fill(yard), or null.
template <class Y, class Fill>
Y* MadeYard(const jRgNdxIdentityData& identity, const char* what, Fill fill) {
  Y* yard = nullptr;
  // Only the creation is guarded here; fill runs afterwards and reports failure by its result, on
  // which the half-filled yard is deleted. The caller owns what is returned.
  VxFailOnNoMemory(what, [&] {
    yard = new Y(identity);
    return 1;
  });
  if (yard && !fill(*yard)) {
    delete yard;
    yard = nullptr;
  }
  return yard;
}

}  // namespace

jRgYardGraphData* jRgYardGraphData::Load(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) {
  return MadeYard<jRgYardGraphData>(identity, "load the yard graph",
                                    [&](jRgYardGraphData& y) { return y.LoadInto(s, identity); });
}

jRgYardGraphCalc* jRgYardGraphCalc::Load(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) {
  return MadeYard<jRgYardGraphCalc>(identity, "load the yard graph",
                                    [&](jRgYardGraphCalc& y) { return y.LoadInto(s, identity); });
}

bool jRgYardGraphData::Save(VxIo::CBinStream& s) const {
  if (!m_buffer) return false;
  s.Write(kMagic, 4);
  VxIo::WriteLE(s, kVersion, 1);
  VxIo::ToBinStream(s, m_identity);
  VxIo::WriteLE(s, m_n, 4);
  VxIo::WriteLE(s, m_turns, 4);
  VxIo::WriteLE(s, m_unit, 2);
  // The turns come last in the block, so after makeFrom has lowered m_turns this writes just the
  // turns in use and leaves out the spare room.
  s.Write(m_buffer, 10 * m_n + 4 * m_turns);
  VxIo::WriteLE(s, m_speedCount, 1);
  s.Write(m_speeds, 8);
  return s.IsValid();
}

void jRgYardGraphData::setDefaultSpeed(uint8_t kmh) {
  // An unchanged default keeps class speeds that came from a maker; a new one overwrites all
  // eight.
  if (kmh == m_defaultSpeed) return;
  m_defaultSpeed = kmh;
  std::fill(m_speeds, m_speeds + 8, kmh);
}

unsigned jRgYardGraphData::getEdgeLength(unsigned edge) const {
  if (edge >= m_n || !m_lengths) {
    trace("VIn");
    return 0;
  }
  const unsigned stored = unsigned(m_lengths[2 * edge]) | unsigned(m_lengths[2 * edge + 1]) << 8;
  // Lengths are stored rounded down, so this gives the longest length that fits the stored value.
  // With unit 255 a length of 1000 is stored as 3 and read as 254 + 765 = 1019.
  return m_unit - 1u + stored * unsigned(m_unit);
}

uint32_t jRgYardGraphData::get_lane_info(unsigned l) const {
  // An unknown lane reads as 0, the same as a lane without flags or turns. Otherwise bit 0 is
  // closed, bit 1 bound, and bits 24-26 are the turn count.
  if (l >= 2 * m_n) return 0;
  const uint8_t* r = lane(l);
  return uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
}

const uint8_t* jRgYardGraphData::lane2lane_turn_info(unsigned fromLane, unsigned toLane) const {
  if (fromLane >= 2 * m_n) return nullptr;
  const uint8_t* rec = lane(fromLane);
  const uint32_t first = FirstTurn(rec), count = TurnCount(rec);
  for (uint32_t i = 0; i < count; ++i)
    if (Target(turnRecord(first + i)) == toLane) return turnRecord(first + i);
  return nullptr;
}

// ---- making ----

jRgYardGraphData* jRgYardGraphData::Make(jRgYardGraphMakerTraits& maker, const jRgNdxIdentityData& identity) {
  return MadeYard<jRgYardGraphData>(identity, "make the yard graph",
                                    [&](jRgYardGraphData& y) { return y.makeFrom(maker); });
}

// The buffer holds 8n turns while 2n lanes may carry 7 each: a maker that
// needs more fails the build; turns go through a scratch record first, so
// nothing is ever written past the buffer.
bool jRgYardGraphData::makeFrom(jRgYardGraphMakerTraits& maker) {
  const unsigned n = maker.EdgeCount();
  if (n < 2 || n >= kMaxEdges || !allocate(n, 8 * n)) return false;
  uint32_t longest = 0;
  for (unsigned e = 1; e < n; ++e) longest = std::max(longest, maker.EdgeLength(e));
  if (longest == 0 || longest == 0xFFFFFFFF) return false;
  // Rounds up, so that the longest edge fits 16 bits: 200000 gives unit 4 and is stored as 50000.
  // Shorter graphs keep the unit they have.
  if (longest >= 0x10000) m_unit = uint16_t((uint64_t(longest) + 65534) / 65535);
  for (unsigned e = 1; e < n; ++e) {
    const uint32_t stored = maker.EdgeLength(e) / m_unit;
    m_lengths[2 * e] = uint8_t(stored);
    m_lengths[2 * e + 1] = uint8_t(stored >> 8);
  }
  const uint32_t capacity = m_turns;
  uint32_t running = 0;
  for (uint32_t l = 0; l < 2 * n; ++l) {
    const int e = int(l) - int(n);
    // Passes over lane n, which is edge 0, and lane 0, which would be edge -n.
    if (e == 0 || uint32_t(e < 0 ? -e : e) >= n) continue;
    uint8_t rec[4] = {0, 0, 0, 0}, turns[4 * jRgYardGraphMakerTraits::kMaxLaneTurns] = {};
    if (!maker.LaneRecord(e, rec, turns)) return false;
    const unsigned count = TurnCount(rec);
    if (running + count > capacity) return false;
    std::memcpy(m_turnRecs + 4 * running, turns, 4 * count);
    uint8_t* out = m_lanes + 4 * l;
    // The inverse of FirstTurn. The maker's two flag bits are kept, and its own first-turn bits
    // are replaced by the running total.
    out[0] = uint8_t((rec[0] & 3) | (running & 0x3F) << 2);
    out[1] = uint8_t(running >> 6);
    out[2] = uint8_t(running >> 14);
    out[3] = rec[3];
    running += count;
  }
  // From here on m_turns counts the turns in use, no longer the room for them.
  m_turns = running;
  unsigned count = 0;
  uint8_t speeds[8] = {};
  if (!maker.ClassSpeeds(count, speeds) || count > 8) return false;
  m_speedCount = uint8_t(count);
  std::memcpy(m_speeds, speeds, 8);
  return true;
}

// ---- the cursor ----

unsigned jRgYardGraphCalc::lane2absedge(unsigned l) const {
  const int e = lane2edge(l);
  return unsigned(e < 0 ? -e : e);
}

bool jRgYardGraphCalc::turnloop_start(unsigned l, bool) {
  // Cleared before the range check, so a refused lane leaves no turns to step through. The second
  // argument has no effect here.
  m_count = m_pos = 0;
  if (l >= 2 * getAmEdge()) {
    trace("VIn");
    return false;
  }
  const uint8_t* rec = lane(l);
  m_lane = l;
  m_first = FirstTurn(rec);
  m_count = TurnCount(rec);
  m_bound = (rec[0] & 2) != 0;
  return m_count > 0;
}

bool jRgYardGraphCalc::turnloop_next() {
  // Adding 1 first also covers a count of 0. After false the cursor stands past the last turn and
  // must not be read.
  if (m_pos + 1 >= m_count) {
    m_pos = m_count;
    return false;
  }
  ++m_pos;
  return true;
}

unsigned jRgYardGraphCalc::turnloop_cur_lane() const { return Target(turnRecord(m_first + m_pos)); }

bool jRgYardGraphCalc::turnloop_cur_noturn() const {
  // On a bound lane the answer is true whatever the turn's own bit says.
  return m_bound || (turnRecord(m_first + m_pos)[2] & 0x20) != 0;
}

void jRgYardGraphCalc::turnloop_cur_set_noturn(bool noTurn) {
  if (m_bound) return;
  uint8_t* t = turnRecord(m_first + m_pos);
  // Touches just the flag bit, so the target lane in the same byte stays as it is.
  t[2] = uint8_t(noTurn ? t[2] | 0x20 : t[2] & ~0x20);
}
