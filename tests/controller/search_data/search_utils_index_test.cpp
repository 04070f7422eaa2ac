// The search utilities over maps and dictionaries: the POI layers' show and
// warning switches on the sample resource pack's dictionaries, loading the
// Monaco map's indexes through the catalog, the regions a street search
// takes (against the writer's listing of the streets and their regions),
// the street's buildings and crossroads, one found POI shown on its map, and
// the country maps of a folder from our map writer.

// The maps and packs are made by the tests of the layers below, which the
// ThreadSanitizer tree leaves out.
#ifdef VX_RESOURCE_PACK
#include "controller/search_data/search_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controller/search_data/search_state.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/monaco_indexes.h"
#include "search/search_index.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"


namespace {

using vxtest::Wide;

// Every object of every top-level category, as the switches walk them.
std::vector<int> TopLevelObjects(VxDictionary* d) {
  std::vector<int> out;
  // A negative index ends either walk. The objects of a category hang below it, so the inner walk
  // starts from the category's child and not from the category.
  for (int cat = d->GetIndFirstCat(false); cat >= 0; cat = d->GetIndNextCat(cat, false))
    for (int obj = d->GetIndFirstObj(d->GetIndChild(cat), false); obj >= 0; obj = d->GetIndNextObj(obj, false))
      out.push_back(obj);
  return out;
}

class PoiSwitches : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = dir.str() + "/res";
    std::filesystem::create_directories(folder);
    // A failed assertion here keeps the test body from running, so the tests can take the
    // resources as loaded.
    ASSERT_EQ(res.Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(folder).c_str(), Wide(folder).c_str()), 1);
  }
  // The dictionary is borrowed: both calls for layers 70 and 72 return the same pointer, and no
  // test frees it. On failure the test is marked failed but goes on, with d null unless the call
  // set it.
  VxDictionary* Dict(VX_MAP_PROPERTY p) {
    VxDictionary* d = nullptr;
    EXPECT_EQ(VXSearchUtils::GetDict4Poi(&d, &catalog, &res, p), 1);
    return d;
  }
  // Declared first and so destroyed last: the folder outlives the resources that were set up in
  // it.
  vxtest::TempDir dir;
  VxResources res;
  VxMapCatalog catalog{nullptr};
};

// The lookup must give the very object that the resources hand out by name, not an equal copy,
// since the marks switched through one pointer are read through the other. Property 56, the street
// index in the tests below, has no such dictionary, so the lookup and both switches return 0 for
// it.
TEST_F(PoiSwitches, ADictionaryIsThatOfTheLayersTopic) {
  VxDictionary* d = nullptr;
  VxDictionary* named = nullptr;
  ASSERT_EQ(res.GetDictionary(u"TrafficSign", &named), 1);
  EXPECT_EQ(VXSearchUtils::GetDict4Poi(&d, &catalog, &res, 70), 1);
  EXPECT_EQ(d, named);
  EXPECT_EQ(VXSearchUtils::GetDict4Poi(&d, &catalog, &res, 56), 0);
  EXPECT_EQ(VXSearchUtils::GetDict4Poi(&d, nullptr, &res, 70), 0);
  EXPECT_EQ(VXSearchUtils::GetDict4Poi(&d, &catalog, nullptr, 70), 0);
  EXPECT_EQ(VXSearchUtils::GetShowPoi(56, &catalog, &res), 0);
  EXPECT_EQ(VXSearchUtils::SetShowPoi(true, 56, &catalog, &res), 0);
}

TEST_F(PoiSwitches, ShowingALayerMarksEveryObjectOfItsCategories) {
  // The sample pack's signs and cameras share one dictionary file, and so
  // one dictionary: switching either switches both.
  VxDictionary* d = Dict(70);
  ASSERT_EQ(d, Dict(72));
  const std::vector<int> objects = TopLevelObjects(d);
  // Keeps the loops over the objects from passing on an empty or nearly empty list.
  ASSERT_GT(objects.size(), 20u);
  // The pack draws its objects to begin with.
  EXPECT_EQ(VXSearchUtils::GetShowPoi(70, &catalog, &res), 1);
  EXPECT_EQ(VXSearchUtils::GetShowPoi(72, &catalog, &res), 1);
  // Each pass ends with the layer shown again, so the pass for 72 starts from the same state as
  // the one for 70.
  for (const VX_MAP_PROPERTY p : {70u, 72u}) {
    SCOPED_TRACE(p);
    ASSERT_EQ(VXSearchUtils::SetShowPoi(false, p, &catalog, &res), 1);
    EXPECT_EQ(VXSearchUtils::GetShowPoi(70, &catalog, &res), 0);
    EXPECT_EQ(VXSearchUtils::GetShowPoi(72, &catalog, &res), 0);
    for (int obj : objects) EXPECT_EQ(d->GetStatusMarks(obj) & VX_MARK_DRAW, 0u) << obj;
    // One object drawn is enough for the layer to count as shown.
    d->SwitchOnDraw(objects.back(), true);
    EXPECT_EQ(VXSearchUtils::GetShowPoi(p, &catalog, &res), 1);
    // The layer already counts as shown through its one drawn object. The call must still mark all
    // the others, so it can't return early on what GetShowPoi says.
    ASSERT_EQ(VXSearchUtils::SetShowPoi(true, p, &catalog, &res), 1);
    EXPECT_EQ(VXSearchUtils::GetShowPoi(p, &catalog, &res), 1);
    for (int obj : objects) EXPECT_NE(d->GetStatusMarks(obj) & VX_MARK_DRAW, 0u) << obj;
  }
}

TEST_F(PoiSwitches, WarningsOfEitherKindSwitchOnlyTheDetectableObjects) {
  VxDictionary* d = Dict(72);
  int* listed = nullptr;
  const int n = d->GetListDetectableObj(&listed);
  ASSERT_GT(n, 3);
  const std::vector<int> detectable(listed, listed + n);
  // The restaurant carries no detectable bit: its marks never change.
  const int food = d->GetIndByObjAcron(u"FOOD");
  ASSERT_GE(food, 0);
  ASSERT_EQ(d->GetStatusMarks(food) & VX_MARK_DETECTABLE, 0u);
  // The whole mark word is kept, not just the warning bits, so a switch that touched another bit
  // of this object would be noticed too.
  const vxulong foodMarks = d->GetStatusMarks(food);
  // The camera warns of the first kind, the crossing of the second.
  EXPECT_EQ(VXSearchUtils::GetWarnPoi(72, &catalog, &res, false), 1);
  EXPECT_EQ(VXSearchUtils::GetWarnPoi(72, &catalog, &res, true), 1);
  struct Step {
    bool on, second;
  };
  // Both kinds start on. The steps turn the first off, the second off, the second on and the first
  // on again, so the pair goes through off/on, off/off, off/on and on/on. The order matters: each
  // step really changes the kind it names.
  for (const Step& s : {Step{false, false}, Step{false, true}, Step{true, true}, Step{true, false}}) {
    SCOPED_TRACE(std::to_string(s.on) + " " + std::to_string(s.second));
    // Read before the switch, to show afterwards that the two kinds are independent.
    const int otherKind = VXSearchUtils::GetWarnPoi(72, &catalog, &res, !s.second);
    ASSERT_EQ(VXSearchUtils::SetWarnPoi(s.on, 72, &catalog, &res, s.second), 1);
    EXPECT_EQ(VXSearchUtils::GetWarnPoi(72, &catalog, &res, s.second), s.on ? 1 : 0);
    EXPECT_EQ(VXSearchUtils::GetWarnPoi(72, &catalog, &res, !s.second), otherKind);
    const vxulong mark = s.second ? VX_MARK_DETECT2 : VX_MARK_DETECT;
    // A switch marks all the detectable objects, whichever kind they warned of at the start:
    // turning the second kind on gives it to the camera as well.
    for (int obj : detectable) EXPECT_EQ((d->GetStatusMarks(obj) & mark) != 0, s.on) << obj;
    EXPECT_EQ(d->GetStatusMarks(food), foodMarks);
  }
  EXPECT_EQ(VXSearchUtils::GetWarnPoi(56, &catalog, &res, false), 0);
  EXPECT_EQ(VXSearchUtils::SetWarnPoi(true, 56, &catalog, &res, false), 0);
}

struct ListedStreet {
  uint32_t region;
  std::u16string name;
  int houses = 0, crosses = 0;
};

struct StreetListing {
  std::map<uint32_t, ListedStreet> streets;  // by offset
  // The linked number is one more than the index of the region it points to, and 0 stands for no
  // link: 3 means region 2.
  std::map<uint32_t, std::pair<uint32_t, std::u16string>> regions;  // linked region, name
};

// Reads one record per line, told apart by its first word; other lines are passed over. A file
// that can't be opened gives an empty listing, which the size check in SetUp catches.
StreetListing ReadStreets(const std::string& path) {
  StreetListing out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string what, area, name;
    f >> what;
    uint32_t offset = 0, region = 0, flags = 0, linked = 0;
    int64_t skip = 0;
    if (what == "region") {
      // Flags and area are read just to reach the name. Names are written in hex, so one with
      // spaces is still a single word for the stream.
      f >> region >> flags >> linked >> area >> name;
      out.regions[region] = {linked, vxtest::FromHex(name)};
    } else if (what == "street") {
      f >> offset >> region;
      // Six integers stand between the region and the name. If one failed to parse, the stream
      // would stay failed and the name empty.
      for (int i = 0; i < 6; ++i) f >> skip;
      f >> name;
      // This replaces the whole entry, counts included, so a street's line must come before the
      // lines of its houses and crossroads. Otherwise the counts gathered so far would go back to
      // 0.
      out.streets[offset] = ListedStreet{region, vxtest::FromHex(name)};
    } else if (what == "house") {
      f >> offset;
      ++out.streets[offset].houses;
    } else if (what == "cross") {
      f >> offset;
      ++out.streets[offset].crosses;
    }
  }
  return out;
}

class MonacoSearchUtils : public vxtest::MonacoCatalog {
 protected:
  void SetUp() override {
    // The base goes first, because the map path, the catalog and the index listing used below come
    // from it.
    vxtest::MonacoCatalog::SetUp();
    listed = ReadStreets(vxtest::MonacoPath("monaco_search.txt"));
    ASSERT_GT(listed.streets.size(), 100u);
    // Monaco is the chosen map for all the tests here; they set the town or the street on top of
    // it.
    state.ChartFileName = Wide(map);
    state.ChartTitle = u"Monaco";
    poiDictionary = vxtest::OpenPoiDictionary(&res, VX_RESOURCE_PACK, dir.str() + "/res");
    ASSERT_NE(poiDictionary, nullptr);
    // 66 is the general POI index, the same one LoadPoi opens, so these are the records its
    // results are compared with.
    for (const vxtest::ListedIndex& x : listing)
      if (x.property == 66) pois = x.pois;
    ASSERT_GT(pois.size(), 100u);
  }
  // The Monaco map's general POI index, ready for a name search.
  void LoadPoi(VxSearch* index) {
    ASSERT_EQ(VXSearchUtils::LoadSearch(index, Wide(map).c_str(), 66, catalog.get()), 0);
    index->SetDictionary(poiDictionary);
  }
  // The distinct names an empty-prefix enumeration walks.
  static std::set<std::u16string> Names(VxSearch& index) {
    // A set, because streets in different regions may share a name; Listed merges them the same
    // way. Each name is copied as it comes, before the next call moves on. An enumeration that
    // can't start gives an empty set, the same as one that finds nothing.
    std::set<std::u16string> out;
    if (!index.InitItemEnumFull(u"", nullptr)) return out;
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    while (index.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) out.insert(name);
    return out;
  }
  // The listed streets of these regions (and those of no region).
  std::set<std::u16string> Listed(const std::set<uint32_t>& regions) const {
    // Streets of no region are taken whatever the regions asked for, so even an empty set of
    // regions may give names here.
    std::set<std::u16string> out;
    for (const auto& [offset, s] : listed.streets)
      if (s.region == VxSearch::kNoRegion || regions.count(s.region)) out.insert(s.name);
    return out;
  }
  uint32_t Region(const std::u16string& name) const {
    for (const auto& [i, r] : listed.regions)
      if (r.second == name) return i;
    return VxSearch::kNoRegion;
  }
  // A region with the regions linked to it.
  std::set<uint32_t> WithLinked(uint32_t region) const {
    // Follows the links one level. With region 2 asked for, a region whose linked number is 3
    // joins it, while one with 0 is linked to nothing.
    std::set<uint32_t> out{region};
    for (const auto& [i, r] : listed.regions)
      if (r.first && i != region && r.first - 1 == region) out.insert(i);
    return out;
  }
  std::set<uint32_t> All() const {
    std::set<uint32_t> out;
    for (const auto& [i, r] : listed.regions) out.insert(i);
    return out;
  }
  StreetListing listed;
  VXAddrSearchData state;
  VxResources res;
  VxDictionary* poiDictionary = nullptr;
  std::vector<vxtest::ListedPoi> pois;
};

// The results are 0 for a loaded index, 1 for a map that can't be found, 2 for a map without that
// index and 4 for a null argument.
TEST_F(MonacoSearchUtils, LoadingAnIndexReportsEachOutcome) {
  VxSearch index;
  EXPECT_EQ(VXSearchUtils::LoadSearch(&index, Wide(map).c_str(), 56, catalog.get()), 0);
  EXPECT_FALSE(Names(index).empty());
  EXPECT_EQ(VXSearchUtils::LoadSearch(&index, Wide(map).c_str(), 52, catalog.get()), 2);
  EXPECT_EQ(VXSearchUtils::LoadSearch(&index, Wide(dir.str() + "/missing.vxmap").c_str(), 56, catalog.get()), 1);
  EXPECT_EQ(VXSearchUtils::LoadSearch(nullptr, Wide(map).c_str(), 56, catalog.get()), 4);
  EXPECT_EQ(VXSearchUtils::LoadSearch(&index, nullptr, 56, catalog.get()), 4);
  EXPECT_EQ(VXSearchUtils::LoadSearch(&index, Wide(map).c_str(), 56, nullptr), 4);
  // A catalog without the map takes it in.
  VxMapCatalog fresh(nullptr);
  // The map must be unknown at first; only then does the index found after the load show that
  // LoadSearch added it.
  ASSERT_LT(fresh.GetMapInd(Wide(map).c_str()), 0);
  VxSearch towns;
  EXPECT_EQ(VXSearchUtils::LoadSearch(&towns, Wide(map).c_str(), 64, &fresh), 0);
  const int added = fresh.GetMapInd(Wide(map).c_str());
  ASSERT_GE(added, 0);
  EXPECT_EQ(fresh.IsUpLoaded(uint32_t(added)), 1);
  EXPECT_FALSE(Names(towns).empty());
}

TEST_F(MonacoSearchUtils, TheRegionFlagsChooseTheStreetsSearched) {
  VxSearch index;
  ASSERT_EQ(VXSearchUtils::LoadSearch(&index, Wide(map).c_str(), 56, catalog.get()), 0);
  const uint32_t monaco = Region(u"Monaco"), beausoleil = Region(u"Beausoleil");
  ASSERT_NE(monaco, VxSearch::kNoRegion);
  ASSERT_NE(beausoleil, VxSearch::kNoRegion);
  // Without a linked region, the cases that expect Monaco with its linked ones could not tell the
  // two apart.
  ASSERT_GT(WithLinked(monaco).size(), 1u);
  struct Case {
    const char16_t* region;
    int flags, result;
    std::set<uint32_t> regions;
  };
  // The flags matter only with a region name. For Monaco, 7 takes all the regions, while 0 and 3
  // keep to Monaco and those linked to it. An empty name takes them all even with 0, and an
  // unknown name returns 0 and leaves nothing to search.
  const Case cases[] = {
      {u"Monaco", 7, 1, All()},
      {u"Monaco", 0, 1, WithLinked(monaco)},
      {u"Monaco", 3, 1, WithLinked(monaco)},
      {u"Beausoleil", 1, 1, {beausoleil}},
      {u"Beausoleil", 7, 1, All()},
      {u"", 0, 1, All()},
      {u"Nowhere", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vxtest::Narrow(c.region) + " " + std::to_string(c.flags));
    // The index keeps its choice of regions between calls, so each case starts by putting them all
    // in the same state. Regions left from the case before would otherwise mix into this one.
    index.AddAllRegionsInSearch(0);
    EXPECT_EQ(VXSearchUtils::SetRegion4Search(&index, c.region, c.flags), c.result);
    // Listed can't serve for no regions, as it would still return the streets that belong to none.
    if (c.regions.empty())
      EXPECT_TRUE(Names(index).empty());
    else
      EXPECT_EQ(Names(index), Listed(c.regions));
  }
  EXPECT_EQ(VXSearchUtils::SetRegion4Search(nullptr, u"Monaco", 0), 0);
  // A null name works like an empty one. The last case left the index with no street to find, so
  // the full list below shows that this call chose the regions anew.
  EXPECT_EQ(VXSearchUtils::SetRegion4Search(&index, nullptr, 0), 1);
  EXPECT_EQ(Names(index), Listed(All()));
}

TEST_F(MonacoSearchUtils, StreetsAndTownsAreThereForTheChosenMap) {
  // Not loaded here: HasStreets loads the street index into it and picks the regions from the
  // town's title and flags, which is why Names can walk it right after.
  VxSearch index;
  state.TownTitle.clear();
  EXPECT_NE(VXSearchUtils::HasStreets(&index, &state, catalog.get()), 0);
  // An empty town searches every region.
  EXPECT_EQ(Names(index), Listed(All()));
  state.TownTitle = u"Beausoleil";
  state.TownFlags = 1;
  EXPECT_NE(VXSearchUtils::HasStreets(&index, &state, catalog.get()), 0);
  EXPECT_EQ(Names(index), Listed({Region(u"Beausoleil")}));
  // An unknown town leaves no region and so no streets. The towns don't depend on the town chosen,
  // so they are still found.
  state.TownTitle = u"Nowhere";
  EXPECT_EQ(VXSearchUtils::HasStreets(&index, &state, catalog.get()), 0);
  EXPECT_NE(VXSearchUtils::HasTowns(&index, &state, catalog.get()), 0);
  // Without a map title the country's towns (52) are asked for: Monaco has none.
  VXAddrSearchData country;
  // With only the country's file set, the streets are looked for in that file.
  country.CountryFileName = Wide(map);
  EXPECT_EQ(VXSearchUtils::HasTowns(&index, &country, catalog.get()), 0);
  EXPECT_NE(VXSearchUtils::HasStreets(&index, &country, catalog.get()), 0);
  EXPECT_EQ(VXSearchUtils::HasTowns(nullptr, &state, catalog.get()), 0);
  EXPECT_EQ(VXSearchUtils::HasStreets(&index, nullptr, catalog.get()), 0);
}

TEST_F(MonacoSearchUtils, EveryStreetTellsItsBuildingsAndCrossroads) {
  VxSearch index;
  ASSERT_EQ(VXSearchUtils::LoadSearch(&index, Wide(map).c_str(), 56, catalog.get()), 0);
  int both = 0, neither = 0;
  for (const auto& [offset, s] : listed.streets) {
    // The top bit marks the number as a street's offset, which makes it negative as a signed
    // value: offset 0x1234 becomes 0x80001234.
    state.StreetNdx = int32_t(offset | 0x80000000u);
    // -1 is neither answer, so the call must write both values, a 0 as well as a 1.
    int buildings = -1, crosses = -1;
    ASSERT_EQ(VXSearchUtils::HasBuildingsAndCrossroads(&index, &state, &buildings, &crosses), 1) << offset;
    EXPECT_EQ(buildings, s.houses > 0 ? 1 : 0) << offset;
    EXPECT_EQ(crosses, s.crosses > 0 ? 1 : 0) << offset;
    // These two counts prove that the map has streets with both and streets with neither, so the
    // loop has seen each answer.
    both += s.houses > 0 && s.crosses > 0;
    neither += s.houses == 0 && s.crosses == 0;
  }
  EXPECT_GT(both, 0);
  EXPECT_GT(neither, 0);
  // A value with all bits set, one without the top bit, and one that has the bit but an offset far
  // past the data. A failing call still writes 0 to both answers.
  for (int32_t bad : {-1, 0x7FFFFFF0, int32_t(0x80000000u | 0x7FFFFFF0)}) {
    SCOPED_TRACE(bad);
    state.StreetNdx = bad;
    int buildings = -1, crosses = -1;
    EXPECT_EQ(VXSearchUtils::HasBuildingsAndCrossroads(&index, &state, &buildings, &crosses), 0);
    EXPECT_EQ(buildings, 0);
    EXPECT_EQ(crosses, 0);
  }
  EXPECT_EQ(VXSearchUtils::HasBuildingsAndCrossroads(&index, &state, nullptr, nullptr), 0);
}

// The listed POI of the general index that GetPoiRecord shows as the one.
std::vector<size_t> Visible(VxMapCatalog* catalog, const std::vector<vxtest::ListedPoi>& pois) {
  // Asks the catalog for each listed POI by its tile and ordinal and returns places in the list,
  // not item numbers. The flag starts at -1, so a record that leaves it alone doesn't count as
  // shown.
  std::vector<size_t> out;
  for (size_t i = 0; i < pois.size(); ++i) {
    tagPOINT at{};
    int visible = -1;
    uint16_t code = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    EXPECT_EQ(catalog->GetPoiRecord(66, 0, pois[i].tile, pois[i].ordinal, &at, &visible, &code, &count, &attrs), 1);
    if (visible == 1) out.push_back(i);
  }
  return out;
}

TEST_F(MonacoSearchUtils, AShownPoiIsTheOnlyVisibleOneUntilReset) {
  VxSearch index;
  LoadPoi(&index);
  EXPECT_TRUE(Visible(catalog.get(), pois).empty());
  // The result of a name search, as the POI search hands it on.
  int more = 0;
  ASSERT_GT(index.InitItemEnum(u"", &more, nullptr), 5);
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  // After the loop the variables hold the fifth item. Its name is still read after the POI is
  // shown, so the enumeration must not move on before then.
  for (int skip = 0; skip < 5; ++skip) ASSERT_EQ(index.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr), 1);
  VXPOISearchData poi;
  poi.ChartFileName = Wide(map);
  // The item number from the enumeration is what identifies the POI; its name and position are
  // used just for the check.
  poi.nPoiInd = int32_t(item);
  ASSERT_EQ(VXSearchUtils::ShowPoiOnChart(&index, &poi, catalog.get()), 1);
  const std::vector<size_t> shown = Visible(catalog.get(), pois);
  ASSERT_EQ(shown.size(), 1u);
  const vxtest::ListedPoi& p = pois[shown[0]];
  EXPECT_EQ(p.name, std::u16string(name));
  // The listing divides the full circle into 2^32 units, so 1073741824 is 90 degrees. One unit is
  // about 0.00000008 degrees, which makes the tolerance some twelve units.
  EXPECT_NEAR(p.lat * 360.0 / 4294967296.0, lat, 1e-6);
  EXPECT_NEAR(p.lon * 360.0 / 4294967296.0, lon, 1e-6);
  EXPECT_EQ(VXSearchUtils::ResetShownPoi(&poi, catalog.get()), 1);
  EXPECT_TRUE(Visible(catalog.get(), pois).empty());
  // No POI, no map known, a null argument.
  poi.nPoiInd = -1;
  // The map is known here but there is no POI; for the next one the item is good but the map is
  // not in the catalog. Either is enough for a 0.
  EXPECT_EQ(VXSearchUtils::ShowPoiOnChart(&index, &poi, catalog.get()), 0);
  VXPOISearchData elsewhere;
  elsewhere.CountryFileName = u"elsewhere.vxmap";
  elsewhere.nPoiInd = int32_t(item);
  EXPECT_EQ(VXSearchUtils::ShowPoiOnChart(&index, &elsewhere, catalog.get()), 0);
  EXPECT_EQ(VXSearchUtils::ResetShownPoi(&elsewhere, catalog.get()), 0);
  EXPECT_EQ(VXSearchUtils::ShowPoiOnChart(nullptr, &poi, catalog.get()), 0);
  EXPECT_EQ(VXSearchUtils::ResetShownPoi(nullptr, catalog.get()), 0);
}

TEST_F(MonacoSearchUtils, APoisAddressIsItsStreetAndNumber) {
  VxDictionary* d = poiDictionary;
  VxSearch index;
  LoadPoi(&index);
  int more = 0;
  ASSERT_GT(index.InitItemEnum(u"", &more, nullptr), 100);
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  int withStreet = 0, withNumber = 0, checked = 0;
  const double unit = 360.0 / 4294967296.0;
  while (index.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) {
    // Asked in the middle of the enumeration on the same index, so the address lookup must leave
    // the enumeration's place and the current name as they were.
    const VXString addr = VXSearchUtils::GetPOIAddr(&index, d, item);
    // Two POI may share a name and a point (two shops of one building).
    std::set<std::u16string> candidates;
    for (const vxtest::ListedPoi& p : pois) {
      // The tolerance is little more than one unit of the listing, so just the POI at this very
      // point stay.
      if (p.name != name || std::fabs(p.lat * unit - lat) > 1e-7 || std::fabs(p.lon * unit - lon) > 1e-7) continue;
      // Three forms: nothing without a street, even if there is a number; the street alone without
      // a number; otherwise the street, a comma with a space, and the number.
      candidates.insert(p.street.empty() ? u"" : p.number.empty() ? p.street : p.street + u", " + p.number);
    }
    // An item with no listed match is passed over; the count of checked ones below keeps this from
    // hiding a comparison that never matches.
    if (candidates.empty()) continue;
    const std::u16string got(addr.begin(), addr.end());
    EXPECT_EQ(candidates.count(got), 1u) << vxtest::Narrow(name);
    withStreet += !got.empty();
    withNumber += got.find(u", ") != std::u16string::npos;
    ++checked;
  }
  EXPECT_GT(checked, 100);
  // Some addresses must be a street without a number, and some must have both, so both forms are
  // really met.
  EXPECT_GT(withStreet, withNumber);
  EXPECT_GT(withNumber, 0);
  EXPECT_TRUE(VXSearchUtils::GetPOIAddr(&index, nullptr, item).empty());
  EXPECT_TRUE(VXSearchUtils::GetPOIAddr(nullptr, d, item).empty());
}

// Map 0 of the folder is the country "Testland" with maps 1 and 2 in it,
// found in the document's read folder.
class CountryMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path read = dir.path() / "read", write = dir.path() / "write";
    std::filesystem::create_directories(read);
    std::filesystem::create_directories(write);
    for (int i = 0; i < 3; ++i) {
      const std::string name = "map_00" + std::to_string(i) + ".vxmap";
      paths.push_back((read / name).string());
      // The maps must be in the read folder before the document is initialized, as the catalog is
      // expected to hold all three right after.
      std::filesystem::copy_file(std::string(VX_COUNTRY_MAPS) + "/" + name, paths[i]);
    }
    // The catalog never looks into the work space.
    static int workSpace;
    int rebuilt = 0;
    doc.Initialize(reinterpret_cast<VxWorkSpace*>(&workSpace), Wide(read.string()).c_str(),
                   Wide(write.string()).c_str(), &rebuilt);
    // The catalog belongs to the document; the fixture just borrows it.
    catalog = doc.GetCatalog();
    ASSERT_NE(catalog, nullptr);
    ASSERT_EQ(catalog->GetMapsNumber(), 3u);
  }
  vxtest::TempDir dir;
  std::vector<std::string> paths;
  VxDocument doc;
  VxMapCatalog* catalog = nullptr;
};

TEST_F(CountryMaps, ACountryCountsItsMapsAndAMapAloneIsSeparate) {
  // The count is of the maps within the country, without the country's own file: 2 of the 3. A map
  // inside it, an unknown file and a null name all give 0.
  EXPECT_EQ(VXSearchUtils::HasRegions(Wide(paths[0]).c_str(), catalog), 2);
  EXPECT_EQ(VXSearchUtils::HasRegions(Wide(paths[1]).c_str(), catalog), 0);
  EXPECT_EQ(VXSearchUtils::HasRegions(u"elsewhere.vxmap", catalog), 0);
  EXPECT_EQ(VXSearchUtils::HasRegions(nullptr, catalog), 0);
  VXAddrSearchData state;
  state.CountryFileName = Wide(paths[0]);
  // A country that has maps is not separate, while one of its maps given alone is. With no file
  // named at all the answer is 0 too.
  EXPECT_EQ(VXSearchUtils::IsSeparatedChart(&state, catalog), 0);
  state.CountryFileName = Wide(paths[1]);
  EXPECT_EQ(VXSearchUtils::IsSeparatedChart(&state, catalog), 1);
  state.CountryFileName.clear();
  EXPECT_EQ(VXSearchUtils::IsSeparatedChart(&state, catalog), 0);
  // The country's name is empty by now, so the answer must come from the chart's own file.
  state.ChartFileName = Wide(paths[2]);
  EXPECT_EQ(VXSearchUtils::IsSeparatedChart(&state, catalog), 1);
  EXPECT_EQ(VXSearchUtils::IsSeparatedChart(nullptr, catalog), 0);
}

}  // namespace
#endif
