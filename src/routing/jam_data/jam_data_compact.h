// jRgJamDataCompact, the compact jam store of one route index: a sorted
// list of records (lane, target lane of a turn or 0 for the whole lane,
// speed byte) for the lanes that have data, with a bit per lane. The route
// graph prefers it for small jam sets. Routing.
#pragma once

#include <cstdint>
#include <utility>

#include "routing/index/lane_bits.h"
#include "routing/jam_data/jam_data_access.h"

class jRgJamDataCompact : public CJamDataAccessIFace, public CJamDataFillingIFace {
 public:
  struct c_jam_info {
    uint32_t lane;
    uint32_t target : 24;  // 0: the whole lane
    uint32_t speed : 8;
  };
  struct s_edge_less {
    bool operator()(const c_jam_info& a, const c_jam_info& b) const {
      return a.lane != b.lane ? a.lane < b.lane : a.target < b.target;
    }
  };
  struct s_edgefrom_less {
    bool operator()(const c_jam_info& a, const c_jam_info& b) const { return a.lane < b.lane; }
  };
  typedef std::pair<const c_jam_info*, const c_jam_info*> c_range;  // half-open

  // readable: the reads answer (alive jams); statistic jams are read only
  // through their records.
  jRgJamDataCompact(jRgNdxBase* ndx, bool readable) : m_ndx(ndx), m_readable(readable) {}
  jRgJamDataCompact(const jRgJamDataCompact&) = delete;
  jRgJamDataCompact& operator=(const jRgJamDataCompact&) = delete;

  unsigned char GetLaneAnySpeed(unsigned lane) const override;
  void GetLaneSpeeds(unsigned lane, c_lane_speeds_sink& sink) const override;
  bool IsValid() const override { return m_finalized && !m_records.empty(); }

  unsigned AssesmentOfMemory(unsigned records) override;
  // Room for `records` records, written in turn by InsertJamLane.
  bool Initialize(unsigned records) override;
  bool InsertJamLane(unsigned lane, unsigned targetLane, unsigned char speed, bool jam, bool mark) override;
  // Appended behind the pre-sized records (the route graph's bypasses).
  virtual bool InsertExtraJamLane(unsigned lane, unsigned targetLane, unsigned char speed, bool jam, bool mark);
  // Keeps every record written, pre-sized or appended, sorted by s_edge_less.
  void Finalize(bool keep) override;

  c_range GetLaneJivRange(unsigned lane) const;
  void SetNdxBase(jRgNdxBase* ndx);

  unsigned filled() const { return m_filled; }
  const vx_vector<c_jam_info>& records() const { return m_records; }
  jRgNdxBase* ndx() const { return m_ndx; }

 private:
  bool laneBit(unsigned lane);

  vx_vector<c_jam_info> m_records;
  uint32_t m_filled = 0;     // records written, pre-sized and appended
  uint32_t m_presized = 0;   // records Initialize made room for
  uint32_t m_written = 0;    // of those, written
  bool m_finalized = false;
  vx_bool_array m_laneBits;
  jRgNdxBase* m_ndx;
  bool m_readable;
};
