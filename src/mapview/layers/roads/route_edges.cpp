// VxRoads: the route walk, part by part across maps and graph levels, and
// the direct lines between the route's ends and the road.
#include <cfloat>

#include "device/scene3d/view_settings.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapview/layers/roads/road_edges.h"
#include "mapview/route_links/route_edges_info.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"

namespace {

// A negative speed goes on as DBL_MAX, the value routeEdgeAttrs and GetNextRouteEdgeClip also give
// where there is no speed; 0 stays 0.
double RouteSpeed(double kmh) { return kmh < 0 ? DBL_MAX : kmh; }

}  // namespace

// Makes one part of the route current: binds its map and level, takes the frame in that graph's
// units and notes both ends of the part. It returns 0 for a part past the last, a level above 1 or
// a part without edges, and GetNextRouteEdgeInt takes that 0 as the end of the walk.
int VxRoads::FillStartStopPart(unsigned part) {
  if (!m_geometry || part >= m_parts) return 0;
  unsigned edges = 0, map = 0, level = 0;
  if (!m_geometry->GetPartInfo(part, &edges, &map, &level, nullptr) || level > 1) return 0;
  // This must come before any use of m_enum below: the frame and the points are converted by the
  // enumerator of the graph bound here.
  if (!bindGraph(map, level)) return 0;
  const VX_VIEW_SETTINGS* s = m_view->RoadsViewSettings();
  m_enum->ScreenToUnits(&s->planeFrame, &m_unitsFrame);
  const int* ids = nullptr;
  VxRouteGeometry::c_point_info first, last;
  if (!m_geometry->GetPartEdgeArray(part, &ids, &first, &last) || !ids || edges == 0) return 0;
  const auto fill = [&](VX_ROUTE_START_STOP& r, int id, const VxRouteGeometry::c_point_info& info, uint8_t start) {
    // The sign of an id is its direction and the rest its edge number. It is widened before
    // negation because -2147483648 has no positive int; widened, it gives 2147483648, which fits
    // uint32_t.
    r.edge = uint32_t(id < 0 ? -int64_t(id) : id);
    r.forward = id < 0 ? 0 : 1;
    r.split = info.edgePoint;
    r.segment = info.segment;
    r.fraction = info.fraction;
    r.isStart = start;
    m_enum->UnitsToGeo(&info.point, &r.position.lat, &r.position.lon);
    m_enum->UnitsToGeo(&info.edgePoint, &r.roadPoint.lat, &r.roadPoint.lon);
  };
  fill(m_start, ids[0], first, 1);
  fill(m_stop, ids[edges - 1], last, 0);
  // The id array is kept by pointer, not copied, so the geometry must keep it unchanged until the
  // part's last edge has been handed out.
  m_edgeIds = ids;
  m_partEdges = edges;
  m_partEdge = 0;
  return 1;
}

// Starts the walk and gives the two direct lines, clipped, as points. Both results point into
// m_polyPoints and hold only until that buffer changes. A line clipped away entirely gives count 0
// and a null pointer.
int VxRoads::StartRouteEnumeration(unsigned* startCount, FLT_POINT** startPoints, unsigned* finishCount,
                                   FLT_POINT** finishPoints) {
  *startCount = *finishCount = 0;
  Reset();
  CRouteManager* manager = m_view->RoadsRouteManager();
  if (!manager || !manager->IsRoute()) return 0;
  m_geometry = manager->RouteGeometry();
  if (!m_geometry) return 0;
  m_parts = m_geometry->GetPartsCount();
  m_last.roadClass = m_last.marker = 0xFFFFFFFF;
  m_nextPart = 1;
  m_active = 1;
  return VxFailOnNoMemory("start the route edges", [&] {
    if (!FillStartStopPart(0)) return m_active = 0;
    m_clipper.SetFrame(expandedClip());
    VxRouteGeometry::c_point_info first, final;
    const int* ids = nullptr;
    if (!m_geometry->GetPartEdgeArray(0, &ids, &first, nullptr) ||
        !m_geometry->GetPartEdgeArray(m_parts - 1, &ids, nullptr, &final))
      return m_active = 0;
    // Both lines run in travel order: from the route's start to the road, then from the road to
    // its final point. With a single part, both calls above read part 0.
    const GEO_POINT lines[2][2] = {{first.geoPoint, first.geoEdgePoint}, {final.geoEdgePoint, final.geoPoint}};
    unsigned counts[2] = {0, 0};
    m_polyPoints.clear();
    for (int l = 0; l < 2; ++l) {
      // The clipper carries its zone from point to point; without this reset the second line would
      // be joined to the end of the first.
      m_clipper.zone = kClipZoneNone;
      for (const GEO_POINT& g : lines[l]) {
        DBL_POINT plane;
        proj()->GeoToPlane(g, &plane);
        FLT_POINT out[3];
        unsigned n = 0;
        m_clipper.Clip(FLT_POINT{float(plane.x), float(plane.y)}, &n, out);
        for (unsigned j = 0; j < n; ++j) m_polyPoints.push_back(out[j]);
        counts[l] += n;
      }
    }
    m_clipper.zone = kClipZoneNone;
    *startCount = counts[0];
    *finishCount = counts[1];
    *startPoints = counts[0] ? m_polyPoints.data() : nullptr;
    *finishPoints = counts[1] ? m_polyPoints.data() + counts[0] : nullptr;
    return 1;
  });
}

// Gives the next readable edge, entering the next part when one is used up. start and stop belong
// to positions in the part, so if the edge at k = 0 cannot be read, the one at k = 1 still comes
// without a start.
int VxRoads::GetNextRouteEdgeInt(cFrame* box, const VX_ROUTE_START_STOP** start, const VX_ROUTE_START_STOP** stop) {
  for (;;) {
    if (m_partEdge >= m_partEdges) {
      if (!FillStartStopPart(m_nextPart++)) return 0;
      // The object numbers of one graph mean nothing in another, so the class and marker kept for
      // the last object must not outlive its part.
      m_lastObject = -1;
    }
    const unsigned k = m_partEdge++;
    const int id = m_edgeIds[k];
    *start = k == 0 ? &m_start : nullptr;
    *stop = k + 1 == m_partEdges ? &m_stop : nullptr;
    uint32_t count = 0;
    tagPOINT* points = nullptr;
    short* heights = nullptr;
    const uint32_t edge = uint32_t(id < 0 ? -int64_t(id) : id);
    if (!m_enum->GetEdgeByIndex(edge, box, &count, &points, &heights)) continue;
    m_edge.id = edge;
    m_edge.count = count;
    m_edge.points = points;
    m_edge.heights = heights;
    m_edge.direction = id < 0 ? 0 : 1;
    return 1;
  }
}

// Class, marker and speeds of a route edge in travel order.
int VxRoads::routeEdgeAttrs(int id, Attrs* a) {
  a->flags = 0;
  VxRouteEdgesInfo* info = m_view->RoadsRouteManager()->RouteEdgesInfo(unsigned(m_map), unsigned(m_level), true);
  if (!info) return 0;
  // Only level 0 has its class, marker and speeds read per edge; elsewhere the edge takes
  // m_classCopy, no marker and no speeds.
  if (m_level != 0) {
    a->roadClass = m_classCopy;
    a->marker = 0xFFFFFFFF;
    a->forward = a->reverse = DBL_MAX;
    return 1;
  }
  CRouEdgeInfo rec;
  if (!info->GetEdgeInfo(m_edge.id, rec)) return 0;
  // Neighbouring edges often belong to one object, so its attributes are decoded only when the
  // object changes. m_lastObject is set after a full read, so an object that failed is asked
  // again.
  if (int64_t(rec.fe) != m_lastObject) {
    CCellObject o;
    uint16_t code = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    if (!m_enum->GetObjectByIndex(rec.fe, &o) || !o.GetAttributes(&code, &count, &attrs) ||
        !GetRoadClassMarker(count, attrs, &m_roadClass, &m_marker))
      return 0;
    m_lastObject = int64_t(rec.fe);
  }
  a->roadClass = m_roadClass;
  a->marker = m_marker;
  // The record's speeds follow the edge's own point order and are swapped for an edge travelled
  // against it: with 60 and -1 and a negative id, forward becomes DBL_MAX and reverse 60.
  const double along = RouteSpeed(rec.jamSpeedForward), against = RouteSpeed(rec.jamSpeedBackward);
  a->forward = id < 0 ? against : along;
  a->reverse = id < 0 ? along : against;
  return 1;
}

int VxRoads::GetNextRouteEdge(Attrs* a) {
  cFrame box;
  const VX_ROUTE_START_STOP *start = nullptr, *stop = nullptr;
  do {
    if (!GetNextRouteEdgeInt(&box, &start, &stop)) return 0;
  } while (!(box.x1 < m_unitsFrame.x2 && box.x2 > m_unitsFrame.x1 && box.y1 < m_unitsFrame.y2 &&
             box.y2 > m_unitsFrame.y1));
  const int forward = m_edge.direction;
  if (start && stop) {
    // A part with one edge has k = 0 and k + 1 == m_partEdges at once, so both ends cut the same
    // edge.
    CopyPoints(forward, *start, *stop);
  } else if (start) {
    CopyPoints_(forward ^ 1, forward, *start);
  } else if (stop) {
    CopyPoints_(forward, forward, *stop);
  } else {
    CopyWhole(forward);
  }
  heightsToPixels(true);
  return routeEdgeAttrs(forward ? int(m_edge.id) : -int(m_edge.id), a);
}

// Call after StartRouteEnumeration until it returns 0. That 0 clears m_active, so later calls also
// give 0 until a new start; only the count is written then.
int VxRoads::GetNextRouteEdgeClip(int breakAtClass, int speedFlag, int zFlag, unsigned* count, FLT_POINT** points,
                                  short** heights, float** widths, unsigned char** segmentFlags, unsigned* roadClass,
                                  double* forwardSpeed, double* reverseSpeed, unsigned* flags) {
  *count = 0;
  if (!m_active) return 0;
  const JoinRule rule{true, breakAtClass != 0, speedFlag != 0};
  const int got = VxFailOnNoMemory("hand out a route polyline",
                                   [&] { return nextClip(&VxRoads::GetNextRouteEdge, rule, zFlag); });
  if (!got) {
    m_active = 0;
    return 0;
  }
  hand(zFlag, count, points, heights, widths, segmentFlags);
  *roadClass = breakAtClass ? m_out.roadClass : 0;
  *flags = breakAtClass ? m_out.flags : 0;
  *forwardSpeed = speedFlag ? m_out.forward : DBL_MAX;
  *reverseSpeed = speedFlag ? m_out.reverse : DBL_MAX;
  return 1;
}
