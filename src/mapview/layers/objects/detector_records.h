// The least forms of what the hazard detector and the lane processor of
// guidance (above this layer) hand the warning-objects layer: a detected
// object, the data cookie of a dynamic POI's id, and the lane-sign source
// interface with its packs. Guidance grows them in place. Map view layer.
#pragma once

#include <cstdint>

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
  uint8_t state = 0;            // bit 2: the car is in the object's zone
  vxchar acron[7] = {};
  uint16_t speed = 0;
  int32_t routeDistance = 0;  // metres from the route
};

// The top 16 bits of the id's high word; value gets the next 16 bits as a
// signed number (for dynamic POI the minute of the day in UTC).
unsigned VXDetectors_ParseDataCookie(uint64_t id, int* value);

// One lane of a lane sign: its direction bits.
struct TrLaneSign {
  uint32_t bits = 0;
  uint32_t second = 0;
};

// The lane signs at one place ahead.
struct TrLaneSignPack {
  enum Type : int32_t { TypeNone = 0, TypePOI = 2 };
  int32_t type = TypeNone;
  vx_vector<TrLaneSign> signs;
  double distance = 0.0;
  double latitude = 0.0, longitude = 0.0;  // radians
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
  virtual ~TrafficLaneProc() = default;
  // The sources are walked in the order they were added; not owned.
  void AddTrLaneSrc(ITrLaneSrc* source) { m_sources.push_back(source); }
  // The sign pack to show ahead of the car; false when there is none (the
  // least processor chooses none).
  virtual bool GenerateActualSigns(TrLaneSignPack&, const CStateOnRoute*) { return false; }

 protected:
  vx_vector<ITrLaneSrc*> m_sources;
};
