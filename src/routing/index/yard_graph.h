// The yard graph of a map ("RGYA" v1): the small lane graph of courtyards,
// service and parking areas, with 16-bit lengths in a length unit, lanes
// with a closed and a bound (exit) flag and a road class, turns with a
// forbidden flag, and eight class speeds. jRgYardGraphData holds it,
// jRgYardGraphCalc adds the turn cursor, jRgNdxYard is its jRgNdxBase.
// Routing.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "routing/index/ndx_base.h"

// What a yard graph is made from.
class jRgYardGraphMakerTraits {
 public:
  static constexpr unsigned kMaxLaneTurns = 7;
  virtual ~jRgYardGraphMakerTraits() = default;
  virtual unsigned EdgeCount() = 0;
  virtual uint32_t EdgeLength(unsigned edge) = 0;
  // The lane record of a signed edge (its first-turn field is set by the
  // build) and its turn records, at most kMaxLaneTurns; false refuses.
  virtual bool LaneRecord(int edge, uint8_t record[4], uint8_t turns[4 * kMaxLaneTurns]) = 0;
  // At most 8 speeds.
  virtual bool ClassSpeeds(unsigned& count, uint8_t speeds[8]) = 0;
};

class jRgYardGraphData : public VxOwnNewDelete {
 public:
  static constexpr uint32_t kMaxEdges = 0x100000;   // exclusive
  static constexpr uint32_t kMaxTurns = 0x1000000;  // exclusive
  static constexpr unsigned kHeaderSize = 27;

  explicit jRgYardGraphData(const jRgNdxIdentityData& identity) : m_identity(identity) {}
  ~jRgYardGraphData() { release(); }
  jRgYardGraphData(const jRgYardGraphData&) = delete;
  jRgYardGraphData& operator=(const jRgYardGraphData&) = delete;

  static jRgYardGraphData* Load(VxIo::CBinStream& s, const jRgNdxIdentityData& identity);
  static jRgYardGraphData* Make(jRgYardGraphMakerTraits& maker, const jRgNdxIdentityData& identity);
  bool LoadInto(VxIo::CBinStream& s, const jRgNdxIdentityData& identity);
  bool Save(VxIo::CBinStream& s) const;
  void setDefaultSpeed(uint8_t kmh);
  void release();

  unsigned getAmEdge() const { return m_n; }
  unsigned getLnkTot() const { return m_turns; }
  uint16_t getLengthUnit() const { return m_unit; }
  uint8_t getSpeedCount() const { return m_speedCount; }
  uint8_t getClassSpeed(unsigned cls) const { return m_speeds[cls & 7]; }
  uint8_t getDefaultSpeed() const { return m_defaultSpeed; }
  unsigned getEdgeLength(unsigned edge) const;
  uint32_t get_lane_info(unsigned lane) const;
  const uint8_t* turnRecord(unsigned t) const { return m_turnRecs + 4 * t; }
  // The turn record from one lane to another, or null; the cursor is not moved.
  const uint8_t* lane2lane_turn_info(unsigned fromLane, unsigned toLane) const;
  uint8_t* turnRecord(unsigned t) { return m_turnRecs + 4 * t; }

 protected:
  const uint8_t* lane(unsigned l) const { return m_lanes + 4 * l; }

 private:
  bool allocate(uint32_t n, uint32_t turns);
  bool linksValid() const;
  bool makeFrom(jRgYardGraphMakerTraits& maker);

  jRgNdxIdentityData m_identity;
  uint32_t m_n = 0, m_turns = 0;
  uint8_t* m_buffer = nullptr;
  uint8_t* m_lengths = nullptr;
  uint8_t* m_lanes = nullptr;
  uint8_t* m_turnRecs = nullptr;
  uint16_t m_unit = 255;
  uint8_t m_speedCount = 1;
  uint8_t m_speeds[8] = {10, 10, 10, 10, 10, 10, 10, 10};
  uint8_t m_defaultSpeed = 10;
};

// The yard graph with the turn cursor: on a bound (exit) lane every turn is
// forbidden and stays so.
class jRgYardGraphCalc : public jRgYardGraphData {
 public:
  explicit jRgYardGraphCalc(const jRgNdxIdentityData& identity) : jRgYardGraphData(identity) {}
  static jRgYardGraphCalc* Load(VxIo::CBinStream& s, const jRgNdxIdentityData& identity);

  bool load(VxIo::CBinStream& s, const jRgNdxLoaderParameters&, const jRgNdxIdentityData& identity, const vxchar*) {
    return LoadInto(s, identity);
  }
  bool save(VxIo::CBinStream&, const jRgNdxIdentityData&) { return true; }
  bool reload(VxIo::CBinStream&, const jRgNdxLoaderParameters&, const jRgNdxIdentityData&, const vxchar*) {
    return true;
  }
  void syncronize() {}
  unsigned edge2lane(int edge) const { return unsigned(edge + int(getAmEdge())); }
  int lane2edge(unsigned l) const { return int(l) - int(getAmEdge()); }
  unsigned lane2absedge(unsigned l) const;
  unsigned roundEdgeLength(unsigned length) const { return length; }
  bool isLaneOpen(unsigned l) const { return l < 2 * getAmEdge() && (lane(l)[0] & 1) == 0; }
  bool isNastyLane(unsigned) const { return false; }
  bool isBoundLane(unsigned l) const { return l < 2 * getAmEdge() && (lane(l)[0] & 2) != 0; }
  unsigned getTurnLength() const { return 0; }

  bool turnloop_start(unsigned lane, bool withUTurn);
  bool turnloop_next();
  int turnloop_cur_turn() const { return int(m_first + m_pos); }
  unsigned turnloop_cur_lane() const;
  int turnloop_cur_angle() const { return 0; }
  bool turnloop_cur_noturn() const;
  void turnloop_cur_set_noturn(bool noTurn);

 private:
  unsigned m_count = 0, m_pos = 0, m_first = 0, m_lane = 0;
  bool m_bound = false;
};

// The yard graph's source is its identity.
class jRgNdxYard : public TRgNdxOwn<jRgYardGraphCalc, const jRgNdxIdentityData> {
 public:
  explicit jRgNdxYard(const jRgNdxIdentityData& identity)
      : TRgNdxOwn<jRgYardGraphCalc, const jRgNdxIdentityData>(identity) {}
};
