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
class SharedMapFile : public vxtest::PointInfoMap {
 protected:
  void SetUp() override {
    PointInfoMap::SetUp();
    dictionary = vxtest::OpenPoiDictionary(&res, VX_RESOURCE_PACK, dir.str() + "/res");
    ASSERT_NE(dictionary, nullptr);
  }
  VxResources res;
  VxDictionary* dictionary = nullptr;
};

// The index reads the tiles of a search when it runs, so each place is
// searched only after a lookup, against an index opened after it; opening
// that index makes the POI entry the file's current one again, so the
// lookup is repeated before the first index searches. The lookups run
// across the map so that they read different road cells.
TEST_F(SharedMapFile, APoiSearchGivesTheSameItemsAfterAnAddressLookup) {
  const double firstLat = 43.7310, firstLon = 7.4190;
  const std::vector<std::pair<double, double>> places = {
      {43.7480, 7.4370}, {43.7250, 7.4150}, {43.7400, 7.4270}, {43.7330, 7.4230}, {43.7510, 7.4400}};
  ASSERT_EQ(catalog->UpLoadMap(0), 1);
  VxSearch search;
  ASSERT_EQ(catalog->InitSearchByRes(0, kGeneralPoi, &search, 1), 1);
  search.SetDictionary(dictionary);
  const std::vector<Item> first = PoisAround(&search, firstLat, firstLon);
  ASSERT_FALSE(first.empty());
  for (const auto& p : places) {
    SCOPED_TRACE(std::to_string(p.first) + " " + std::to_string(p.second));
    VXPointInfoAddrRes found;
    EXPECT_EQ(info.GetNearestAddr(Rad(p.first, p.second), found, 1000, 100), 1);
    EXPECT_EQ(PoisAround(&search, firstLat, firstLon), first);
    VxSearch fresh;
    ASSERT_EQ(catalog->InitSearchByRes(0, kGeneralPoi, &fresh, 1), 1);
    fresh.SetDictionary(dictionary);
    const std::vector<Item> around = PoisAround(&fresh, p.first, p.second);
    VXPointInfoAddrRes again;
    EXPECT_EQ(info.GetNearestAddr(Rad(p.first, p.second), again, 1000, 100), 1);
    EXPECT_FALSE(around.empty());
    EXPECT_EQ(PoisAround(&search, p.first, p.second), around);
  }
}

}  // namespace
