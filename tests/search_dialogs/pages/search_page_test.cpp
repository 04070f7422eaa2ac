// The search page over the Monaco map our writer made with its address
// indexes (Data (c) OpenStreetMap contributors, ODbL 1.0), in a catalog the
// controller's lookups walk: what Init accepts, loads and narrows to the
// input's region (the regions then as the writer's listing links them),
// and how it ends itself when it cannot run; the records' copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/dialog_runs.h"
#include "search/search_index.h"
#include "search_dialogs/pages/search_page.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// Tests the page's opening step by calling Init directly, without running the modal loop. SetData
// hands over an input record; Init turns it into a catalog index, a title and a loaded search
// index, and the page's result code tells how a refusal came about. The fixture owns the VxSearch
// that the page's keyboard borrows, so tests read the loaded regions straight from it. Its catalog
// holds one map with a street index and one without. The expected regions come from the writer's
// text listing, which keeps them independent of the index under test.
constexpr VX_MAP_PROPERTY kStreets = 56, kPoi = 66;

// The controller's own lookups, over the test's catalog.
struct Commands : CMainCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxMapCatalog* catalog = nullptr;
};

// Global because the run table takes a plain function, which cannot capture the fixture; SetUp
// empties it for every test.
std::vector<std::string> g_said;
// Joins text and flags into one string, so "Not a map to search /0" stands for that text shown
// with flags 0.
int Said(void*, const vxchar* text, unsigned flags) {
  g_said.push_back(VXString(text).GetAString() + " /" + std::to_string(flags));
  return 1;
}

class Page : public VXSearchPage {
 public:
  Page() : VXSearchPage(VXString(u"SearchPage"), nullptr) {}
  // Gives the stored pointer itself, so a test can check that the page refers to the caller's
  // record and has not copied it.
  VXPropertyPageData* Input() const { return m_pInData; }
  int Result() const { return m_pageResult; }
};

struct Listed {
  // The regions whose link names the region of that index, and the count.
  std::map<int, std::set<int>> linkedTo;
  // Also serves as the upper bound of the region indexes: a test builds the full set as 0 to
  // regions - 1.
  int regions = 0;
};

// Picks the "region" lines out of the listing and skips the others. A listing that cannot be
// opened gives an empty result, not an error.
Listed ReadListing() {
  Listed out;
  std::ifstream in(VX_MONACO_SEARCH_LISTING);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string what;
    f >> what;
    if (what == "region") {
      int index = 0, flags = 0, linked = 0;
      f >> index >> flags >> linked;
      // The link is stored one higher than the region index, with 0 for none: a link of 1 files
      // the region under key 0, a link of 0 under key -1.
      out.linkedTo[linked - 1].insert(index);
      ++out.regions;
    }
  }
  return out;
}

class SearchPages : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path folder = dir.path() / "maps";
    std::filesystem::create_directories(folder);
    map = (folder / "monaco.vxmap").string();
    bare = (folder / "roads_only.vxmap").string();
    std::filesystem::copy_file(VX_MONACO_MAP, map);
    std::filesystem::copy_file(VX_ROADS_ONLY_MAP, bare);
    // The order of the two calls fixes the indexes the tests expect from GetMapNdx: Monaco is 0
    // and the map without a street index is 1.
    ASSERT_EQ(catalog.AddMap(vxtest::Wide(map).c_str()), 0);
    ASSERT_EQ(catalog.AddMap(vxtest::Wide(bare).c_str()), 1);
    // Completed as the document completes its atlas: the titles are read.
    ASSERT_EQ(catalog.CompleteAtlas(0), 2);
    commands.catalog = &catalog;
    VxSetCommandProcessor(&commands);
    // Starts from a default table, so that no function set by an earlier test stays in place
    // beside the one replaced here.
    VxDialogRunTable() = VxDialogRuns();
    VxDialogRunTable().showMessageBox = &Said;
    g_said.clear();
    GetLangManager()->AddString(u"ERR_incorrect_chart4search", u"Not a map to search");
    // Has a text of its own, so that a failure reporting this message instead of the other would
    // be noticed.
    GetLangManager()->AddString(u"ERR_unable2extract", u"Unable to extract");
    page.Keyboard().SetPoiSearch(&search);
  }
  void TearDown() override {
    // The keyboard lets go of the index before the fixture's members are destroyed.
    page.Keyboard().SetPoiSearch(nullptr);
    VxDialogRunTable() = VxDialogRuns();
    VxSetCommandProcessor(nullptr);
    GetLangManager()->ResetManager();
  }
  // A typed state the failures empty.
  void TypedState() {
    // Each value differs from what a reset leaves, which is active true, empty texts, page 0 and
    // selection -1, so a kept field and a reset one can be told apart.
    CVxCommand::VKeyboardStateStruct state;
    state.active = false;
    state.wildcard = u"Av";
    state.text = u"Monaco";
    state.page = 2;
    state.selected = 4;
    commands.SetVKBDStateCity4Street(state);
  }
  // Gives the indexes of the regions switched on for searching, in the same form as the sets built
  // from the listing.
  std::set<int> InSearch() {
    std::set<int> in;
    for (uint32_t r = 0; r < search.GetRegionsNumber(); ++r)
      if (search.GetRegionStateInSearch(r)) in.insert(int(r));
    return in;
  }

  vxtest::TempDir dir;
  std::string map, bare;
  VxMapCatalog catalog{nullptr};
  Commands commands;
  VxSearch search;
  Page page;
};

TEST_F(SearchPages, SetDataTakesAMapOrATownContextOnly) {
  // `none` keeps the kind it was constructed with, which SetData refuses. The local `map` hides
  // the fixture's path of the same name.
  VXPropertyPageData map, town, none;
  map.nKind = 1;
  town.nKind = 2;
  EXPECT_EQ(page.SetData(nullptr), 0);
  EXPECT_EQ(page.Input(), nullptr);
  EXPECT_EQ(page.SetData(&map), 1);
  EXPECT_EQ(page.SetData(&none), 0);
  EXPECT_EQ(page.Input(), &map) << "the previous input kept";
  EXPECT_EQ(page.SetData(&town), 1);
  EXPECT_EQ(page.Input(), &town);
  // The output record is separate from the input: accepting an input leaves these fields at their
  // defaults.
  EXPECT_EQ(page.GetData()->nKind, 0u);
  EXPECT_EQ(page.GetData()->nItemNdx, -1);
  EXPECT_EQ(page.GetData()->nPoiRes, 66);
  EXPECT_EQ(page.GetData()->nScale, -1);
}

TEST_F(SearchPages, AMapFileLoadsItsIndexUnderTheMapsTitle) {
  VXPropertyPageData in;
  in.nKind = 1;
  in.Text0 = vxtest::Wide(map);
  ASSERT_EQ(page.SetData(&in), 1);
  VXString title;
  // For kind 1 the map is looked up by the file path in Text0, and the title comes back through
  // the second argument.
  ASSERT_TRUE(page.Init(kStreets, title));
  EXPECT_EQ(title.GetAString(), "Monaco");
  EXPECT_EQ(page.GetMapNdx(), 0);
  EXPECT_GT(search.GetRegionsNumber(), 0u) << "the street index open";
  EXPECT_EQ(InSearch().size(), size_t(ReadListing().regions)) << "no region: all of them";
  EXPECT_EQ(page.Result(), VXPropertyPage::kNone);
  EXPECT_TRUE(g_said.empty());
}

// Region text "Monaco" with the town's mode: 7 opens every region; 3 and
// any other mode take Monaco and the quarters the listing links to it.
TEST_F(SearchPages, ATownContextNarrowsTheIndexToItsRegion) {
  const Listed listed = ReadListing();
  // Region 0 is counted in if the listing shows it without a link; the next line adds the regions
  // linked to it.
  std::set<int> monaco = listed.linkedTo.at(-1).count(0) ? std::set<int>{0} : std::set<int>{};
  for (int r : listed.linkedTo.at(0)) monaco.insert(r);
  // With a single region the test could not show that links are followed, so at least one linked
  // region is required.
  ASSERT_GT(monaco.size(), 1u);
  std::set<int> all;
  for (int r = 0; r < listed.regions; ++r) all.insert(r);
  const struct {
    int mode;
    std::set<int> in;
  } cases[] = {{3, monaco}, {7, all}, {0, monaco}, {5, monaco}};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    VXPropertyPageData in;
    // For kind 3, Text0 names the region, Text2 the map by its title, and nItemNdx carries the
    // mode.
    in.nKind = 3;
    in.Text0 = u"Monaco";
    in.Text2 = u"Monaco";
    in.nItemNdx = c.mode;
    ASSERT_EQ(page.SetData(&in), 1);
    VXString title;
    // Closes the index of the previous case, so the regions seen below must come from this Init.
    search.Close();
    ASSERT_TRUE(page.Init(kStreets, title));
    EXPECT_EQ(title.GetAString(), "Monaco");
    EXPECT_EQ(page.GetMapNdx(), 0);
    EXPECT_EQ(InSearch(), c.in);
  }
}

TEST_F(SearchPages, AnInputThatNamesNoMapClosesThePage) {
  VXPropertyPageData town;
  town.nKind = 2;
  // Text2 holds the title of a map in the catalog, yet for kind 2 Init does not take the map from
  // it.
  town.Text2 = u"Monaco";
  ASSERT_EQ(page.SetData(&town), 1);
  // Filled beforehand to show that a refused Init leaves the caller's title alone.
  VXString title(u"kept");
  EXPECT_FALSE(page.Init(kStreets, title));
  EXPECT_EQ(page.Result(), VXPropertyPage::kClose);
  EXPECT_EQ(title.GetAString(), "kept");
  EXPECT_EQ(search.GetRegionsNumber(), 0u);

  // This page has had no SetData call, so its input pointer is null; Init has to refuse it before
  // using the input.
  Page fresh;
  EXPECT_FALSE(fresh.Init(kStreets, title)) << "no input";
  EXPECT_EQ(fresh.Result(), VXPropertyPage::kClose);
}

// A town context whose map is not in the catalog also forgets the
// keyboard's city-then-street state; a map file does not.
TEST_F(SearchPages, AMapNotInTheCatalogClosesThePage) {
  // The lower-case "monaco" shows that titles are matched with regard to case; the last case is a
  // file path the catalog does not hold.
  const struct {
    uint32_t kind;
    const char* text0;
    const char* text2;
    bool stateReset;
  } cases[] = {{3, "Monaco", "Nice", true}, {3, "Monaco", "monaco", true}, {1, "/maps/nice.vxmap", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text0) + " / " + c.text2);
    // Set again for each case, because an earlier case may have reset the state.
    TypedState();
    VXPropertyPageData in;
    in.nKind = c.kind;
    in.Text0 = vxtest::Wide(c.text0);
    in.Text2 = vxtest::Wide(c.text2);
    Page p;
    ASSERT_EQ(p.SetData(&in), 1);
    VXString title;
    EXPECT_FALSE(p.Init(kStreets, title));
    EXPECT_EQ(p.Result(), VXPropertyPage::kClose);
    EXPECT_EQ(p.GetMapNdx(), -1);
    const CVxCommand::VKeyboardStateStruct state = commands.GetVKBDStateCity4Street();
    EXPECT_EQ(state.wildcard.empty(), c.stateReset);
    // A reset turns `active` on while the typed state has it off, so the flag equals stateReset in
    // both outcomes.
    EXPECT_EQ(state.active, c.stateReset);
    EXPECT_EQ(state.text.empty(), c.stateReset);
    EXPECT_EQ(state.page, c.stateReset ? 0 : 2);
    EXPECT_EQ(state.selected, c.stateReset ? -1 : 4);
  }
  // The processor stays registered but now hands out a null catalog, which must end the page just
  // as a map that is not found does.
  commands.catalog = nullptr;
  VXPropertyPageData in;
  in.nKind = 1;
  in.Text0 = vxtest::Wide(map);
  ASSERT_EQ(page.SetData(&in), 1);
  VXString title;
  EXPECT_FALSE(page.Init(kStreets, title)) << "no catalog";
  EXPECT_EQ(page.Result(), VXPropertyPage::kClose);
}

// A map without a street index: the message through the message-box run
// table (none for 77), result 4, the typed text of the state emptied and
// the rest of it kept.
TEST_F(SearchPages, AFailedLoadSaysWhyAndEndsWith4) {
  for (VX_MAP_PROPERTY prop : {kStreets, VX_MAP_PROPERTY(77)}) {
    SCOPED_TRACE(prop);
    g_said.clear();
    TypedState();
    VXPropertyPageData in;
    in.nKind = 1;
    // This map is in the catalog, so the lookup succeeds and the failure comes from loading: the
    // result is kLoadFailed and not kClose.
    in.Text0 = vxtest::Wide(bare);
    Page p;
    // Each new page has a keyboard of its own, which must be given the index here and released
    // before the page goes out of scope.
    p.Keyboard().SetPoiSearch(&search);
    ASSERT_EQ(p.SetData(&in), 1);
    VXString title;
    EXPECT_FALSE(p.Init(prop, title));
    EXPECT_EQ(p.Result(), VXPropertyPage::kLoadFailed);
    EXPECT_EQ(g_said, prop == 77 ? std::vector<std::string>{} : std::vector<std::string>{"Not a map to search /0"});
    const CVxCommand::VKeyboardStateStruct state = commands.GetVKBDStateCity4Street();
    EXPECT_TRUE(state.wildcard.empty());
    EXPECT_EQ(state.text.GetAString(), "Monaco");
    EXPECT_EQ(state.page, 2);
    EXPECT_EQ(state.selected, 4);
    EXPECT_FALSE(state.active);
    p.Keyboard().SetPoiSearch(nullptr);
  }
}

TEST_F(SearchPages, ARegionTheIndexLacksFailsTheLoad) {
  VXPropertyPageData in;
  in.nKind = 3;
  // The map is found by Text2 and only the region is unknown, so this counts as a failed load with
  // the same message as a missing index.
  in.Text0 = u"Atlantis";
  in.Text2 = u"Monaco";
  ASSERT_EQ(page.SetData(&in), 1);
  VXString title;
  EXPECT_FALSE(page.Init(kStreets, title));
  EXPECT_EQ(page.Result(), VXPropertyPage::kLoadFailed);
  EXPECT_EQ(g_said, std::vector<std::string>{"Not a map to search /0"});
}

// The POI side files load nothing: the keyboard's own index decides.
TEST_F(SearchPages, SideFilePropertiesLoadNothing) {
  VXPropertyPageData in;
  in.nKind = 1;
  // No such map is in the catalog. A lookup would end the page with kClose, so the kNone expected
  // below shows that none took place.
  in.Text0 = u"/nowhere/none.vxmap";
  in.nOption = 1;
  ASSERT_EQ(page.SetData(&in), 1);
  for (VX_MAP_PROPERTY prop : {74u, 75u, 76u}) {
    VXString title;
    // Init is called once with an index on the keyboard and once without; for these properties its
    // answer follows that alone.
    page.Keyboard().SetPoiSearch(&search);
    EXPECT_TRUE(page.Init(prop, title)) << prop;
    page.Keyboard().SetPoiSearch(nullptr);
    EXPECT_FALSE(page.Init(prop, title)) << prop;
    EXPECT_EQ(search.GetRegionsNumber(), 0u);
    EXPECT_EQ(page.Result(), VXPropertyPage::kNone);
  }
  EXPECT_TRUE(g_said.empty());
}

TEST_F(SearchPages, AGivenIndexIsNeitherLookedForNorLoaded) {
  VXPropertyPageData in;
  in.nKind = 1;
  in.Text0 = u"/nowhere/none.vxmap";
  ASSERT_EQ(page.SetData(&in), 1);
  // With this set, Init succeeds although the path is not in the catalog, and leaves the title,
  // the map index of -1 and the search untouched.
  page.SetGivenIndex(true);
  VXString title(u"kept");
  EXPECT_TRUE(page.Init(kPoi, title));
  EXPECT_EQ(title.GetAString(), "kept");
  EXPECT_EQ(page.GetMapNdx(), -1);
  EXPECT_EQ(search.GetRegionsNumber(), 0u);
}

TEST(PageRecords, CopiesCarryTheTextsAndTheList) {
  VXPropertyPageDataAction a;
  EXPECT_EQ(a.nKind, 0u);
  EXPECT_EQ(a.nItemNdx, -1);
  EXPECT_EQ(a.nPoiRes, 66);
  EXPECT_EQ(a.nScale, -1);
  EXPECT_TRUE(a.Text8.empty());
  a.nKind = 3;
  a.Text1 = u"Avenue de la Costa";
  a.Text8 = u"12";
  a.arValues.push_back(5);
  VXPropertyPageDataAction b;
  // Assigns to an existing record on purpose, so the assignment operator is tested and not the
  // copy constructor.
  b = a;
  // The source is changed after the copy; a list or text shared between the two records would show
  // up in b.
  a.arValues.push_back(6);
  a.Text1 = u"";
  a.Text8 = u"";
  EXPECT_EQ(b.nKind, 3u);
  EXPECT_EQ(b.Text1.GetAString(), "Avenue de la Costa");
  EXPECT_EQ(b.Text8.GetAString(), "12");
  // The braces make a list holding the single value 5, not five elements.
  EXPECT_EQ(b.arValues, vx_vector<int32_t>{5});
}

}  // namespace
