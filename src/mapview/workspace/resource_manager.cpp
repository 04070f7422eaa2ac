// The resource manager's questions about local map files and the choice of
// what a catalogue offers.
#include <algorithm>

#include "mapview/workspace/neighbour_services.h"
#include "platform/chart_info.h"
#include "platform/file_search.h"
#include "platform/file_time.h"

int VXResourceManager::MccFtGetFileDate(const vxchar* path, double& date) {
  date = path ? GetFileDoubleTime(path) : 0.0;
  return 1;
}

int VXResourceManager::MccFtGetChartInfo(const vxchar* path, vxchar* name, vxulong& id, vxulong& version,
                                         vxulong& subversion) {
  return ::MccFtGetChartInfo(path, name, id, version, subversion);
}

namespace {

// An installed map as new as the record: same id, and a greater version or
// the same version with a subversion not below the record's.
bool Installed(const vx_vector<Map_info>& maps, const CSrvProtResourceData& r) {
  return std::any_of(maps.begin(), maps.end(), [&](const Map_info& m) {
    return m.identifier == r.resourceId &&
           (m.version > r.version || (m.version == r.version && m.subversion >= r.subversion));
  });
}

}  // namespace

vx_vector<CSrvProtResourceData> VXResourceManager::CheckResources(const CSrvProtResourceData* list,
                                                                   unsigned long count,
                                                                   const vx_vector<unsigned>& ids) {
  vx_vector<CSrvProtResourceData> out;
  if (!list || count == 0) return out;
  const CSrvProtResourceData* end = list + count;
  if (std::none_of(list, end, [](const CSrvProtResourceData& r) { return r.type == CSrvProtResourceData::kMap; })) {
    out.assign(list, end);
    return out;
  }
  const vx_vector<Map_info> maps = SearchMaps(false);
  for (const CSrvProtResourceData* r = list; r != end; ++r) {
    if (Installed(maps, *r)) continue;
    if (!ids.empty() && std::find(ids.begin(), ids.end(), r->resourceId) == ids.end()) continue;
    out.push_back(*r);
  }
  return out;
}
