// The cell content enumerators through the real map catalog: a resource of a
// catalogued map read as a cell, an enumerator activated again after its map
// was closed, and the cells an enumerator or a caller holds across unforced
// and forced unloads (the sanitizers watch for reads of freed cells).
#include <gtest/gtest.h>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/expected_map.h"
#include "mapdata/resources/loaded_cells.h"
#include "mapdata/road_graph/road_graph_cache.h"

namespace {

uint32_t objectsWalked(VxCellEnumCore& e) {
  CCellObject o;
  uint32_t n = 0;
  for (uint32_t i = 0; e.GetNextAllObjects(&i, &o);) ++n;
  return n;
}

size_t writtenObjects(const char* cell) {
  const ExpectedMap want = readExpectations(mapPath("west_oakland.txt"));
  for (const ExpectedCell& c : want.cells)
    if (c.name == cell) return c.objects.size();
  return 0;
}

TEST(CatalogEnumerators, ResourcesOfACataloguedMapAreReadAsCells) {
  VxMapCatalog catalog(nullptr);
  const int map = catalog.AddMap(wide(mapPath("west_oakland.vxmap")).c_str());
  ASSERT_GE(map, 0);
  VxCellContentEnum router;
  ASSERT_EQ(router.InitByResourceName(&catalog, uint32_t(map), 42), 1);
  EXPECT_EQ(objectsWalked(router), writtenObjects("D_00_00.cel"));
  VxEnumDataCell* coverage = VxEnumDataCell::Create(&catalog, uint32_t(map), 40);
  ASSERT_NE(coverage, nullptr);
  EXPECT_EQ(objectsWalked(*coverage), writtenObjects("O_00.cel"));
  VxEnumDataCell::Destroy(coverage);

  // Closing the map empties its loaded cells; Activate opens it again.
  catalog.UnLoadMap(uint32_t(map), 1);
  EXPECT_EQ(catalog.IsUpLoaded(uint32_t(map)), 0);
  ASSERT_EQ(router.Activate(nullptr), 1);
  EXPECT_EQ(catalog.IsUpLoaded(uint32_t(map)), 1);
  EXPECT_EQ(objectsWalked(router), writtenObjects("D_00_00.cel"));
  EXPECT_EQ(VxEnumDataCell::Create(&catalog, uint32_t(map) + 1, 40), nullptr);
}

// Each full redraw unloads the maps it does not draw without force; the
// cells held meanwhile must stay whole, and the map open, until let go.
TEST(CatalogEnumerators, AHeldCellOutlivesUnforcedUnloadsAndAForcedOneLeavesNoCell) {
  VxMapCatalog catalog(nullptr);
  const int at = catalog.AddMap(wide(mapPath("west_oakland.vxmap")).c_str());
  ASSERT_GE(at, 0);
  const uint32_t map = uint32_t(at);
  const size_t objects = writtenObjects("D_00_00.cel");
  VxCellContentEnum router;
  ASSERT_EQ(router.InitByResourceName(&catalog, map, 42), 1);
  const uint32_t cell = uint32_t(catalog.GetCollection(map)->FindCell("D_00_00.cel"));
  cFrame64 frame(catalog.GetRecord(map)->frame);
  VxDataCell* cached = catalog.GetDataCell(&frame, map, cell);
  ASSERT_NE(cached, nullptr);
  const uint32_t before = cached->GetUsedMemory();
  for (int redraw = 0; redraw < 2 * VxMapCatalog::kOpenCountdown; ++redraw) catalog.UnLoadMap(map, 0);
  EXPECT_EQ(catalog.IsUpLoaded(map), 1) << "held cells keep their map open";
  EXPECT_EQ(catalog.GetCollection(map)->GetLoadedCells()->GetCell(0), router.GetCell()) << "still loaded";
  EXPECT_EQ(objectsWalked(router), objects);
  EXPECT_EQ(cached->GetUsedMemory(), before);
  CCellObject o;
  ASSERT_EQ(router.GetObjectByIndex(1, &o), 1);
  EXPECT_EQ(o.GetMetricInfo(nullptr, nullptr, nullptr, nullptr), 1);

  // Forced: the map closes; the enumerator answers as one without a cell and
  // the caller's cell is empty until the caller lets it go.
  catalog.UnLoadMap(map, 1);
  EXPECT_EQ(catalog.IsUpLoaded(map), 0);
  EXPECT_EQ(router.GetCell(), nullptr);
  EXPECT_EQ(router.GetObjectsNumber(), 0u);
  EXPECT_EQ(router.GetObjectByIndex(1, &o), 0);
  EXPECT_EQ(cached->IsObjectValid(1), 0);
  catalog.ReleaseDataCell(cached);

  // Once nothing is held, an unforced unload run closes the map again.
  ASSERT_EQ(router.Activate(nullptr), 1);
  router.ResetEnum();
  for (int redraw = 0; redraw < VxMapCatalog::kOpenCountdown; ++redraw) catalog.UnLoadMap(map, 0);
  EXPECT_EQ(catalog.IsUpLoaded(map), 0);
}

// The catalog's record flags decide the yard graph: West Oakland has no
// sub-router (property 85), so only its main graph is built.
TEST(CatalogEnumerators, AMapWithoutASubRouterGetsNoYardGraph) {
  struct Graph : VxRoadGraphBase {};
  static int built;
  built = 0;
  static const VxRoadGraphServices services = {
      [](VxRoadGraphCache&, uint32_t, uint32_t, jRouteParamUser*) -> VxRoadGraphBase* {
        ++built;
        return new Graph();
      },
      nullptr};
  VxSetRoadGraphServices(&services);
  VxMapCatalog catalog(nullptr);
  const int map = catalog.AddMap(wide(mapPath("west_oakland.vxmap")).c_str());
  ASSERT_GE(map, 0);
  EXPECT_EQ(catalog.GetRoadGraphCache()->GetRoadGraph(1, uint32_t(map), 1), nullptr);
  EXPECT_EQ(built, 0);
  EXPECT_NE(catalog.GetRoadGraphCache()->GetRoadGraph(0, uint32_t(map), 1), nullptr);
  EXPECT_EQ(built, 1);
  VxSetRoadGraphServices(nullptr);
}

}  // namespace
