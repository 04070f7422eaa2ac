// jRgNdxDataXi, the lane graph of a map ("NDXI" v2): 24-bit edge lengths
// (scaled when the longest edge needs it), one record per lane with its turn
// count and flags, one record per turn (target lane, class, forbidden,
// weight); per-direction states come from the route index cache. With its
// loader, in-place reload, saver, the turn cursor with the U-turn
// pseudo-turn, the maker from any index (jRgNdxDataXiMakerCommon), the
// adaptor jRgNdxXi and save_nxi. Routing.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "routing/index/ndx_base.h"
#include "routing/index/ndx_cache.h"

// What a lane graph is made from.
class jRgNdxDataXiMaker {
 public:
  struct c_turn_info {
    int32_t edge;  // target, signed
    uint8_t forbidden;
    uint8_t turnClass;
  };
  static constexpr unsigned kTurnBuffer = 255;

  virtual ~jRgNdxDataXiMaker() = default;
  virtual unsigned getAmEdge() = 0;
  virtual unsigned getEdgeLength(unsigned edge) = 0;
  // Writes at most kTurnBuffer turns; returns their count.
  virtual unsigned getTurnInfoArr(int edge, c_turn_info* out) = 0;
  virtual bool getNoWay(int edge) = 0;
  virtual bool getNoUTurn(int edge) = 0;
};

// Turn weights are fixed point: 64 is 1.0, 255 the most.
struct jRgNdxXiTurnInfo {
  static constexpr unsigned TurnDownShift = 6;
  static constexpr unsigned TurnDownMaxValue = 255;
};

// A stored little-endian word as the host's value (the same on little-endian hosts).
inline uint32_t FromLE32(uint32_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap32(v);
#endif
  return v;
}

inline uint32_t LoadLE32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return FromLE32(v);
}

class jRgNdxDataXi;
class jRgNdxDataXiMakerCommon;

// A walk over the turns out of lanes held by its caller, made from a lane
// graph and valid while that graph is neither loaded, made nor released
// again: the graph's arrays and bound are copied in, so in a loop the whole
// walk stays in registers, where the index's own cursor (one per index, as
// every caller through jRgNdxBase walks) keeps its state in the index. The
// current turn record is read once a step and decoded from that word; the
// U-turn pseudo-turn is a word of the cursor's own before the lane's first
// record. It offers the turns the index's cursor offers, in the same order
// and with the same answers.
//
// Shaped for the loop `for (more = start(l, u); more; more = next())`: start
// reads the first record itself, so that loop's first turn needs no step
// back; positions are ints (below 2^24), which the compiler widens into the
// address once instead of at every step; a step compares for equality and
// steps back at the end, so that stepping past the end stays there.
class jRgNdxXiTurnCursor {
 public:
  explicit jRgNdxXiTurnCursor(const jRgNdxDataXi& graph);
  inline bool start(unsigned lane, bool withUTurn);
  // 2n, the graph's lanes.
  unsigned lane_count() const { return m_laneCount; }
  bool next() {
    if (++m_pos == m_end) {
      --m_pos;
      return false;
    }
    m_word = FromLE32(m_words[m_pos]);
    return true;
  }
  // The record's index among all turns; -1 for the pseudo-turn and before any walk.
  int cur_turn() const { return m_pos + 1 == m_first ? -1 : m_pos; }
  unsigned cur_lane() const { return Target(m_word); }
  int cur_angle() const { return Angle(m_word); }
  bool cur_noturn() const { return NoTurn(m_word); }
  unsigned cur_class() const { return Class(m_word); }
  unsigned cur_weight() const { return Weight(m_word); }

  // A turn record's fields, from its word in host order.
  static unsigned Target(uint32_t word) { return word & 0x1FFFFF; }
  static unsigned Class(uint32_t word) { return (word >> 21) & 3; }
  static int Angle(uint32_t word) { return int(Class(word)) * 45; }
  static bool NoTurn(uint32_t word) { return (word & (1u << 23)) != 0; }
  static unsigned Weight(uint32_t word) { return word >> 24; }

 private:
  friend class jRgNdxDataXi;
  // Traces a lane out of range.
  static void OutOfRange();

  const uint32_t* m_lanes;  // the graph's lane records and turn records, stored words
  const uint32_t* m_words;
  uint32_t m_laneCount, m_n;
  // Positions among all turns; the pseudo-turn is at first - 1.
  int m_pos = -1, m_end = 0, m_first = 0;
  uint32_t m_word = 0;  // the current record, host order
};

class jRgNdxDataXi {
 public:
  static constexpr uint32_t kMaxEdges = 0x100000;   // exclusive
  static constexpr uint32_t kMaxTurns = 0x1000000;  // exclusive
  static constexpr unsigned kHeaderSize = 28;        // with the prefix

  explicit jRgNdxDataXi(jRgNdxCache& cache) : m_cache(&cache) {}
  ~jRgNdxDataXi() { release(); }
  jRgNdxDataXi(const jRgNdxDataXi&) = delete;
  jRgNdxDataXi& operator=(const jRgNdxDataXi&) = delete;

  bool load(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params, const jRgNdxIdentityData& identity,
            const vxchar* path);
  bool reload(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params, const jRgNdxIdentityData& identity,
              const vxchar* path);
  bool save(VxIo::CBinStream& s, const jRgNdxIdentityData& identity);
  bool make(jRgNdxDataXiMaker& maker);
  void syncronize();
  bool is_valid() const { return m_n && m_turns && m_buffer; }
  void release();
  void swap(jRgNdxDataXi& other);

  unsigned edge2lane(int edge) const { return unsigned(edge + int(m_n)); }
  int lane2edge(unsigned lane) const { return int(lane) - int(m_n); }
  unsigned lane2absedge(unsigned lane) const;
  unsigned getAmEdge() const { return m_n; }
  unsigned getLnkTot() const { return m_turns; }
  const jRgNdxCache& getCache() const { return *m_cache; }
  // Inline, as the searches ask them for every lane they settle.
  unsigned getEdgeLength(unsigned edge) const {
    if (edge >= m_n || !m_lengths) return lengthOutOfRange();
    const uint8_t* p = m_lengths + 3 * edge;
    const uint32_t stored = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return m_scale == 255 ? stored : unsigned(uint64_t(stored) * 255 / m_scale);
  }
  unsigned roundEdgeLength(unsigned length) const;
  bool isLaneOpen(unsigned lane) const { return m_cache->isEdgeOpen(lane2edge(lane)); }
  bool isNastyLane(unsigned lane) const { return m_cache->isNastyEdge(lane2edge(lane)); }
  bool isBoundLane(unsigned) const { return false; }
  unsigned getTurnLength() const;
  uint8_t getScale() const { return m_scale; }

  // The lane record (0 beyond the lanes) and the turn record to a target, or null.
  uint32_t get_lane_info(unsigned l) const { return l < 2 * m_n ? LoadLE32(lane(l)) : 0; }
  // The 2·n lane records as stored words, for a pass over all of them.
  const uint32_t* lane_words() const { return reinterpret_cast<const uint32_t*>(m_lanes); }
  // The lane's stored turn words and their count (none beyond the lanes).
  const uint32_t* lane_turns(unsigned lane, unsigned& count) const {
    const uint32_t word = get_lane_info(lane);
    count = word & 15;
    return turn_words_of(word);
  }
  // The stored turn words a lane record names (its count in the low 4
  // bits); the record 0 of a lane beyond the lanes names none.
  const uint32_t* turn_words_of(uint32_t laneWord) const { return m_turnWords + (laneWord >> 10); }
  const uint8_t* lane2lane_turn_info(unsigned fromLane, unsigned toLane) const;
  // The index of that turn record among all turns, or -1.
  int lane2lane_turn_index(unsigned fromLane, unsigned toLane) const {
    const uint8_t* t = lane2lane_turn_info(fromLane, toLane);
    return t ? int((t - m_turnRecs) / 4) : -1;
  }

  // Inline: every search walks turns through them. The cursor reads the
  // lane records and points at the turn records as words (the buffer keeps
  // both 4-byte aligned) or at the pseudo-turn, with the end of the lane's
  // records.
  bool turnloop_start(unsigned lane, bool withUTurn) {
    if (lane >= m_laneCount) return outOfRange();
    const uint32_t word = FromLE32(reinterpret_cast<const uint32_t*>(m_lanes)[lane]);
    m_lane = lane;
    m_cur = m_turnWords + (word >> 10);
    m_end = m_cur + (word & 15);
    if (withUTurn && lane != 0 && lane != m_n) return startWithUTurn(word);
    return m_cur < m_end;
  }
  // The pseudo-turn is a range of its own, one word long: the step from it
  // to the real turns is taken at its end, not looked for at every turn.
  bool turnloop_next() {
    if (++m_cur < m_end) return true;
    return m_end == &m_pseudo + 1 && leavePseudoTurn();
  }
  int turnloop_cur_turn() const { return m_cur == &m_pseudo ? -1 : int(m_cur - m_turnWords); }
  unsigned turnloop_cur_lane() const { return jRgNdxXiTurnCursor::Target(FromLE32(*m_cur)); }
  int turnloop_cur_angle() const { return jRgNdxXiTurnCursor::Angle(FromLE32(*m_cur)); }
  bool turnloop_cur_noturn() const { return jRgNdxXiTurnCursor::NoTurn(FromLE32(*m_cur)); }
  // The cost models' view of the current turn: its class (3 for the U-turn
  // pseudo-turn) and its weight byte (64 is 1.0).
  unsigned turnloop_cur_class() const { return jRgNdxXiTurnCursor::Class(FromLE32(*m_cur)); }
  unsigned turnloop_cur_weight() const { return jRgNdxXiTurnCursor::Weight(FromLE32(*m_cur)); }
  unsigned turnloop_lane() const { return m_lane; }
  void turnloop_cur_set_noturn(bool noTurn);
  // The U-turn a lane record offers is forbidden when its flag is set and
  // the lane has turns: a dead end always allows turning back.
  // Bits, not branches: the searches build the pseudo-turn of every lane
  // they settle, and which lanes forbid it follows no pattern.
  static bool uTurnForbidden(uint32_t laneWord) { return ((laneWord >> 4) & 1) & ((laneWord & 15) != 0); }
  // The U-turn pseudo-turn's record, host order: back to the reverse lane, class 3, weight 1.0.
  static uint32_t UTurnWord(uint32_t n, unsigned lane, uint32_t laneWord) {
    return (2 * n - lane) | 3u << 21 | uint32_t(uTurnForbidden(laneWord)) << 23 | 64u << 24;
  }

 private:
  friend class jRgNdxXiTurnCursor;
  struct Header {
    jRgNdxIdentityData identity;
    uint32_t n = 0, turns = 0;
    uint8_t scale = 0;
  };
  bool readHeader(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params, const jRgNdxIdentityData& identity,
                  Header& h, const char* who);
  bool readBlock(VxIo::CBinStream& s, const Header& h);
  bool allocate(uint32_t n, uint32_t turns, bool cleared = true);
  bool clearUnmade();
  bool linksValid() const;
  bool outOfRange();
  unsigned lengthOutOfRange() const;
  bool startWithUTurn(uint32_t laneWord) {
    m_pseudo = FromLE32(UTurnWord(m_n, m_lane, laneWord));
    m_real = m_cur;
    m_realEnd = m_end;
    m_cur = &m_pseudo;
    m_end = &m_pseudo + 1;
    return true;
  }
  bool leavePseudoTurn() {
    m_cur = m_real;
    m_end = m_realEnd;
    return m_cur < m_end;
  }
  void resetCursor() { m_cur = m_end = m_real = m_realEnd = &m_pseudo; }
  uint32_t dataSize() const { return 11 * m_n + 4 * m_turns; }
  uint8_t* lane(unsigned l) const { return m_lanes + 4 * l; }
  uint8_t* turn(unsigned t) const { return m_turnRecs + 4 * t; }
  // Over any maker, or over the maker from another lane graph without virtual calls.
  template <class Maker>
  bool makeFrom(Maker& maker);
  template <class Maker>
  bool countTurns(Maker& maker, uint32_t& total);
  template <class Maker>
  bool storeLengths(Maker& maker);
  template <class Maker>
  bool storeTurns(Maker& maker);
  bool storeTurns(jRgNdxDataXiMakerCommon& maker);
  template <class Maker>
  bool storeListedLane(Maker& maker, int edge, uint32_t& running);
  bool storeLaneRecord(uint32_t lane, unsigned count, bool noUTurn, bool noWay, uint32_t first);
  class LaneSpeeds;
  struct TurnWeights {
    uint32_t straight, other;
  };
  bool storeWeights();
  void weighLane(uint32_t lane, const LaneSpeeds& speeds);
  TurnWeights weighTurns(uint32_t lane, uint32_t speed, uint32_t slowest, uint32_t fastest) const;
  uint32_t storedLength(uint32_t edge) const {
    const uint8_t* p = m_lengths + 3 * edge;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  }

  jRgNdxCache* m_cache;
  uint32_t m_n = 0, m_turns = 0;
  uint32_t m_laneCount = 0;  // 2n, the cursor's bound
  uint8_t m_scale = 255;
  uint8_t* m_buffer = nullptr;  // the allocation; the data block starts at m_lengths
  uint8_t* m_lengths = nullptr;
  uint8_t* m_lanes = nullptr;
  uint8_t* m_turnRecs = nullptr;
  uint32_t* m_turnWords = nullptr;  // m_turnRecs as stored words
  // The turn cursor.
  uint32_t m_pseudo = 0;  // stored form
  uint32_t* m_cur = &m_pseudo;
  uint32_t* m_end = &m_pseudo;
  uint32_t* m_real = &m_pseudo;  // the real turns while on the pseudo-turn
  uint32_t* m_realEnd = &m_pseudo;
  unsigned m_lane = 0;
};

inline jRgNdxXiTurnCursor::jRgNdxXiTurnCursor(const jRgNdxDataXi& graph)
    : m_lanes(reinterpret_cast<const uint32_t*>(graph.m_lanes)),
      m_words(graph.m_turnWords),
      m_laneCount(graph.m_laneCount),
      m_n(graph.m_n) {}

// As the index's turnloop_start: false when there is nothing to visit; a
// lane out of range traces.
inline bool jRgNdxXiTurnCursor::start(unsigned lane, bool withUTurn) {
  if (lane >= m_laneCount) {
    m_pos = -1;
    m_end = m_first = 0;
    OutOfRange();
    return false;
  }
  const uint32_t word = FromLE32(m_lanes[lane]);
  const unsigned count = word & 15;
  m_first = int(word >> 10);
  m_end = m_first + int(count);
  if (!withUTurn || lane == 0 || lane == m_n) {
    m_pos = m_first;
    if (count == 0) {
      --m_pos;
      return false;
    }
    m_word = FromLE32(m_words[m_pos]);
    return true;
  }
  m_pos = m_first - 1;
  m_word = jRgNdxDataXi::UTurnWord(m_n, lane, word);
  return true;
}

class jRgNdxXi : public TRgNdxOwn<jRgNdxDataXi, jRgNdxCache> {
 public:
  explicit jRgNdxXi(jRgNdxCache& cache) : TRgNdxOwn<jRgNdxDataXi, jRgNdxCache>(cache) {}
};

// Answers a maker from another index and its cache.
class jRgNdxDataXiMakerCommon final : public jRgNdxDataXiMaker {
 public:
  static constexpr unsigned kMaxTurnsTaken = 127;
  jRgNdxDataXiMakerCommon(jRgNdxBase& source, jRgNdxCache& cache);
  unsigned getAmEdge() override { return m_source.getAmEdge(); }
  unsigned getEdgeLength(unsigned edge) override;
  unsigned getTurnInfoArr(int edge, c_turn_info* out) override;
  bool getNoWay(int edge) override { return m_cache.getEdgeNoWay(edge); }
  // Inline on the source's own lanes, as a make asks for every lane.
  bool getNoUTurn(int edge) override {
    return direct(edge) ? jRgNdxDataXi::uTurnForbidden(m_xi->get_lane_info(m_xi->edge2lane(edge)))
                        : walkedNoUTurn(edge);
  }
  // What getTurnInfoArr counts, without listing the turns.
  unsigned getTurnCount(int edge) {
    if (!direct(edge)) return listedTurnCount(edge);
    unsigned count = 0;
    m_xi->lane_turns(m_xi->edge2lane(edge), count);
    return count < kMaxTurnsTaken ? count : kMaxTurnsTaken;
  }
  // The source when it is a lane graph itself, else null.
  const jRgNdxDataXi* sourceLaneGraph() const { return m_xi; }

 private:
  // The source's own lanes (neither 0 nor n nor beyond) are read straight
  // from its records; anything else goes through its cursor, with its trace.
  bool direct(int edge) const {
    if (!m_xi) return false;
    const uint32_t a = edge < 0 ? 0u - uint32_t(edge) : uint32_t(edge);
    return a != 0 && a < m_xi->getAmEdge();
  }
  bool walkedNoUTurn(int edge);
  unsigned listedTurnCount(int edge);

  jRgNdxBase& m_source;
  jRgNdxCache& m_cache;
  jRgNdxDataXi* m_xi;  // the source's own lane graph, walked without virtual calls, or null
};

// An index made from source and the cache, written with the identity beside
// the map as its ".nxi" file (through the durable replace).
bool save_nxi(jRgNdxBase& source, jRgNdxCache& cache, const jRgNdxIdentityData& identity, const vxchar* mapPath);
