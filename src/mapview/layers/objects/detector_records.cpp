#include "mapview/layers/objects/detector_records.h"

int32_t TrafficLaneProc::TRLANE_MAX_DIST_FROM_ROUTE_INMETERS = 10;

unsigned VXDetectors_ParseDataCookie(uint64_t id, int* value) {
  if (value) *value = static_cast<int16_t>(static_cast<uint16_t>(id >> 32));
  return static_cast<uint16_t>(id >> 48);
}
