// The jam speeds the jam cost models read per lane and per turn: from one
// dense store (c_speed_info_full, bytes by lane and by turn record) or from
// up to two compact stores (c_speed_info_compact: the preferred one, then
// the fallback, for one cached lane at a time). Routing.
#pragma once

#include <cstdint>

#include "routing/index/lane_graph.h"
#include "routing/index/ndx_cache.h"
#include "routing/jam_data/jam_data_compact.h"
#include "routing/jam_data/jam_data_dense.h"

// A turn byte with no record to read: speed 0 with the jam flag, so the
// turn costs 0xFFFFFF and is never taken.
constexpr uint8_t kNoTurnByte = 128;

class c_speed_info_full {
 public:
  c_speed_info_full(const jRgJamData& jams, jRgNdxDataXi& xi) : m_jams(&jams), m_xi(&xi) {}
  // The low 7 bits of the lane's byte; a lane beyond the store is traced
  // ("VIn") and reads as closed.
  unsigned lane_speed(unsigned lane) const;
  // The byte of the cursor's current turn: its turn record's, or for the
  // U-turn the current lane's own; on the reversed network the reverse turn's.
  uint8_t get_turnloop_cur_speed(jRgNdxDataXi& xi, bool direction) const;

 private:
  uint8_t laneByte(unsigned lane) const;
  uint8_t turnByte(int turn) const;
  const jRgJamData* m_jams;
  jRgNdxDataXi* m_xi;
};

class c_speed_info_compact {
 public:
  // Either store may be null.
  c_speed_info_compact(jRgNdxDataXi& xi, const jRgNdxCache& cache, const jRgJamDataCompact* fallback,
                       const jRgJamDataCompact* preferred)
      : m_xi(&xi), m_cache(&cache), m_fallback(fallback), m_preferred(preferred) {}
  // Caches the lane: its speed from the cache, replaced by its records'
  // (the preferred store's, or the fallback's when that has none).
  void set_cur_lane(unsigned lane);
  bool set_cur_lane(unsigned lane, const jRgJamDataCompact& jams);
  unsigned lane_speed(unsigned lane) {
    set_cur_lane(lane);
    return m_speed;
  }
  uint8_t get_turnloop_cur_speed(jRgNdxDataXi& xi, bool direction);

 private:
  jRgNdxDataXi* m_xi;
  const jRgNdxCache* m_cache;
  const jRgJamDataCompact* m_fallback;
  const jRgJamDataCompact* m_preferred;
  uint32_t m_lane = 0;
  uint8_t m_speed = 0;
  jRgJamDataCompact::c_range m_range{nullptr, nullptr};
};
