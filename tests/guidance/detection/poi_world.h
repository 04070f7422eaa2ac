// A work space over a resource pack and a map catalog holding a copy of one
// POI map, in a fresh folder: what the detection tests on the writer's
// Monaco maps stand on. Test support of the detection tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/workspace/work_space.h"
#include "resources/object_attribute.h"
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
  // The object index of the POI of that source id (our map writer's
  // attribute 7) and its place; 0 when the map has none.
  uint64_t FindBySourceId(uint32_t id, tagPOINT* at) {
    VxPoiFrameEnum all(nullptr);
    all.SetMapCatalog(catalog.get());
    const cFrame everywhere(-2147483647, -2147483647, 2147483647, 2147483647);
    CPoiFrameObject o;
    if (all.InitByGeoFrame(&everywhere, nullptr, nullptr) > 0)
      while (all.GetNextObject(&o)) {
        uint16_t count = 0;
        VX_ATTRIBUTE* attrs = nullptr;
        if (!o.GetAttributes(nullptr, &count, &attrs) || !attrs) continue;
        for (unsigned i = 0; i < count; ++i)
          if (attrs[i].code == 7 && uint32_t(attrs[i].value.v.l) == id) {
            if (at) o.GetCoords(at);
            return o.GetIndPoiObj();
          }
      }
    return 0;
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
