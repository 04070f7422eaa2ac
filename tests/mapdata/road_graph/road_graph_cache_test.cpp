// The road-graph cache with a test factory whose graphs report known sizes:
// graphs are made once and reused, dropped least recently used first above
// the limit, never those of the map being allocated for.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "mapdata/enumerators/catalog_link.h"
#include "mapdata/road_graph/road_graph_cache.h"

namespace {

// Test graphs report their size as they are built and freed, as routing's do.
std::map<uint32_t, uint32_t> g_size;                 // bytes per map
// The records are global because the service functions are lambdas without captures and have no
// other place to write. SetUp clears them, so counts do not carry over between tests.
std::map<std::pair<uint32_t, uint32_t>, int> g_built;  // (map, kind) -> builds
std::vector<uint32_t> g_deleted;                     // maps, in deletion order
std::vector<uint32_t> g_kicked;
jRouteParamUser* g_params = nullptr;
uint32_t g_flags = 0;

// Stands in for a real graph by reporting its size to the cache. It keeps a reference to the cache
// and uses it in its destructor, so the cache has to be alive whenever a graph is deleted.
class TestGraph : public VxRoadGraphBase {
 public:
  TestGraph(VxRoadGraphCache& cache, uint32_t map, uint32_t bytes) : m_cache(cache), m_map(map), m_bytes(bytes) {
    // Two parts, as a real graph loads its index and its cells apart.
    cache.MemoryIncrease(map, bytes / 2);
    // The second part is the remainder, so odd sizes add up too: 1001 is reported as 500 and 501.
    // Each report can make the cache drop other graphs while this one is still being built.
    cache.MemoryIncrease(map, bytes - bytes / 2);
  }
  // Notes the map before giving back both parts in one call, so g_deleted shows the order in which
  // the cache drops its graphs.
  ~TestGraph() override {
    g_deleted.push_back(m_map);
    m_cache.MemoryDecrease(m_bytes);
  }

 private:
  VxRoadGraphCache& m_cache;
  uint32_t m_map, m_bytes;
};

const VxRoadGraphServices kServices = {
    [](VxRoadGraphCache& cache, uint32_t map, uint32_t kind, jRouteParamUser* params) -> VxRoadGraphBase* {
      g_params = params;
      ++g_built[{map, kind}];
      // The cache owns the new graph. The count check gives a map without a set size 1000 bytes,
      // where a plain g_size[map] would insert and return 0.
      return new TestGraph(cache, map, g_size.count(map) ? g_size[map] : 1000);
    },
    [](CJamManager*, uint32_t map) { g_kicked.push_back(map); },
};

// Only the entry for the map flags is filled in. It answers with g_flags for map 7 and with 0 for
// the rest, so map 7 is the one that can have a yard graph.
const VxCatalogLink kLink = {nullptr, nullptr, nullptr, nullptr, nullptr,
                             [](VxMapCatalog*, uint32_t map) { return map == 7 ? g_flags : 0u; }, nullptr};

// The addresses are made up and serve only to be compared. Nothing in the test code dereferences
// them.
class Traits : public VxRouteGraphCacheTraits {
 public:
  jRouteParamUser* GetRouteParameters() override { return reinterpret_cast<jRouteParamUser*>(0x10); }
  CJamManager* GetJamManager() override { return reinterpret_cast<CJamManager*>(0x20); }
};

class RoadGraphCache : public ::testing::Test {
 protected:
  // g_params is not cleared here. Each build overwrites it, so a test may look at it only after a
  // graph was made.
  void SetUp() override {
    g_size.clear();
    g_built.clear();
    g_deleted.clear();
    g_kicked.clear();
    g_flags = 0;
    VxSetRoadGraphServices(&kServices);
    VxSetCatalogLink(&kLink);
  }
  void TearDown() override {
    VxSetRoadGraphServices(nullptr);
    VxSetCatalogLink(nullptr);
  }
  // A non-null marker; the flag function above ignores the catalog it is given.
  VxMapCatalog* catalog = reinterpret_cast<VxMapCatalog*>(0x1);
};

TEST_F(RoadGraphCache, TheLimitFollowsTheAvailableMemory) {
  // The first step is pinned to the byte: 89,999,999 gives 10,000,000 and 90,000,000 gives
  // 40,000,000. The second lies somewhere above 120,000,000 and no higher than 150,000,000. An
  // available size of 0 gets the largest limit, not the smallest.
  const std::pair<uint32_t, uint32_t> cases[] = {{80000000, 10000000},  {89999999, 10000000},
                                                 {90000000, 40000000},  {120000000, 40000000},
                                                 {150000000, 100000000}, {200000000, 100000000},
                                                 {0, 100000000},        {0xFFFFFFFF, 100000000}};
  for (const auto& [available, limit] : cases)
    EXPECT_EQ(VxRoadGraphCache(catalog, available).GetMemoryLimit(), limit) << available;
}

TEST_F(RoadGraphCache, AGraphIsMadeOnceAndReused) {
  VxRoadGraphCache cache(catalog, 200000000);
  EXPECT_EQ(cache.GetRoadGraph(0, 3, 0), nullptr) << "nothing is built without create";
  EXPECT_EQ(g_built.size(), 0u);
  VxRoadGraphBase* g = cache.GetRoadGraph(0, 3, 1);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(cache.GetRoadGraph(0, 3, 1), g);
  EXPECT_EQ(cache.GetRoadGraph(0, 3, 0), g);
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ((g_built[{3, 0}]), 1);
  EXPECT_EQ(cache.GetMemoryUsed(), 1000u);
  EXPECT_EQ(g_params, nullptr) << "no traits: no parameters";
  EXPECT_TRUE(g_kicked.empty());
}

TEST_F(RoadGraphCache, TraitsGiveTheParametersAndTheJamListeners) {
  VxRoadGraphCache cache(catalog, 200000000);
  Traits traits;
  cache.SetRouteGraphCacheTraits(&traits);
  ASSERT_NE(cache.GetRoadGraph(0, 4, 1), nullptr);
  EXPECT_EQ(g_params, reinterpret_cast<jRouteParamUser*>(0x10));
  EXPECT_EQ(g_kicked, std::vector<uint32_t>{4});
  cache.GetRoadGraph(0, 4, 1);
  EXPECT_EQ(g_kicked.size(), 1u) << "only a new graph is announced";
}

TEST_F(RoadGraphCache, GraphsAreDroppedLeastRecentlyUsedFirst) {
  VxRoadGraphCache cache(catalog, 80000000);  // limit 10,000,000
  // Two graphs of 4,000,000 fit under the limit and a third does not, so each further map must
  // push one out.
  for (uint32_t m : {0u, 1u, 2u, 3u}) g_size[m] = 4000000;
  ASSERT_NE(cache.GetRoadGraph(0, 0, 1), nullptr);
  ASSERT_NE(cache.GetRoadGraph(0, 1, 1), nullptr);
  // A lookup without create counts as a use too. Without this line map 0 would be the oldest and
  // would go first.
  ASSERT_NE(cache.GetRoadGraph(0, 0, 0), nullptr);  // map 0 is now the more recent
  ASSERT_NE(cache.GetRoadGraph(0, 2, 1), nullptr);  // 12,000,000: map 1 goes
  EXPECT_EQ(g_deleted, std::vector<uint32_t>{1});
  EXPECT_EQ(cache.GetMemoryUsed(), 8000000u);
  // The total would again reach 12,000,000. Map 2 was built after the last use of map 0, so map 0
  // goes.
  ASSERT_NE(cache.GetRoadGraph(0, 3, 1), nullptr);  // map 0 is now the oldest
  EXPECT_EQ(g_deleted, (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(cache.GetRoadGraph(0, 1, 0), nullptr);
  ASSERT_NE(cache.GetRoadGraph(0, 1, 1), nullptr) << "a dropped graph is built again";
  EXPECT_EQ((g_built[{1, 0}]), 2);
  EXPECT_LE(cache.GetMemoryUsed(), cache.GetMemoryLimit());
}

TEST_F(RoadGraphCache, TheMapBeingAllocatedForIsNeverDropped) {
  VxRoadGraphCache cache(catalog, 80000000);
  // The graph reports 6,000,000 twice. The second report passes the limit, but there is no other
  // map to drop, so the total stays at 12,000,000 and the graph is kept.
  g_size[5] = 12000000;  // alone above the limit
  VxRoadGraphBase* big = cache.GetRoadGraph(0, 5, 1);
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(g_deleted.empty());
  EXPECT_EQ(cache.GetRoadGraph(0, 5, 0), big);
  EXPECT_EQ(cache.GetMemoryUsed(), 12000000u);
  // The next map's allocation drops the big one, not its own.
  g_size[6] = 2000000;
  // Map 5 alone already exceeds the limit, so the first report of map 6 is enough to drop it. That
  // leaves the 2,000,000 of map 6.
  ASSERT_NE(cache.GetRoadGraph(0, 6, 1), nullptr);
  EXPECT_EQ(g_deleted, std::vector<uint32_t>{5});
  EXPECT_EQ(cache.GetMemoryUsed(), 2000000u);
}

TEST_F(RoadGraphCache, YardGraphsOnlyForMapsWithASubRouter) {
  VxRoadGraphCache cache(catalog, 200000000);
  EXPECT_EQ(cache.GetRoadGraph(1, 7, 1), nullptr);
  // The flag is looked up again at the next request, so the refusal just before is not remembered.
  g_flags = 0x800;
  EXPECT_EQ(cache.GetRoadGraph(2, 7, 1), nullptr) << "only kind 1 builds a yard graph";
  EXPECT_TRUE(g_built.empty());
  VxRoadGraphBase* yard = cache.GetRoadGraph(1, 7, 1);
  ASSERT_NE(yard, nullptr);
  EXPECT_EQ((g_built[{7, 1}]), 1);
  EXPECT_EQ(cache.GetRoadGraph(2, 7, 0), yard) << "any other kind is the yard graph";
  VxRoadGraphBase* main = cache.GetRoadGraph(0, 7, 1);
  EXPECT_NE(main, yard);
  // Both graphs belong to map 7 but are kept and counted apart, at 1000 bytes each.
  EXPECT_EQ(cache.GetMemoryUsed(), 2000u);
}

TEST_F(RoadGraphCache, ResetDropsOneMapOrAll) {
  VxRoadGraphCache cache(catalog, 200000000);
  for (uint32_t m : {0u, 1u, 2u}) ASSERT_NE(cache.GetRoadGraph(0, m, 1), nullptr);
  cache.Reset(1);
  EXPECT_EQ(g_deleted, std::vector<uint32_t>{1});
  EXPECT_EQ(cache.GetMemoryUsed(), 2000u);
  EXPECT_EQ(cache.GetRoadGraph(0, 1, 0), nullptr);
  // 0xFFFFFFFE stands for all maps. Map 1 is already gone, so this adds two deletions to the first
  // and brings the used memory back to 0.
  cache.Reset(0xFFFFFFFE);
  EXPECT_EQ(g_deleted.size(), 3u);
  EXPECT_EQ(cache.GetMemoryUsed(), 0u);
  EXPECT_EQ(cache.GetRoadGraph(0, 0, 0), nullptr);
}

TEST_F(RoadGraphCache, WithoutAFactoryNothingIsBuilt) {
  // Undoes what SetUp registered. A request with create must then return null and leave the memory
  // count at 0.
  VxSetRoadGraphServices(nullptr);
  VxRoadGraphCache cache(catalog, 200000000);
  EXPECT_EQ(cache.GetRoadGraph(0, 0, 1), nullptr);
  EXPECT_EQ(cache.GetMemoryUsed(), 0u);
}

// The inner scope ends the cache before the check. Each graph calls MemoryDecrease from its
// destructor, so the cache must delete its graphs while the members that call uses still exist.
TEST_F(RoadGraphCache, TheCacheFreesItsGraphsWithItself) {
  {
    VxRoadGraphCache cache(catalog, 200000000);
    cache.GetRoadGraph(0, 0, 1);
    cache.GetRoadGraph(0, 1, 1);
  }
  EXPECT_EQ(g_deleted.size(), 2u);
}

}  // namespace
