// The action pages of a found object over a recording controller: every
// command under each of its names reaching the controller with the record's
// point and texts, what a page without valid data still does, the bookmark
// question, all found objects of a user POI index as markers and their box,
// and the POI commands, the delete read back from the saved text and a
// failed save keeping the old file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/storage/durable_file.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "search_dialogs/actions/action_pages.h"
#include "panels/dialogs/dialog_reset.h"
#include "search/user_poi_fixture.h"
#include "search_dialogs/actions/actions.h"
#include "search_dialogs/poi/poi_edit_dialog.h"
#include "search_dialogs/poi/poi_info_dialog.h"

namespace {

// kRad turns degrees into radians: 43.731 degrees becomes about 0.76325. kTwoPi lies beyond every
// latitude and longitude in radians, so a box that starts at plus and minus this value is empty
// until a point is put in.
constexpr double kRad = 0.017453292519943295, kTwoPi = 6.283185307179586;
// The two answers Say can give back to a page that asks a question.
constexpr int kYes = 6, kNo = 7;

// One recorded controller call. The text stays empty for calls that carry none, and a call without
// a point is stored with 0, 0.
struct Call {
  std::string what;
  double lat, lon;
  std::u16string text;
};

// Each override appends to calls in the order it is reached, so a test can compare the whole
// sequence. Messages go to said instead, which means Names() never shows that the user was asked
// something.
class Controller : public CVxCommand {
 public:
  std::vector<Call> calls;
  std::vector<std::pair<std::u16string, unsigned>> said;
  // Given back for every Say. With yes as the default, Delete goes through unless a test sets
  // another answer.
  int answer = kYes;
  // When false, AddMarker still records the call but reports failure to the page.
  bool markers = true;
  // Corners of the latest ProcessSearch. Clearing calls does not reset them.
  jFL low{0, 0}, high{0, 0};
  int searchKind = 0;
  // Null until OpenUserIndex sets it; resources stays null until a test assigns it.
  VxMapCatalog* catalog = nullptr;
  VxResources* resources = nullptr;

  // Add returns void, so the comma operator runs it first and then yields true as the result.
  bool OnSetStart(double a, double b) override { return Add("start", a, b), true; }
  bool OnSetFinish(double a, double b) override { return Add("finish", a, b), true; }
  bool OnSetRoutePoint(double a, double b) override { return Add("point", a, b), true; }
  bool centerGeoPoint(double a, double b) override { return Add("centre", a, b), true; }
  void HideAllMarkers() override { Add("hide", 0, 0); }
  bool AddMarker(double a, double b, const vxchar* name) override {
    Add("marker", a, b, name);
    return markers;
  }
  // The call list holds only the first corner, so both corners are kept apart for the box checks.
  // The two bool arguments are not recorded.
  void ProcessSearch(int kind, jFL a, jFL b, const vxchar* text, bool, bool) override {
    searchKind = kind;
    low = a;
    high = b;
    Add("search", a.lat, a.lon, text);
  }
  // The text must not be null, since a string is built from it directly; Add, in contrast, accepts
  // null.
  int Say(const vxchar* text, unsigned flags) override {
    said.emplace_back(text, flags);
    return answer;
  }
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return resources; }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.what);
    return out;
  }

 private:
  void Add(const char* what, double a, double b, const vxchar* text = nullptr) {
    calls.push_back({what, a, b, text ? text : u""});
  }
};

// The handler the layout's command of that name runs.
void Command(CADMBaseDialog& page, const std::u16string& name) { page.CADMBaseDialog::Invoke(VXString(name.c_str())); }

// Four POI: Cafe (201), Bar (202), Shop (203), Museum (201).
const char kUserText[] =
    "2|GeneralPOI|65001\r\n201|Cafe|43.731|7.421|\r\n202|Bar|43.732|7.422|\r\n"
    "203|Shop|43.733|7.423|\r\n201|Museum|43.734|7.424|\r\n";

// Shared setup for all tests here. Pages keep the address of data rather than a copy, so data is a
// fixture member and outlives the pages the tests create. The controller is declared first and is
// therefore destroyed after doc and index.
class ActionPages : public vxtest::UserPoiTest {
 protected:
  void SetUp() override {
    UserPoiTest::SetUp();
    VxSetCommandProcessor(&controller);
    data.nFlags = VXPropertyPageDataAction::kValid;
    // Radians, about 43.73 and 7.42 degrees, close to the POIs of kUserText but equal to none of
    // them, so a test can tell the record's point from a POI's own position.
    data.point = {0.7633, 0.1295};
    data.Text0 = u"Casino";
    data.Text1 = u"Place du Casino";
    data.nPoiNdx = 1;
    data.Text4 = u"a4";
    data.Text5 = u"a5";
    data.Text6 = u"a6";
    data.Text7 = u"a7";
    data.Text8 = u"a8";
  }
  void TearDown() override {
    // Clears the hook even when a test ends early, so that a forced save failure can't leak into
    // the next test.
    vx_set_durable_fault_hook(nullptr);
    paneltest::ResetDialogs();
  }
  // The user index as the catalog opens it from the write folder.
  void OpenUserIndex() {
    // Only the write folder receives a Poi.bkm; the read folder stays empty.
    std::filesystem::create_directories(dir.path() / "read");
    std::filesystem::create_directories(dir.path() / "write");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Initialize runs. Binary mode keeps the \r\n line ends as written.
    std::ofstream(dir.path() / "write" / "Poi.bkm", std::ios::binary) << kUserText;
    int rebuilt = 0;
    // Only the address of this int is used, as a non-null workspace pointer; there is no workspace
    // object behind it.
    static int anyWorkSpace;
    doc.Initialize(reinterpret_cast<VxWorkSpace*>(&anyWorkSpace), vxtest::Wide((dir.path() / "read").string()).c_str(),
                   vxtest::Wide((dir.path() / "write").string()).c_str(), &rebuilt);
    controller.catalog = doc.GetCatalog();
    controller.catalog->SetResources(&res);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(controller.catalog->InitSearchByText(74, &index), 1);
  }
  // Returns the file byte for byte, or an empty string if it can't be opened.
  std::string SavedText() const {
    std::ifstream in(dir.path() / "write" / "Poi.bkm", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static uint32_t ItemOf(VxSearch& x, const std::u16string& name) { return vxtest::ItemOf(x, name); }

  Controller controller;
  VXPropertyPageDataAction data;
  VxDocument doc;
  VxSearch index;
};

TEST_F(ActionPages, EachPointCommandUnderBothNamesReachesItsActionWithTheRecordsPoint) {
  const struct {
    const char* command;
    std::vector<std::string> calls;
  } cases[] = {
      {"SetStart", {"start", "centre"}},   {"Start", {"start", "centre"}}, {"SetFinish", {"finish", "centre"}},
      {"Finish", {"finish", "centre"}},    {"SetPoint", {"point", "centre"}}, {"Point", {"point", "centre"}},
      {"Show", {"marker", "centre"}},      {"Hide", {"hide"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    controller.calls.clear();
    // A new page for each command, so its result can't stem from an earlier one.
    VXActionInfoPage page(VXString(u"options"), nullptr);
    ASSERT_EQ(page.SetData(&data), 1);
    EXPECT_EQ(page.GetData(), &data);
    Command(page, vxtest::Wide(c.command).c_str());
    EXPECT_EQ(controller.Names(), c.calls);
    for (const Call& call : controller.calls) {
      // Hide is recorded with 0, 0 and has no point to compare.
      if (call.what == "hide") continue;
      EXPECT_EQ(call.lat, data.point.lat);
      EXPECT_EQ(call.lon, data.point.lon);
      if (call.what == "marker") EXPECT_EQ(call.text, u"Casino");
    }
    EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kDone);
  }
}

TEST_F(ActionPages, WithoutValidDataOnlyHideAndSearchAroundAct) {
  VXPropertyPageDataAction invalid = data;
  // Replaces all flags, so kValid is gone while the POI flag stays: the POI commands must also
  // refuse a record that isn't valid.
  invalid.nFlags = VXPropertyPageDataAction::kPoiOfIndex;
  const char* commands[] = {"SetStart", "Start",  "SetFinish", "Finish",   "SetPoint", "Point",
                            "Show",     "ShowAll", "ShowInfo", "Edit",     "Delete",   "AddToBookmark",
                            "2bookmarks", "Hide",  "SearchPoiAtPoint"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    controller.calls.clear();
    VXActionInfoPage page(VXString(u"options"), nullptr);
    EXPECT_EQ(page.SetData(&invalid), 0);
    EXPECT_EQ(page.SetData(static_cast<VXPropertyPageDataAction*>(nullptr)), 0);
    EXPECT_EQ(page.GetData(), nullptr);
    // With a search set, a missing index can't be the reason why a command does nothing.
    page.Keyboard().SetPoiSearch(&index);
    Command(page, vxtest::Wide(command).c_str());
    const std::string name = command;
    const bool acts = name == "Hide" || name == "SearchPoiAtPoint";
    EXPECT_EQ(page.GetPageResult(), acts ? VXPropertyPage::kDone : VXPropertyPage::kNone);
    // Searching around makes no controller call; the page only notes the request and finishes with
    // kDone. Hide makes its one call.
    EXPECT_EQ(controller.calls.size(), name == "Hide" ? 1u : 0u);
    EXPECT_TRUE(controller.said.empty());
    EXPECT_EQ(page.SearchAroundRequested(), name == "SearchPoiAtPoint");
  }
}

// A tapped point (no POI of an index) becomes a bookmark of the catalog's
// user index: an empty label and the five address parts by their
// dictionary acronyms, saved to "Poi.bkm".
TEST_F(ActionPages, TheBookmarkQuestionYesAddsThePointWithItsAddressNoClosesAndAddsNothing) {
  OpenUserIndex();
  controller.resources = &res;
  controller.catalog->InitEnvironment();
  // A negative index stands for a point that is no POI.
  data.nPoiNdx = -1;
  VxSearch* bookmarks = controller.catalog->GetSearchPtr(74, 0xFFFFFFFF);
  ASSERT_NE(bookmarks, nullptr);
  // Counts by walking from position 0 until GetNextPoi reports no further record.
  auto count = [&] {
    uint32_t pos = 0;
    uint16_t code = 0;
    int n = 0;
    while (bookmarks->GetNextPoi(&pos, nullptr, &code, nullptr, nullptr)) ++n;
    return n;
  };
  const int before = count();
  // No has to come first: the count must then still equal before, and yes raises it to before + 1.
  // In the other order the no pass would already find the added record.
  for (const int answer : {kNo, kYes}) {
    SCOPED_TRACE(answer);
    controller.answer = answer;
    controller.said.clear();
    VXActionPage page(VXString(u"options"), nullptr);
    page.SetData(&data);
    page.Keyboard().SetPoiSearch(&index);
    Command(page, answer == kNo ? u"AddToBookmark" : u"2bookmarks");
    ASSERT_EQ(controller.said.size(), 1u);
    EXPECT_EQ(controller.said[0].second, 4u);
    // Yes ends with kDone, no with kClose, so a caller can tell a finished action from a declined
    // one.
    EXPECT_EQ(page.GetPageResult(), answer == kYes ? VXPropertyPage::kDone : VXPropertyPage::kClose);
    EXPECT_EQ(count(), answer == kYes ? before + 1 : before);
  }
  VxDictionary* d = nullptr;
  ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &d), 1);
  uint32_t pos = 0;
  tagPOINT at{};
  uint16_t code = 0, n = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  // The rebuild orders the records by name: the new one is found by its code.
  while (code != 18888) ASSERT_EQ(bookmarks->GetNextPoi(&pos, &at, &code, &n, &attrs), 1);
  std::vector<std::pair<uint16_t, std::u16string>> got;
  for (uint16_t i = 0; i < n; ++i) got.emplace_back(attrs[i].code, attrs[i].value.v.s);
  std::vector<std::pair<uint16_t, std::u16string>> want;
  const char16_t* acronyms[] = {u"TERNAM", u"REGNAM", u"TWNNAM", u"STRNAM", u"NUMBER"};
  const char16_t* texts[] = {u"a4", u"a5", u"a6", u"a7", u"a8"};
  // Codes are looked up from acronym to index to code, so the test holds no fixed numbers. The
  // pairs run in order: TERNAM goes with a4, NUMBER with a8.
  for (int i = 0; i < 5; ++i) want.emplace_back(d->GetCodeByInd(d->GetIndByAttrAcron(acronyms[i])), texts[i]);
  EXPECT_EQ(got, want) << "the empty label is no attribute of the record read";
  // Looks in the file as well, because the checks above read only the index in memory.
  EXPECT_NE(SavedText().find("a8"), std::string::npos);
}

TEST_F(ActionPages, ShowAllMarksEveryCookieAndPassesTheirBox) {
  ASSERT_EQ(Load(index, kUserText), 1);
  data.nFlags |= VXPropertyPageDataAction::kSeveral;
  // Cafe and Museum by their cookies, Bar by its item, and a cookie that
  // names nothing.
  data.arCookies = {index.MakeOffsetCookie(ItemOf(index, u"Cafe")), ItemOf(index, u"Bar"), 0x7FFFFFF0u,
                    index.MakeOffsetCookie(ItemOf(index, u"Museum"))};
  VXActionAllPage page(VXString(u"options"), nullptr);
  page.SetData(&data);
  page.Keyboard().SetPoiSearch(&index);
  Command(page, u"ShowAll");
  // Four cookies give three markers, as the unknown one is skipped. Old markers are hidden first,
  // and the search comes last, once the box is complete.
  EXPECT_EQ(controller.Names(), (std::vector<std::string>{"hide", "marker", "marker", "marker", "search"}));
  EXPECT_EQ(controller.calls[1].text, u"Cafe");
  EXPECT_EQ(controller.calls[3].text, u"Museum");
  EXPECT_EQ(controller.searchKind, 2);
  // Cafe gives the low corner and Museum the high one, with Bar inside. Neighbouring POIs differ
  // by 0.001 degrees, about 0.000017 radians, so a tolerance of 1e-6 still tells them apart.
  EXPECT_NEAR(controller.low.lat, 43.731 * kRad, 1e-6);
  EXPECT_NEAR(controller.low.lon, 7.421 * kRad, 1e-6);
  EXPECT_NEAR(controller.high.lat, 43.734 * kRad, 1e-6);
  EXPECT_NEAR(controller.high.lon, 7.424 * kRad, 1e-6);
  EXPECT_EQ(controller.calls.back().text, u"Casino");
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kDone);
}

TEST_F(ActionPages, ShowAllWithOneObjectShowsItAndWithoutMarkersPassesTheEmptyBox) {
  ASSERT_EQ(Load(index, kUserText), 1);
  // Without kSeveral the cookie list is not used: ShowAll acts like Show and marks the record's
  // own point, not Bar's.
  data.arCookies = {ItemOf(index, u"Bar")};
  {
    VXActionAllPage page(VXString(u"options"), nullptr);
    page.SetData(&data);
    page.Keyboard().SetPoiSearch(&index);
    Command(page, u"ShowAll");
    EXPECT_EQ(controller.Names(), (std::vector<std::string>{"marker", "centre"}));
    EXPECT_EQ(controller.calls[0].lat, data.point.lat);
  }
  controller.calls.clear();
  // Every AddMarker now fails, and a refused marker does not widen the box. It arrives with its
  // start values, low above high, and the search is still called.
  controller.markers = false;
  data.nFlags |= VXPropertyPageDataAction::kSeveral;
  VXActionAllPage page(VXString(u"options"), nullptr);
  page.SetData(&data);
  page.Keyboard().SetPoiSearch(&index);
  Command(page, u"ShowAll");
  EXPECT_EQ(controller.low.lat, kTwoPi);
  EXPECT_EQ(controller.low.lon, kTwoPi);
  EXPECT_EQ(controller.high.lat, -kTwoPi);
  EXPECT_EQ(controller.high.lon, -kTwoPi);
}

TEST_F(ActionPages, InfoAndEditNeedAPoiOfTheIndexAndSetTheirFlags) {
  data.nFlags |= VXPropertyPageDataAction::kPoiOfIndex;
  // Simply handed through to the info call; index is never loaded in this test, so 3 names no real
  // record.
  data.nPoiNdx = 3;
  // The record of the last info call outlives a page, so it is reset before counting.
  VxLastPoiInfoCall() = VXPoiInfoCall();
  {
    VXActionInfoPage page(VXString(u"options"), nullptr);
    page.SetData(&data);
    Command(page, u"ShowInfo");
    // The flag and the number alone are not enough; without a search set, no info dialog opens.
    EXPECT_EQ(VxLastPoiInfoCall().calls, 0);
    page.Keyboard().SetPoiSearch(&index);
    Command(page, u"ShowInfo");
    EXPECT_EQ(VxLastPoiInfoCall().calls, 1);
    EXPECT_EQ(VxLastPoiInfoCall().poiIndex, 3u);
    EXPECT_EQ(VxLastPoiInfoCall().search, &index);
    EXPECT_EQ(VxLastPoiInfoCall().layout, u"SearchPOI_infoDlg");
    EXPECT_FALSE(page.DataChanged());
  }
  VXActionInfoPage page(VXString(u"options"), nullptr);
  page.SetData(&data);
  page.Keyboard().SetPoiSearch(&index);
  Command(page, u"Edit");
  // Edit opens nothing itself here: the page ends with kDone and leaves the request and the change
  // flag for its caller to read.
  EXPECT_TRUE(page.EditRequested());
  EXPECT_TRUE(page.DataChanged());
  EXPECT_FALSE(page.SearchAroundRequested());
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kDone);
}

TEST_F(ActionPages, DeleteOfAUserPoiIsReadBackFromTheSavedIndex) {
  OpenUserIndex();
  data.nFlags |= VXPropertyPageDataAction::kPoiOfIndex;
  // The item is looked up by name, so the test doesn't depend on the order of records in the
  // index.
  data.nPoiNdx = int32_t(ItemOf(index, u"Bar"));
  {
    // Not a POI of the index: nothing asked, the page stays open.
    VXPropertyPageDataAction plain = data;
    plain.nFlags = VXPropertyPageDataAction::kValid;
    VXActionInfoPage page(VXString(u"options"), nullptr);
    page.SetData(&plain);
    page.Keyboard().SetPoiSearch(&index);
    Command(page, u"Delete");
    EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kNone);
    EXPECT_TRUE(controller.said.empty());
  }
  VXActionInfoPage page(VXString(u"options"), nullptr);
  page.SetData(&data);
  page.Keyboard().SetPoiSearch(&index);
  Command(page, u"Delete");
  ASSERT_EQ(controller.said.size(), 1u);
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kDone);
  EXPECT_TRUE(page.DataChanged());
  // The next start reads the text without it.
  VxSearch again;
  ASSERT_EQ(controller.catalog->InitSearchByText(74, &again), 1);
  // A set, because the order in which the records come back doesn't matter.
  std::set<std::u16string> names;
  for (const vxtest::Poi& p : vxtest::AllPoi(again)) names.insert(p.name);
  EXPECT_EQ(names, (std::set<std::u16string>{u"Cafe", u"Shop", u"Museum"}));
}

TEST_F(ActionPages, AFailedSaveTellsTheUserKeepsTheOldFileAndCloses) {
  OpenUserIndex();
  const std::string before = SavedText();
  data.nFlags |= VXPropertyPageDataAction::kPoiOfIndex;
  data.nPoiNdx = int32_t(ItemOf(index, u"Shop"));
  // Returning true makes that step fail. Only the rename is hit, so the steps before it run as
  // usual and the old file is never replaced.
  vx_set_durable_fault_hook([](VxDurableStep step, const vxchar*) { return step == VxDurableStep::Rename; });
  VXActionInfoPage page(VXString(u"options"), nullptr);
  page.SetData(&data);
  page.Keyboard().SetPoiSearch(&index);
  Command(page, u"Delete");
  vx_set_durable_fault_hook(nullptr);
  // The first message is the delete question, the second reports the failed save.
  ASSERT_EQ(controller.said.size(), 2u);
  EXPECT_EQ(controller.said[1].second, 0u);
  EXPECT_EQ(page.GetPageResult(), VXPropertyPage::kClose);
  // Nothing was saved, so a caller must not be told to reload.
  EXPECT_FALSE(page.DataChanged());
  EXPECT_EQ(SavedText(), before);
  std::error_code ec;
  // Counts names that begin with "Poi", each match adding 1. Poi.bkm alone gives 1; a leftover
  // sharing the prefix would give 2, and an unreadable folder 0.
  size_t files = 0;
  // No temporary left beside it.
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "write", ec))
    files += e.path().filename().string().rfind("Poi", 0) == 0;
  EXPECT_EQ(files, 1u);
}

}  // namespace
