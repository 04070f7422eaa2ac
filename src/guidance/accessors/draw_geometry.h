// jRouAccDrawGeometry: the route's drawable geometry for the map view, one
// part per piece of the route maker's drawing view (its points, heights and
// metric, edges, map and level, and its two end points in map units), with
// ConvRoutePointInfo, which turns an end point into the map view's record.
// Guidance layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "mapview/route_links/route_geometry.h"
#include "routing/route/route_on_map.h"

class jRouMaker;
class jRouMakerSegmentContainer;

class jRouAccDrawGeometry : public VxRouteGeometry, public VxOwnNewDelete {
 public:
  // Reads the maker's drawing view and route frame live.
  explicit jRouAccDrawGeometry(const jRouMaker& maker);
  // Over a view of pieces and a frame the caller keeps.
  jRouAccDrawGeometry(const jRouMakerSegmentContainer& parts, const cGeoFrame& frame)
      : m_parts(&parts), m_frame(&frame) {}
  virtual ~jRouAccDrawGeometry() = default;

  cGeoFrame GetGeoFrame() const override { return *m_frame; }
  unsigned GetPartsCount() const override;
  int GetPartPoints(unsigned part, cFrame* frame, unsigned* count, const tagPOINT** points, const short** heights,
                    const VX_CELL_METRIC_INFO** metric) const override;
  // The cell enumerator builds the map's route graph when it is not cached.
  int GetPartInfo(unsigned part, unsigned* edges, unsigned* map, unsigned* level,
                  VxEnumDataCell** cell) const override;
  int GetPartInfo(unsigned part, c_part_info* info, VxEnumDataCell** cell) const override;
  int GetPartEdgeArray(unsigned part, const int** edges, c_point_info* first, c_point_info* last) const override;

 private:
  const jRcOnMap* piece(unsigned part) const;

  const jRouMakerSegmentContainer* m_parts;
  const cGeoFrame* m_frame;
};

// Both points to map units by `proj`, the segment, and the fraction scaled
// to 0..0xFFFFFFFF; a fraction outside 0..1 is clamped with "MBe". 1.
int ConvRoutePointInfo(VxProjection& proj, const jRcOnMap::c_point_info& in, VxRouteGeometry::c_point_info& out);
