// The user's own POI found by their names: the ranked operation collects
// the matches of an editable index and orders them nearest first within a
// radius, by a chosen attribute, alphabetically for an empty text, else in
// the order of the indexed words. The distances were worked out by a
// haversine in Python: crepe 0.069 km, Zinc Bar 0.266, Bistro 0.417,
// Cafe Nord 1.337, Zed Cafe 2.276, Far Tower 10.09 from the centre.
#include "search/search_index.h"
#include "search/user_poi_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/object_dictionary.h"
#include "support/alloc_sweep.h"

namespace {

using namespace vxtest;

const double kLat = 43.73, kLon = 7.42;

class UserPoiRanked : public UserPoiTest {
 protected:
  void SetUp() override {
    UserPoiTest::SetUp();
    ASSERT_EQ(Load(x, "2|GeneralPOI|65001\r\n"
                      "100|Zinc Bar|43.7310|7.4230|7|5|\r\n"
                      "100|Zed Cafe|43.7500|7.4260|7|3|\r\n"
                      "100|Bistro|43.7290|7.4150|7|9|\r\n"
                      "100|Cafe Nord|43.7420|7.4210|7|1|\r\n"
                      "100|crepe|43.7305|7.4195|\r\n"
                      "100|Far Tower|43.8000|7.5000|7|7|\r\n"),
              1);
  }
  void TearDown() override {
    VX_ATTRIBUTE off{0, {0, {0}}};
    x.SetResorting(&off, 1);
  }
  // The names found for a text, and the more flag and letters through outs.
  std::vector<std::u16string> Find(const vxchar* text, int* more = nullptr, std::u16string* letters = nullptr) {
    int m = -1;
    const vxchar* l = nullptr;
    const int n = x.InitItemEnum(text, &m, &l);
    if (more) *more = m;
    if (letters) *letters = l ? l : u"(null)";
    std::vector<std::u16string> names;
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    while (x.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) names.push_back(name);
    EXPECT_EQ(size_t(n), names.size());
    return names;
  }
  VxSearch x;
};

using Names = std::vector<std::u16string>;

TEST_F(UserPoiRanked, AnEmptyTextIsAlphabeticalIgnoringCase) {
  EXPECT_EQ(Find(u""), (Names{u"Bistro", u"Cafe Nord", u"crepe", u"Far Tower", u"Zed Cafe", u"Zinc Bar"}));
}

// "Zed Cafe" indexes its word "Cafe", which sorts before "Cafe Nord".
TEST_F(UserPoiRanked, ATypedTextKeepsTheOrderOfTheIndexedWords) {
  int more = -1;
  std::u16string letters;
  EXPECT_EQ(Find(u"ca", &more, &letters), (Names{u"Zed Cafe", u"Cafe Nord"}));
  EXPECT_EQ(more, 0);
  EXPECT_EQ(letters, u"F");
  EXPECT_EQ(Find(u"Zi"), (Names{u"Zinc Bar"}));
  EXPECT_EQ(Find(u"Q", &more, &letters), Names{});
  EXPECT_EQ(letters, u"");
}

TEST_F(UserPoiRanked, ARadiusKeepsThePoiWithinItNearestFirst) {
  ASSERT_EQ(x.SetPoiSpaceSearch(kLat, kLon, 2.0), 1);
  EXPECT_EQ(Find(u""), (Names{u"crepe", u"Zinc Bar", u"Bistro", u"Cafe Nord"}));
  ASSERT_EQ(x.SetPoiSpaceSearch(kLat, kLon, 3.0), 1);
  EXPECT_EQ(Find(u"CA"), (Names{u"Cafe Nord", u"Zed Cafe"}));
  // The distance order holds over a chosen attribute.
  VX_ATTRIBUTE by{kOsmId, {1, {0}}};
  x.SetResorting(&by, 0);
  EXPECT_EQ(Find(u"CA"), (Names{u"Cafe Nord", u"Zed Cafe"}));
  ASSERT_EQ(x.SetPoiSpaceSearch(kLat, kLon, 20.0), 1);
  EXPECT_EQ(Find(u""), (Names{u"crepe", u"Zinc Bar", u"Bistro", u"Cafe Nord", u"Zed Cafe", u"Far Tower"}));
  // A centre without a radius measures but keeps everything in the other orders.
  ASSERT_EQ(x.SetPoiSpaceSearch(kLat, kLon, 0), 1);
  x.SetResorting(&by, 1);
  EXPECT_EQ(Find(u""), (Names{u"crepe", u"Cafe Nord", u"Zed Cafe", u"Zinc Bar", u"Far Tower", u"Bistro"}));
  x.ResetPoiSpaceSearch();
}

// The user's POI lie anywhere around the centre, not around their own
// frame: 14.35, 14.51, 14.57 and 15.79 km from a centre south of them all.
TEST_F(UserPoiRanked, ACentreOutsideTheirFrameFindsThePoiWithinTheRadius) {
  x.SetPoiSpaceSearch(43.60, kLon, 16.0);
  EXPECT_EQ(Find(u""), (Names{u"Bistro", u"crepe", u"Zinc Bar", u"Cafe Nord"}));
  x.ResetPoiSpaceSearch();
}

// A POI without the attribute is smaller than any value.
TEST_F(UserPoiRanked, AChosenAttributeOrdersThePoiThoseWithoutItFirstAscending) {
  VX_ATTRIBUTE by{kOsmId, {1, {0}}};
  x.SetResorting(&by, 1);
  EXPECT_EQ(Find(u""), (Names{u"crepe", u"Cafe Nord", u"Zed Cafe", u"Zinc Bar", u"Far Tower", u"Bistro"}));
  EXPECT_EQ(Find(u"ca"), (Names{u"Cafe Nord", u"Zed Cafe"}));
  x.SetResorting(&by, 0);
  EXPECT_EQ(Find(u""), (Names{u"Bistro", u"Far Tower", u"Zinc Bar", u"Zed Cafe", u"Cafe Nord", u"crepe"}));
}

// Once a dictionary is attached only the categories marked for search are found.
TEST_F(UserPoiTest, ADictionaryLimitsTheSearchToTheMarkedCategories) {
  VxDictionary* d = nullptr;
  ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &d), 1);
  const int food = d->GetIndByObjAcron(u"FOOD"), fuel = d->GetIndByObjAcron(u"FUEL");
  ASSERT_GE(food, 0);
  ASSERT_GE(fuel, 0);
  const std::string text = "2|GeneralPOI|65001\r\n" + std::to_string(d->GetCodeByInd(food)) +
                           "|Cafe Nord|43.7420|7.4210|\r\n" + std::to_string(d->GetCodeByInd(fuel)) +
                           "|Cabin Fuel|43.7430|7.4210|\r\n";
  VxSearch x;
  ASSERT_EQ(Load(x, text), 1);
  x.SetDictionary(d);
  d->SwitchAllOnSearch(false);
  d->SetMarks(VX_MARK_SEARCH, 0);
  int more = -1;
  const vxchar* letters = nullptr;
  EXPECT_EQ(x.InitItemEnum(u"CA", &more, &letters), 0);
  d->SwitchOnSearch(food, true);
  EXPECT_EQ(x.InitItemEnum(u"CA", &more, &letters), 1);
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  ASSERT_EQ(x.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr), 1);
  EXPECT_EQ(std::u16string(name), u"Cafe Nord");
  d->SwitchAllOnSearch(true);
  EXPECT_EQ(x.InitItemEnum(u"CA", &more, &letters), 2);
  x.SetDictionary(nullptr);
}

// Exactly as many matches as the limit set the more flag.
TEST_F(UserPoiTest, AThousandMatchesSetTheMoreFlag) {
  for (int count : {999, 1000, 1001}) {
    SCOPED_TRACE(count);
    std::string text = "2|GeneralPOI|65001\r\n";
    char line[64];
    for (int i = 0; i < count; ++i)
      std::snprintf(line, sizeof line, "100|P%04d|43.7%04d|7.42|\r\n", i, i), text += line;
    VxSearch x;
    ASSERT_EQ(Load(x, text), 1);
    int more = -1;
    const vxchar* letters = nullptr;
    EXPECT_EQ(x.InitItemEnum(u"P", &more, &letters), std::min(count, 1000));
    EXPECT_EQ(more, count >= 1000 ? 1 : 0);
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    ASSERT_EQ(x.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr), 1);
    EXPECT_EQ(std::u16string(name), u"P0000");
  }
}

// Whatever allocation fails, the list is whole or empty.
TEST_F(UserPoiRanked, AFailedAllocationLosesTheWholeList) {
  ASSERT_EQ(x.SetPoiSpaceSearch(kLat, kLon, 2.0), 1);
  int more = 0;
  const vxchar* letters = nullptr;
  const int whole = x.InitItemEnum(u"", &more, &letters);
  ASSERT_EQ(whole, 4);
  const SweepResult swept = AllocSweep([] {},
                                       [&] {
                                         const int n = x.InitItemEnum(u"", &more, &letters);
                                         EXPECT_TRUE(n == 0 || n == whole) << n;
                                         EXPECT_EQ(int(x.GetResortedRecsNumber()), n);
                                       },
                                       [](const SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
  EXPECT_GT(swept.failing_runs, 0u);
  x.ResetPoiSpaceSearch();
}

}  // namespace
