// The route as the track matcher sees it: the route information of the
// piece it matches against and the index of the last route edge matched,
// with the window of route edges tried next and the test for a car past
// the route's end. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/memory/shared_ptr.h"
#include "guidance/route_info/route_edge_records.h"
#include "routing/snapping/point_on_edge_info.h"

struct c_route_info {
  int32_t position = -1;  // unknown
  vx_shared_ptr<CRsInfoData> route;

  bool is_route() const;
  unsigned edge_count() const;
  int32_t edge_at(unsigned i) const;
  // The index of a signed edge in the route, -1 when absent or no route.
  int32_t find_index(int32_t edge) const;
  const CRsEdgeInfo* FindEdgeInfo(int32_t edge) const;
  // On the route's last edge and beyond where the route ends on it.
  bool is_out_of_bound(const CPointOnEdgeInfoEx& proj) const;
  // The route edges tried before a graph search, [first, end): the three
  // after the position, or from two before it when the car is behind the
  // start of its edge; the whole route while the position is unknown.
  void window(bool behind, unsigned& first, unsigned& end) const;
};
