// Maps of every cell kind in the catalog: the coverage outline is read from
// the map's own coverage cell and the cells come through the cell cache,
// whatever the format and whether the map is enciphered.
#include <gtest/gtest.h>

#include <cstring>

#include "catalog_fixture.h"
#include "mapdata/catalog/cells_set.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/enumerators/cell_enumerators.h"

namespace {

using vxtest::Wide;

class CellKinds : public vxtest::FolderPairTest {};

// Classic and block maps of one extract, plain and enciphered with their own
// map key (0x153 classic cells, block cells with enciphered strip indexes),
// block cells stored block-compressed, and in the router strip layout.
TEST_F(CellKinds, EveryKindIsCataloguedOpenedAndDrawn) {
  const char* kinds[] = {"--cell-format classic", "--cell-format block",
                         "--cell-format classic --cell-version 0x153 --key 0x5A1B2C3D --enciphered",
                         "--cell-format block --key 0x5A1B2C3D --enciphered",
                         "--cell-format block --pack-cells", "--cell-format block --router"};
  for (size_t k = 0; k < sizeof kinds / sizeof *kinds; ++k) {
    const char* options = kinds[k];
    SCOPED_TRACE(options);
    const std::string name = "map" + std::to_string(k) + ".vxmap";
    const std::string path = vxtest::WriteMap(read(), name, std::string("--id 7 --coverage ") + options);
    VxDocument doc;
    int rebuilt = 0;
    ASSERT_EQ(doc.Initialize(vxtest::AnyWorkSpace(), Wide(read().string()).c_str(), Wide(write().string()).c_str(),
                             &rebuilt),
              1);
    VxMapCatalog* cat = doc.GetCatalog();
    ASSERT_EQ(cat->GetMapInd(Wide(path).c_str()), 0);
    EXPECT_FALSE(cat->GetRecord(0)->flags & VX_MAP_CORRUPTED);
    EXPECT_EQ((cat->GetRecord(0)->flags & VX_MAP_ENCIPHERED) != 0, std::strstr(options, "--enciphered") != nullptr);
    // The outline is the map frame: five points, back in geo units.
    const cFrame frame = cat->GetRecord(0)->frame;
    NORM_GEO_POINT pts[8];
    ASSERT_EQ(cat->GetMapCtlgInfo(0).Coverage(sizeof pts, pts), 5u);
    EXPECT_NEAR(pts[0].x, frame.x1, 0.001 * 11930464.7);
    EXPECT_NEAR(pts[2].y, frame.y2, 0.001 * 11930464.7);
    // Drawn, the strip index of block cells deciphered with the key.
    vxtest::ExpectMapDrawn(cat);
    std::filesystem::remove(path);
  }
}

// Resources read as cells through the enumerators: in a map of block
// cells they are block cells too, and give the objects of the cells they copy.
TEST_F(CellKinds, ResourcesOfABlockMapAreReadAsBlockCells) {
  const std::string path = vxtest::WriteMap(read(), "wb.vxmap",
                                            "--id 3 --cell-format block --resources " + (dir.path() / "res").string(),
                                            "west_oakland.osm.bz2");
  VxMapCatalog catalog(nullptr);
  ASSERT_EQ(catalog.AddMap(Wide(path).c_str()), 0);
  VxCellsCollection* c = catalog.GetCollection(0);
  ASSERT_NE(c, nullptr);
  auto walked = [](VxCellEnumCore& e) {
    CCellObject o;
    uint32_t n = 0;
    for (uint32_t i = 0; e.GetNextAllObjects(&i, &o);) ++n;
    return n;
  };
  VxCellContentEnum router, detail;
  ASSERT_EQ(router.InitByResourceName(&catalog, 0, 42), 1);  // a copy of the first detail cell
  ASSERT_EQ(detail.InitByCellName(c, c->GetCellName(0)), 1);
  EXPECT_GT(walked(router), 0u);
  EXPECT_EQ(walked(router), walked(detail));
  VX_BCM_FILE_HEADER* head = nullptr;
  EXPECT_EQ(router.GetCell()->GetCellHead(&head), 1) << "a block cell";
}

}  // namespace
