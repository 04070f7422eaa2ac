// A map of block cells in the catalog: its coverage outline is read from the
// block coverage cell, so the map is catalogued, opened and drawn like a
// map of classic cells.
#include <gtest/gtest.h>

#include "catalog_fixture.h"
#include "mapdata/catalog/cells_set.h"
#include "mapdata/cells/data_cell.h"

namespace {

using vxtest::Wide;

class BlockMaps : public vxtest::FolderPairTest {};

TEST_F(BlockMaps, AreCataloguedWithTheirCoverage) {
  for (const char* format : {"classic", "block"}) {
    SCOPED_TRACE(format);
    const std::string name = std::string(format) + ".vxmap";
    const std::string path =
        vxtest::WriteMap(read(), name, std::string("--id 7 --coverage --cell-format ") + format);
    VxDocument doc;
    int rebuilt = 0;
    ASSERT_EQ(doc.Initialize(vxtest::AnyWorkSpace(), Wide(read().string()).c_str(), Wide(write().string()).c_str(),
                             &rebuilt),
              1);
    VxMapCatalog* cat = doc.GetCatalog();
    ASSERT_EQ(cat->GetMapInd(Wide(path).c_str()), 0);
    EXPECT_FALSE(cat->GetRecord(0)->flags & VX_MAP_CORRUPTED);
    // The outline is the map frame: five points, back in geo units.
    const cFrame frame = cat->GetRecord(0)->frame;
    NORM_GEO_POINT pts[8];
    ASSERT_EQ(cat->GetMapCtlgInfo(0).Coverage(sizeof pts, pts), 5u);
    EXPECT_NEAR(pts[0].x, frame.x1, 0.001 * 11930464.7);
    EXPECT_NEAR(pts[2].y, frame.y2, 0.001 * 11930464.7);
    // Drawn: the draw subset, the cell set of a scale and its cells through
    // the cell cache, each holding objects.
    cFrame64 f(frame);
    uint32_t maps[10];
    ASSERT_EQ(cat->MakeFullDrawSubset(&f, 10000, maps), 1u);
    EXPECT_TRUE(cat->IsUpLoaded(0));
    cMemStruct set(sizeof(VX_CELLS_SET_ENTRY), 16);
    int out = 0;
    ASSERT_EQ(cat->CreateCellsSet(&f, 10000, &set, &out), 1);
    ASSERT_GT(set.getCount(), 0u);
    for (uint32_t i = 0; i < set.getCount(); ++i) {
      const VX_CELLS_SET_ENTRY* e = reinterpret_cast<const VX_CELLS_SET_ENTRY*>(set.getByIndex(i, nullptr));
      VxDataCell* cell = cat->GetDataCell(&f, e->map, e->cell);
      ASSERT_NE(cell, nullptr);
      VX_CELL_METRIC_INFO* info = nullptr;
      cell->GetCellMetricInfo(&info);
      EXPECT_GT(info->objects, 1u);
      cat->ReleaseDataCell(cell);
    }
    cat->ResetCellsSet(&set);
    std::filesystem::remove(path);
  }
}

}  // namespace
