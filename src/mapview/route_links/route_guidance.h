// What the map view reads of route guidance: the route manager's route and
// guidance state (CRouteManager, least form), the state on the route
// (CStateOnRoute, least form) and the junction records it hands out
// (jCross). Map view layer; guidance above fills them.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

class VxRouteGeometry;
class IRouteSet;
class VxDevRecord;
class VxProjection;
class cMaskMap;
struct VX_VIEW_SETTINGS;

// One junction of the route: the edge before it and the edge after it.
struct jCross {
  uint8_t listCounts = 0;  // bits 0-3 enterable branches, 4-7 the others
  uint8_t marker = 0;
  // 0 only in the record closing the list: no junction to show.
  uint16_t junctionsLeft = 0;
  int16_t turnAngle = 0;
  int16_t enterable[16] = {};
  int16_t closed[16] = {};
  int32_t distToEnd = 0;
  int32_t edgeLength = 0;
  int32_t timeToEnd = 0;
  // Map units: where the route comes from (a point of the edge before), the
  // junction, and where it goes (a point of the edge after).
  tagPOINT entryPoint{0, 0};
  tagPOINT crossPoint{0, 0};
  tagPOINT exitPoint{0, 0};
  int16_t entryHeight = 0;  // decimetres
  int16_t crossHeight = 0;
  int16_t exitHeight = 0;
};

// Index of no junction.
constexpr unsigned VX_NO_CROSS = 65535;

class CStateOnRoute {
 public:
  virtual ~CStateOnRoute() = default;
  // The next junction with a manoeuvre and the one after (VX_NO_CROSS).
  virtual unsigned CurCrossTurn() const = 0;
  virtual unsigned CurCrossTurn2() const = 0;
  // Null for VX_NO_CROSS or an index beyond the list.
  virtual const jCross* GetCross(unsigned index) const = 0;
  // What is left of the route; 0 while unknown.
  virtual double DistToFinishMet() const { return 0.0; }
  virtual double TimeToFinishSec() const { return 0.0; }
  // The street the car is on and the next one, cut to size units with the
  // terminator; 0 (buffer left empty) when there is no name.
  virtual int CurStreetName(vxchar* buffer, unsigned size) const { return NoName(buffer, size); }
  virtual int NextStreetName(vxchar* buffer, unsigned size) const { return NoName(buffer, size); }

 protected:
  static int NoName(vxchar* buffer, unsigned size) {
    if (buffer && size) buffer[0] = 0;
    return 0;
  }
};

class CRouteManager {
 public:
  virtual ~CRouteManager() = default;
  virtual int IsRoute() const = 0;
  virtual CStateOnRoute* GetStateOnRoute() const = 0;
  virtual VxRouteGeometry* RouteGeometry() = 0;
  // What the navigation view drives.
  virtual void SetAriCriticalHdop(int) {}
  virtual void OnTimer(unsigned /*tick*/) {}
  // Non-zero when a route was made from the route points.
  virtual int MakeRoute() { return 0; }
  virtual void SetRouteSet(IRouteSet*) {}
  virtual void Draw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) {}
};
