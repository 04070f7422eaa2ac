// What the map view reads of route guidance: the route manager's route and
// guidance state (CRouteManager, least form), the car position it is fed
// (CRouteCarPos), the state on the route (CStateOnRoute) with the route
// summary (jRcPolyRouteInfo) and the junction records it hands out (jCross).
// Map view layer; guidance above fills them.
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

class VxRouteGeometry;
class IRouteSet;
class VxDevRecord;
class VxProjection;
class cMaskMap;
struct VX_VIEW_SETTINGS;
class VxRouteEdgesInfo;
struct CRsEdgeInfo;
struct CPointOnEdgeInfoEx;
struct CRouEdgeInfo;
struct CRouteSettings;
class IRouteLegend;
class IAbstractProtocolHistory;
class VXProcessManager;
class VxPlayWave;
namespace VxIo {
class CBinStream;
}

// One car position as the route manager receives it; the defaults mean
// unknown.
struct CRouteCarPos {
  GEO_POINT point{DBL_MAX, DBL_MAX};  // the position to guide with, degrees
  GEO_POINT fix{DBL_MAX, DBL_MAX};    // the raw GPS fix of it
  int32_t hdop = -1;                  // -1: no fix
  double course = -7200;              // degrees; -7200 or less: unknown
  double speed = -1000;               // km/h; negative: unknown
  uint8_t stop = 0;                   // a standing car
  uint8_t simulated = 0;              // from a simulator, not the GPS
  uint16_t reserved = 0;
  uint32_t count = 0;                 // of the location store

  bool IsSet() const { return point.lat < DBL_MAX && point.lon < DBL_MAX; }
};

namespace VxIo {
// The nine fields in order, packed: 60 bytes.
constexpr unsigned kRouteCarPosBytes = 60;
int ToBinStream(CBinStream& s, const CRouteCarPos& v);
int FromBinStream(CBinStream& s, CRouteCarPos& v);
}  // namespace VxIo

// The summary of a route of several pieces, metres and seconds: [0] from
// the car to its point on the route, [1] [2] to the end of the current
// piece, [3] [4] the further pieces of the same leg, [5] [6] the later legs,
// [7] from the finish point to where it meets the road.
// A new one holds the unset -1e10 in [0] and [7].
struct jRcPolyRouteInfo {
  double values[8] = {-1e10, 0, 0, 0, 0, 0, 0, -1e10};
  void clear() {
    for (double& x : values) x = 0;
  }
  double& operator[](unsigned i) { return values[i]; }
  double operator[](unsigned i) const { return values[i]; }
};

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

// The car's state on the current route, read by panels and views. Unset
// values come back as -1, 0xFFFF or null; the bodies here answer as a state
// without a route.
class CStateOnRoute {
 public:
  virtual ~CStateOnRoute() = default;
  // Copy the car position and its point on the route; true when set.
  virtual bool CarPos(CRouteCarPos& out) const {
    out = CRouteCarPos();
    return false;
  }
  virtual bool OnRoutePos(CRouteCarPos& out) const { return CarPos(out); }
  // Metres and seconds to the finish, to the next manoeuvre and to the one
  // after it; -1 while unknown.
  virtual double DistToFinishMet() const { return -1; }
  virtual double TimeToFinishSec() const { return -1; }
  virtual double DistToTurnMet() const { return -1; }
  virtual double DistToTurn2Met() const { return -1; }
  // The codes of the next manoeuvre and of the one after it (0 none).
  virtual int CrossType() const { return 0; }
  virtual int CrossType2() const { return 0; }
  // The street the car is on and the one after the next manoeuvre, cut to
  // size - 1 units and terminated; the whole name's length.
  virtual unsigned CurStreetName(vxchar* buffer, unsigned size) const { return NoName(buffer, size); }
  virtual unsigned NextStreetName(vxchar* buffer, unsigned size) const { return NoName(buffer, size); }
  virtual unsigned AmCross() const { return 0; }
  // Indexes into the route information's edges (VX_NO_CROSS: none): the
  // current edge, the next manoeuvre's and the one after it.
  virtual unsigned CurEdgeCross() const { return VX_NO_CROSS; }
  virtual unsigned CurCrossTurn() const = 0;
  virtual unsigned CurCrossTurn2() const = 0;
  // Null for VX_NO_CROSS or an index beyond the list.
  virtual const jCross* GetCross(unsigned index) const = 0;
  virtual const CRsEdgeInfo* GetEdgeInfo(unsigned) const { return nullptr; }
  virtual const CPointOnEdgeInfoEx* CurPointOnEdgeInfo() const { return nullptr; }
  virtual unsigned MapIndex() const { return 0xFFFFFFFF; }
  virtual unsigned GraphLevel() const { return 0xFFFFFFFF; }
  // Where the car is on the drawable route geometry: the part (-1: none),
  // the edge, the polyline point starting its segment and the fraction on it.
  virtual int GeometryPart() const { return -1; }
  virtual unsigned GeometryEdgeIndex() const { return 0xFFFFFFFF; }
  virtual unsigned GeometryPointIndex() const { return 0xFFFFFFFF; }
  virtual double GeometryPointFraction() const { return 0; }
  virtual jRcPolyRouteInfo GetDistances() const {
    jRcPolyRouteInfo none;
    none.clear();
    return none;
  }
  virtual bool IsLeftTraffic() const { return false; }

 protected:
  static unsigned NoName(vxchar* buffer, unsigned size) {
    if (buffer != nullptr && size != 0) buffer[0] = 0;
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
  // The route's edges on a map and graph level (0 main, 1 yard), made when
  // prepare is set; null without a route maker or map information.
  virtual VxRouteEdgesInfo* RouteEdgesInfo(unsigned /*map*/, unsigned /*level*/, bool /*prepare*/) {
    return nullptr;
  }
  // Held (true) while the OpenGL roads read the route's edges, released
  // (false) after.
  virtual void RouteEdgesInfosLock(bool /*lock*/) {}
  // The car position of a timer pass (unset when there is none); non-zero
  // when the state on the route was worked out for it.
  virtual int CalcStateOnRoute(const CRouteCarPos& /*position*/, unsigned /*tick*/) { return 0; }
  // The route's points in degrees, from the finish back to the start; 0
  // without a route. The array stays owned by the manager.
  virtual int GetRouteInfos(unsigned* /*count*/, const GEO_POINT** /*points*/) { return 0; }
  // Changes whenever a new route is made.
  virtual int RouteId() const { return 0; }
  // The current route edge; 0 (info untouched) when there is none.
  virtual int GetCurEdgeInfo(CRouEdgeInfo&) { return 0; }
  // The driver's answer to the jam question.
  virtual void AnswerJamSuspicion(bool) {}
  // The maps the route passes, at most max of them.
  virtual unsigned GetMapIndexArray(unsigned /*max*/, unsigned* /*out*/) { return 0; }
  virtual IRouteLegend* RouteLegend() { return nullptr; }
  // The traffic reports go to the server through the process manager.
  virtual void SetSrvProtData(IAbstractProtocolHistory*, VXProcessManager*) {}
  virtual void SetWavePlayer(VxPlayWave*) {}
  // Avoids the next kilometre of the route ahead.
  virtual void Bypass() {}
  // The current route parameters into out; false (out untouched) from a
  // manager that keeps none.
  virtual bool GetRouteSettings(CRouteSettings& /*out*/) { return false; }
  virtual void SetRouteSettings(const CRouteSettings&) {}
  virtual void RouteSettingsFinish() {}
};

// The route manager of a view while guidance registers none: never a
// route, so the layers that read one (the roads among them) draw as they
// do without a route.
class CNoRouteManager : public CRouteManager {
 public:
  int IsRoute() const override { return 0; }
  CStateOnRoute* GetStateOnRoute() const override { return nullptr; }
  VxRouteGeometry* RouteGeometry() override { return nullptr; }
};
