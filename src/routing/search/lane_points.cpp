#include "routing/search/lane_points.h"

const jRgLanePoint* find_lane_in_vec(unsigned lane, const vx_vector<jRgLanePoint>& points) {
  for (const jRgLanePoint& p : points)
    if (p.lane == lane) return &p;
  return nullptr;
}

vx_set<unsigned> lane_pntvec2numset(const vx_vector<jRgLanePoint>& points) {
  vx_set<unsigned> out;
  for (const jRgLanePoint& p : points) out.insert(jRgLanePoint::pnt2num()(p));
  return out;
}
