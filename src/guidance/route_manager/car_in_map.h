// Two watchers of the route manager over the route's first piece: the
// car-in-map probe (whether the car is on, or near, the piece's map) and the
// approach detector (whether the car has reached the piece's end, from the
// falling and then no longer falling distance to it). Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/units.h"

class jRouMapInfo;
class jRouterGraph;

namespace VxRouTool {

class CCarInMap {
 public:
  // Takes the map and level; the probe radius becomes the graph's rerouting
  // distance when the graph is loaded. Non-zero when the map holds the point.
  unsigned Start(jRouMapInfo* info, unsigned level, const cGeoPoint& point);
  // The radius shrinks by a quarter at every step, so a car that stays off
  // the map is found off it within a few steps.
  unsigned Step(const cGeoPoint& point);
  jRouterGraph* GetRouterGraph() const;
  unsigned Result() const { return m_result; }
  double Radius() const { return m_radius; }

 private:
  jRouMapInfo* m_info = nullptr;
  uint32_t m_level = 0;
  double m_radius = 0;
  uint32_t m_result = 0;
};

class CApproachingToPosition : public VxOwnNewDelete {
 public:
  // xte: the cross-track distance in metres (the far radius).
  explicit CApproachingToPosition(double xte);
  void Enable();
  void Disable();
  bool Approached(vx_unit::c_dist distance, uint32_t tick);
  bool Enabled() const { return m_enabled; }
  static constexpr uint32_t kWaitMs = 3100;

 private:
  void disarm() { m_armed = 0; }

  double m_nearest = vx_unit::kUnset;
  uint32_t m_armed = 0;  // tick of the nearest distance; 0 not armed
  double m_far;
  double m_near;
  uint32_t m_wait = kWaitMs;
  bool m_enabled = false;
  bool m_trace = false;
};

}  // namespace VxRouTool
