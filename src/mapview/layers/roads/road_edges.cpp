// VxRoads: the road walk of one map and graph level, and what both walks share.
#include "mapview/layers/roads/road_edges.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "device/scene3d/view_settings.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/road_graph/router_graph.h"
#include "mapview/layers/base_map/attribute_text.h"
#include "mapview/layers/route/draw_route.h"
#include "mapview/route_links/route_edges_info.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"

namespace {

// readRoad accepts only objects of this code, so an object of another kind never gets as far as
// its class and marker.
constexpr uint16_t kDrawLine = 1652;
constexpr uint16_t kMarkerAttr = 1697;
constexpr uint16_t kClassAttr = 17508;
constexpr uint16_t kDirectionAttr = 1651;
// A priority of exactly 200 still uses the normal clip frame. NextObjArray switches to the
// expanded one from 201 up.
constexpr int kExpandedPriority = 200;
constexpr unsigned kObjectsGrowth = 512, kStartStopGrowth = 16;

// The comparisons are strict, so boxes that only share a border do not overlap. A box of zero
// width strictly inside the other does, which keeps vertical and horizontal edges in the walk.
bool Overlaps(const cFrame& a, const cFrame& b) { return a.x1 < b.x2 && a.x2 > b.x1 && a.y1 < b.y2 && a.y2 > b.y1; }

// DBL_MAX stands for no jam speed. Reset gives m_last the same value.
double SpeedOfByte(uint8_t b) { return b == VxRoadGraphBase::kNoJamSpeed ? DBL_MAX : double(b); }

}  // namespace

// The shared order is tried both ways round, so this comparison cannot drift from the one
// std::sort uses. It gives 0 only when priority and object index are both equal.
int CmpRoadsObj(const void* a, const void* b) {
  const auto& x = *static_cast<const VX_ROADS_OBJ*>(a);
  const auto& y = *static_cast<const VX_ROADS_OBJ*>(b);
  return RoadsObjBefore(x, y) ? -1 : RoadsObjBefore(y, x) ? 1 : 0;
}

int CmpStartStop(const void* a, const void* b) {
  const auto& x = *static_cast<const VX_ROUTE_START_STOP*>(a);
  const auto& y = *static_cast<const VX_ROUTE_START_STOP*>(b);
  // Edge ids compare as signed here and in the search of GetStartStopInfo. The two must agree, or
  // the binary search would run over a differently ordered array.
  if (int32_t(x.edge) != int32_t(y.edge)) return int32_t(x.edge) < int32_t(y.edge) ? -1 : 1;
  if (x.segment != y.segment) return x.segment < y.segment ? -1 : 1;
  if (x.fraction != y.fraction) return x.fraction < y.fraction ? -1 : 1;
  return 0;
}

VxRoads::VxRoads(VxRoadsView* view) : m_view(view) {
  m_objects.reserve(kObjectsGrowth);
  m_startStops.reserve(kStartStopGrowth);
  Reset();
  VxRoadObjectIndex::HoldShared();  // last: a walker that failed to be made holds nothing
}

void VxRoads::Reset() {
  m_objects.clear();
  m_startStops.clear();
  m_piece.clear();
  m_pieceHeights.clear();
  m_polyPoints.clear();
  m_polyHeights.clear();
  m_polyWidths.clear();
  m_polyFlags.clear();
  // The frame is inside out, so no box overlaps it until setFrames puts in a real one.
  m_unitsFrame = cFrame(0x7fffffff, 0x7fffffff, INT32_MIN, INT32_MIN);
  m_active = m_routePresent = 0;
  m_parts = m_nextPart = m_partEdges = m_partEdge = 0;
  m_index = nullptr;
  m_objEdges.clear();
  m_objEdge = 0;
  m_pending = 0;
  m_object = -1;
  m_lastObject = -1;
  m_map = m_level = m_code = -1;
  m_roadClass = m_classCopy = m_marker = 0xFFFFFFFF;
  m_priority = -1;
  m_enum = nullptr;
  m_graph = nullptr;
  m_geometry = nullptr;
  m_edgeIds = nullptr;
  m_second = nullptr;
  m_pieceBuffered = false;
  m_pieceIndex = 0;
  m_last = Attrs();
  m_last.forward = m_last.reverse = DBL_MAX;
  m_polyHasHeights = false;
  m_clipper = cLineClipPnt();
}

VxProjection* VxRoads::proj() const { return m_view->RoadsProjection(); }

// An attribute that occurs twice keeps its last value. With null attributes or a count of zero
// both results stay 0xFFFFFFFF and the answer is still 1, so the caller has to check that a class
// was found.
int VxRoads::GetRoadClassMarker(unsigned count, const VX_ATTRIBUTE* attrs, unsigned* roadClass, unsigned* marker) {
  *roadClass = *marker = 0xFFFFFFFF;
  for (unsigned i = 0; attrs && i < count; ++i) {
    const int v = VxAttrInt(attrs[i].value);
    switch (attrs[i].code) {
      case kMarkerAttr: *marker = unsigned(v); break;
      case kClassAttr: *roadClass = unsigned(v); break;
      case kDirectionAttr:
        // The directions 1, 2 and 3 pass; 0 or 4 refuses the whole object at once, and the
        // attributes after it are not looked at.
        if (v < 1 || v > 3) return 0;
        break;
      default: break;
    }
  }
  return 1;
}

// The graph of the level and its cell, bound to the view's camera.
int VxRoads::bindGraph(unsigned map, unsigned level) {
  VxMapCatalog* catalog = m_view->RoadsMapCatalog();
  m_graph = catalog ? catalog->GetRoadGraph(map, level, 1) : nullptr;
  m_enum = m_graph ? m_graph->CellEnum() : nullptr;
  // m_map and m_level are set only after this test, so a failed bind leaves them at -1.
  if (!m_enum) return 0;
  m_enum->SetScreenProj(proj());
  m_map = int(map);
  m_level = int(level);
  return 1;
}

// The start and stop records of the route parts on this map and level.
int VxRoads::collectStartStops(unsigned map, unsigned level) {
  for (unsigned p = 0; p < m_parts; ++p) {
    unsigned edges = 0, partMap = 0, partLevel = 0;
    if (!m_geometry->GetPartInfo(p, &edges, &partMap, &partLevel, nullptr)) return 0;
    if (partLevel > 1) return 0;
    // Parts on other maps or levels are passed over without an error. The answer can therefore be
    // 1 with no records, which the caller takes as no route here.
    if (partMap != map || partLevel != level || edges == 0) continue;
    const int* ids = nullptr;
    VxRouteGeometry::c_point_info first, last;
    if (!m_geometry->GetPartEdgeArray(p, &ids, &first, &last) || !ids) return 0;
    const auto record = [](int id, const VxRouteGeometry::c_point_info& info, uint8_t isStart) {
      VX_ROUTE_START_STOP r;
      r.position = info.geoPoint;
      r.roadPoint = info.geoEdgePoint;
      // A negative id means the route runs against the edge's point order: -17 gives edge 17 with
      // forward 0. Widening to 64 bits first keeps the negation from overflowing at the lowest
      // int.
      r.edge = uint32_t(id < 0 ? -int64_t(id) : id);
      r.split = info.edgePoint;
      r.segment = info.segment;
      r.fraction = info.fraction;
      r.isStart = isStart;
      r.forward = id < 0 ? 0 : 1;
      return r;
    };
    // Only the two end edges of a part get records; the edges between them have none, and
    // GetStartStopInfo reads that as wholly covered. A part of a single edge gives two records for
    // the same edge.
    m_startStops.push_back(record(ids[0], first, 1));
    m_startStops.push_back(record(ids[edges - 1], last, 0));
  }
  return 1;
}

// The road frame reaches from the line horizon down to the clip
// rectangle's bottom; a flat view has no horizon and keeps its top.
VxRoadObjectIndex& VxRoads::setFrames() {
  const VX_VIEW_SETTINGS* s = m_view->RoadsViewSettings();
  m_roadFrame = s->clipRectCopy;
  const vxlong top = VxDrawRoute::GetClipYForManevur(s);
  if (top > m_roadFrame.y1) m_roadFrame.y1 = top;
  m_clipper.SetFrame(m_roadFrame);
  // The units frame comes from the frame already cut at the horizon, so objects and edges beyond
  // the horizon are not chosen. m_enum must have been bound by bindGraph before this.
  m_enum->ScreenToUnits(&m_roadFrame, &m_unitsFrame);
  VxRoadObjectIndex& index = VxRoadObjectIndex::For(m_enum->GetCell());
  index.Prepare(m_enum, m_unitsFrame, s->effectiveScale);
  return index;
}

cFrame VxRoads::expandedClip() const {
  // This starts again from the full clip rectangle, so the cut at the horizon is not carried over.
  // Only the clipping widens; m_unitsFrame, which chooses the edges, stays as it was.
  cFrame f = m_view->RoadsViewSettings()->clipRectCopy;
  f.y2 += vxlong(proj()->GetLean()->GetExpandedClipPics(50.0));
  return f;
}

// The order matters: the graph is bound first, then the route's records are collected and sorted,
// then the frames are set, and last the objects are listed and the first one with readable edges
// is opened. A start that fails leaves the walk inactive.
int VxRoads::StartRoadsEnumerationInt(unsigned mapIndex, uint32_t code) {
  Reset();
  m_code = int(code);
  if (code != kMainCode && code != kYardCode) return 0;
  const unsigned level = code == kMainCode ? 0 : 1;
  return VxFailOnNoMemory("start the road edges", [&] {
    if (!bindGraph(mapIndex, level)) return 0;
    CRouteManager* manager = m_view->RoadsRouteManager();
    // The manager is needed even without a route, because it is what tells whether there is one.
    if (!manager) return 0;
    m_routePresent = manager->IsRoute() ? 1 : 0;
    m_geometry = manager->RouteGeometry();
    m_parts = m_geometry ? m_geometry->GetPartsCount() : 0;
    if (m_routePresent && m_parts && !collectStartStops(mapIndex, level)) return 0;
    if (m_startStops.empty()) {
      // With no part on this map and level the walk need not ask about the route, and hands out
      // the edges whole.
      m_routePresent = 0;
    } else {
      // Records at the same point of an edge compare equal. The stable sort keeps them as
      // collected, so a part's start stays before its stop.
      std::stable_sort(m_startStops.begin(), m_startStops.end(),
                       [](const VX_ROUTE_START_STOP& a, const VX_ROUTE_START_STOP& b) {
                         return CmpStartStop(&a, &b) < 0;
                       });
    }
    // The shared index is this start's alone until another walker starts.
    VxRoadObjectIndex& index = setFrames();
    m_index = &index;
    if (MakeRoadObjsArray(index) && NextObjArray()) return m_active = 1;
    Reset();
    return 0;
  });
}

// Only the objects whose boxes meet the frame are asked: every edge box
// lies in its object's box, so the others have no edge the walk would hand
// out. What an object's attributes say is read once per cell content.
int VxRoads::MakeRoadObjsArray(VxRoadObjectIndex& index) {
  m_objects.clear();
  const VxProjection::VxLean* lean = proj()->GetLean();
  index.ForEachMeeting(m_unitsFrame, [&](uint32_t object, const cFrame& frame) {
    // Only a tilted view has a field to lie beside.
    if (lean->m_tilted) {
      cFrame box;
      if (!m_enum->UnitsToScreenAccFrameRotate(&frame, &box)) return;
      // The shift divides by 8 and rounds down, so 805 becomes 100. Only the top corners of the
      // box are tested, the left one for one state and the right one for the other.
      const tagPOINT topLeft{box.x1 >> 3, box.y1 >> 3}, topRight{box.x2 >> 3, box.y1 >> 3};
      if (lean->GetStateInViewField(&topLeft) == 2 || lean->GetStateInViewField(&topRight) == 1) return;
    }
    VxRoadObjectIndex::Road road;
    if (!index.RoadOf(object, &road, [&](VxRoadObjectIndex::Road* r) { return readRoad(object, r); })) return;
    if (m_level == 1) m_classCopy = road.roadClass;
    const int priority = m_view->RoadsDrawPrior(road.roadClass);
    // The class has no draw priority, so its objects never enter the list and their edges are not
    // read.
    if (priority == int(0xFFFFFFFF)) return;
    m_objects.push_back({object, road.roadClass, road.marker, priority});
  });
  // Each object comes once, so no two records are equal and any sort gives
  // the one order.
  std::sort(m_objects.begin(), m_objects.end(), RoadsObjBefore);
  // NextObjArray steps before it reads, so -1 makes it open object 0 first.
  m_object = -1;
  return 1;
}

// 1 a drawn road line with its class and marker, 0 another object, -1 when
// the object or its attributes could not be read.
int VxRoads::readRoad(uint32_t object, VxRoadObjectIndex::Road* road) {
  CCellObject o;
  uint16_t objCode = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!m_enum->GetObjectByIndex(object, &o) || !o.GetAttributes(&objCode, &count, &attrs)) return -1;
  if (objCode != kDrawLine) return 0;
  // A line without a class is refused here, though GetRoadClassMarker lets it through. A missing
  // marker is accepted and stays 0xFFFFFFFF.
  return GetRoadClassMarker(count, attrs, &road->roadClass, &road->marker) && road->roadClass != 0xFFFFFFFF;
}

// Every path's edges in order, read for their boxes alone.
int VxRoads::readEdges(uint32_t object, vx_vector<VxRoadObjectIndex::Edge>* edges) {
  CCellObject o;
  if (!m_enum->GetObjectByIndex(object, &o)) return 0;
  uint32_t paths = 0, state = 0;
  o.GetMetricInfo(nullptr, &paths, nullptr, nullptr);
  if (!o.StartEdgesEnumInPath(0, nullptr, &state)) return 0;
  for (uint32_t path = 0;;) {
    VxRoadObjectIndex::Edge e;
    uint32_t flags = 0;
    // This marks the first edge of each path and is cleared after the push. endPath relies on the
    // mark to find where the next path begins.
    e.opensPath = 1;
    while (o.GetNextEdge(&state, &e.id, &flags, &e.box, nullptr, nullptr, nullptr)) {
      e.reversed = flags & VX_EDGE_REVERSED ? 1 : 0;
      edges->push_back(e);
      e.opensPath = 0;
      // Cleared before each read, so the reversed bit of one edge cannot pass to the next.
      flags = 0;
    }
    // The count is tested after a path has been walked, so path 0 is read even when the object
    // reports no paths.
    if (++path >= paths) return 1;
    state = 0;
    o.StartEdgesEnumInPath(path, nullptr, &state);
  }
}

// The object's edges come from the index while it still serves this cell
// (another walker may have taken it for another), else from the cell.
int VxRoads::NextObjArray() {
  for (;;) {
    if (m_object + 1 >= int(m_objects.size())) return 0;
    const VX_ROADS_OBJ& r = m_objects[size_t(++m_object)];
    const auto read = [&](vx_vector<VxRoadObjectIndex::Edge>* edges) { return readEdges(r.object, edges); };
    m_objEdge = 0;
    // readEdges appends, so the list is emptied first when the edges come straight from the cell.
    const bool got = m_index && m_index->IsFor(m_enum->GetCell()) ? m_index->EdgesOf(r.object, &m_objEdges, read)
                                                                   : (m_objEdges.clear(), read(&m_objEdges));
    // An object whose edges cannot be read is left out and the next one is tried, so a single bad
    // object does not end the walk.
    if (!got) continue;
    m_roadClass = r.roadClass;
    m_marker = r.marker;
    m_priority = r.priority;
    // The objects are sorted by rising priority, so once one is above the limit all later ones are
    // too, and the frame never has to be set back. With priorities 150, 200 and 201 only the third
    // switches it.
    if (m_priority > kExpandedPriority) m_clipper.SetFrame(expandedClip());
    return 1;
  }
}

int VxRoads::nextCellEdge(cFrame* box) {
  for (;;) {
    if (m_object >= 0 && m_objEdge < m_objEdges.size()) {
      const VxRoadObjectIndex::Edge& e = m_objEdges[m_objEdge++];
      *box = e.box;
      m_edge.id = e.id;
      // The points stay null until readEdgePoints. The caller tests the box first, so points are
      // read only for edges that meet the frame.
      m_edge.count = 0;
      m_edge.points = nullptr;
      m_edge.heights = nullptr;
      m_edge.direction = e.reversed ? 0 : 1;
      return 1;
    }
    if (!NextObjArray()) return 0;
  }
}

// An edge whose points cannot be read ends its path, as the cell's own
// walk of the path ends there: the walk goes on with the object's next path.
void VxRoads::endPath() {
  while (m_objEdge < m_objEdges.size() && !m_objEdges[m_objEdge].opensPath) ++m_objEdge;
}

int VxRoads::readEdgePoints() {
  uint32_t count = 0;
  tagPOINT* points = nullptr;
  short* heights = nullptr;
  // The results go to locals first, so a failed read leaves m_edge without points rather than half
  // filled.
  if (!m_enum->GetEdgeByIndex(m_edge.id, nullptr, &count, &points, &heights)) return 0;
  m_edge.count = count;
  m_edge.points = points;
  m_edge.heights = heights;
  return 1;
}

// Needs m_startStops sorted by CmpStartStop. An edge without records is covered, and first and
// second are then left untouched. With 5 points the last segment is 3, so a record on segment 4
// makes the call answer 0.
int VxRoads::GetStartStopInfo(uint32_t edge, unsigned pointCount, int* kind, const VX_ROUTE_START_STOP** first,
                              const VX_ROUTE_START_STOP** second) const {
  VX_ROUTE_START_STOP key;
  key.edge = edge;
  const auto lo = std::lower_bound(m_startStops.begin(), m_startStops.end(), key,
                                   [](const VX_ROUTE_START_STOP& a, const VX_ROUTE_START_STOP& b) {
                                     return int32_t(a.edge) < int32_t(b.edge);
                                   });
  auto hi = lo;
  while (hi != m_startStops.end() && hi->edge == edge) ++hi;
  // With more than two records on an edge only the outermost two count, as first and second.
  const size_t n = size_t(hi - lo);
  if (n == 0) {
    *kind = VX_SS_COVERED;
    return 1;
  }
  *first = &*lo;
  *second = &*(hi - 1);
  // A split must lie on a segment of the edge: one beyond it cannot be cut.
  if ((*first)->segment + 1 >= pointCount || (*second)->segment + 1 >= pointCount) return 0;
  const VX_ROUTE_START_STOP& a = **first;
  // One record leaves one piece. A start with the route running forward covers everything after it
  // and leaves the head; a start running backward leaves the tail. For a stop it is the other way
  // round, which is why the caller flips forward for that kind.
  if (n == 1) {
    *kind = a.isStart ? VX_SS_HEAD_OR_TAIL : VX_SS_TAIL_OR_HEAD;
  } else if (a.isStart == a.forward) {
    *kind = VX_SS_HEAD_AND_TAIL;
  } else if ((*second)->forward != a.forward) {
    *kind = a.isStart ? VX_SS_HEAD_OR_TAIL : VX_SS_TAIL_OR_HEAD;
  } else {
    *kind = VX_SS_BETWEEN;
  }
  return 1;
}

// An answer of 1 with skip 0 means a piece is ready, and 1 with skip 1 means this edge gave
// nothing and the caller should ask again. 0 ends the walk, whether the edges ran out or the route
// data failed.
int VxRoads::GetNextRoadEdgeInt(int* skip, Attrs* a) {
  *skip = 0;
  // The tail of an edge split in two comes before any new edge is fetched, because m_edge must
  // still hold that edge's points.
  if (m_pending) {
    m_pending = 0;
    CopyPoints_(0, m_edge.direction, *m_second);
    *a = m_pieceAttrs;
    return 1;
  }
  cFrame box;
  if (!nextCellEdge(&box)) return 0;
  if (!Overlaps(box, m_unitsFrame)) return *skip = 1;
  if (!readEdgePoints()) {
    endPath();
    return *skip = 1;
  }
  // The sign follows the order in which the points are handed out. For edge 12 taken in reverse,
  // out is -12, so kForward and the forward speed describe directed edge -12, and kReverse
  // describes 12.
  const int id = int(m_edge.id), out = m_edge.direction ? id : -id;
  a->roadClass = m_roadClass;
  a->marker = m_marker;
  a->flags = 0;
  const uint32_t along = m_graph->DirectedEdge(out), against = m_graph->DirectedEdge(-out);
  if (m_graph->IsDirectedEdgeDrivable(along)) a->flags |= kForward;
  if (m_graph->IsDirectedEdgeDrivable(against)) a->flags |= kReverse;
  int kind = VX_SS_WHOLE;
  const VX_ROUTE_START_STOP *first = nullptr, *second = nullptr;
  if (m_routePresent) {
    VxRouteEdgesInfo* info = m_view->RoadsRouteManager()->RouteEdgesInfo(unsigned(m_map), unsigned(m_level), true);
    if (!info) return 0;
    CRouEdgeInfo rec;
    if (!info->GetEdgeInfo(m_edge.id, rec)) return *skip = 1;
    // An edge off the route keeps VX_SS_WHOLE. Records that do not fit the edge end the walk.
    if (rec.onRoute && !GetStartStopInfo(m_edge.id, m_edge.count, &kind, &first, &second)) return 0;
  }
  // Without jam data both bytes keep this value and become DBL_MAX, and the edge is not marked
  // closed.
  uint8_t fwd = VxRoadGraphBase::kNoJamSpeed, rev = VxRoadGraphBase::kNoJamSpeed;
  if (m_graph->HasJamData()) {
    fwd = m_graph->JamSpeedByte(along);
    rev = m_graph->JamSpeedByte(against);
    if (m_graph->IsEdgeClosed(id)) a->flags |= kClosed;
  }
  a->forward = SpeedOfByte(fwd);
  a->reverse = SpeedOfByte(rev);
  const unsigned drive = a->flags & (kForward | kReverse);
  // The divided test is made only when exactly one direction can be driven; an edge open both ways
  // or closed both ways skips it.
  if ((drive == kForward || drive == kReverse) && m_graph->IsOneWayDivided(m_marker, m_roadClass))
    a->flags |= kOneWayDivided;
  switch (kind) {
    case VX_SS_WHOLE: CopyWhole(m_edge.direction); break;
    case VX_SS_COVERED: return *skip = 1;
    case VX_SS_HEAD_OR_TAIL: CopyPoints_(first->forward, m_edge.direction, *first); break;
    case VX_SS_TAIL_OR_HEAD: CopyPoints_(first->forward ^ 1, m_edge.direction, *first); break;
    case VX_SS_HEAD_AND_TAIL:
      CopyPoints_(1, m_edge.direction, *first);
      // This points into m_startStops, so that array must not change until the tail is handed out.
      // The attributes are kept as well, since the next call returns before working them out.
      m_second = second;
      m_pieceAttrs = *a;
      m_pending = 1;
      break;
    default: CopyPoints(m_edge.direction, *first, *second); break;
  }
  return 1;
}

int VxRoads::GetNextRoadEdge(Attrs* a) {
  int skip = 1;
  while (skip)
    if (!GetNextRoadEdgeInt(&skip, a)) return 0;
  // Runs once for each piece, after the skipping ends, because the conversion overwrites the
  // heights in place.
  heightsToPixels(false);
  return 1;
}

// The road form converts to pixels and then divides by 10; the route form
// divides first and adds 1. Both are kept as the drawing expects them.
void VxRoads::heightsToPixels(bool route) {
  if (!m_pieceHasHeights) return;
  for (short& h : m_pieceHeights) {
    if (route) {
      // Dividing by 10.0 keeps the fraction for the conversion. If the result is 5.79, it is cut
      // to 5 and becomes 6.
      h = short(int(m_enum->MetersToScreen(h / 10.0)) + 1);
    } else {
      // The pixel value is cut to a whole number before the division, which cuts again: 57.9
      // becomes 57, then 5.
      h = short(short(int(m_enum->MetersToScreen(h))) / 10);
    }
  }
}

int VxRoads::GetNextRoadEdgeClip(int zFlag, unsigned* count, FLT_POINT** points, short** heights, float** widths,
                                 unsigned char** segmentFlags, unsigned* roadClass, double* forwardSpeed,
                                 double* reverseSpeed, unsigned* flags) {
  *count = 0;
  // Without a running walk only the count is written; the other outputs keep what the caller had
  // in them.
  if (!m_active) return 0;
  const int got = VxFailOnNoMemory("hand out a road polyline", [&] {
    return nextClip(&VxRoads::GetNextRoadEdge, JoinRule{false, true, true}, zFlag);
  });
  if (!got) {
    // The end and a failure are treated alike: later calls answer 0 until a new start succeeds.
    m_active = 0;
    return 0;
  }
  hand(zFlag, count, points, heights, widths, segmentFlags);
  *roadClass = m_out.roadClass;
  *forwardSpeed = m_out.forward;
  *reverseSpeed = m_out.reverse;
  *flags = m_out.flags;
  return 1;
}
