// The POI search source along a route across the three Monaco strips: the
// rows are the concatenation of what the multi-map search's indexes give,
// one index after the other, and each row's index is the one it came from;
// a new search forgets the indexes of the last one.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "gui/search_keyboard/multi_map_search.h"
#include "gui/search_keyboard/poi_search_source.h"
#include "gui/search_keyboard/strip_route.h"
#include "guidance/route_maker/segment_containers.h"
#include "search/search_index.h"

namespace {

using vxtest::CarOnRoute;

struct Row {
  std::u16string name;
  unsigned word, kind, item, extra;
  double lat, lon, km;
  size_t index;  // which index of the route, in route order
  bool operator==(const Row& o) const {
    return std::tie(name, word, kind, item, extra, lat, lon, km, index) ==
           std::tie(o.name, o.word, o.kind, o.item, o.extra, o.lat, o.lon, o.km, o.index);
  }
};

class PoiSourceAlongRoute : public vxtest::StripRouteTest {
 protected:
  // The source over the route with the car at its start.
  void SetUp() override {
    vxtest::StripRouteTest::SetUp();
    source.m_pMultMapSearch = &ms;
    source.m_pRouteGeometry = geometry.get();
    source.m_pStateOnRoute = &car;
    source.SetDictionary(dictionary);
  }
  // The multi-map search's own indexes in turn, the peer of the source.
  std::vector<Row> PeerRows(int* firstResults, int* firstMore, const vxchar** firstLetters) {
    VxMultMapSearch peer(&maps);
    peer.SetDictionary(dictionary);
    CarOnRoute start(0, 0);
    std::vector<Row> rows;
    EXPECT_EQ(peer.InitRouteSearch(geometry.get(), &start, u""), 1);
    int results = 0;
    size_t k = 0;
    for (VxSearch* s = peer.GetNextSearch(firstResults, firstMore, firstLetters); s;
         s = peer.GetNextSearch(&results, nullptr, nullptr), ++k) {
      const vxchar* name = nullptr;
      Row r{};
      while (s->GetNextItem(&name, &r.word, &r.lat, &r.lon, &r.kind, &r.item, &r.extra)) {
        r.name = name;
        EXPECT_EQ(s->GetDistance(r.item, &r.km), 1);
        r.index = k;
        rows.push_back(r);
      }
    }
    return rows;
  }
  VxMultMapSearch ms{&maps};
  CarOnRoute car{0, 0};
  VXPOISearchSrc source;
};

TEST_F(PoiSourceAlongRoute, RowsAreTheRouteIndexesOneAfterTheOther) {
  int peerResults = -1, peerMore = -1;
  const vxchar* peerLetters = u"x";
  const std::vector<Row> peer = PeerRows(&peerResults, &peerMore, &peerLetters);
  std::set<size_t> peerIndexes;
  for (const Row& r : peer) peerIndexes.insert(r.index);
  ASSERT_EQ(peerIndexes.size(), size_t(kStrips)) << "POI beside the route on every strip";

  int more = -1;
  const vxchar* letters = u"x";
  EXPECT_EQ(source.InitItemEnum(u"", &more, &letters), peerResults);
  EXPECT_EQ(more, peerMore);
  EXPECT_EQ(more, 1) << "parts remain after the first map";
  EXPECT_EQ(letters, nullptr);
  VxSearch* first = source.m_pSearch;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(source.GetMaxInSearchCache(), first->GetMaxInSearchCache());
  EXPECT_EQ(std::u16string(source.GetTopicName(72)), u"GeneralPOI");

  std::vector<Row> rows;
  std::map<VxSearch*, size_t> order;
  std::map<unsigned, int> uses;
  const vxchar* name = nullptr;
  Row r{};
  while (source.GetNextItem(&name, &r.word, &r.lat, &r.lon, &r.kind, &r.item, &r.extra)) {
    r.name = name;
    unsigned item = r.item;
    VxSearch* own = source.GetPOISearch(&item);
    ASSERT_EQ(own, source.m_pSearch);
    r.index = order.emplace(own, order.size()).first->second;
    EXPECT_EQ(own->GetDistance(r.item, &r.km), 1);
    EXPECT_EQ(source.GetDistance(r.item, &r.km), 1);
    ++uses[r.item];
    rows.push_back(r);
  }
  EXPECT_EQ(rows, peer);
  ASSERT_EQ(order.count(first), 1u);
  EXPECT_EQ(order[first], 0u);
  // Afterwards each row whose item stands once answers its own index.
  std::map<size_t, VxSearch*> byOrder;
  for (const auto& [s, k] : order) byOrder[k] = s;
  for (const Row& row : rows) {
    if (uses[row.item] != 1) continue;
    unsigned item = row.item;
    EXPECT_EQ(source.GetPOISearch(&item), byOrder[row.index]) << row.item;
  }
  EXPECT_EQ(source.GetPOISearch(nullptr), source.m_pSearch);
  unsigned unknown = 0x7FFFFFF0;
  EXPECT_EQ(source.GetPOISearch(&unknown), source.m_pSearch);
}

TEST_F(PoiSourceAlongRoute, ANewSearchForgetsTheIndexesOfTheLast) {
  int more = 0;
  ASSERT_GT(source.InitItemEnum(u"", &more, nullptr), 0);
  const vxchar* name = nullptr;
  unsigned word = 0, kind = 0, item = 0, extra = 0;
  double lat = 0, lon = 0, km = 0;
  std::vector<unsigned> items;
  while (source.GetNextItem(&name, &word, &lat, &lon, &kind, &item, &extra)) items.push_back(item);
  ASSERT_FALSE(items.empty());
  // The multi-map search deletes the last search's indexes: the source must
  // not hand one out (the sanitizer tree sees any use of one).
  EXPECT_EQ(source.InitItemEnum(u"Zzzzzz", &more, nullptr), 0);
  for (unsigned i : items) {
    unsigned at = i;
    VxSearch* s = source.GetPOISearch(&at);
    EXPECT_EQ(s, source.m_pSearch);
    if (s) s->GetDistance(i, &km);
  }
  // A route without parts is no search and no index.
  jRcSegmentCont none;
  c_rmsc_trivial parts{none};
  jRouAccDrawGeometry empty{parts, cGeoFrame()};
  source.m_pRouteGeometry = &empty;
  EXPECT_EQ(source.InitItemEnum(u"", &more, nullptr), 0);
  EXPECT_EQ(source.m_pSearch, nullptr);
  EXPECT_EQ(source.GetNextItem(&name, &word, &lat, &lon, &kind, &item, &extra), 0);
}

}  // namespace
