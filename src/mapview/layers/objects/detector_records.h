// What the hazard detector and the lane processor of guidance (above this
// layer) hand the warning-objects layer and the navigation view: a warned
// object, the data cookie of a dynamic POI's id, the lane-sign source
// interface with its packs and the least lane processor, which guidance's
// derives from. Map view layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

// Source tags of a detected object.
constexpr uint32_t VX_WARN_SRC_MAP_POI = 0x4D504F49;
constexpr uint32_t VX_WARN_SRC_DYN_POI = 0x44504F49;

// One object the detector found ahead of the car.
struct VX_WARNING_OBJ {
  uint32_t source = 0;
  uint64_t id = 0;
  double distance = 0.0;  // metres
  uint32_t code = 0;
  double secondDistance = 0.0;  // metres; set for traffic signs, 0 = none
  // Read by the layer: bit 2, the car is in the object's zone. Set by the
  // detector for a sign: bits 0-1 passed and still applying, bit 2 left
  // behind.
  uint8_t state = 0;
  vxchar acron[7] = {};
  uint16_t speed = 0;
  int32_t routeDistance = 0;  // metres from the route
  // The object, or for a passed sign where its driven distance was last
  // stepped (geographic units).
  cPoint reference;
  uint32_t routeEdge = 0;  // the route edge current when the warning was raised
};

// The top 16 bits of the id's high word; value gets the next 16 bits as a
// signed number (for dynamic POI the minute of the day in UTC).
unsigned VXDetectors_ParseDataCookie(uint64_t id, int* value);

// Direction bits of a lane, combined by OR; below 2 is no sign.
constexpr uint32_t TRLANE_NONE = 1;
constexpr uint32_t TRLANE_UTURN_LEFT = 2;
constexpr uint32_t TRLANE_SHARP_LEFT = 4;
constexpr uint32_t TRLANE_LEFT = 8;
constexpr uint32_t TRLANE_KEEP_LEFT = 16;
constexpr uint32_t TRLANE_UTURN_RIGHT = 32;
constexpr uint32_t TRLANE_SHARP_RIGHT = 64;
constexpr uint32_t TRLANE_RIGHT = 128;
constexpr uint32_t TRLANE_KEEP_RIGHT = 256;
constexpr uint32_t TRLANE_STRAIGHT = 512;

// One lane of a lane sign: the directions it allows and those of the route
// on it (0 or 1: the lane is not preferred).
struct TrLaneSign {
  static constexpr uint32_t SignNone = 0x001;
  static constexpr uint32_t SignL_uturn = 0x002;
  static constexpr uint32_t SignL_back = 0x004;
  static constexpr uint32_t SignL_left = 0x008;
  static constexpr uint32_t SignL_forward = 0x010;
  static constexpr uint32_t SignR_uturn = 0x020;
  static constexpr uint32_t SignR_back = 0x040;
  static constexpr uint32_t SignR_right = 0x080;
  static constexpr uint32_t SignR_forward = 0x100;
  static constexpr uint32_t SignForward = 0x200;
  uint32_t bits = 0;
  uint32_t second = 0;
};

// The lane signs at one place ahead, lanes from the leftmost.
struct TrLaneSignPack {
  enum Type : int32_t { TypeNone = 0, TypeRoute = 1, TypePOI = 2 };
  int32_t type = TypeNone;
  vx_vector<TrLaneSign> signs;
  double distance = 0.0;
  // Radians of a POI's pack; 1000.0 both in the route's packs.
  double latitude = 0.0, longitude = 0.0;
};

// A source of lane signs the lane processor walks; each call returns true
// (GetNextSign: false when no pack is left).
class ITrLaneSrc {
 public:
  virtual ~ITrLaneSrc() = default;
  virtual bool StartSignEnum() = 0;
  virtual bool GetNextSign(TrLaneSignPack& pack) = 0;
  virtual bool StopSignEnum() = 0;
};

class CStateOnRoute;

class TrafficLaneProc {
 public:
  // How far a manual lane sign may lie from the route and still count.
  static int32_t TRLANE_MAX_DIST_FROM_ROUTE_INMETERS;
  // Packs or crossings nearer than this are one crossing.
  static constexpr int TRLANE_SAME_SIGN_DIST_INMETERS = 30;
  // Up to this far apart a crossing's preferred lanes lead to the next one's.
  static constexpr int TRLANE_SET_PREF_DIRS_MAX_DIST_INMETERS = 1000;
  virtual ~TrafficLaneProc() = default;
  // The sources are walked in the order they were added; not owned. Both
  // refuse while the sources are walked.
  bool AddTrLaneSrc(ITrLaneSrc* source);
  // The first occurrence; false also when it is not there.
  bool RemoveTrLaneSrc(ITrLaneSrc* source);
  // The sign pack to show ahead of the car; false when there is none (the
  // least processor chooses none).
  virtual bool GenerateActualSigns(TrLaneSignPack&, const CStateOnRoute*) { return false; }

 protected:
  vx_vector<ITrLaneSrc*> m_sources;
  bool m_busy = false;
};
