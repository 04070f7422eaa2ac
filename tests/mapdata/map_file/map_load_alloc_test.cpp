// Loading a map and its cells while the n-th allocation fails, for every n:
// each load reports failure or success honestly, never throws, and what
// loads answers like an unhindered load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"
#include "support/alloc_sweep.h"

namespace {

std::u16string mapPath(const char* name) {
  const std::string p = std::string(VX_TEST_MAPS) + "/" + name + ".vxmap";
  return std::u16string(p.begin(), p.end());
}

// Loads the map and every cell; the sum of object counts, or -1 on failure.
long loadAll(VxCellsCollection* map, const char* name) {
  if (!map->LoadVXMap(mapPath(name).c_str(), nullptr)) return -1;
  long objects = 0;
  for (uint32_t i = 0; i < map->GetCellsNumber(); ++i) {
    VX_CELL_RECORD* rec = nullptr;
    CDataCell cell;
    if (!map->GetCollectCellRecord(i, &rec) ||
        !cell.Load(0, map->GetCellName(i), rec->offset, rec->length, map->GetDataReader(), 0))
      return -1;
    VX_CELL_METRIC_INFO* info;
    cell.GetCellMetricInfo(&info);
    objects += info->objects;
  }
  return objects;
}

TEST(MapLoadAllocation, EveryFailedAllocationIsAnHonestFailure) {
  for (const char* name : {"synthetic", "synthetic_lines"}) {
    VxCellsCollection clean;
    const long want = loadAll(&clean, name);
    ASSERT_GT(want, 0);
    std::unique_ptr<VxCellsCollection> map;
    long got = 0;
    const vxtest::SweepResult r = vxtest::AllocSweep(
        [&] { map.reset(new VxCellsCollection()); },
        [&] { got = loadAll(map.get(), name); },
        [&](const vxtest::SweepRun& run) {
          EXPECT_FALSE(run.threw_bad_alloc) << name << " allocation " << run.n;
          if (!run.injected) { EXPECT_EQ(got, want) << name; }
          else EXPECT_TRUE(got == -1 || got == want) << name << " allocation " << run.n;
          map.reset();
        });
    EXPECT_GT(r.failing_runs, 10u) << name;
  }
}

}  // namespace
