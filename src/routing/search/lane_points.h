// The lane points of the many-to-many and nearest-target searches (an end
// point turned into the lane it is reached on), their orders and lookups,
// and the per-target-edge record c_weight of the one-to-many search.
// Routing.
#pragma once

#include <cstdint>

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

typedef vx_map<unsigned, c_weight> c_weight_map;  // by target edge
