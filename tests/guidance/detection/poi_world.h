// A work space over a resource pack and a map catalog holding a copy of one
// POI map, in a fresh folder: what the detection tests on the writer's
// Monaco maps stand on. Test support of the detection tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "mapdata/catalog/map_catalog.h"
#include "mapview/workspace/work_space.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

struct PoiWorld {
  // Fails the test when the pack or the map does not open.
  void Open(const char* pack, const char* mapFile) {
    ws = std::make_unique<VxWorkSpace>();
    const VXString folder = Wide(dir.str());
    ASSERT_EQ(ws->GetResources()->Initialize(Wide(pack).c_str(), folder.c_str(), folder.c_str()), 1);
    const std::filesystem::path map = dir.path() / "monaco.vxmap";
    std::filesystem::copy_file(mapFile, map);
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    catalog->SetResources(ws->GetResources());
    ASSERT_EQ(catalog->AddMap(Wide(map.string()).c_str()), 0);
  }
  // The work space goes first: its detection refers to the catalog.
  void Close() {
    ws.reset();
    catalog.reset();
  }

  TempDir dir;
  std::unique_ptr<VxWorkSpace> ws;
  std::unique_ptr<VxMapCatalog> catalog;
};

}  // namespace vxtest
