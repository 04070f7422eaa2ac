// libFuzzer target: "zones.dat" bytes loaded into a container that already
// holds a zone. A refused file leaves that zone alone; a loaded one holds
// only finite points, and the zones tested against a point never fault.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/alarm_zones_fuzz -max_total_time=60
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "mapview/monitoring/alarm_zones.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AlarmZoneContainer zones;
  zones.zones[u"Home"] = AlarmZone(0.5, 0.5, 1.0);
  zones.zones[u"Home"].name = u"Home";
  const bool loaded = zones.LoadFromBytes(data, size, u"fuzz");
  if (!loaded && (zones.zones.size() != 1 || zones.zones[u"Home"].points.size() != 4)) abort();
  for (auto& entry : zones.zones) {
    if (entry.first != entry.second.name) abort();
    for (const VxPoint<double>& p : entry.second.points)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) abort();
    entry.second.PointInZone(VxPoint<double>{0.25, 0.75});
    entry.second.GetPointOnBorder(VxPoint<double>{0.5, 0.0}, 0.1);
  }
  return 0;
}
