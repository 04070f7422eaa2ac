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

class jRgNdxDataXiMakerCommon;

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
  // The lane's stored turn words and their count (none beyond the lanes).
  const uint32_t* lane_turns(unsigned lane, unsigned& count) const {
    if (lane >= 2 * m_n) {
      count = 0;
      return m_turnWords;
    }
    const uint32_t word = LoadLE32(this->lane(lane));
    count = word & 15;
    return m_turnWords + (word >> 10);
  }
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
  unsigned turnloop_cur_lane() const { return FromLE32(*m_cur) & 0x1FFFFF; }
  int turnloop_cur_angle() const { return int((FromLE32(*m_cur) >> 21) & 3) * 45; }
  bool turnloop_cur_noturn() const { return (FromLE32(*m_cur) & (1u << 23)) != 0; }
  // The cost models' view of the current turn: its class (3 for the U-turn
  // pseudo-turn) and its weight byte (64 is 1.0).
  unsigned turnloop_cur_class() const { return (FromLE32(*m_cur) >> 21) & 3; }
  unsigned turnloop_cur_weight() const { return FromLE32(*m_cur) >> 24; }
  unsigned turnloop_lane() const { return m_lane; }
  void turnloop_cur_set_noturn(bool noTurn);
  // The U-turn a lane record offers is forbidden when its flag is set and
  // the lane has turns: a dead end always allows turning back.
  static bool uTurnForbidden(uint32_t laneWord) { return (laneWord & 0x10) && (laneWord & 15) > 0; }

 private:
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
    m_pseudo = FromLE32((2 * m_n - m_lane) | 3u << 21 | (uTurnForbidden(laneWord) ? 1u << 23 : 0) | 64u << 24);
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
