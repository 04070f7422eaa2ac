// The POI search source over one index of the Monaco map: the index's own
// results, in its order, with the calls passed to it; and what a source
// without an index answers.
#include "gui/search_keyboard/poi_search_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/monaco_indexes.h"
#include "search/search_index.h"
#include "support/wide_text.h"

namespace {

using vxtest::Wide;

// Checks that a POI source holding a single index behaves exactly like that index. The fixture
// opens two equal searches on the same map: one is driven through the source, the other directly.
// Both get the same prefix, are read to their end and are compared row by row, then by the
// distance and POI info of each row's item. Further tests follow the dictionary through the source
// to its index and list the answers of a source with no index.
struct Row {
  std::u16string name;
  unsigned word, kind, item, extra;
  double lat, lon;
  bool operator==(const Row& o) const {
    return std::tie(name, word, kind, item, extra, lat, lon) == std::tie(o.name, o.word, o.kind, o.item, o.extra, o.lat, o.lon);
  }
};

// Takes the source and a bare index alike, since both offer the same GetNextItem. It reads the
// enumeration to its end, so InitItemEnum has to run before each call.
template <class Source>
std::vector<Row> Rows(Source& s) {
  std::vector<Row> out;
  const vxchar* name = nullptr;
  Row r{};
  while (s.GetNextItem(&name, &r.word, &r.lat, &r.lon, &r.kind, &r.item, &r.extra)) {
    r.name = name;
    out.push_back(r);
  }
  return out;
}

class MonacoPoiSource : public vxtest::MonacoCatalog {
 protected:
  // The base set-up comes first because the catalog and the directory used here belong to it.
  void SetUp() override {
    vxtest::MonacoCatalog::SetUp();
    dictionary = vxtest::OpenPoiDictionary(&res, VX_RESOURCE_PACK, dir.str() + "/res");
    ASSERT_NE(dictionary, nullptr);
    for (VxSearch* s : {&own, &peer}) {
      ASSERT_EQ(catalog->InitSearchByRes(0, 66, s, 1), 1);
      s->SetDictionary(dictionary);
    }
  }
  VxResources res;
  VxDictionary* dictionary = nullptr;
  VxSearch own, peer;
};

TEST_F(MonacoPoiSource, OneIndexGivesItsOwnResults) {
  VXPOISearchSrc source;
  source.m_pSearch = &own;
  for (const char16_t* prefix : {u"", u"B", u"Ca", u"Zzz"}) {
    SCOPED_TRACE(vxtest::Narrow(prefix));
    int more = -1, peerMore = -1;
    const vxchar* letters = nullptr;
    const vxchar* peerLetters = nullptr;
    const int n = source.InitItemEnum(prefix, &more, &letters);
    ASSERT_EQ(n, peer.InitItemEnum(prefix, &peerMore, &peerLetters));
    EXPECT_EQ(more, peerMore);
    // A null letters pointer counts as empty text here, so null on one side matches "" on the
    // other.
    EXPECT_EQ(std::u16string(letters ? letters : u""), std::u16string(peerLetters ? peerLetters : u""));
    const std::vector<Row> rows = Rows(source);
    EXPECT_EQ(rows, Rows(peer));
    EXPECT_EQ(int(rows.size()), n);
    // Guards against an empty comparison: two sources without rows would also be equal.
    if (*prefix == 0) ASSERT_GT(rows.size(), 100u);
    for (const Row& r : rows) {
      unsigned item = r.item;
      EXPECT_EQ(source.GetPOISearch(&item), &own);
      // The start values differ on purpose: if neither call wrote a distance, -1 against -2 would
      // fail the comparison. The code and count below start at 0 and 1 for the same reason.
      double km = -1, peerKm = -2;
      EXPECT_EQ(source.GetDistance(r.item, &km), peer.GetDistance(r.item, &peerKm));
      EXPECT_EQ(km, peerKm);
      unsigned short code = 0, count = 0, peerCode = 1, peerCount = 1;
      VX_ATTRIBUTE* attrs = nullptr;
      VX_ATTRIBUTE* peerAttrs = nullptr;
      ASSERT_EQ(source.GetPoiInfoByIndex(r.item, &code, &count, &attrs), 1);
      ASSERT_EQ(peer.GetPoiInfoByIndex(r.item, &peerCode, &peerCount, &peerAttrs), 1);
      EXPECT_EQ(code, peerCode);
      EXPECT_EQ(count, peerCount);
    }
  }
  // With one index the item map stays unfilled, even after the lookups above.
  EXPECT_TRUE(source.m_itemSearch.empty());
  EXPECT_EQ(source.GetPOISearch(nullptr), &own);
  // The index's own topic is expected whatever property is passed; only without an index does the
  // number choose the name, as 66 and 72 do in the last test.
  EXPECT_EQ(std::u16string(source.GetTopicName(70)), std::u16string(own.GetTopicName()));
  EXPECT_EQ(source.GetMaxInSearchCache(), own.GetMaxInSearchCache());
  EXPECT_EQ(source.IsMainItem(), own.IsMainItem());
}

TEST_F(MonacoPoiSource, TheDictionaryGoesToTheIndex) {
  VXPOISearchSrc source;
  source.m_pSearch = &own;
  // SetUp gave the index a dictionary directly, so finding nothing below shows that the null
  // reached it through the source.
  source.SetDictionary(nullptr);
  int more = 0;
  // Without a dictionary a map's POI index finds nothing.
  EXPECT_EQ(source.InitItemEnum(u"", &more, nullptr), 0);
  source.SetDictionary(dictionary);
  EXPECT_GT(source.InitItemEnum(u"", &more, nullptr), 100);
}

TEST(PoiSourceWithoutIndex, AnswersNothing) {
  VXPOISearchSrc source;
  int more = 5;
  const vxchar* name = nullptr;
  unsigned word = 0, kind = 0, item = 7, extra = 0;
  double lat = 0, lon = 0, km = 0;
  EXPECT_EQ(source.InitItemEnum(u"A", &more, nullptr), 0);
  EXPECT_EQ(source.GetNextItem(&name, &word, &lat, &lon, &kind, &item, &extra), 0);
  EXPECT_EQ(source.GetPOISearch(&item), nullptr);
  EXPECT_EQ(std::u16string(source.GetTopicName(66)), u"GeneralPOI");
  EXPECT_EQ(std::u16string(source.GetTopicName(72)), u"Radars");
  // A property without a POI topic gives null, not a default name.
  EXPECT_EQ(source.GetTopicName(56), nullptr);
  EXPECT_EQ(source.GetMaxInSearchCache(), -1);
  EXPECT_EQ(source.GetRegionName(0), nullptr);
  EXPECT_EQ(source.GetAreaName(0), nullptr);
  EXPECT_EQ(source.IsMainItem(), 0);
  unsigned short code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  EXPECT_EQ(source.GetPoiInfoByIndex(0, &code, &count, &attrs), 0);
  EXPECT_EQ(source.GetDistance(0, &km), 0);
  // Nothing to compare: the call only has to return without an index to pass the dictionary to.
  source.SetDictionary(nullptr);
}

}  // namespace
