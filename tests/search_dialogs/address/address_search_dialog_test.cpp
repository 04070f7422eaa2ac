// The address search dialog on the writer's "SearchAddrPage" over the
// Monaco map (Data (c) OpenStreetMap contributors, ODbL 1.0): each level's
// menu page, step buttons, strings and action buttons; the step pages'
// results played back from a recording; the close question, the finish,
// the state kept across a restart; the POI search's start from an address.
#include <deque>
#include <optional>

#include "address_fixture.h"
#include "controller/search_data/search_state.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_page.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "platform/folders.h"
#include "foundation/storage/settings_file.h"
#include "foundation/checksums/secret_store.h"
#include "search_dialogs/actions/action_pages.h"
#include "search_dialogs/address/address_search_dialog.h"

namespace {

using addrtest::Listing;
using addrtest::Narrow;

// A recorded page: its result and, when set, its output record.
struct Played {
  // What RunPage hands back to the dialog for one page. Without out the page's record stays as the
  // dialog filled it, which is how a test looks at the input of a page; searchAround belongs to
  // the actions page only.
  int result;
  std::optional<VXPropertyPageData> out;
  bool searchAround = false;
};

// Takes the place of the modal run: each page the dialog opens uses up one script entry, and the
// dialog then handles the result and record with its own code. One command may open several pages,
// so their entries have to be queued in the order the pages appear.
class Recorded : public VXAddrSearchDlg {
 public:
  Recorded() : VXAddrSearchDlg(nullptr, nullptr) {}
  int RunPage(VXPropertyPage& page) override {
    layouts.push_back(Narrow(page.GetPageName().c_str()));
    // A page beyond the script is closed at once, with its layout already noted, so an unexpected
    // page shows up in layouts and doesn't block the test.
    if (script.empty()) return VXPropertyPage::kClose;
    Played p = script.front();
    script.pop_front();
    // Only the VXPropertyPageData part is assigned; if the page's record is a derived one, its
    // additional fields keep the values the dialog gave them.
    if (p.out && page.GetData()) *page.GetData() = *p.out;
    // Taken after the assignment above, so it shows the dialog's own input only when the entry has
    // no out record.
    if (auto* action = dynamic_cast<VXPropertyPageDataAction*>(page.GetData())) shown.push_back(*action);
    // The cast is unchecked: a test may set searchAround only where the next page is the actions
    // page. The command runs before the result is returned, as a user's press would come before
    // the page ends.
    if (p.searchAround) static_cast<VXActionInfoPage&>(page).OnCmdSearchPOI();
    return p.result;
  }
  std::deque<Played> script;
  std::vector<std::string> layouts;
  // The records the actions pages were given.
  std::vector<VXPropertyPageDataAction> shown;
};

// Holds the search state outside the dialog. A test sets addr before opening a dialog to choose
// its starting level, and the dialog's changes come back through SetAddrSearchData as a copy.
struct Controller : addrtest::Commands {
  VXAddrSearchData* GetAddrSearchData() override { return &addr; }
  void SetAddrSearchData(const VXAddrSearchData* d) override { addr = *d; }
  bool OnSetFinish(double a, double b) override { return finishes.push_back({a, b}), true; }
  int Say(const vxchar* text, unsigned flags) override {
    // Called for its record of the question; its own return value is dropped in favour of the
    // answer chosen by the test.
    addrtest::Commands::Say(text, flags);
    return answer;
  }
  VXAddrSearchData addr;
  std::vector<std::pair<double, double>> finishes;
  // 7 is No and 6 is Yes, so a test that sets nothing declines the questions.
  int answer = 7;
};

// The settings file's key in the tests.
bool FixedKey(uint8_t key[32]) {
  // The same bytes on each call, so that what was saved before the restart can be read again after
  // it.
  for (int i = 0; i < 32; ++i) key[i] = uint8_t(i * 7 + 1);
  return true;
}

// Builds the record a page would leave behind. What a text stands for depends on the page: for the
// map list t0 is the map's file and t3 the region's title, while a town comes with t0 and t2
// filled.
VXPropertyPageData Out(uint32_t kind, const char* t0, const char* t1, const char* t2, const char* t3,
                       int32_t item = -1, jFL point = {0.5, 0.1}) {
  VXPropertyPageData d;
  d.nKind = kind;
  d.Text0 = vxtest::Wide(t0);
  d.Text1 = vxtest::Wide(t1);
  d.Text2 = vxtest::Wide(t2);
  d.Text3 = vxtest::Wide(t3);
  d.nItemNdx = item;
  // Both corners equal the point, so the record's area has no extent and no scale can be derived
  // from its size.
  d.point = d.nw = d.se = point;
  return d;
}

class AddressDialog : public addrtest::AddressPages {
 protected:
  void SetUp() override {
    AddressPages::SetUp();
    GetLangManager()->InitFromXMLFile(pack.Name("address_search_dialogs.xml").c_str(), false);
    // This fixture's controller replaces the one installed by the base SetUp, so it needs the
    // catalog as well; without it the map lookups would answer -1.
    controller.catalog = &catalog;
    // The language document's texts (this fixture reads only the dialogs).
    const std::pair<const vxchar*, const vxchar*> texts[] = {
        {u"search_town_txt", u"Town"},          {u"search_street_txt", u"Street"},
        {u"address", u"Address"},               {u"search_crossroad_txt", u"Crossroad"},
        {u"SearchAddrRegionPage_title", u"Country and map"},
        {u"ask_set_finish_program", u"Make the found place the finish?"}};
    for (const auto& [id, text] : texts) GetLangManager()->AddString(id, text);
    VxSetCommandProcessor(&controller);
    for (const auto& [offset, street] : listing.streets) {
      const bool houses = listing.houses.count(offset) > 0, crosses = listing.crosses.count(offset) > 0;
      // The first match in rising offset order is kept. One street with both houses and crossings
      // and one with neither are enough to see the building and crossroad buttons switched on and
      // off.
      if (houses && crosses && both < 0) both = offset;
      if (!houses && !crosses && neither < 0) neither = offset;
    }
    // Stops here if the listing has no such street; with -1 the lookup in At would throw instead.
    ASSERT_GE(both, 0);
    ASSERT_GE(neither, 0);
  }
  // The menu page is set up first because the @layout string read next depends on it. The
  // rectangle is set without a resize event, and OnInitDialog comes last, when the layout's
  // windows exist to be switched on or off. Returns OnInitDialog's result, 1 in these tests.
  int Open(VXAddrSearchDlg& dlg) {
    InitMenuPage(dlg.GetCurrentMenu());
    const VXString layout = GetLangManager()->GetString(u"@layout", 0, u"");
    dlg.SetLayout(VXUIContext::FormatTemplateAlign(layout.c_str()).c_str());
    dlg.SetDlgRectNoOnSize(0, 0, 800, 480, false);
    return dlg.OnInitDialog();
  }
  // Also false when the layout has no root or no window of that name, so a false result alone does
  // not tell a disabled button from an absent one.
  static bool Enabled(VXAddrSearchDlg& dlg, const vxchar* name) {
    VXUIContext* context = dlg.GetLayoutManager();
    VXWindow* w = context && context->GetRoot() ? context->GetRoot()->GetChildByName(name, true) : nullptr;
    return w && w->IsEnabled();
  }
  static std::string Text(const vxchar* id) { return GetLangManager()->GetString(id, 0, u"").GetAString(); }
  // A state at a level over the Monaco map.
  VXAddrSearchData At(int res, long long street) {
    // The fields add up with the level: 1 has the map and region, 2 adds the town, 3 the street, 4
    // a building and 5 a crossroad. The street is looked up from level 3 on only, so lower levels
    // accept any offset. Level 0 still gets a map here, which is why tests of an empty state use a
    // fresh VXAddrSearchData.
    VXAddrSearchData d;
    d.res = res;
    d.ChartFileName = vxtest::Wide(map);
    d.ChartTitle = u"Monaco";
    d.RegTitle = res >= 1 ? u"Monaco" : u"";
    if (res >= 2) d.TownTitle = u"Monaco";
    if (res >= 3) {
      d.StreetTitle = listing.streets.at(street).wide.c_str();
      d.StreetNdx = int32_t(Listing::Cookie(street));
    }
    // One field serves buildings and crossroads alike; res alone tells which of them "5" is.
    if (res >= 4) d.StreetSubitemTitle = u"5";
    d.scale = 30000;
    return d;
  }

  Controller controller;
  long long both = -1, neither = -1;
};

TEST_F(AddressDialog, EachLevelShowsItsMenuStepsStringsAndActionButtons) {
  // Two cells are placeholders: "S" means the title of the street picked from the listing, and
  // "@search_town_txt" means the text behind that id, "Town". withItems chooses between the street
  // with houses and crossings and the one with neither; level 3 appears with both, as there the
  // menu and two of the buttons depend on it.
  struct Case {
    int res;
    bool withItems;
    const char* menu;
    bool town, street, building, cross, actions;
    const char *region, *townVal, *townType, *streetVal, *building_, *crossroad;
  } cases[] = {
      {0, true, "SearchAddrPage_country", false, false, false, false, false, "", "", "@search_town_txt", "", "", ""},
      {1, true, "SearchAddrPage_street", true, true, false, false, false, "Monaco", "", "@search_town_txt", "", "", ""},
      {2, true, "SearchAddrPage_street", true, true, false, false, true, "Monaco", "Monaco", "Monaco", "", "", ""},
      {3, true, "SearchAddrPage_addr", true, true, true, true, true, "Monaco", "Monaco", "Monaco", "S", "", ""},
      {3, false, "SearchAddrPage", true, true, false, false, true, "Monaco", "Monaco", "Monaco", "S", "", ""},
      {4, true, "SearchAddrPage", true, true, true, true, true, "Monaco", "Monaco", "Monaco", "S", "5", ""},
      {5, true, "SearchAddrPage", true, true, true, true, true, "Monaco", "Monaco", "Monaco", "S", "", "5"},
  };
  for (const Case& c : cases) {
    controller.addr = At(c.res, c.withItems ? both : neither);
    // Replaces the state from At, which would already name a map.
    if (c.res == 0) controller.addr = VXAddrSearchData();
    Recorded dlg;
    ASSERT_EQ(Open(dlg), 1) << c.res;
    const std::string street = c.res >= 3 ? Narrow(controller.addr.StreetTitle.c_str()) : "";
    EXPECT_EQ(std::string(Narrow(dlg.GetCurrentMenu())), c.menu) << c.res;
    EXPECT_EQ(Enabled(dlg, u"search_town"), c.town) << c.res;
    EXPECT_EQ(Enabled(dlg, u"search_street"), c.street) << c.res;
    EXPECT_EQ(Enabled(dlg, u"search_building"), c.building) << c.res;
    EXPECT_EQ(Enabled(dlg, u"search_crossroad"), c.cross) << c.res;
    EXPECT_EQ(Enabled(dlg, u"search_action_finish"), c.actions) << c.res;
    EXPECT_EQ(Enabled(dlg, u"search_action_more"), c.actions) << c.res;
    // At sets no country title, so this is empty on each level even though a map is chosen.
    EXPECT_EQ(Text(u"@search_country_val"), "") << c.res;
    EXPECT_EQ(Text(u"@search_chart_val"), c.res ? "Monaco" : "") << c.res;
    EXPECT_EQ(Text(u"@search_region_val"), c.region) << c.res;
    EXPECT_EQ(Text(u"@search_town_val"), c.townVal) << c.res;
    // The label changes with the level: below level 2 it reads "Town", and once a town is chosen
    // it shows the town's name.
    EXPECT_EQ(GetLangManager()->GetString(u"@search_town_type_val", 0, u"").GetAString(),
              std::string(c.townType) == "@search_town_txt" ? "Town" : c.townType)
        << c.res;
    EXPECT_EQ(Text(u"@search_street_val"), std::string(c.streetVal) == "S" ? street : "") << c.res;
    EXPECT_EQ(Text(u"@search_building_val"), c.building_) << c.res;
    EXPECT_EQ(Text(u"@search_crossroad_val"), c.crossroad) << c.res;
  }
}

TEST_F(AddressDialog, ResultTypeNamesAndAddressLines) {
  // The index is the level; the last entry stands for level -1, which cannot index the array.
  // Level 0, 6 and -1 share the name for plain coordinates.
  const char* names[] = {"@coords", "@search_region_txt", "@search_town_txt", "@search_street_txt", "@address",
                         "@search_crossroad_txt", "@coords", "@coords"};
  Recorded dlg;
  dlg.m_Data.TownTitle = u"Monaco";
  dlg.m_Data.StreetTitle = u"Rue Grimaldi";
  dlg.m_Data.StreetSubitemTitle = u"5";
  // All three titles stay set while the level changes, so the line has to be cut by res: the
  // street comes in at level 3 and the number at 4 and 5, and at 6 only the town is left.
  const char* lines[] = {"Monaco", "Monaco", "Monaco", "Monaco, Rue Grimaldi", "Monaco, Rue Grimaldi, 5",
                         "Monaco, Rue Grimaldi, 5", "Monaco"};
  for (int res = -1; res <= 6; ++res) {
    dlg.m_Data.res = res;
    EXPECT_EQ(Narrow(dlg.GetResTypeName()), names[res < 0 ? 7 : res]) << res;
    // Level -1 has no entry in lines, so only its type name is compared.
    if (res >= 0) {
      EXPECT_EQ(dlg.AddressLine().GetAString(), lines[res]) << res;
    }
  }
}

TEST_F(AddressDialog, AnAddressStartsAPoiSearchWithItsPlaceAndRadius) {
  // The place is the most exact title the level has, and the radius shrinks with it: 10000 for a
  // town, 3000 for a street, 1000 for a house or crossing. A region leaves the distance at -1, and
  // level 0 copies nothing.
  struct Case {
    int res;
    int copied;
    const char* where;
    int dist;
  } cases[] = {{0, 0, "", -1},
               {1, 1, "Region", -1},
               {2, 1, "Town", 10000},
               {3, 1, "Street", 3000},
               {4, 1, "Street, 7", 1000},
               {5, 1, "Street, 7", 1000}};
  for (const Case& c : cases) {
    VXAddrSearchData a;
    a.res = c.res;
    a.point = {0.1, 0.2};
    a.nw = {0.3, 0.4};
    a.se = {0.5, 0.6};
    a.scale = 777;
    a.ChartFileName = u"m.vxmap";
    a.ChartTitle = u"M";
    a.CountryTitle = u"Land";
    a.RegTitle = u"Region";
    a.TownTitle = u"Town";
    a.StreetTitle = u"Street";
    a.StreetSubitemTitle = u"7";
    VXPOISearchData poi;
    ASSERT_EQ(CopyAddrData2POIData(&poi, &a), c.copied) << c.res;
    EXPECT_EQ(poi.Where.GetAString(), c.where) << c.res;
    EXPECT_EQ(poi.iDist, c.dist) << c.res;
    if (!c.copied) continue;
    // The POI state gets level 3 whatever the address level was; cases 1 to 5 all pass through
    // here.
    EXPECT_EQ(poi.res, 3);
    EXPECT_EQ(poi.scale, 777);
    EXPECT_EQ(poi.ChartFileName.GetAString(), "m.vxmap");
    EXPECT_EQ(poi.se.lon, 0.6);
  }
  // With no region title the country's title becomes the place.
  VXAddrSearchData countryOnly;
  countryOnly.res = 1;
  countryOnly.CountryTitle = u"Land";
  VXPOISearchData poi;
  EXPECT_EQ(CopyAddrData2POIData(&poi, &countryOnly), 1);
  EXPECT_EQ(poi.Where.GetAString(), "Land");
  // A null on either side is answered with 0.
  EXPECT_EQ(CopyAddrData2POIData(nullptr, &countryOnly), 0);
  EXPECT_EQ(CopyAddrData2POIData(&poi, nullptr), 0);
}

TEST_F(AddressDialog, CountryNextWithoutAChoiceFallsBackByTheMapLeft) {
  for (bool mapChosen : {true, false}) {
    controller.addr = At(1, both);
    controller.addr.CountryFileName = u"land.vxmap";
    controller.addr.CountryTitle = u"Land";
    // The only difference between the two rounds: with a map still named the level stays at 1,
    // without one it falls to 0 and the country menu returns.
    if (!mapChosen) controller.addr.ChartFileName.clear();
    Recorded dlg;
    ASSERT_EQ(Open(dlg), 1);
    // Next with empty texts means that no country was chosen, so the one set above must be
    // cleared.
    dlg.script.push_back({VXPropertyPage::kNext, Out(0, "", "", "", "")});
    EXPECT_EQ(dlg.Invoke(u"search_country"), 1);
    EXPECT_EQ(dlg.layouts, std::vector<std::string>{"SearchAddr_countryDlg"});
    EXPECT_TRUE(dlg.m_Data.CountryFileName.empty());
    EXPECT_EQ(dlg.m_Data.res, mapChosen ? 1 : 0);
    EXPECT_EQ(dlg.m_Data.scale, 30000) << "no change of scale";
    if (!mapChosen) {
      EXPECT_EQ(Narrow(dlg.GetCurrentMenu()), "SearchAddrPage_country");
      EXPECT_FALSE(Enabled(dlg, u"search_town"));
    }
  }
}

TEST_F(AddressDialog, TheNoCountryRowOpensTheMapListAndAMapIsTaken) {
  Recorded dlg;
  ASSERT_EQ(Open(dlg), 1);
  // Next with kind 1 and a title but no file is the "no country" row. The dialog answers it by
  // opening the map list within the same command, so one Invoke uses up both entries.
  dlg.script.push_back({VXPropertyPage::kNext, Out(1, "", "Outside", "", "")});
  const std::string file = map;
  dlg.script.push_back({VXPropertyPage::kDone, Out(1, file.c_str(), "Monaco", "", "Monaco map", -1, {0.7, 0.2})});
  // Written in capitals here and in small letters elsewhere: command names match regardless of
  // case.
  EXPECT_EQ(dlg.Invoke(u"SEARCH_COUNTRY"), 1);
  EXPECT_EQ(dlg.layouts, (std::vector<std::string>{"SearchAddr_countryDlg", "SearchAddr_regionDlg"}));
  EXPECT_EQ(dlg.m_Data.res, 1);
  EXPECT_EQ(dlg.m_Data.ChartFileName.GetAString(), file);
  EXPECT_EQ(dlg.m_Data.RegTitle.GetAString(), "Monaco map");
  EXPECT_EQ(dlg.m_Data.point.lat, 0.7);
  EXPECT_EQ(dlg.m_Data.scale, 1000000) << "the map step's scale without a view";
}

TEST_F(AddressDialog, ACountryWideTownSetsItsMap) {
  // A country but no map file: the state in which a town is searched over the whole country.
  controller.addr.res = 1;
  controller.addr.CountryFileName = u"land.vxmap";
  controller.addr.CountryTitle = u"Land";
  Recorded dlg;
  ASSERT_EQ(Open(dlg), 1);
  // The record brings only the map's title; the file name checked below is the catalog's path for
  // that map. The item number 3 ends up in TownFlags.
  dlg.script.push_back({VXPropertyPage::kNext, Out(0, "Monaco", "", "Monaco", "", 3)});
  EXPECT_EQ(dlg.Invoke(u"search_town"), 1);
  EXPECT_EQ(dlg.m_Data.res, 2);
  EXPECT_EQ(dlg.m_Data.TownTitle.GetAString(), "Monaco");
  EXPECT_EQ(dlg.m_Data.ChartTitle.GetAString(), "Monaco");
  EXPECT_EQ(dlg.m_Data.ChartFileName.GetAString(), Narrow(catalog.GetMapPath(0)));
  EXPECT_EQ(dlg.m_Data.TownFlags, 3);
  EXPECT_EQ(dlg.m_Data.scale, 500000);
}

TEST_F(AddressDialog, PagesLeftWithoutASelectionLowerTheLevel) {
  controller.addr = At(3, both);
  controller.addr.point = {0.3, 0.4};
  Recorded dlg;
  ASSERT_EQ(Open(dlg), 1);
  // The record carries a point although nothing was selected. It must not replace the street's
  // point, or the place would jump to 0.9/0.9.
  dlg.script.push_back({VXPropertyPage::kNext, Out(0, "", "", "", "", -1, {0.9, 0.9})});
  EXPECT_EQ(dlg.Invoke(u"search_crossroad"), 1);
  EXPECT_EQ(dlg.m_Data.res, 3);
  EXPECT_EQ(dlg.m_Data.point.lat, 0.3) << "the street's point kept";
  // An empty street step takes the level from 3 to 2 and has to clear the street's title and index
  // too, or a later step would search on a street no longer chosen.
  dlg.script.push_back({VXPropertyPage::kNext, Out(0, "", "", "", "")});
  EXPECT_EQ(dlg.Invoke(u"search_street"), 1);
  EXPECT_EQ(dlg.m_Data.res, 2);
  EXPECT_EQ(dlg.m_Data.StreetNdx, -1);
  EXPECT_TRUE(dlg.m_Data.StreetTitle.empty());
  // The texts are filled on purpose: if Back copied the record, the "x" titles would raise or
  // change the level.
  dlg.script.push_back({VXPropertyPage::kBack, Out(0, "x", "x", "x", "x")});
  EXPECT_EQ(dlg.Invoke(u"search_town"), 1);
  EXPECT_EQ(dlg.m_Data.res, 2) << "Back changes nothing";
}

TEST_F(AddressDialog, ARowsActionButtonMakesTheFinishAtOnce) {
  const char* steps[] = {"search_town", "search_street", "search_building", "search_crossroad"};
  for (const char* step : steps) {
    controller.addr = At(3, both);
    controller.finishes.clear();
    Recorded dlg;
    ASSERT_EQ(Open(dlg), 1);
    const jFL place{43.7 * addrtest::kRad, 7.42 * addrtest::kRad};
    // The same record serves all four steps, so the finish must come from its point alone,
    // whichever page gave it.
    dlg.script.push_back({VXPropertyPage::kAction, Out(3, "Monaco", "Rue", "Monaco", "9", int32_t(Listing::Cookie(both)),
                                                       place)});
    // An action row answers 0, where the ordinary steps in these tests answer 1.
    EXPECT_EQ(dlg.Invoke(vxtest::Wide(step).c_str()), 0) << step;
    ASSERT_EQ(controller.finishes.size(), 1u) << step;
    EXPECT_EQ(controller.finishes[0].first, place.lat) << step;
    EXPECT_EQ(controller.finishes[0].second, place.lon) << step;
  }
  Recorded dlg;
  ASSERT_EQ(Open(dlg), 1);
  // The same result from the map list is handled like any other: the command returns 1 and no
  // finish is set.
  dlg.script.push_back({VXPropertyPage::kAction, Out(1, "m", "M", "", "M")});
  controller.finishes.clear();
  EXPECT_EQ(dlg.Invoke(u"search_chart"), 1) << "the map list has no action rows";
  EXPECT_TRUE(controller.finishes.empty());
}

TEST_F(AddressDialog, ClosingAsksForTheFinishOnlyFromATownOn) {
  // A question needs level 2 or higher and pickOnly off. The finish then needs the answer 6: both
  // 7 and 2 leave it unset, so any closing of the box other than Yes counts as a refusal.
  struct Case {
    int res;
    bool pickOnly;
    int answer;
    size_t questions, finishes;
  } cases[] = {{0, false, 6, 0, 0}, {1, false, 6, 0, 0}, {3, true, 6, 0, 0}, {2, false, 6, 1, 1},
               {3, false, 7, 1, 0}, {4, false, 6, 1, 1}, {5, false, 2, 1, 0}};
  for (const Case& c : cases) {
    controller.addr = At(c.res, both);
    if (c.res == 0) controller.addr = VXAddrSearchData();
    controller.said.clear();
    controller.finishes.clear();
    controller.answer = c.answer;
    Recorded dlg;
    dlg.m_bPickOnly = c.pickOnly;
    ASSERT_EQ(Open(dlg), 1);
    EXPECT_EQ(dlg.Invoke(u"closedlg"), 1);
    EXPECT_EQ(controller.said.size(), c.questions) << c.res;
    if (c.questions) {
      // The part after the slash is the flags value, added by addrtest::Commands::Say.
      EXPECT_EQ(controller.said[0], "Make the found place the finish? /4");
    }
    EXPECT_EQ(controller.finishes.size(), c.finishes) << c.res;
  }
}

TEST_F(AddressDialog, TheActionsPageGetsTheAddressPartsOfTheLevel) {
  // At level 5 the line still ends in ", 5", but the item column is empty: a crossing is no house
  // number, so it must not be handed on as one.
  struct Case {
    int res;
    const char *line, *type, *street, *item;
  } cases[] = {{2, "Monaco", "Town", "", ""},
               {3, "Monaco, S", "Street", "S", ""},
               {4, "Monaco, S, 5", "Address", "S", "5"},
               {5, "Monaco, S, 5", "Crossroad", "S", ""}};
  for (const Case& c : cases) {
    controller.addr = At(c.res, both);
    // Set after At so that the expected lines do not depend on the listing's street.
    controller.addr.StreetTitle = u"S";
    controller.addr.CountryTitle = u"Land";
    Recorded dlg;
    ASSERT_EQ(Open(dlg), 1);
    // No output record, so shown keeps exactly what the dialog passed to the page.
    dlg.script.push_back({VXPropertyPage::kBack, std::nullopt});
    EXPECT_EQ(dlg.Invoke(u"search_action_more"), 1);
    ASSERT_EQ(dlg.shown.size(), 1u);
    const VXPropertyPageDataAction& d = dlg.shown[0];
    EXPECT_EQ(dlg.layouts.back(), "ActionsDlg");
    EXPECT_EQ(d.Text0.GetAString(), c.line) << c.res;
    EXPECT_EQ(d.Text3.GetAString(), c.type) << c.res;
    EXPECT_EQ(d.nItemNdx, -1);
    EXPECT_EQ(d.Text4.GetAString(), "Land");
    EXPECT_EQ(d.Text5.GetAString(), "Monaco");
    EXPECT_EQ(d.Text6.GetAString(), "Monaco");
    EXPECT_EQ(d.Text7.GetAString(), c.street) << c.res;
    EXPECT_EQ(d.Text8.GetAString(), c.item) << c.res;
    EXPECT_TRUE(Enabled(dlg, u"search_action_finish")) << "Back switches the buttons on again";
    EXPECT_TRUE(Enabled(dlg, u"zoomin_simple_action"));
    EXPECT_FALSE(dlg.m_bSearchPoiNearby);
  }
  Recorded dlg;
  ASSERT_EQ(Open(dlg), 1);
  // The third value runs the page's search command before Done; the dialog has to carry that wish
  // over into its own m_bSearchPoiNearby.
  dlg.script.push_back({VXPropertyPage::kDone, std::nullopt, true});
  EXPECT_EQ(dlg.Invoke(u"search_action_more"), 1);
  EXPECT_TRUE(dlg.m_bSearchPoiNearby) << "POIs around the place asked for";
}

TEST_F(AddressDialog, TheRegionPageLeftWithBackPutsTheStateBack) {
  controller.addr = At(2, both);
  Recorded dlg;
  ASSERT_EQ(Open(dlg), 1);
  // Opening the region page keeps a copy of the state. Steps taken there change m_Data at once, as
  // the level 1 below shows; Back restores the copy, while Next lets the changes stand.
  EXPECT_EQ(dlg.Invoke(u"SearchRegionPage"), 1);
  EXPECT_EQ(Text(u"@SearchRegionPage_title"), "Country and map");
  dlg.script.push_back({VXPropertyPage::kNext, Out(0, "", "", "", "")});
  EXPECT_EQ(dlg.Invoke(u"search_town"), 1);
  EXPECT_EQ(dlg.m_Data.res, 1);
  EXPECT_EQ(dlg.Invoke(u"search_region_back"), 1);
  EXPECT_EQ(dlg.m_Data.res, 2);
  EXPECT_EQ(dlg.m_Data.TownTitle.GetAString(), "Monaco");
  // Entered a second time from the restored level 2, so the two ways out start from the same
  // state.
  EXPECT_EQ(dlg.Invoke(u"SearchRegionPage"), 1);
  dlg.script.push_back({VXPropertyPage::kNext, Out(0, "", "", "", "")});
  EXPECT_EQ(dlg.Invoke(u"search_town"), 1);
  EXPECT_EQ(dlg.Invoke(u"search_region_next"), 1);
  EXPECT_EQ(dlg.m_Data.res, 1) << "Next keeps the change";
}

TEST_F(AddressDialog, TheAddressCommandsRunTheFlowAndItEndsWithoutAMapView) {
  // The table is shared by the whole process. It is emptied first, so that a non-null entry can
  // only come from the registration, and again at the end so that no other test finds it filled.
  VxDialogRunTable() = VxDialogRuns();
  VxRegisterAddressSearch();
  ASSERT_NE(VxDialogRunTable().addressSearch, nullptr);
  EXPECT_EQ(VxDialogRunTable().addressSearch(nullptr, false), 0) << "no navigation view: nothing shown";
  EXPECT_EQ(VxDialogRunTable().addressSearch(nullptr, true), 0);
  VxDialogRunTable() = VxDialogRuns();
}

TEST_F(AddressDialog, ARestartReopensAtTheSavedLevel) {
  // Order matters: the folders are derived from the device data, and the key has to be available
  // before the first save.
  SetDeviceData(800, 480, "id", dir.path().string().c_str(), "7.5.2");
  VxInitFolders();
  vx_set_secret_key_provider(FixedKey);
  {
    controller.addr = VXAddrSearchData();
    Recorded dlg;
    ASSERT_EQ(Open(dlg), 1);
    // One entry for each of the two commands below: the map list takes the first, the town step
    // the second.
    dlg.script.push_back({VXPropertyPage::kDone, Out(1, map.c_str(), "Monaco", "", "Monaco")});
    dlg.script.push_back({VXPropertyPage::kNext, Out(1, "Monaco", "", "Monaco", "", 7)});
    ASSERT_EQ(dlg.Invoke(u"search_chart"), 1);
    ASSERT_EQ(dlg.Invoke(u"search_town"), 1);
    dlg.OnClose();
    // Saves the controller's copy, not the dialog's m_Data, so the dialog must have handed its
    // state over by now.
    ASSERT_EQ(controller.addr.Save2Reg(u""), 1);
  }
  // Emptied so that the level and titles checked below can only come from the file.
  controller.addr = VXAddrSearchData();
  // A restart reads the file anew: the shared settings object let go first.
  { TSettingsRegistry other(u"other.ini"); }
  ASSERT_EQ(controller.addr.LoadFromReg(u""), 1);
  Recorded dlg;
  ASSERT_EQ(Open(dlg), 1);
  EXPECT_EQ(dlg.m_Data.res, 2);
  EXPECT_EQ(dlg.m_Data.TownTitle.GetAString(), "Monaco");
  EXPECT_EQ(Narrow(dlg.GetCurrentMenu()), "SearchAddrPage_street");
  EXPECT_EQ(Text(u"@search_town_val"), "Monaco");
  EXPECT_TRUE(Enabled(dlg, u"search_street"));
  // Key provider and device data are global and outlive the test; the data path still names this
  // test's temporary directory, so both are reset.
  vx_set_secret_key_provider(nullptr);
  SetDeviceData(800, 480, nullptr, "", nullptr);
}

}  // namespace
