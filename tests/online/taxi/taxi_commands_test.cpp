// The taxi command table and settings over a controller that records its
// boxes and menu pages, with scripted search dialogs that end as a user's
// run would and leave the controller's search states behind: names in any
// letter case, the sides of a point, the car position, clearing, the
// searches' frames and the settings items.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "controller/search_data/search_state.h"
#include "mapview/stores/markers_store.h"
#include "online/taxi/taxi_screens.h"
#include "online/taxi/taxi_search_dialogs.h"
#include "online/taxi/taxi_user_command.h"
#include "support/test_clocks.h"

namespace {

using taxitest::Utf8;
// Degrees to radians. The search states keep their points in radians, while the order's points,
// the car position and history markers are in degrees, so a test has to multiply by this wherever
// it fills a search state.
constexpr double kRad = 0.017453292519943295;

// The controller with search states.
class SearchController : public taxitest::Controller {
 public:
  VXAddrSearchData* GetAddrSearchData() override { return addr.get(); }
  VXPOISearchData* GetPOISearchData() override { return poi.get(); }
  // Stores a copy, so the caller keeps its own data, and null drops the state. The copy is built
  // before reset frees the old one, so the argument may be the stored state itself.
  void SetPOISearchData(const VXPOISearchData* data) override {
    poi.reset(data ? new VXPOISearchData(*data) : nullptr);
    ++poiStores;
  }
  jFL* GetCoordsSearchData() override { return coords.get(); }

  // The states are owned here and the getters lend raw pointers. An empty pointer reads as null,
  // which is how the tests stage a search that left no state behind.
  std::unique_ptr<VXAddrSearchData> addr;
  std::unique_ptr<VXPOISearchData> poi;
  std::unique_ptr<jFL> coords;
  int poiStores = 0;
};

// One modal run of a search dialog: the kind it must be, how it ends, and
// what the user's choice leaves in the controller.
struct Step {
  IVxTaxiSearchDlg::Kind kind;
  // What GetCommand returns after the run. "menu_back" and "StdButtonBack" mean the user went
  // back; the other steps here end with the choice taken.
  const char* command;
  bool next;
  // Runs inside DoModal, so it first sees what the command prepared for this dialog and then
  // leaves the user's choice. It may be empty, and then the controller's states stay as they were.
  std::function<void()> choose;
};

// The script, the log and the history entry are function statics because the command makes its
// dialogs through a free function that knows nothing of the fixture. They outlive a test, so SetUp
// has to empty them.
std::deque<Step>& Script() {
  static std::deque<Step> steps;
  return steps;
}
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// Returns a reference to the pointer so that a test can assign to it. The marker isn't owned: the
// history test points it at a local variable, so it must be nulled before the next test reads it.
const VXMarker*& Entry() {
  static const VXMarker* entry = nullptr;
  return entry;
}

// Indexed by the enum's value, so the names have to stay in the order of Kind, and a new kind
// needs a name here or the read runs past the array.
const char* KindName(IVxTaxiSearchDlg::Kind k) {
  static const char* names[] = {"address", "poi", "coords", "history"};
  return names[k];
}

// A dialog without a window: DoModal takes the next step of the script and plays the user's part,
// and the getters then report how that run ended.
class ScriptedDlg : public IVxTaxiSearchDlg {
 public:
  ScriptedDlg(Kind kind, const vxchar* layout) : m_kind(kind), m_layout(layout ? Utf8(layout) : "-") {}
  void EnableActionButtons(bool enable) override { m_buttons = enable; }
  // Accepts a null view too, so a command can run its dialogs without a map view. The real dialogs
  // refuse one, as the last test checks.
  bool InitVXView(VxNaviView*) override { return true; }
  void SetVXView(VxNaviView*) override {}
  void SetPickOnly(bool pickOnly) override { m_pickOnly = pickOnly; }
  int DoModal() override {
    // Logged before the script is looked at, so a run that no test expected shows up too. A POI
    // dialog set to pick-only with its buttons off gives "poi:SearchPOIPage:pick"; a missing
    // layout is written as "-".
    Log().push_back(std::string(KindName(m_kind)) + ":" + m_layout + (m_pickOnly ? ":pick" : ":normal") +
                    (m_buttons ? ":buttons" : ""));
    // An unscripted run ends as "back". Commands go to and fro between dialogs, and back from each
    // of them leads out of the search, so a wrong turn ends in a failed check instead of an
    // endless loop.
    if (Script().empty()) {
      m_command = u"menu_back";
      return 1;
    }
    // Copied, not referenced, because pop_front destroys the element while its command and
    // callback are still needed below.
    const Step step = Script().front();
    Script().pop_front();
    // A mismatch is reported with the log line but the step is played anyway, so the command still
    // runs to its end.
    EXPECT_EQ(step.kind, m_kind) << Log().back();
    m_command = VXString(vxtest::Wide(step.command));
    m_next = step.next;
    if (step.choose) step.choose();
    return 1;
  }
  VXString GetCommand() const override { return m_command; }
  bool AskedNext() const override { return m_next; }
  // Only a history dialog hands out the entry, even when a test has left one set, so a command
  // that asked another kind for it would get null.
  const VXMarker* GetEntry() const override { return m_kind == kHistory ? Entry() : nullptr; }

 private:
  Kind m_kind;
  std::string m_layout;
  // The buttons start enabled and pick-only starts off, so a command that forgets either call is
  // seen in the log as ":buttons" or ":normal".
  bool m_buttons = true, m_pickOnly = false, m_next = false;
  VXString m_command;
};

// The caller owns the new dialog. The second argument isn't used, as the scripted dialogs need no
// parent or other context.
IVxTaxiSearchDlg* MakeScripted(IVxTaxiSearchDlg::Kind kind, void*, const vxchar* layout) {
  return new ScriptedDlg(kind, layout);
}

// Runs taxi commands against the scripted dialogs and the recording controller, then compares the
// order, the log and the pages opened.
class TaxiCommands : public taxitest::Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    // Comes after the base SetUp so that this controller, the one with search states, is the last
    // one set and gets the commands' calls.
    VxSetCommandProcessor(&search);
    VxSetTaxiSearchDlgMaker(MakeScripted);
    Script().clear();
    Log().clear();
    Entry() = nullptr;
  }
  void TearDown() override {
    // The maker is shared by the whole process, so it is taken out again and no later test gets
    // scripted dialogs by accident.
    VxSetTaxiSearchDlgMaker(nullptr);
    Screens::TearDown();
  }
  bool Command(const vxchar* name) { return GetTaxiUserCommand()->ProcessCommand(nullptr, name, nullptr); }
  // One text per point, as name|latitude|longitude with five decimals, for example "Casino,Place
  // du Casino|43.73950|7.42770". An invalid point is the empty start slot that the order keeps
  // when only a destination was given, and reads "placeholder".
  std::vector<std::string> Points() const {
    std::vector<std::string> out;
    for (const cDestPoint& p : order.points) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "|%.5f|%.5f", p.latitude, p.longitude);
      out.push_back(p.valid ? Utf8(p.name) + buf : "placeholder");
    }
    return out;
  }
  // Replaces the whole POI state, so an area or distance set by the command is gone afterwards and
  // must be checked before this call. The degrees aren't limited, which lets tests pass 91 or NaN
  // through.
  void ChosenPoi(const vxchar* title, const vxchar* attr, double lat, double lon) {
    search.poi.reset(new VXPOISearchData());
    search.poi->PoiTitle = title;
    search.poi->Attr1Val = attr;
    search.poi->ChartTitle = u"Monaco";
    search.poi->point = jFL{lat * kRad, lon * kRad};
  }

  SearchController search;
  cTaxiUserOrderMan& man = *GetTaxiUserMan();
  // Bound once, before SetUp runs. Tests go on reading it after ResetOrder, so that call has to
  // clear this same object and not put a new one in its place.
  CTaxiOrder& order = *GetTaxiUserMan()->GetCurrentOrder();
  vxtest::FixedClocks clocks{1000, 1735732800};
};

TEST_F(TaxiCommands, NamesInAnyLetterCaseAndTheOthersLeftToTheController) {
  search.fix = true;
  search.carLat = 43.7350;
  search.carLon = 7.4210;
  search.address = u"Monaco,Quai Antoine 1er,4";
  EXPECT_TRUE(Command(u"TAXI_ADD_FROM_GPSPOS"));
  EXPECT_EQ(Points(), (std::vector<std::string>{"Monaco,Quai Antoine 1er,4|43.73500|7.42100"}));
  EXPECT_EQ(search.addressParts, 7u);
  EXPECT_EQ(search.menus, std::vector<std::string>{"taxi_user"});
  EXPECT_TRUE(Command(u""));
  // A null name counts as handled though nothing runs. Names that aren't taxi commands return
  // false, even with a "taxi_" start and a wrong side, and open no page.
  EXPECT_TRUE(GetTaxiUserCommand()->ProcessCommand(nullptr, nullptr, nullptr));
  EXPECT_FALSE(Command(u"taxi_unknown"));
  EXPECT_FALSE(Command(u"route_finish"));
  EXPECT_FALSE(Command(u"taxi_sideways_poi"));
  EXPECT_EQ(search.menus.size(), 1u) << "nothing else ran";
}

TEST_F(TaxiCommands, TheCarPositionNeedsAFixAndIsNamedByItsAddressOrCoordinates) {
  EXPECT_TRUE(Command(u"taxi_add_gpspos"));
  EXPECT_TRUE(order.points.empty());
  EXPECT_EQ(search.said, std::vector<std::string>{"No GPS signal"});
  EXPECT_EQ(search.sayFlags, std::vector<unsigned>{0});
  EXPECT_EQ(search.modal, (std::vector<bool>{true, false}));
  EXPECT_EQ(search.menus, std::vector<std::string>{"taxi_user"});

  search.fix = true;
  search.carLat = 43.7311111;
  search.carLon = -7.4188;
  EXPECT_TRUE(Command(u"taxi_add_gpspos"));
  // Without a side in its name the command sets the destination, so the start becomes a
  // placeholder. With no address the name is the coordinates with seven decimals: -7.4188 turns
  // into "-7.4188000".
  EXPECT_EQ(Points(), (std::vector<std::string>{"placeholder", "43.7311111, -7.4188000|43.73111|-7.41880"}));
  EXPECT_EQ(search.said.size(), 1u);
}

TEST_F(TaxiCommands, NoToTheClearQuestionKeepsTheOrder) {
  man.AddDestPoint(43.7395, 7.4277, u"Casino", false);
  // 7 is the "no" answer and 6 the "yes". The command counts as handled and the taxi page is
  // opened again in both cases; only the order tells them apart.
  search.answer = 7;
  EXPECT_TRUE(Command(u"taxi_clearorder"));
  EXPECT_EQ(order.points.size(), 2u);
  search.answer = 6;
  EXPECT_TRUE(Command(u"Taxi_ClearOrder"));
  EXPECT_TRUE(order.points.empty());
  EXPECT_EQ(search.said, (std::vector<std::string>{"Clear the order?", "Clear the order?"}));
  EXPECT_EQ(search.sayFlags, (std::vector<unsigned>{4, 4}));
  EXPECT_EQ(search.menus, (std::vector<std::string>{"taxi_user", "taxi_user"}));
}

TEST_F(TaxiCommands, APoiBecomesTheDestinationOrTheSideTheSearchPageWasOpenedFor) {
  Script().push_back({IVxTaxiSearchDlg::kPoi, "", false, [&] { ChosenPoi(u"Casino", u"Place du Casino", 43.7395, 7.4277); }});
  EXPECT_TRUE(Command(u"taxi_to_poi"));
  EXPECT_EQ(Points(), (std::vector<std::string>{"placeholder", "Casino,Place du Casino|43.73950|7.42770"}));
  EXPECT_EQ(Log(), std::vector<std::string>{"poi:SearchPOIPage:pick"}) << "action buttons off, pick-only";
  EXPECT_EQ(search.menus, std::vector<std::string>{"taxi_user"});

  // The "taxisearch" page's "taxi_poi" takes the side from the command that opened it.
  search.onMenu = [&](const std::string& page) {
    // The callback is called for each page, "taxi_user" too. Without this check that page would
    // start a further search with a step of its own.
    if (page != "taxisearch") return;
    Script().push_back({IVxTaxiSearchDlg::kPoi, "", false, [&] { ChosenPoi(u"Port", u"Quai", 43.7350, 7.4210); }});
    EXPECT_TRUE(Command(u"taxi_poi"));
  };
  // This only opens the search page and remembers the start side; "taxi_poi" runs nested inside
  // it. The found point fills the placeholder and the destination from the first search stays.
  EXPECT_TRUE(Command(u"taxi_add_from_address"));
  EXPECT_TRUE(GetTaxiUserCommand()->GetFrom());
  EXPECT_EQ(Points(), (std::vector<std::string>{"Port,Quai|43.73500|7.42100", "Casino,Place du Casino|43.73950|7.42770"}));
  EXPECT_EQ(search.menus, (std::vector<std::string>{"taxi_user", "taxisearch", "taxi_user"}));
  EXPECT_EQ(search.modal, (std::vector<bool>{true, false}));
}

// The name is cut at the last "(" if a ")" follows it, and the text after the bracket goes too:
// "Cafe (Bar) (Monte) old" becomes "Cafe (Bar) " with its blank kept. "Cafe )x(" has no ")" after
// its last "(" and stays whole.
TEST_F(TaxiCommands, APoiTitleLosesOnlyItsLastBracketedPart) {
  const struct {
    const vxchar* title;
    const char* name;
  } cases[] = {{u"Cafe (Bar) (Monte) old", "Cafe (Bar) ,attr"}, {u"Cafe )x(", "Cafe )x(,attr"},
               {u"Cafe (Bar", "Cafe (Bar,attr"},               {u"Cafe", "Cafe,attr"},
               {u"(Bar)", ",attr"}};
  for (const auto& c : cases) {
    taxitest::ResetOrder();
    Script().push_back({IVxTaxiSearchDlg::kPoi, "", false, [&] { ChosenPoi(c.title, u"attr", 43.7, 7.4); }});
    EXPECT_TRUE(Command(u"taxi_to_poi"));
    // Must stop the test on failure, because the next line reads the second point, the destination
    // after the placeholder.
    ASSERT_EQ(order.points.size(), 2u);
    EXPECT_EQ(Utf8(order.points[1].name), c.name);
  }
}

TEST_F(TaxiCommands, BackAMissingStateOrAPointOffTheGlobeAddsNothing) {
  // NaN compares false with every bound, so a range check written as "greater than 90" would let
  // it through; it gets a case of its own.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    const vxchar* command;
    // In the first case a valid POI is left behind although the user went back, so the command has
    // to look at how the dialog ended before it reads the state. The default coordinates of 100
    // are radians, about 5730 degrees, and so fail the range check.
    Step step;
  } cases[] = {
      {"back", u"taxi_to_poi", {IVxTaxiSearchDlg::kPoi, "menu_back", false, [&] { ChosenPoi(u"a", u"", 43.7, 7.4); }}},
      {"the bar's back", u"taxi_to_address", {IVxTaxiSearchDlg::kAddress, "StdButtonBack", false, nullptr}},
      {"no POI state", u"taxi_to_poi", {IVxTaxiSearchDlg::kPoi, "", false, [&] { search.poi.reset(); }}},
      {"no address state", u"taxi_to_address", {IVxTaxiSearchDlg::kAddress, "", false, [&] { search.addr.reset(); }}},
      {"no coordinates", u"taxi_to_setcoords", {IVxTaxiSearchDlg::kCoords, "", false, [&] { search.coords.reset(); }}},
      {"latitude past 90", u"taxi_to_poi", {IVxTaxiSearchDlg::kPoi, "", false, [&] { ChosenPoi(u"a", u"", 91, 7.4); }}},
      {"longitude past 180", u"taxi_to_poi",
       {IVxTaxiSearchDlg::kPoi, "", false, [&] { ChosenPoi(u"a", u"", 43.7, -180.5); }}},
      {"not a number", u"taxi_to_poi", {IVxTaxiSearchDlg::kPoi, "", false, [&] { ChosenPoi(u"a", u"", nan, 7.4); }}},
      {"the stored default coordinates", u"taxi_to_setcoords",
       {IVxTaxiSearchDlg::kCoords, "", false, [&] { search.coords.reset(new jFL{100.0, 100.0}); }}},
  };
  for (const Case& c : cases) {
    Script().push_back(c.step);
    EXPECT_TRUE(Command(c.command)) << c.what;
    EXPECT_TRUE(order.points.empty()) << c.what;
    // Shows that the dialog did run. Without this an order left empty because no search ever
    // started would pass too.
    EXPECT_TRUE(Script().empty()) << c.what;
  }
}

TEST_F(TaxiCommands, AnAddressOrAPoiNearItBecomesThePoint) {
  search.addr.reset(new VXAddrSearchData());
  VXAddrSearchData& a = *search.addr;
  a.point = jFL{43.7310 * kRad, 7.4190 * kRad};
  a.TownTitle = u"Monaco";
  a.StreetTitle = u"Rue Grimaldi";
  a.StreetSubitemTitle = u"12";
  // The result kind decides what a POI search near the address gets: kind 4 gives "street, house"
  // as its place and a distance of 1000, as the callback below checks.
  a.res = 4;
  Script().push_back({IVxTaxiSearchDlg::kAddress, "", false, nullptr});
  EXPECT_TRUE(Command(u"taxi_from_address"));
  EXPECT_EQ(Points(), std::vector<std::string>{"Monaco,Rue Grimaldi,12|43.73100|7.41900"});

  // POIs near it: back from the POI dialog goes back to the address dialog.
  Script().push_back({IVxTaxiSearchDlg::kAddress, "", true, nullptr});
  Script().push_back({IVxTaxiSearchDlg::kPoi, "menu_back", false, nullptr});
  Script().push_back({IVxTaxiSearchDlg::kAddress, "", true, nullptr});
  Script().push_back({IVxTaxiSearchDlg::kPoi, "", false, [&] {
                        EXPECT_EQ(Utf8(search.poi->Where), "Rue Grimaldi, 12");
                        EXPECT_EQ(search.poi->iDist, 1000);
                        ChosenPoi(u"Bakery (Old)", u"x", 43.7312, 7.4192);
                      }});
  EXPECT_TRUE(Command(u"taxi_to_address"));
  // A POI found near an address is named differently from a plain one: "Monaco" goes in front, the
  // bracketed part stays and the attribute "x" is left out.
  EXPECT_EQ(Points(), (std::vector<std::string>{"Monaco,Rue Grimaldi,12|43.73100|7.41900",
                                                "Monaco,Bakery (Old)|43.73120|7.41920"}));
  // The log covers both commands: the first entry belongs to the start, the other four to the
  // destination, with the address dialog opened again after back from the POIs.
  EXPECT_EQ(Log(), (std::vector<std::string>{"address:Taxi_SearchAddrPage:pick", "address:Taxi_SearchAddrPage:pick",
                                             "poi:SearchPOIPage:pick", "address:Taxi_SearchAddrPage:pick",
                                             "poi:SearchPOIPage:pick"}));

  // An address search that found nothing starts no POI search.
  taxitest::ResetOrder();
  // Still refers to the controller's address state, which holds as long as no step in this test
  // resets it.
  a.res = 0;
  Script().push_back({IVxTaxiSearchDlg::kAddress, "", true, nullptr});
  EXPECT_TRUE(Command(u"taxi_to_address"));
  EXPECT_TRUE(order.points.empty());
  EXPECT_EQ(Log().back(), "address:Taxi_SearchAddrPage:pick");
}

TEST_F(TaxiCommands, APoiSearchAreaPickedByAddress) {
  search.addr.reset(new VXAddrSearchData());
  search.addr->res = 2;
  search.addr->TownTitle = u"Monaco";
  search.poi.reset(new VXPOISearchData());
  // Kind 1 lets the POI dialog's "next" lead to the choice of an area by address. Back from that
  // choice opens the POI dialog again.
  search.poi->res = 1;
  Script().push_back({IVxTaxiSearchDlg::kPoi, "", true, nullptr});
  Script().push_back({IVxTaxiSearchDlg::kAddress, "menu_back", false, nullptr});
  Script().push_back({IVxTaxiSearchDlg::kPoi, "", true, [&] { search.poi->res = 1; }});
  Script().push_back({IVxTaxiSearchDlg::kAddress, "", false, nullptr});
  // After the area is accepted, the town's name, a distance of 10000 and kind 3 are in the POI
  // state before the dialog opens. They are checked first because ChosenPoi then replaces that
  // state.
  Script().push_back({IVxTaxiSearchDlg::kPoi, "", false, [&] {
                        EXPECT_EQ(Utf8(search.poi->Where), "Monaco");
                        EXPECT_EQ(search.poi->iDist, 10000);
                        EXPECT_EQ(search.poi->res, 3);
                        ChosenPoi(u"Stade", u"Louis II", 43.7276, 7.4155);
                      }});
  EXPECT_TRUE(Command(u"taxi_to_poi"));
  EXPECT_EQ(Points(), (std::vector<std::string>{"placeholder", "Stade,Louis II|43.72760|7.41550"}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"poi:SearchPOIPage:pick", "address:SearchSelectAddrPage:pick",
                                             "poi:SearchPOIPage:pick", "address:SearchSelectAddrPage:pick",
                                             "poi:SearchPOIPage:pick"}));
  // A search area of another kind than a place ends the search.
  Script().push_back({IVxTaxiSearchDlg::kPoi, "", true, [&] { search.poi->res = 3; }});
  EXPECT_TRUE(Command(u"taxi_to_poi"));
  // The POI dialog is the last one logged, so no address dialog followed it, and the order keeps
  // the points of the first search.
  EXPECT_EQ(Log().back(), "poi:SearchPOIPage:pick");
  EXPECT_EQ(order.points.size(), 2u);
}

TEST_F(TaxiCommands, CoordinatesAndHistoryEntriesWithPoisAroundThem) {
  Script().push_back({IVxTaxiSearchDlg::kCoords, "", true, [&] {
                        search.coords.reset(new jFL{43.7384 * kRad, 7.4246 * kRad});
                      }});
  // No POI is chosen in this step, and the point becomes the coordinates themselves, named with
  // five decimals. This POI dialog runs with pick-only off, unlike the one near an address.
  Script().push_back({IVxTaxiSearchDlg::kPoi, "", false, [&] {
                        EXPECT_EQ(Utf8(search.poi->Where), "N43.73840' : E7.42460'");
                        EXPECT_EQ(search.poi->iDist, 3000);
                        EXPECT_EQ(search.poi->res, 1);
                      }});
  EXPECT_TRUE(Command(u"taxi_to_setcoords"));
  EXPECT_EQ(Points(), (std::vector<std::string>{"placeholder", "43.73840, 7.42460|43.73840|7.42460"}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"coords:-:pick", "poi:SearchPOIPage:normal"}));

  VXMarker entry;
  entry.point = GEO_POINT{43.7277, 7.4156};
  entry.name = u"Stade Louis II";
  Log().clear();
  // Sets the entry for the first history run; the second run has no callback and returns the same
  // one. The POI dialog between them ends with "StdButtonBack", which leads back to the history
  // just as "menu_back" would.
  Script().push_back({IVxTaxiSearchDlg::kHistory, "", true, [&] { Entry() = &entry; }});
  Script().push_back({IVxTaxiSearchDlg::kPoi, "StdButtonBack", false, nullptr});
  Script().push_back({IVxTaxiSearchDlg::kHistory, "", false, nullptr});
  EXPECT_TRUE(Command(u"taxi_from_last10"));
  EXPECT_EQ(Points(), (std::vector<std::string>{"Stade Louis II|43.72770|7.41560", "43.73840, 7.42460|43.73840|7.42460"}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"history:-:pick", "poi:SearchPOIPage:normal", "history:-:pick"}));
}

TEST_F(TaxiCommands, WithoutSearchDialogsNoSearchStarts) {
  VxSetTaxiSearchDlgMaker(nullptr);
  Script().push_back({IVxTaxiSearchDlg::kPoi, "", false, [&] { ChosenPoi(u"a", u"", 43.7, 7.4); }});
  EXPECT_TRUE(Command(u"taxi_to_poi"));
  EXPECT_TRUE(order.points.empty());
  // The step is still waiting, so no dialog ran, yet the command counted as handled.
  EXPECT_EQ(Script().size(), 1u);
}

// Kinds 1 to 5 set the place's name, and the distance narrows from town (10000) to street (3000)
// to house (1000); a region gives -1. Kind 6 copies the point's data but leaves name and distance
// alone, and kind 0 copies nothing.
TEST(TaxiCopyAddress, ThePoiStateFollowsTheAddressResultKind) {
  const struct {
    int res;
    bool copied;
    const char* where;
    int dist;
  } cases[] = {{0, false, "before", 77},     {1, true, "Region", -1}, {2, true, "Town", 10000},
               {3, true, "Street", 3000},    {4, true, "Street, 7", 1000}, {5, true, "Street, 7", 1000},
               {6, true, "before", 77}};
  for (const auto& c : cases) {
    VXAddrSearchData addr;
    addr.res = c.res;
    addr.point = jFL{0.5, 0.1};
    addr.nw = jFL{0.6, 0.0};
    addr.se = jFL{0.4, 0.2};
    addr.scale = 5000;
    addr.ChartFileName = u"monaco.vxmap";
    addr.ChartTitle = u"Monaco";
    addr.RegTitle = u"Region";
    addr.TownTitle = u"Town";
    addr.StreetTitle = u"Street";
    addr.StreetSubitemTitle = u"7";
    VXPOISearchData poi;
    // Marker values: "before" and 77 still being there afterwards proves that the function didn't
    // touch these fields.
    poi.Where = u"before";
    poi.iDist = 77;
    EXPECT_EQ(TaxiCopyAddrData2POIData(&poi, &addr), c.copied) << c.res;
    EXPECT_EQ(Utf8(poi.Where), c.where) << c.res;
    EXPECT_EQ(poi.iDist, c.dist) << c.res;
    // The POI state gets kind 3 whatever kind the address had. Where nothing is copied, this and
    // the checks below expect a new state's defaults, such as -1 for the scale.
    EXPECT_EQ(poi.res, c.copied ? 3 : 0) << c.res;
    EXPECT_EQ(poi.scale, c.copied ? 5000 : -1) << c.res;
    EXPECT_EQ(Utf8(poi.ChartTitle), c.copied ? "Monaco" : "") << c.res;
    EXPECT_EQ(poi.se.lon, c.copied ? 0.2 : 0.0) << c.res;
  }
  VXAddrSearchData country;
  country.res = 1;
  country.CountryTitle = u"Monaco";
  VXPOISearchData poi;
  EXPECT_TRUE(TaxiCopyAddrData2POIData(&poi, &country));
  EXPECT_EQ(Utf8(poi.Where), "Monaco") << "the country without a region";
  EXPECT_FALSE(TaxiCopyAddrData2POIData(nullptr, &country));
  EXPECT_FALSE(TaxiCopyAddrData2POIData(&poi, nullptr));
}

// ---- settings ----

TEST_F(TaxiCommands, TheSettingsItemsFromTheStateOrAsDefaults) {
  man.SetDefTelephone(u"555");
  man.SetDefName(u"Anna");
  man.SetSoberDriver(true);
  man.SetComment(u"quiet");
  // A day count with the time as its fraction: 0.604166 of 24 hours is 14.5, so the text checked
  // below is 05.03.2030 14:30.
  order.timeStamp = 47547.604166666664;
  // Both builds must give the same five items in the same order and differ only in their values,
  // because other code here finds the advance list by its index 4.
  for (bool defaults : {false, true}) {
    VXSetingsList list;
    EXPECT_TRUE(GetTaxiUserCommand()->InitSettings(list, defaults));
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.Size(); ++i) {
      const VXSetting& s = list[i];
      items.push_back(Utf8(s.key) + "|" + std::to_string(s.kind) + "|" + Utf8(s.value_text) + "|" +
                      (s.checked ? "on" : "off") + "|" + (s.stored ? "saved" : "not saved"));
    }
    const char* sober = defaults ? "off" : "on";
    EXPECT_EQ(items, (std::vector<std::string>{
                         std::string("taxi_user_telephone_def|2|") + (defaults ? "" : "555") + "|off|saved",
                         std::string("taxi_user_name_def|2|") + (defaults ? "" : "Anna") + "|off|saved",
                         std::string("taxi_sober_driver|1||") + sober + "|saved",
                         std::string("taxi_comment|2|") + (defaults ? "" : "quiet") + "|off|not saved",
                         "taxi_advance|4||off|not saved"}))
        << defaults;
    const VXSetingsList& advance = list[4].children;
    ASSERT_EQ(advance.Size(), 2u);
    EXPECT_EQ(Utf8(advance[0].key), "taxi_noadvance");
    EXPECT_FALSE(advance[0].checked) << "the sober-driver option is set";
    EXPECT_EQ(Utf8(advance[1].key), "taxi_sober_driver");
    EXPECT_TRUE(advance[1].checked) << "both builds take the current choice";
  }
  EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@taxi_user_timestamp")), "05.03.2030 14:30");
  order.timeStamp = 0;
  // The text isn't tied to the order's time by itself, so it is refreshed after the change. A time
  // of zero is shown as "Now".
  GetTaxiUserCommand()->UpdateTimeStamp();
  EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@taxi_user_timestamp")), "Now");
}

TEST_F(TaxiCommands, TheAdvanceListChangesOnlyTheSoberDriverChoice) {
  man.SetChild(true);
  man.SetAnimal(true);
  VXSetingsList list;
  GetTaxiUserCommand()->InitSettings(list, false);
  VXSetting& advance = list[4];
  // Child 1 is the sober-driver entry. The built list has no entries for child and animal, so
  // applying it must leave those two options set.
  advance.children[1].checked = true;
  EXPECT_TRUE(GetTaxiUserCommand()->ProcessSetting(advance));
  EXPECT_TRUE(man.GetSoberDriver());
  EXPECT_TRUE(man.IsChild());
  EXPECT_TRUE(man.IsAnimal());
  EXPECT_FALSE(man.IsWomanDriver());
  // A list that carries the other options sets each of them.
  VXSetting other(u"TAXI_ADVANCE", kSetRadioList, 0, 0.0, nullptr, false, nullptr, nullptr);
  other.children.AddChild(u"taxi_child", false, nullptr);
  other.children.AddChild(u"taxi_womandriver", true, nullptr);
  other.children.AddChild(u"taxi_invalid", true, nullptr);
  // Only listed options change: the unchecked child entry clears its option and the two checked
  // ones set theirs. Animal and sober driver aren't in this list and keep their earlier values.
  EXPECT_TRUE(GetTaxiUserCommand()->ProcessSetting(other));
  EXPECT_FALSE(man.IsChild());
  EXPECT_TRUE(man.IsWomanDriver());
  EXPECT_TRUE(man.IsInvalid());
  EXPECT_TRUE(man.IsAnimal());
  EXPECT_TRUE(man.GetSoberDriver());
}

TEST_F(TaxiCommands, SettingsApplyByKeyInAnyLetterCase) {
  const struct {
    const vxchar* key;
    unsigned kind;
    const vxchar* text;
    bool checked;
    // The result expected from ProcessSetting: false means the item belongs to someone else.
    // "taxi_other" shows that the "taxi_" start alone doesn't make a key one of the taxi's.
    bool mine;
  } items[] = {{u"TAXI_USER_TELEPHONE_DEF", kSetString, u"777", false, true},
               {u"Taxi_User_Name_Def", kSetString, u"Bea", false, true},
               {u"taxi_SOBER_driver", kSetBool, nullptr, true, true},
               {u"taxi_comment", kSetString, u"two bags", false, true},
               {u"subset_navPanels", kSetRadioList, nullptr, false, false},
               {u"taxi_other", kSetString, u"x", false, false}};
  for (const auto& i : items) {
    VXSetting item(i.key, i.kind, i.checked ? 1 : 0, 0.0, i.text, true, nullptr, nullptr);
    item.checked = i.checked;
    EXPECT_EQ(GetTaxiUserCommand()->ProcessSetting(item), i.mine) << Utf8(i.key);
  }
  EXPECT_EQ(Utf8(man.GetDefTelephone()), "777");
  EXPECT_EQ(Utf8(man.GetDefName()), "Bea");
  EXPECT_TRUE(man.GetSoberDriver());
  EXPECT_EQ(Utf8(man.GetComment()), "two bags");

  // The settings page's texts reach the order before a command runs.
  VXSetingsList page;
  page.AddString(u"taxi_user_telephone_def", u"888", true);
  page.AddString(u"taxi_comment", u"", false);
  GetTaxiUserCommand()->UpdateSettings(page);
  EXPECT_EQ(Utf8(man.GetDefTelephone()), "888");
  EXPECT_EQ(Utf8(man.GetDefName()), "Bea") << "not in the list";
  EXPECT_EQ(Utf8(man.GetComment()), "");
}

}  // namespace

namespace {

// The real search dialogs behind the taxi's maker, made without a view:
// each kind is made, asks for no next step and picks no history entry
// before it ran, and binds no missing view.
TEST_F(TaxiCommands, TheRealSearchDialogsAreTheMakersEveryKind) {
  // Replaces the scripted maker that SetUp installed; TearDown takes this one out again. DoModal
  // isn't called here, since the real dialogs would wait for a user.
  VxRegisterTaxiSearchDialogs();
  const VxTaxiSearchDlgMaker maker = VxGetTaxiSearchDlgMaker();
  ASSERT_NE(maker, nullptr);
  const struct {
    IVxTaxiSearchDlg::Kind kind;
    const vxchar* layout;
  } kinds[] = {{IVxTaxiSearchDlg::kAddress, u"SearchSelectAddrPage"},
               {IVxTaxiSearchDlg::kPoi, u"SearchPOIPage"},
               {IVxTaxiSearchDlg::kCoords, nullptr},
               {IVxTaxiSearchDlg::kHistory, nullptr}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(KindName(k.kind));
    // The maker hands over ownership, so the dialog is freed at the end of each round without ever
    // having been shown.
    std::unique_ptr<IVxTaxiSearchDlg> dlg(maker(k.kind, nullptr, k.layout));
    ASSERT_NE(dlg, nullptr);
    dlg->SetPickOnly(true);
    dlg->EnableActionButtons(false);
    EXPECT_FALSE(dlg->AskedNext());
    EXPECT_EQ(dlg->GetEntry(), nullptr);
    EXPECT_FALSE(dlg->InitVXView(nullptr));
  }
}

}  // namespace
