// Test helpers of the map catalog: maps written by our map writer into a
// test's temporary folder, and a document over a read and a write folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "mapdata/catalog/cells_set.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/document/map_document.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

// A sample extract by name, or a test's own extract by its absolute path.
inline std::string Osm(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return std::string(VX_MAP_WRITER) + "/../../tests/data/osm/" + name;
}

// Writes folder/name with the writer's options; the village extract unless
// another source is named.
inline std::string WriteMap(const std::filesystem::path& folder, const std::string& name, const std::string& options,
                            const std::string& source = "planet_10.068_48.135.osm.bz2") {
  const std::string path = (folder / name).string();
  const std::string cmd = std::string(VX_PYTHON) + " " + VX_MAP_WRITER + "/write_vxmap.py " + Osm(source) + " " +
                          path + " --grid 1 " + options;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return path;
}

// The document's work space is never looked into by the catalog yet.
inline VxWorkSpace* AnyWorkSpace() {
  static int ws;
  return reinterpret_cast<VxWorkSpace*>(&ws);
}

// A test over a read and a write folder, both made empty under a fresh
// temporary folder.
class FolderPairTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path read() const { return dir.path() / "read"; }
  std::filesystem::path write() const { return dir.path() / "write"; }
  void SetUp() override {
    std::filesystem::create_directories(read());
    std::filesystem::create_directories(write());
  }
};

// Sets a file's modification time some seconds away from its own.
inline void Touch(const std::string& path, int seconds) {
  auto t = std::filesystem::last_write_time(path);
  std::filesystem::last_write_time(path, t + std::chrono::seconds(seconds));
}

// A block cell's strips at no scale over the whole cell's frame give every
// valid object once (only when the strip index was deciphered with the
// right key). Cells without strips pass.
inline void ExpectStripsWalkEveryObject(VxDataCell* cell) {
  VX_CELL_METRIC_INFO* info = nullptr;
  cell->GetCellMetricInfo(&info);
  if (!info->strips) return;
  uint32_t valid = 0, walked = 0;
  for (uint32_t o = 1; o < info->objects; ++o) valid += cell->IsObjectValid(o) ? 1 : 0;
  const cFrame all(info->frame.x1 - 1, info->frame.y1 - 1, info->frame.x2 + 1, info->frame.y2 + 1);
  cell->SetEnumScale(0xFFFFFFFF);
  cell->SetEnumFrame(&all);
  for (uint32_t o; (o = cell->GetNextObject()) != 0xFFFFFFFF;) walked += o != 0 ? 1 : 0;
  EXPECT_EQ(walked, valid);
}

// Map 0 drawn over its frame: the draw subset, the cell set of a scale and
// its cells through the cell cache, each holding objects and, in a block
// cell, walking its strips.
inline void ExpectMapDrawn(VxMapCatalog* cat) {
  cFrame64 f(cat->GetRecord(0)->frame);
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
    ExpectStripsWalkEveryObject(cell);
    cat->ReleaseDataCell(cell);
  }
  cat->ResetCellsSet(&set);
}

}  // namespace vxtest
