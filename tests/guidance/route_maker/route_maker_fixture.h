// What the route maker's tests share: a probe that puts routes and cuts
// into a maker as a calculation would leave them, and a catalog whose map
// infos (identities, edge counts, graphs from a real catalog) the test sets.
// Test support.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"

// Puts routes and cuts into a maker, as a calculation would leave them.
struct jRouMakerProbe {
  static jRcSegmentCont& Route(jRouMaker& m) { return m.m_route; }
  static vx_vector<jRouMakerCut>& Cuts(jRouMaker& m) { return m.m_lastCuts; }
  // The whole route is ahead.
  static void AllAhead(jRouMaker& m) { m.m_calcCont->rebuild(m.m_route); }
  // The map the route's first cut was searched on.
  static void FirstCutMap(jRouMaker& m, uint32_t map) { m.m_firstCutMapIndex = map; }
};

namespace vxtest {

// A map info whose record the test sets; its graphs come from a real
// catalog when one is given.
class TestMapInfo : public jRouMapInfo {
 public:
  TestMapInfo(unsigned map, uint32_t mainEdges, uint32_t yardEdges, VxMapCatalog* maps = nullptr) : m_maps(maps) {
    record.mapIndex = map;
    record.identity.uniqueId = 1000 + map;
    record.identity.extra = mainEdges;
    record.spare[2] = yardEdges;
  }
  jRcMapInfo MapInfo() const override { return record; }
  void SetMapInfo(const jRcMapInfo& info) override {
    record = info;
    ++stores;
  }
  cGeoFrame GetGeoFrame() const override { return record.geoFrame; }
  bool IsGeoPointInside(const cGeoPoint&) const override { return false; }
  int IsGeoFrameInside(const cGeoFrame&) const override { return 2; }
  void FixInMemory(unsigned what, bool fix) override { fixed.push_back({what, fix}); }
  jRouterGraph* RouterGraph(unsigned level, int create) override {
    if (!m_maps) return nullptr;
    return static_cast<jRouterGraph*>(m_maps->GetRoadGraph(record.mapIndex, level == 0 ? 0 : 1, create));
  }

  jRcMapInfo record;
  unsigned stores = 0;
  std::vector<std::pair<unsigned, bool>> fixed;

 private:
  VxMapCatalog* m_maps;
};

class TestCatalog : public jRouMapCatalogAL {
 public:
  explicit TestCatalog(VxMapCatalog* maps) : jRouMapCatalogAL(maps) {}
  int GetMapsNumber() override { return int(infos.size()); }
  jRouMapInfo* GetMapInfo(unsigned index) override { return index < infos.size() ? infos[index].get() : nullptr; }
  // Null entries are maps without information.
  std::vector<std::unique_ptr<TestMapInfo>> infos;
};

}  // namespace vxtest
