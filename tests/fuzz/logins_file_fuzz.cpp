// libFuzzer target: the text of "logins.txt" (the input's 16-bit units up
// to the first zero unit, as the file reader gives them) loaded into a
// container that already holds a friend. A refused text leaves him alone; a
// loaded one holds only friends with a name and a key, and saves.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/logins_file_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "mapview/monitoring/monitoring_container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx_wstring units;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const vxchar unit = vxchar(data[i] | data[i + 1] << 8);
    if (!unit) break;
    units.push_back(unit);
  }
  CMonitoringContainer friends;
  CMonitoringObject* held = friends.Add(u"Ann", u"ann", u"All", false);
  held->fromHour = 7;
  const bool loaded = friends.LoadFromText(VXString(units), u"fuzz");
  if (!loaded && (friends.GetObjects().size() != 1 || held->fromHour != 7 || !held->zoneRefs.empty())) abort();
  for (const auto& entry : friends.GetObjects())
    if (entry.second->name.empty() || entry.second->key.empty()) abort();
  return 0;
}
