// VxOnRouteChecker: the detector's on-route test. It keeps a corridor of
// rectangles around the route segments ahead of the car, trimmed behind the
// car and extended ahead on each detection, and a cache of the objects
// already placed on it, so an object is placed once and then found by its
// cookie. Guidance layer; engine thread.
#pragma once

#include <cstdint>
#include <utility>

#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"
#include "guidance/detection/detector.h"

class CRouteManager;

// One route segment of the corridor; points in geographic units (2^32 a
// full turn, x longitude, y latitude).
struct VX_ROUTE_CHECK_REC {
  tagPOINT start{0, 0}, end{0, 0};
  tagPOINT contour[5] = {};  // four corners, the first again
  cFrame box;                // the contour's bounds
  uint32_t point = 0;        // point index of the segment start in its part
  uint32_t part = 0;         // geometry part
  double cosLatitude = 1;    // at the start
  tagPOINT decimetres{0, 0}; // the segment, x scaled by the cosine
  double direction = 0;      // bearing in degrees
  double length = 0;         // metres
  double distance = 0;       // metres from the car to the start along the route
};

// One object placed on the corridor.
struct VX_OBJ_CHECK_REC {
  uint64_t cookie = 0;
  uint32_t part = 0, point = 0;  // the segment it lies on
  double direction = 0;
  double along = 0;    // metres from the segment start to the object's foot
  double lateral = 0;  // metres, right of the route positive
};

// Cookie high word as signed, then low word as unsigned.
int CmpObjCheckRec(const VX_OBJ_CHECK_REC& a, const VX_OBJ_CHECK_REC& b);
// Part, then point index, unsigned.
int CmpRouteCheckRec(const VX_ROUTE_CHECK_REC& a, const VX_ROUTE_CHECK_REC& b);

class VxOnRouteChecker : public VxIsRoute, public VxOwnNewDelete {
 public:
  static constexpr unsigned kMaxRecords = 5000;
  static constexpr double kUnitsPerMetre = 107.3741824;

  // Prepares the corridor for the car's place on the route; without one
  // (no state, no geometry point) the checker stays uninitialised and
  // answers false.
  void Init(CRouteManager* routeManager, double lookAheadMetres);
  bool IsOnRoute(int64_t cookie, tagPOINT* point, double* distance, double* direction, double* lateral,
                 bool* ahead) override;
  // Empties the corridor and the cache.
  void Reset();
  void SetHalfWidth(double metres) { m_halfWidth = metres; }
  double GetHalfWidth() const { return m_halfWidth; }

  void RemoveRouteCheckRecs(CRouteManager* routeManager, double lookAheadMetres, uint32_t part, uint32_t point);
  void FillRouteCheckRecs(CRouteManager* routeManager, double lookAheadMetres, uint32_t part, uint32_t point);
  void RecalcRecsLength();

  const vx_vector<VX_ROUTE_CHECK_REC>& Corridor() const { return m_corridor; }
  const vx_vector<VX_OBJ_CHECK_REC>& CachedObjects() const { return m_objects; }
  bool IsInitialised() const { return m_initialised; }

 private:
  const VX_ROUTE_CHECK_REC* FindRecord(uint32_t part, uint32_t point) const;
  void IndexCorridor();
  bool AddRecord(const tagPOINT& a, const tagPOINT& b, uint32_t part, uint32_t point);
  bool Place(uint64_t cookie, const tagPOINT& p, VX_OBJ_CHECK_REC& out) const;

  vx_vector<VX_ROUTE_CHECK_REC> m_corridor;
  vx_vector<VX_OBJ_CHECK_REC> m_objects;
  // The corridor's records by the grid cells their bounds cover (cell key,
  // record index), sorted: a point is tested against its cell's records
  // only, in corridor order.
  vx_vector<std::pair<uint64_t, uint32_t>> m_grid;
  // Records too large for the grid, tested for every point.
  vx_vector<uint32_t> m_wide;
  bool m_indexed = false;
  double m_halfWidth = 100;
  int m_routeId = -1;
  int m_part = -1;
  uint32_t m_point = 0xFFFFFFFF;
  double m_fraction = 0;
  bool m_initialised = false;
};
