// A catalog over a copy of the point information's Monaco map (its road
// cell, street and POI indexes from our writer) and a point information
// object over it. Test support for the point information tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "mapdata/catalog/map_catalog.h"
#include "projection/map_projection.h"
#include "search_dialogs/point_info/point_info.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

constexpr double kRad = 0.017453292519943295;

inline jFL Rad(double lat, double lon) { return jFL{lat * kRad, lon * kRad}; }

inline std::string MapBeside(const char* file) {
  return (std::filesystem::path(VX_POINT_INFO_MAP).parent_path() / file).string();
}

class PointInfoMap : public ::testing::Test {
 protected:
  void SetUp() override {
    map = (dir.path() / "monaco.vxmap").string();
    std::filesystem::copy_file(VX_POINT_INFO_MAP, map);
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    ASSERT_EQ(catalog->AddMap(Wide(map).c_str()), 0);
    ASSERT_EQ(catalog->CompleteAtlas(1), 1);
    info.m_pCatalog = catalog.get();
    info.m_pProj = &proj;
  }
  TempDir dir;
  std::string map;
  std::unique_ptr<VxMapCatalog> catalog;
  VxProjection proj{false};
  VXPointInfo info;
};

}  // namespace vxtest
