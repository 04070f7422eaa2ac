/*
 * Answers questions about a road from its two small codes, the way type and the marker. The way
 * type functions read one table row through a shared range check, and the marker functions use a
 * name table and fixed lists of codes. The one-way predicates join both: the way type is asked
 * first, then the marker.
 */
#include "routing/index/way_types.h"

#include "foundation/diagnostics/trace.h"

namespace {

struct WayTypeRow {
  uint8_t standard, average, priority;
  bool twoWay, divided;
};

// The position of a row is its way type, so rows must not be moved or inserted without renumbering
// the codes: c_ground, 12, reads 60, 40, 7.
const WayTypeRow kWayTypes[jRgNdxCacheWayType::c_count] = {
    {60, 30, 0, false, false},   {60, 60, 12, true, true},    {60, 60, 11, false, true},
    {60, 40, 11, false, false},  {40, 40, 9, false, false},   {5, 5, 8, false, false},
    {30, 20, 5, false, false},   {7, 7, 4, false, false},     {7, 7, 3, false, false},
    {90, 100, 14, false, true},  {90, 90, 12, false, true},   {90, 80, 10, false, false},
    {60, 40, 7, false, false},   {60, 30, 6, false, false},   {5, 5, 2, false, false},
    {0, 60, 1, false, false},    {110, 110, 15, true, true},  {90, 70, 10, false, false},
    {80, 100, 13, true, true},
};

const WayTypeRow kUnknownWayType = {60, 60, 0, false, false};

const WayTypeRow& Row(unsigned wayType) {
  VX_ASSERT(wayType < jRgNdxCacheWayType::c_count, "way type out of range");
  // Tested again after the assertion, so a bad code never indexes past the table even when the
  // assertion lets the program go on.
  return wayType < jRgNdxCacheWayType::c_count ? kWayTypes[wayType] : kUnknownWayType;
}

// Indexed by marker code; null marks a code without a name. "exit" stands at both 3 and 21, so a
// name does not lead back to a single code.
const char* const kMarkerNames[jRgNdxCacheMarkerType::c_count] = {
    nullptr,         "circle",        "sideway",      "exit",          "uturn",      "bridge",
    "tunnel",        "ferry",         "separator",    "twoway",        "under-bridge", "viaduct",
    "under-viaduct", "minor-way",     "railway-cross", "ford",         "fuel-station", nullptr,
    nullptr,         nullptr,         nullptr,        "exit",          "parking",    "near-parking",
    "embankment",    "embankment-under-bridge", nullptr, "magistral",  "yard",
};

}  // namespace

int WayType2StandardSpeedKmhRestriction(unsigned wayType) { return Row(wayType).standard; }
int WayType2AverageSpeedKmh(unsigned wayType) { return Row(wayType).average; }
int WayType2Priority(unsigned wayType) { return Row(wayType).priority; }
bool IsTwoWay(unsigned wayType) { return Row(wayType).twoWay; }
bool IsDividedWayType(unsigned wayType) { return Row(wayType).divided; }

const char* jRgNdxCacheMarkerType::to_str(unsigned marker) {
  // No marker is a normal state, so it leaves before the assertion.
  if (marker == c_none) return nullptr;
  const char* name = marker < c_count ? kMarkerNames[marker] : nullptr;
  VX_ASSERT(name != nullptr, "marker without a name");
  return name;
}

bool is_embankment(unsigned marker) {
  return marker == jRgNdxCacheMarkerType::c_embankment || marker == jRgNdxCacheMarkerType::c_embankment_under_bridge;
}

// Maps 12 to 11 and both 10 and 25 to 5. The results map to themselves, so a second call changes
// nothing.
unsigned narrow_marker(unsigned marker) {
  switch (marker) {
    case jRgNdxCacheMarkerType::c_under_viaduct:
      return jRgNdxCacheMarkerType::c_viaduct;
    case jRgNdxCacheMarkerType::c_under_bridge:
    case jRgNdxCacheMarkerType::c_embankment_under_bridge:
      return jRgNdxCacheMarkerType::c_bridge;
    default:
      return marker;
  }
}

bool IsOneWayDivided(unsigned marker, unsigned wayType) {
  if (IsDividedWayType(wayType)) return true;
  switch (marker) {
    // These are values of jRgNdxCacheMarkerType written as numbers, from c_exit (3) to
    // c_embankment_under_bridge (25); renumbering the enum means changing this list too.
    case 3: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 14: case 21: case 24: case 25:
      return true;
    default:
      return false;
  }
}

bool DoSayOneWay(unsigned marker, unsigned wayType) {
  if (IsOneWayDivided(marker, wayType)) return false;
  // Markers that are not in the divided list but still turn the answer to false. c_near_parking is
  // not among them: with an undivided way type it gives true.
  return marker != jRgNdxCacheMarkerType::c_circle && marker != jRgNdxCacheMarkerType::c_fuel_station &&
         marker != jRgNdxCacheMarkerType::c_parking;
}
