/*
 * Unpacks the cookie in a POI's id and keeps the ordered list of lane-sign sources, unchangeable
 * while m_busy is set.
 */
#include "mapview/layers/objects/detector_records.h"

#include <algorithm>

int32_t TrafficLaneProc::TRLANE_MAX_DIST_FROM_ROUTE_INMETERS = 10;

unsigned VXDetectors_ParseDataCookie(uint64_t id, int* value) {
  // The int16_t cast restores the sign: 0xFFFF in bits 32-47 gives -1.
  if (value) *value = static_cast<int16_t>(static_cast<uint16_t>(id >> 32));
  return static_cast<uint16_t>(id >> 48);
}

bool TrafficLaneProc::AddTrLaneSrc(ITrLaneSrc* source) {
  if (m_busy) return false;
  m_sources.push_back(source);
  return true;
}

bool TrafficLaneProc::RemoveTrLaneSrc(ITrLaneSrc* source) {
  if (m_busy) return false;
  const auto it = std::find(m_sources.begin(), m_sources.end(), source);
  if (it == m_sources.end()) return false;
  m_sources.erase(it);
  return true;
}
