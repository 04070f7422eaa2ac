// Street names through the chart: the catalog's street index (a stand-in
// this test links in as the catalog's maker of indexes, answering by edge)
// gives the name and its additional text as "name (text)", at most 256
// characters; a yard chart gives none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafiles/stream.h"
#include "routing/chart/ctx_chart_catalog.h"
#include "routing/road_map_listing.h"
#include "support/stand_in_search.h"

namespace {

const std::u16string kLong(300, u'x');

class StreetIndex : public VxStandInSearch {
 public:
  int LoadToFindStreet(VxStream* s, uint32_t) override {
    delete s;
    return 1;
  }
  const vxchar* GetStreetNameByExternalIndex(uint32_t i, const vxchar** second, int* marker) override {
    *marker = 0;
    *second = nullptr;
    switch (i) {
      case 1: *second = u"Monaco-Ville"; return u"Rue Grimaldi";
      case 2: return u"Boulevard Albert 1er";
      case 3: *second = u""; return u"Quai Antoine";
      case 4: return kLong.c_str();
      case 5: *second = kLong.c_str(); return u"Avenue";
      default: return nullptr;
    }
  }
};

class ChartStreetNames : public ::testing::Test {};

TEST_F(ChartStreetNames, NameAndAdditionalTextUpTo256Characters) {
  vxtest::RoadMapCatalog maps(vxtest::RoadMap{"closed_roads", 124});
  ASSERT_GE(maps.map, 0);
  const uint32_t map = uint32_t(maps.map);
  // Maps whose country allows it show the additional text.
  maps.catalog.GetRecord(map)->flags |= VX_MAP_LONG_STREET_NAME;
  std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingALMapCtlg::Create(maps.catalog, map, 42));
  ASSERT_NE(chart, nullptr);
  struct Case {
    unsigned edge;
    std::u16string name;
  };
  const Case cases[] = {
      {1, u"Rue Grimaldi (Monaco-Ville)"},
      {2, u"Boulevard Albert 1er"},
      {3, u"Quai Antoine"},
      {4, kLong.substr(0, 256)},
      {5, (u"Avenue (" + kLong).substr(0, 256)},
      {6, u""},
      {0, u""},
  };
  for (const Case& c : cases) {
    const vx_wstring name = chart->StreetName(c.edge);
    EXPECT_EQ(std::u16string(name.begin(), name.end()), c.name) << "edge " << c.edge;
  }
  std::unique_ptr<jCtxChartBase> yard(jCtxChartUsingALMapCtlg::Create(maps.catalog, map, 85));
  ASSERT_NE(yard, nullptr);
  EXPECT_TRUE(yard->GraphLevel());
  EXPECT_TRUE(yard->StreetName(1).empty()) << "yards have no street names";
}

}  // namespace

// Every index the catalog opens is the stand-in.
VxSearch* VxNewSearch() { return new StreetIndex; }
