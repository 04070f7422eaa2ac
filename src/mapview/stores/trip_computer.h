// The trip computer: every 100 ms the car's position and speed add distance,
// driving time and fuel to three counter sets (total, this run, trip) and
// raise the top speed; the stored sets live in "roadcomp.dat". Map-view
// layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/runtime/process_manager.h"
#include "foundation/vx_types.h"

class VXRoadComputer : public IAbstractProcess {
 public:
  enum { kTotal = 0, kRun = 1, kTrip = 2 };

  ~VXRoadComputer() override = default;
  // One period: the controller's last car data, when it has some.
  void StartProcess() override;
  // tick in ms; latitude and longitude in degrees.
  void AddVal(int tick, double latitude, double longitude, double speed);

  // "%lf" x 9: fuel price, reserved, consumption, distance, time and fuel of
  // the total and trip sets. A missing file leaves the values; a short one
  // sets those it holds. 1 when the file was read.
  int LoadFromFile(const vxchar* path);
  // Through the durable replace; 0 (the old file kept) on any failure.
  int SaveToFile(const vxchar* path) const;
  // "reset_roadcomp": the trip set only.
  void ResetTrip();

  double distance[3] = {};  // metres
  double maxSpeed = 0.0;
  double time[3] = {};      // seconds of driving
  double fuel[3] = {};      // litres
  uint32_t lastTick = 0;
  double lastLatitude = 0.0;   // radians
  double lastLongitude = 0.0;  // radians
  uint32_t moving = 0;
  double fuelPrice = 0.0;    // per litre
  double reserved = 0.0;     // kept in the file only
  double consumption = 0.0;  // litres per 100 km
};

// The one trip computer of the process.
VXRoadComputer* GetRoadComputer();

// Registers the computer with the controller interface's InitRoadComp and
// CloseRoadComp (platform/command_interface.h), which start it and keep its
// counters in "roadcomp.dat" of the documents folder. The work space does it
// at start; it is also done wherever the computer is linked.
void VxRegisterRoadComputer();
