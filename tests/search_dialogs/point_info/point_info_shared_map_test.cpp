// An address search on a map leaves a POI index of the same map, opened
// before it, reading its own tiles: the POI search gives the same items
// after the address lookup as before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "search/monaco_indexes.h"
#include "search/search_index.h"
#include "search_dialogs/point_info/point_info_fixture.h"

namespace {

using vxtest::Rad;

const VX_MAP_PROPERTY kGeneralPoi = 66;

using Item = std::tuple<std::u16string, uint32_t, uint32_t>;

// The items of a POI search of 300 m round a Monaco point, in its order.
std::vector<Item> PoisAround(VxSearch* s, double lat, double lon) {
  std::vector<Item> out;
  if (!s->SetPoiSpaceSearch(lat, lon, 0.3)) return out;
  int more = 0;
  if (!s->InitItemEnum(u"", &more, nullptr)) return out;
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double la = 0, lo = 0;
  while (out.size() < 5000 && s->GetNextItem(&name, &pos, &la, &lo, &region, &item, nullptr))
    out.emplace_back(name ? name : u"", pos, item);
  return out;
}

// A catalog over a copy of the point information's map alone, as the POI
// search pages open it.
class SharedMapFile : public ::testing::Test {
 protected:
  void SetUp() override {
    map = (dir.path() / "monaco.vxmap").string();
    std::filesystem::copy_file(VX_POINT_INFO_MAP, map);
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    ASSERT_EQ(catalog->AddMap(vxtest::Wide(map).c_str()), 0);
    info.m_pCatalog = catalog.get();
    info.m_pProj = &proj;
    dictionary = vxtest::OpenPoiDictionary(&res, VX_RESOURCE_PACK, dir.str() + "/res");
    ASSERT_NE(dictionary, nullptr);
  }
  vxtest::TempDir dir;
  VxResources res;
  VxDictionary* dictionary = nullptr;
  std::string map;
  std::unique_ptr<VxMapCatalog> catalog;
  VxProjection proj{false};
  VXPointInfo info;
};

// The index reads the tiles of a search when it runs, so the second place
// is searched only after the lookup, and against an index opened after it.
TEST_F(SharedMapFile, APoiSearchGivesTheSameItemsAfterAnAddressLookup) {
  const double firstLat = 43.7310, firstLon = 7.4190, lat = 43.7480, lon = 7.4370;
  VxSearch search;
  ASSERT_EQ(catalog->InitSearchByRes(0, kGeneralPoi, &search, 1), 1);
  search.SetDictionary(dictionary);
  const std::vector<Item> first = PoisAround(&search, firstLat, firstLon);
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(catalog->CompleteAtlas(1), 1);
  VXPointInfoAddrRes found;
  ASSERT_EQ(info.GetNearestAddr(Rad(lat, lon), found, 1000, 100), 1);
  EXPECT_EQ(PoisAround(&search, firstLat, firstLon), first);
  VxSearch fresh;
  ASSERT_EQ(catalog->InitSearchByRes(0, kGeneralPoi, &fresh, 1), 1);
  fresh.SetDictionary(dictionary);
  const std::vector<Item> second = PoisAround(&fresh, lat, lon);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(PoisAround(&search, lat, lon), second);
}

}  // namespace
