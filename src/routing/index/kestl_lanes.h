// jRgNdxDataKestl, the older lane-graph layout over the route index cache:
// per-edge and per-lane arrays, turn records with a turn type (each lane's
// first record is its U-turn), its own lane numbering, and the per-lane
// "exlane" byte (side-way bit and slow-down factor) kept beside it in the
// "NDEA" file. With the arrays file's loader and saver. Routing.
#pragma once

#include <cstdint>

#include "routing/chart/ndx_identity.h"
#include "routing/index/ndx_cache.h"

class jRgNdxDataKestl {
 public:
  // 2n lanes fit the turn record's 23-bit target; the t + 5 records the
  // lane record's 24-bit first index.
  static constexpr uint32_t kMaxEdges = 0x400000;
  static constexpr uint32_t kMaxTurns = 0x1000000 - 5;
  static constexpr unsigned kMaxTextLength[3] = {128, 128, 256};
  static constexpr unsigned kSpareTurns = 5;
  static constexpr uint8_t kSidewayMarker = 2;
  static constexpr uint8_t kTwowayMarker = 9;

  explicit jRgNdxDataKestl(jRgNdxCache& cache) : m_cache(&cache) {}
  ~jRgNdxDataKestl() { release(); }
  jRgNdxDataKestl(const jRgNdxDataKestl&) = delete;
  jRgNdxDataKestl& operator=(const jRgNdxDataKestl&) = delete;

  // The arrays file, then the exlanes from exlanesPath; when those do not
  // fit, they are worked out from the cache and written there. False (the
  // object released) when the arrays are refused or cannot be read.
  bool load(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params, const jRgNdxIdentityData& identity,
            const vxchar* exlanesPath);
  // The arrays file with the identity's version and subversion, without the
  // version prefix (the loader reads it with the prefix flag clear).
  bool save(VxIo::CBinStream& s, const jRgNdxIdentityData& identity) const;
  // The "NDEA" file; a file of another map, size or version is refused and
  // the exlanes keep what they held.
  bool load_exlanes(const vxchar* path, const jRgNdxIdentityData& identity);
  // Through the durable replace.
  bool save_exlanes(const vxchar* path, const jRgNdxIdentityData& identity) const;
  void initialize_exlanes();
  void release();
  bool is_valid() const { return m_buffer != nullptr; }

  unsigned edge2lane(int e) const { return e >= 0 ? unsigned(e) : unsigned(int64_t(m_n) - e); }
  int lane2edge(unsigned l) const { return l < m_n ? int(l) : int(int64_t(m_n) - l); }
  unsigned lane2absedge(unsigned l) const { return l < m_n ? l : l - m_n; }
  unsigned getAmEdge() const { return m_n; }
  unsigned getLnkTot() const { return m_turns; }
  // 0 beyond the edges.
  unsigned getEdgeLength(unsigned edge) const;
  unsigned getTurnLength() const { return m_turnLength; }
  bool isLaneOpen(unsigned lane) const { return m_cache->isEdgeOpen(lane2edge(lane)); }
  unsigned get_marker(int e) const { return m_cache->getMarker(e); }
  // Marker 9 ("twoway"), while the exlane's bit is "sideway" (2): both are
  // kept as the layout has them.
  bool is_side_marker(int e) const { return get_marker(e) == kTwowayMarker; }
  // Byte 0 of the lane record; 0 beyond the lanes.
  unsigned getLaneSpeed(unsigned lane) const { return lane < 2 * m_n ? m_lanes[4 * lane] : 0; }
  uint8_t getExlane(unsigned lane) const { return lane < 2 * m_n ? m_exlanes[lane] : 0; }
  // The weight w slowed down by the lane's factor (127 keeps it).
  unsigned turn_down_weight(unsigned lane, unsigned w) const {
    return unsigned(uint64_t(getExlane(lane) >> 1) * w / 127);
  }

  // The cursor over a lane's records; its first record is the U-turn,
  // skipped unless asked for.
  bool turnloop_start(unsigned lane, bool withUTurn);
  bool turnloop_next() { return ++m_cur < m_end; }
  int turnloop_cur_turn() const { return int(m_cur); }
  unsigned turnloop_cur_lane() const { return turnWord(m_cur) >> 8 & 0x7FFFFF; }
  unsigned turnloop_cur_turntype() const { return turnWord(m_cur) & 0xFF; }
  bool turnloop_cur_noturn() const { return (turnWord(m_cur) & 0x80000000u) != 0; }
  void turnloop_cur_set_noturn(bool noTurn);
  int turnloop_cur_angle() const;

 private:
  struct Header {
    uint32_t n = 0, turns = 0;
  };
  bool readHeader(VxIo::CBinStream& s, const jRgNdxLoaderParameters& params, const jRgNdxIdentityData& identity,
                  Header& h);
  bool readArrays(VxIo::CBinStream& s, const Header& h);
  bool allocate(uint32_t n, uint32_t turns);
  bool linksValid() const;
  uint64_t arraysSize() const { return 24ull * m_n + 4ull * (m_turns + kSpareTurns); }
  uint32_t turnWord(uint32_t t) const;
  uint8_t slowDownFactor(unsigned lane) const;

  jRgNdxCache* m_cache;
  uint32_t m_n = 0, m_turns = 0, m_turnLength = 0;
  uint8_t* m_buffer = nullptr;  // the five arrays, then the exlanes
  uint8_t* m_edges = nullptr;
  uint8_t* m_lanes = nullptr;
  uint8_t* m_lengths = nullptr;
  uint8_t* m_turnInfo = nullptr;
  uint8_t* m_turnRecs = nullptr;
  uint8_t* m_exlanes = nullptr;
  // The cursor: current record and the end of the lane's records.
  uint32_t m_cur = 0, m_end = 0;
};
