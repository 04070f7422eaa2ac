// VxRoads: the road edges of one map's road graph inside the frame, or the
// edges of the current route across maps, handed out one screen polyline at
// a time for the OpenGL roads (equal neighbours joined, clipped, thinned,
// with heights, width factors and segment flags); the road walk leaves out
// what the route covers. VxRoadsView is what it asks of its owner, the
// navigation view. Map view layer; engine thread only.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/geometry/line_clipper.h"
#include "foundation/memory/memory_manager.h"
#include "mapdata/enumerators/cell_object.h"
#include "mapview/layers/roads/road_object_index.h"

class cFilter;
class CRouteManager;
class VxEnumDataCell;
class VxMapCatalog;
class VxProjection;
class VxRoadGraphBase;
class VxRouteGeometry;
struct VX_VIEW_SETTINGS;

// The owner's side: the camera, the frame's settings, the thinning, the
// draw priorities of the road classes and where the route and maps are.
class VxRoadsView {
 public:
  virtual VxProjection* RoadsProjection() = 0;
  virtual VX_VIEW_SETTINGS* RoadsViewSettings() = 0;
  // Null: no metric thinning.
  virtual cFilter* RoadsMetricFilter() = 0;
  // 0xFFFFFFFF: the class is not drawn.
  virtual int RoadsDrawPrior(unsigned roadClass) = 0;
  // "horizont3dLines"/"MippedTexturesYCoeff".
  virtual double RoadsMippedYCoeff() = 0;
  virtual CRouteManager* RoadsRouteManager() = 0;
  virtual VxMapCatalog* RoadsMapCatalog() = 0;

 protected:
  ~VxRoadsView() = default;
};

// Where a route part begins or ends on its edge.
struct VX_ROUTE_START_STOP {
  GEO_POINT position{0, 0};   // the part's start or finish, degrees
  GEO_POINT roadPoint{0, 0};  // its point on the road, degrees
  uint32_t edge = 0;
  tagPOINT split{0, 0};  // map units
  // The split lies between edge points segment and segment + 1, at
  // fraction / 4294967295 along.
  uint32_t segment = 0;
  uint32_t fraction = 0;
  uint8_t isStart = 0;
  uint8_t forward = 0;  // the route runs along the edge's own point order
};

// A road object of the frame.
struct VX_ROADS_OBJ {
  uint32_t object;
  uint32_t roadClass;
  uint32_t marker;
  int32_t priority;
};

// By draw priority, then object index.
int CmpRoadsObj(const void* a, const void* b);
inline bool RoadsObjBefore(const VX_ROADS_OBJ& a, const VX_ROADS_OBJ& b) {
  return a.priority != b.priority ? a.priority < b.priority : a.object < b.object;
}
// By edge id (signed), then segment, then fraction.
int CmpStartStop(const void* a, const void* b);

// The pieces of an edge split at start/stop records.
enum VX_STARTS_STOPS : int {
  VX_SS_WHOLE = 0,
  VX_SS_COVERED = 1,
  VX_SS_HEAD_OR_TAIL = 2,  // by the record's direction
  VX_SS_TAIL_OR_HEAD = 3,
  VX_SS_HEAD_AND_TAIL = 4,
  VX_SS_BETWEEN = 5,
};

class VxRoads : public VxOwnNewDelete {
 public:
  // Edge flags handed out.
  static constexpr unsigned kForward = 1, kReverse = 2, kClosed = 4, kOneWayDivided = 8;
  static constexpr uint32_t kMainCode = 42, kYardCode = 85;

  explicit VxRoads(VxRoadsView* view);
  ~VxRoads() { VxRoadObjectIndex::ReleaseShared(); }
  VxRoads(const VxRoads&) = delete;
  VxRoads& operator=(const VxRoads&) = delete;

  void Reset();
  int StartRoadsEnumerationMain(unsigned mapIndex) { return StartRoadsEnumerationInt(mapIndex, kMainCode); }
  int StartRoadsEnumerationSecond(unsigned mapIndex) { return StartRoadsEnumerationInt(mapIndex, kYardCode); }
  int StartRoadsEnumerationInt(unsigned mapIndex, uint32_t code);
  // One polyline (1) or the end (0); the arrays stay valid until the next
  // call. heights is null unless zFlag; widths and segmentFlags are null in
  // a flat view or for fewer than two points.
  int GetNextRoadEdgeClip(int zFlag, unsigned* count, FLT_POINT** points, short** heights, float** widths,
                          unsigned char** segmentFlags, unsigned* roadClass, double* forwardSpeed,
                          double* reverseSpeed, unsigned* flags);
  // The direct lines from the start position to the road and from the road
  // to the finish, clipped; 1 when a route exists and its first part is ready.
  int StartRouteEnumeration(unsigned* startCount, FLT_POINT** startPoints, unsigned* finishCount,
                            FLT_POINT** finishPoints);
  int GetNextRouteEdgeClip(int breakAtClass, int speedFlag, int zFlag, unsigned* count, FLT_POINT** points,
                           short** heights, float** widths, unsigned char** segmentFlags, unsigned* roadClass,
                           double* forwardSpeed, double* reverseSpeed, unsigned* flags);

  // Road class, marker and acceptance of an object's attributes: 0 when its
  // direction attribute is outside 1..3.
  static int GetRoadClassMarker(unsigned count, const VX_ATTRIBUTE* attrs, unsigned* roadClass, unsigned* marker);
  // The case of an edge lying on the route, from its start/stop records;
  // 0 when the records do not fit the edge.
  int GetStartStopInfo(uint32_t edge, unsigned pointCount, int* kind, const VX_ROUTE_START_STOP** first,
                       const VX_ROUTE_START_STOP** second) const;
  // The height at a split point: along its segment, the first point's
  // where both points of the segment coincide.
  static short CalcZValue(const tagPOINT* points, const short* heights, const VX_ROUTE_START_STOP& record);
  const vx_vector<VX_ROUTE_START_STOP>& StartStops() const { return m_startStops; }
  const vx_vector<VX_ROADS_OBJ>& RoadObjects() const { return m_objects; }
  const cFrame& UnitsFrame() const { return m_unitsFrame; }
  VxEnumDataCell* Enumerator() const { return m_enum; }
  int IsActive() const { return m_active; }
  int IsRoutePresent() const { return m_routePresent; }

 private:
  // An edge as it came from the cell, and its attributes.
  struct Edge {
    uint32_t id = 0;
    unsigned count = 0;
    const tagPOINT* points = nullptr;
    const short* heights = nullptr;
    int direction = 1;  // 1: taken in its own point order
  };
  struct Attrs {
    unsigned roadClass = 0xFFFFFFFF, marker = 0xFFFFFFFF, flags = 0;
    double forward = 0, reverse = 0;
    bool operator==(const Attrs& o) const {
      return roadClass == o.roadClass && marker == o.marker && forward == o.forward && reverse == o.reverse &&
             flags == o.flags;
    }
  };
  struct JoinRule {
    bool route, byClass, bySpeed;
  };
  using PieceSource = int (VxRoads::*)(Attrs*);

  VxProjection* proj() const;
  int bindGraph(unsigned map, unsigned level);
  int collectStartStops(unsigned map, unsigned level);
  // The frames of the walk, and the cell's shared index prepared for them.
  VxRoadObjectIndex& setFrames();
  cFrame expandedClip() const;
  int MakeRoadObjsArray(VxRoadObjectIndex& index);
  int readRoad(uint32_t object, VxRoadObjectIndex::Road* road);
  // The edges of the object's paths with their boxes (not their points):
  // 1, or 0 when the object has no edges to walk.
  int readEdges(uint32_t object, vx_vector<VxRoadObjectIndex::Edge>* edges);
  int NextObjArray();
  // The next edge of the walk with its box, its points not read yet: 1
  // with an edge, 0 at the end.
  int nextCellEdge(cFrame* box);
  // The points and heights of that edge: 0 when they cannot be read.
  int readEdgePoints();
  // Passes the rest of the current edge's path.
  void endPath();
  int GetNextRoadEdgeInt(int* skip, Attrs* attrs);
  int GetNextRoadEdge(Attrs* attrs);
  int FillStartStopPart(unsigned part);
  int GetNextRouteEdgeInt(cFrame* box, const VX_ROUTE_START_STOP** start, const VX_ROUTE_START_STOP** stop);
  int GetNextRouteEdge(Attrs* attrs);
  int routeEdgeAttrs(int id, Attrs* attrs);
  void heightsToPixels(bool route);

  void CopyPoints_(int head, int forward, const VX_ROUTE_START_STOP& record);
  void CopyPoints(int forward, const VX_ROUTE_START_STOP& a, const VX_ROUTE_START_STOP& b);
  void CopyWhole(int forward);
  void addPoint(unsigned i);
  void addSplit(const VX_ROUTE_START_STOP& record);

  int nextClip(PieceSource source, JoinRule rule, int zFlag);
  bool joins(const Attrs& a, JoinRule rule, int zFlag, bool edgeHeights) const;
  void FilterEdgeClip(int exitMarks, int zFlag);
  void thinByViewField(bool heights);
  void segmentWidths(int exitMarks);
  void hand(int zFlag, unsigned* count, FLT_POINT** points, short** heights, float** widths,
            unsigned char** segmentFlags);

  VxRoadsView* m_view;
  int m_active = 0;
  int m_routePresent = 0;
  VxEnumDataCell* m_enum = nullptr;  // the graph's, not owned
  VxRoadGraphBase* m_graph = nullptr;
  VxRouteGeometry* m_geometry = nullptr;
  VX_ROUTE_START_STOP m_start, m_stop;
  vx_vector<VX_ROADS_OBJ> m_objects;
  int m_object = -1;
  cFrame m_unitsFrame;
  cFrame m_roadFrame;  // the clipper's frame of the road walk
  // The index the walk's objects came from (its edges are kept there), and
  // the current object's edges.
  VxRoadObjectIndex* m_index = nullptr;
  vx_vector<VxRoadObjectIndex::Edge> m_objEdges;
  size_t m_objEdge = 0;
  int m_pending = 0;
  unsigned m_roadClass = 0xFFFFFFFF, m_classCopy = 0xFFFFFFFF, m_marker = 0xFFFFFFFF;
  int m_priority = -1;
  unsigned m_parts = 0, m_nextPart = 0, m_partEdges = 0, m_partEdge = 0;
  const int* m_edgeIds = nullptr;
  int64_t m_lastObject = -1;
  int m_map = -1, m_level = -1, m_code = -1;
  vx_vector<VX_ROUTE_START_STOP> m_startStops;
  Edge m_edge;
  const VX_ROUTE_START_STOP* m_second = nullptr;
  // The current piece in screen pixels; m_pieceHeights only with heights.
  vx_vector<FLT_POINT> m_piece;
  vx_vector<short> m_pieceHeights;
  bool m_pieceHasHeights = false;
  Attrs m_pieceAttrs;
  unsigned m_pieceIndex = 0;  // next point of the piece to clip
  bool m_pieceBuffered = false;
  Attrs m_last;  // of the polyline being collected
  bool m_polyHasHeights = false;
  cLineClipPnt m_clipper;
  vx_vector<FLT_POINT> m_polyPoints;
  vx_vector<short> m_polyHeights;
  vx_vector<float> m_polyWidths;
  vx_vector<unsigned char> m_polyFlags;
  Attrs m_out;  // of the polyline handed out
};
