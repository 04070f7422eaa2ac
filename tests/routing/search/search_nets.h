// The small networks the search tests share: the square A-B-C-D with a
// dead end, and end points on edges. Test support.
#pragma once

#include "routing/search/road_net.h"
#include "routing/search/search_results.h"

namespace vxtest {

// A square A-B-C-D (edges 1 A→B, 2 B→C, 3 C→D, 4 D→A) with a dead end 5
// B→E; every turn at each corner that keeps to the square or enters the
// dead end.
inline RoadNet Square(unsigned l1, unsigned l2, unsigned l3, unsigned l4, bool closed1 = false) {
  RoadNet net;
  const uint8_t o = RoadNet::Open(36);
  net.Add(l1, closed1 ? 0 : o, o);
  net.Add(l2, o, o);
  net.Add(l3, o, o);
  net.Add(l4, o, o);
  net.Add(1000, o, o);
  net.Turn(1, 2);
  net.Turn(1, 5);
  net.Turn(-1, -4);
  net.Turn(2, 3);
  net.Turn(-2, -1);
  net.Turn(-2, 5);
  net.Turn(3, 4);
  net.Turn(-3, -2);
  net.Turn(4, 1);
  net.Turn(-4, -3);
  net.Turn(-5, -1);
  net.Turn(-5, 2);
  return net;
}

inline jRgPoint P(int edge, uint8_t position, bool directional = false, bool along = false) {
  jRgPoint p;
  p.edge = edge;
  p.position = position;
  p.directional = directional;
  p.heading = along;
  return p;
}

}  // namespace vxtest
