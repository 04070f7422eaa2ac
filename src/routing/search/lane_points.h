// The lane points of the many-to-many and nearest-target searches (an end
// point turned into the lane it is reached on), their orders and lookups,
// and the per-target-edge record c_weight of the one-to-many search.
// Routing.
#pragma once

#include <cstdint>
#include <utility>

#include "foundation/memory/memory_manager.h"

struct jRgLanePoint {
  uint32_t lane = 0;
  int32_t edge = 0;          // signed edge of the lane
  uint8_t fraction = 0;      // position counted along the lane, in 255ths
  uint32_t cost = 0;         // start cost, or 0; 0xFFFFFFFF once used up
  uint32_t index = 0;        // of the jRgPoint in the caller's array
  uint8_t paired = 0;        // paired with another point on its lane
  uint32_t startWeight = 0;  // written when a start lane is pushed

  struct less_lanenum {
    bool operator()(const jRgLanePoint& a, const jRgLanePoint& b) const { return a.lane < b.lane; }
  };
  struct less_lanenum_weight {
    bool operator()(const jRgLanePoint& a, const jRgLanePoint& b) const {
      return a.lane != b.lane ? a.lane < b.lane : a.cost < b.cost;
    }
  };
  struct pnt2num {
    unsigned operator()(const jRgLanePoint& p) const { return p.lane; }
  };
};

// The first lane point on `lane`, or null.
const jRgLanePoint* find_lane_in_vec(unsigned lane, const vx_vector<jRgLanePoint>& points);
vx_set<unsigned> lane_pntvec2numset(const vx_vector<jRgLanePoint>& points);

// One target edge of the one-to-many search.
struct c_weight {
  vx_vector<unsigned> targets;     // indices of the targets on the edge
  uint32_t bestLane = 0;           // 0 = none reached
  uint32_t bestWeight = 0xFFFFFFFF;
  uint32_t alongWeight = 0;        // of the edge's part along its direction up to the target
  uint32_t againstWeight = 0;      // of the part against it
};

// The one-to-many search's records by target edge, in edge order (the
// order its paths are read back in): made once from all the targets, then
// found by halving the edges. Arrays rather than a tree: a few allocations,
// not two per edge, for a set every search makes and drops.
class c_weight_map {
 public:
  typedef std::pair<unsigned, c_weight> value_type;
  // Room for `targets` adds.
  explicit c_weight_map(size_t targets = 0) { m_added.reserve(targets); }
  // Target `index` on edge, with the weights of its edge's parts up to it;
  // an edge's record keeps its targets in the order added and the weights
  // of the one added last.
  void add(unsigned edge, unsigned index, uint32_t along, uint32_t against) {
    m_added.push_back({edge, index, along, against});
  }
  // Makes the records from the targets added; add no more after it.
  void make();
  // The record of edge, or null.
  c_weight* find(unsigned edge) {
    size_t lo = 0, n = m_edges.size();
    while (n > 1) {
      const size_t half = n / 2;
      lo = m_edges[lo + half] <= edge ? lo + half : lo;
      n -= half;
    }
    return n == 1 && m_edges[lo] == edge ? &m_records[lo].second : nullptr;
  }
  size_t size() const { return m_records.size(); }
  value_type* begin() { return m_records.data(); }
  value_type* end() { return m_records.data() + m_records.size(); }
  const value_type* begin() const { return m_records.data(); }
  const value_type* end() const { return m_records.data() + m_records.size(); }

 private:
  struct Added {
    unsigned edge, index;
    uint32_t along, against;
  };
  vx_vector<Added> m_added;
  vx_vector<unsigned> m_edges;  // of the records, ascending
  vx_vector<value_type> m_records;
};
