// The loaded-cells set of a map: one object per name, reference counts,
// release and restore around route search, and loads that fail cleanly.
#include <gtest/gtest.h>

#include "mapdata/cells/data_cell.h"
#include "mapdata/expected_map.h"
#include "mapdata/resources/loaded_cells.h"
#include "support/alloc_sweep.h"

namespace {

// Each test starts from a freshly loaded map. The tests reach the set through the pointer that the
// map hands out and never free it. A failed ASSERT in SetUp skips the test body, so no test runs
// on a null set.
class LoadedCells : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(map.LoadVXMap(wide(mapPath("west_oakland.vxmap")).c_str(), nullptr), 1);
    cells = map.GetLoadedCells();
    ASSERT_NE(cells, nullptr);
  }
  // The count is read through a pointer the cell hands out and is not checked for null, so call
  // this only on a cell that is loaded and not emptied.
  uint32_t objects(VxDataCell* cell) {
    VX_CELL_METRIC_INFO* info = nullptr;
    cell->GetCellMetricInfo(&info);
    return info->objects;
  }

  VxCellsCollection map;
  VxCellsCollection::VxLoadedCells* cells = nullptr;
};

TEST_F(LoadedCells, ACellLoadedTwiceIsOneObjectAndGoesWithItsLastRelease) {
  VxDataCell* first = nullptr;
  VxDataCell* second = nullptr;
  // A load returns the slot index and leaves the count at 0. The first AddRefDataCell therefore
  // returns 1, and a caller that wants to keep the cell has to add its own reference.
  const int slot = cells->LoadDataCell("D_00_00.cel", 0, &first);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(cells->AddRefDataCell(uint32_t(slot)), 1);
  // The same name in other letter case must find the occupied slot, or one cell would exist twice
  // with two separate counts.
  EXPECT_EQ(cells->LoadDataCell("d_00_00.CEL", 0, &second), slot);
  EXPECT_EQ(second, first);
  EXPECT_EQ(cells->GetRefs(uint32_t(slot)), 1) << "loading does not count";
  EXPECT_EQ(cells->AddRefDataCell(uint32_t(slot)), 2);
  EXPECT_EQ(cells->ReleaseDataCell(uint32_t(slot)), 1);
  EXPECT_EQ(cells->GetCell(uint32_t(slot)), first);
  // The count has gone 1, 2, 1 and now 0. At 0 the slot is emptied, so first must not be used
  // again until a load has written it anew.
  EXPECT_EQ(cells->ReleaseDataCell(uint32_t(slot)), 0);
  EXPECT_EQ(cells->GetCell(uint32_t(slot)), nullptr);
  EXPECT_EQ(cells->AddRefDataCell(uint32_t(slot)), 0) << "a free slot";
  EXPECT_EQ(cells->AddRefDataCell(99), 0);
  // The free slot is taken again by the next load.
  EXPECT_EQ(cells->LoadDataCell("O_00.cel", 0, &first), slot);
}

TEST_F(LoadedCells, AnUnknownNameLeavesNoSlotTaken) {
  // A junk non-null value shows that a failed load writes null to the output instead of leaving it
  // alone.
  VxDataCell* cell = reinterpret_cast<VxDataCell*>(1);
  EXPECT_EQ(cells->LoadDataCell("absent.cel", 0, &cell), -1);
  EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(cells->LoadDataCell("towns.tnm", 0, &cell), -1) << "not a cell";
  for (uint32_t i = 0; i < cells->GetSlotsNumber(); ++i) EXPECT_EQ(cells->GetCell(i), nullptr);
}

TEST_F(LoadedCells, ReleasedCellsAreEmptiedAndRestored) {
  const char* names[] = {"D_00_00.cel", "D_00_01.cel", "O_00.cel"};
  VxDataCell* loaded[3] = {};
  uint32_t counts[3] = {};
  int slots[3] = {};
  for (int i = 0; i < 3; ++i) {
    slots[i] = cells->LoadDataCell(names[i], 0, &loaded[i]);
    ASSERT_GE(slots[i], 0) << names[i];
    cells->AddRefDataCell(uint32_t(slots[i]));
    counts[i] = objects(loaded[i]);
    ASSERT_GT(counts[i], 1u);
  }
  // The count falls from 1 to 0 and empties this slot, so release and restore both have to step
  // over a null entry.
  cells->ReleaseDataCell(uint32_t(slots[1]));  // a free slot among occupied ones
  cells->ReleaseMemoryCells();
  VxDataCell* none = nullptr;
  // This cell still sits in its slot, yet even a load by its name is refused until RestoreCells.
  EXPECT_EQ(cells->LoadDataCell(names[0], 0, &none), -1) << "no loads while released";
  // Index 1 is left out because its cell was dropped above. For the others the object address and
  // the count survive the release and only the memory goes, so pointers held elsewhere stay usable
  // after the restore.
  for (int i : {0, 2}) {
    EXPECT_EQ(cells->GetCell(uint32_t(slots[i])), loaded[i]);
    EXPECT_EQ(loaded[i]->GetUsedMemory(), 0u);
    EXPECT_EQ(cells->GetRefs(uint32_t(slots[i])), 1);
  }
  cells->RestoreCells();
  for (int i : {0, 2}) EXPECT_EQ(objects(loaded[i]), counts[i]);
  EXPECT_GE(cells->LoadDataCell(names[1], 0, &none), 0);
}

// The map's resident router (property 46) is above 5,000,000 bytes: a small
// device empties its cells for route search and restores them afterwards.
TEST_F(LoadedCells, TheRouteSearchSwapEmptiesCellsOnlyOnSmallDevices) {
  VxDataCell* cell = nullptr;
  const int slot = cells->LoadDataCell("D_00_00.cel", 0, &cell);
  ASSERT_GE(slot, 0);
  const uint32_t count = objects(cell);
  // The pair 30000001 and 30000000 pins the limit: a device with exactly 30,000,000 bytes still
  // swaps, one byte more does not. The source is shared by the process, so it is put back with
  // nullptr after use.
  vx_set_physical_memory_source([] { return 30000001u; });
  EXPECT_EQ(map.SwapRouteSearch(1), 0);
  EXPECT_EQ(cells->IsReleased(), 0);
  vx_set_physical_memory_source([] { return 30000000u; });
  EXPECT_EQ(map.SwapRouteSearch(1), 1);
  vx_set_physical_memory_source(nullptr);
  EXPECT_EQ(cells->IsReleased(), 1);
  EXPECT_EQ(cell->GetUsedMemory(), 0u);
  VxDataCell* none = nullptr;
  EXPECT_EQ(cells->LoadDataCell("O_00.cel", 0, &none), -1);
  // Argument 0 ends the swap and restores the cells. It returns 0, as does a swap that was not
  // made, so IsReleased is what tells the state.
  EXPECT_EQ(map.SwapRouteSearch(0), 0);
  EXPECT_EQ(cells->IsReleased(), 0);
  EXPECT_EQ(objects(cell), count);
  EXPECT_EQ(cells->GetCell(uint32_t(slot)), cell);
}

TEST(LoadedCellsSwap, AMapWithoutAResidentRouterIsNeverSwapped) {
  VxCellsCollection map;
  ASSERT_EQ(map.LoadVXMap(wide(mapPath("synthetic.vxmap")).c_str(), nullptr), 1);
  // So little memory would call for a swap on a map with a resident router, so the 0 comes from
  // the map and not from the device.
  vx_set_physical_memory_source([] { return 1000u; });
  EXPECT_EQ(map.SwapRouteSearch(1), 0);
  vx_set_physical_memory_source(nullptr);
}

TEST(LoadedCellsKey, KeyedCellsLoadWithTheMapKey) {
  VxCellsCollection map;
  ASSERT_EQ(map.LoadVXMap(wide(mapPath("synthetic_keyed.vxmap")).c_str(), nullptr), 1);
  VxDataCell* cell = nullptr;
  const char* name = map.GetCellName(0);
  // No key is assigned yet, so GetEncrKey gives 0 and the load fails. The same call succeeds once
  // the key is set.
  EXPECT_EQ(map.GetLoadedCells()->LoadDataCell(name, map.GetEncrKey(), &cell), -1);
  map.AssignEncrKey(0x7A123456, nullptr);
  EXPECT_GE(map.GetLoadedCells()->LoadDataCell(name, map.GetEncrKey(), &cell), 0);
}

TEST_F(LoadedCells, LoadsFailCleanlyAtEveryAllocation) {
  int slot = -1;
  VxDataCell* cell = nullptr;
  // Resetting the set first keeps a cell loaded by an earlier run from satisfying this load
  // without the allocations under test.
  vxtest::AllocSweep([&] { cells->Reset(); },
                     [&] { slot = cells->LoadDataCell("O_00.cel", 0, &cell); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                       EXPECT_EQ(slot < 0, cell == nullptr) << "at n=" << run.n;
                       for (uint32_t i = 0; i < cells->GetSlotsNumber(); ++i) {
                         // After a failed load slot is -1 and matches no index, so every slot must
                         // be empty. After a good one only the cell's own slot may be filled.
                         if (int(i) == slot) continue;
                         EXPECT_EQ(cells->GetCell(i), nullptr) << "at n=" << run.n;
                       }
                     });
}

}  // namespace
