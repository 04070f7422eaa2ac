// The dynamic-POI layers' objects, their radius search and the advertising
// POIs' information records.
#include "mapview/navi/dynamic_poi_list.h"

#include <algorithm>
#include <cmath>

#include "mapview/layers/dynamic/dynamic_poi_layer.h"

namespace {

constexpr double kDinMetresPerDegree = 111120.0;

int Picture(BMP* bmp, const VXString& name, const vxchar** outName, BMP** out) {
  if (!bmp || name.empty()) return 0;
  if (outName) *outName = name.c_str();
  if (out) *out = bmp;
  return 1;
}

}  // namespace

unsigned VxDinPoiList::Search(double lat, double lon, double km) {
  Reset();
  const double kx = std::cos(lat * 0.017453292519943295) * kDinMetresPerDegree, r = km * 1000.0;
  vx_vector<std::pair<double, uint32_t>> near;
  for (uint32_t i = 0; i < m_items.size(); ++i) {
    const double dx = (m_items[i].lon - lon) * kx, dy = (m_items[i].lat - lat) * kDinMetresPerDegree;
    const double d2 = dx * dx + dy * dy;
    if (d2 <= r * r) near.emplace_back(d2, i);
  }
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& n : near) m_found.push_back(n.second);
  return unsigned(m_found.size());
}

const VxDinPoiItem* VxDinPoiList::Next(uint32_t* index) {
  if (m_next >= m_found.size() || m_found[m_next] >= m_items.size()) return nullptr;
  const uint32_t i = m_found[m_next++];
  if (index) *index = i;
  return &m_items[i];
}

int cAdvPoiInfo::GetBmpByIdx(unsigned index, const vxchar** outName, BMP** out) const {
  if (index < 4) return Picture(bmp[index], bmpName[index], outName, out);
  for (int i = 0; i < 4; ++i)
    if (Picture(bmp[i], bmpName[i], outName, out)) return 1;
  return 0;
}

int cAdvPoiInfo::GetBmpInfo(const vxchar** outName, BMP** out) const {
  return Picture(infoBmp, infoName, outName, out);
}

// The text and advertising layers' least forms answer from their objects.

bool VxDrawListedDinPoi::GetNextItem(double* latitude, double* longitude, double* dateTime, unsigned* spare,
                               unsigned* index, unsigned* type) {
  uint32_t i = 0;
  const VxDinPoiItem* item = m_objects.Next(&i);
  if (!item) return false;
  if (latitude) *latitude = item->lat;
  if (longitude) *longitude = item->lon;
  if (dateTime) *dateTime = item->time;
  if (spare) *spare = 0;
  if (index) *index = i;
  if (type) *type = item->type;
  return true;
}

const vxchar* VxDrawListedDinPoi::GetItemText(unsigned index) {
  return index < m_objects.Items().size() ? m_objects.Items()[index].text.c_str() : nullptr;
}

cAdvPoiInfo* VxDrawAdvDinPoi::GetAdvPoiInfo(unsigned code) {
  const auto found = m_infos.find(code);
  return found == m_infos.end() ? nullptr : &found->second;
}

void VxDrawAdvDinPoi::SetAdvPoiInfo(unsigned code, unsigned, const vxchar* label, const vxchar* title, int*, int*,
                                    int*) {
  cAdvPoiInfo& info = m_infos[code];
  if (label) info.name = label;
  if (title) info.text2 = title;
}
