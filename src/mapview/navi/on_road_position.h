// VxNaviView::VxOnRoadPosition: the road edge nearest to a location in the
// main and yard road graphs of the map that covers it, and the 80-byte
// result record. Map view layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/geo_types.h"
#include "mapview/location/location_store.h"
#include "mapview/navi/navi_view.h"

class VxEnumDataCell;

// Map integer units throughout, but for the three doubles: the nearest
// segment's direction as cosine, sine and angle (degrees), each the 16.16
// fixed-point value divided by 65536.
struct VxNaviView::_tag_VX_ON_EDGE_INFO {
  uint32_t map = 0xFFFFFFFF;
  uint32_t graphKind = 0;
  uint32_t object = 0;  // the edge's two identifiers from the enumeration
  uint32_t edge = 0;
  uint32_t segment = 0;  // index of the nearest segment in the edge
  uint32_t points = 0;   // of the edge
  tagPOINT start{0, 0}, end{0, 0};
  tagPOINT nearest{0, 0};  // on the segment, ends included
  tagPOINT normal{0, 0};   // (-dy, dx)
  double metric[3] = {0, 0, 0};
};

class VxNaviView::VxOnRoadPosition : public VxOwnNewDelete {
 public:
  static constexpr int32_t kNoScore = 0x7FFFFFFF;

  VxOnRoadPosition();
  void SetMapCatalog(VxMapCatalog* catalog) { m_catalog = catalog; }
  // Mode 1 switches the search off.
  void SetMode(int mode) { m_mode = mode; }
  unsigned GetSearchRadius() const { return m_radius; }
  int MakePositionOnGraph(const VX_LOCATION_DATA* location, _tag_VX_ON_EDGE_INFO* out);
  // 1 when an edge of either graph lies within the radius; of two, the
  // lower score wins, the yard graph on a tie.
  int FindNearestEdge(const VX_LOCATION_DATA* location, _tag_VX_ON_EDGE_INFO* out);
  // score: |a - p| + |b - p| - |b - a| of the best segment, kNoScore when
  // none lies within the radius.
  int FindNearestEdgeOnGraph(uint32_t map, uint32_t graphKind, const VX_LOCATION_DATA* location,
                             _tag_VX_ON_EDGE_INFO* out, int32_t* score);
  const _tag_VX_ON_EDGE_INFO& GetLastResult() const { return m_last; }

 private:
  VxMapCatalog* m_catalog = nullptr;
  int m_mode = 0;
  _tag_VX_ON_EDGE_INFO m_last;
  cMemStruct m_candidates;
  unsigned m_radius = 50;  // metres
};

// The least score of segment a-b for p, and the point of the segment
// nearest to p; lengths as the direction tool measures them.
int32_t VxOnRoadSegmentScore(const tagPOINT& a, const tagPOINT& b, const tagPOINT& p, tagPOINT* nearest);
