// The point actions over a recording controller: the controller's calls of
// each action in order (only via points and finishes enter the history,
// under the shortened title), the history names, the actions by name and
// the bookmark question; bookmarks added to the catalog's user index from a
// tapped point (with and without its address) and from a found POI, each
// read back from "Poi.bkm" by the independent reader, a refused add opening
// no dialog; the short and full menus through the real modal loop.
#include "search_dialogs/actions/actions.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "search_dialogs/poi/poi_edit_dialog.h"
#include "search/monaco_indexes.h"
#include "search_dialogs/poi/poi_edit_fixture.h"

namespace {

using poitest::Hex;
using poitest::ReadPoi;

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr int kYes = 6, kNo = 7;

struct Call {
  std::string what;
  double lat, lon;
  std::u16string a, b;
  unsigned follow;
};

class Recording : public poitest::Controller {
 public:
  std::vector<Call> calls;
  int answer = kYes;
  bool OnSetStart(double a, double b) override { return Add("start", a, b), true; }
  bool OnSetFinish(double a, double b) override { return Add("finish", a, b), true; }
  bool OnSetRoutePoint(double a, double b) override { return Add("point", a, b), true; }
  bool centerGeoPoint(double a, double b) override { return Add("centre", a, b), true; }
  void HideAllMarkers() override { Add("hide", 0, 0); }
  bool AddMarker(double a, double b, const vxchar* name) override { return Add("marker", a, b, name), true; }
  void AddMarkerHistory(double a, double b, const vxchar* name, const vxchar* text) override {
    Add("history", a, b, name, text);
  }
  void StartAutoCarFollow(unsigned grade) override { calls.push_back({"follow", 0, 0, u"", u"", grade}); }
  void RedrawAll(bool) override { Add("redraw", 0, 0); }
  void SetHasModalDialog(bool on) override { Add(on ? "modal" : "unmodal", 0, 0); }
  int OnMapInfo(void*, bool) override { return Add("info", 0, 0), 1; }
  int Say(const vxchar* text, unsigned flags) override {
    said.push_back(text);
    Add("say", flags, 0, text);
    return answer;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.what);
    return out;
  }

 private:
  void Add(const char* what, double a, double b, const vxchar* s = nullptr, const vxchar* t = nullptr) {
    calls.push_back({what, a, b, s ? s : u"", t ? t : u"", 0});
  }
};

class Actions : public poitest::PoiWorld {
 protected:
  void SetUp() override {
    PoiWorld::SetUp();
    recording.res = &res;
    recording.catalog = doc.GetCatalog();
    VxSetCommandProcessor(&recording);
    data.point = {43.75 * kRadPerDeg, 7.5 * kRadPerDeg};
    data.title = u"Museum (closed)";
    data.text = u"Sights";
  }
  VxSearch* Bookmarks() {
    doc.GetCatalog()->InitEnvironment();
    return doc.GetCatalog()->GetSearchPtr(74, 0xFFFFFFFF);
  }
  // Add2Bookmarks with the edit dialog it opens left at once: its name
  // prompt and then the dialog itself with Back (the two Back buttons
  // share the bar's spot). The passes the modal loops ran.
  int AddLeavingTheDialog(VxSearch* source) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass % 4 == 2) vxtest::PostTap(640, 20);
    };
    ticks.Start();
    VXActions::Add2Bookmarks(data, source);
    return ticks.Passes();
  }

  Recording recording;
  VXActionData data;
};

TEST_F(Actions, EachActionCallsTheControllerInOrder) {
  const double lat = data.point.lat, lon = data.point.lon;
  const struct {
    void (*action)(VXActionData&);
    std::vector<std::string> calls;
    unsigned follow;
  } cases[] = {
      {&VXActions::SetStart, {"start", "centre", "follow"}, 1},
      {&VXActions::SetFinish, {"finish", "history", "centre", "follow"}, 1},
      {&VXActions::SetPoint, {"point", "history", "centre", "follow"}, 1},
      {&VXActions::ShowOnChart, {"marker", "centre", "follow"}, 0},
  };
  for (const auto& c : cases) {
    recording.calls.clear();
    c.action(data);
    ASSERT_EQ(recording.Names(), c.calls);
    for (const Call& call : recording.calls) {
      if (call.what == "follow") {
        EXPECT_EQ(call.follow, c.follow);
        continue;
      }
      EXPECT_EQ(call.lat, lat);
      EXPECT_EQ(call.lon, lon);
      if (call.what == "history") EXPECT_EQ(call.a, u"Museum") << "the shortened title";
      if (call.what == "history") EXPECT_EQ(call.b, u"Sights");
      if (call.what == "marker") EXPECT_EQ(call.a, u"Museum (closed)");
    }
  }
  recording.calls.clear();
  VXActions::HideAllOnChart();
  EXPECT_EQ(recording.Names(), (std::vector<std::string>{"hide"}));
}

TEST_F(Actions, TheHistoryNameLosesItsLastRemark) {
  const struct {
    const vxchar* name;
    const vxchar* out;
  } cases[] = {{u"Museum (closed)", u"Museum"}, {u"Shop  (24h)", u"Shop"},  {u"(only a remark)", u""},
               {u"No remark (", u"No remark ("}, {u"Road (old) (new)", u"Road (old)"}, {u"no open)", u"no open)"},
               {u"Tab\t(kept)", u"Tab\t"},     {nullptr, u""}};
  for (const auto& c : cases) EXPECT_EQ(VXActions::FormatMarkerHystoryName(c.name), VXString(c.out));
}

TEST_F(Actions, ActionsByNameAndTheBookmarkQuestion) {
  const struct {
    const vxchar* name;
    bool result;
    std::vector<std::string> calls;
  } cases[] = {
      {nullptr, false, {}},
      {u"SetFinish", true, {"finish", "history", "centre", "follow"}},
      {u"SetPoint", true, {"point", "history", "centre", "follow"}},
      {u"SetStart", true, {"start", "centre", "follow"}},
      {u"Show", true, {"marker", "centre", "follow"}},
      {u"Hide", true, {"hide"}},
      {u"cm_info", true, {"info"}},
      {u"setfinish", false, {}},
      {u"AddToBookmark", false, {"modal", "say", "unmodal", "redraw"}},
  };
  recording.answer = kNo;
  for (const auto& c : cases) {
    recording.calls.clear();
    EXPECT_EQ(VXActions::ProcessActionByName(c.name, data, nullptr), c.result);
    EXPECT_EQ(recording.Names(), c.calls);
  }
  EXPECT_EQ(recording.calls[1].lat, 4.0) << "a Yes/No box";
}

// A tapped point: an empty label, then the address parts given; a found
// POI: its own code and every attribute. The edit dialog is left with Back,
// so the record as added is what "Poi.bkm" holds.
TEST_F(Actions, BookmarksOfAPointAndOfAFoundPoiAreReadBackFromTheFile) {
  VxSearch source;
  ASSERT_EQ(source.Create(74, 1, 1), 1);
  const vxchar kWifi[] = {1, 3};
  VX_ATTRIBUTE villa[4] = {};
  villa[0].code = 1;
  villa[0].value.type = VX_ATTR_TEXT;
  villa[0].value.v.s = u"Villa";
  villa[1].code = 3;
  villa[1].value.type = VX_ATTR_INT;
  villa[1].value.v.l = 3;
  villa[2].code = 6;
  villa[2].value.type = VX_ATTR_COUNTED;
  villa[2].value.v.s = kWifi;
  villa[3].code = 7;
  villa[3].value.type = VX_ATTR_INT;
  villa[3].value.v.l = 1;
  const uint32_t found = Seed(source, 43.5, 7.25, 100, {villa[0], villa[1], villa[2], villa[3]});
  VxSearch* bookmarks = Bookmarks();
  ASSERT_NE(bookmarks, nullptr);
  struct Case {
    const char* what;
    uint32_t poi;
    std::vector<const vxchar*> address;
    int code;
    std::string name, attrs;
  } cases[] = {
      {"a point with empty strings", VXActionData::kNoPoi, {u"", u"", u"", u"", u""}, 18888, "-", ""},
      {"a point with its address", VXActionData::kNoPoi, {u"Monaco", u"Monaco", u"Monte-Carlo", u"Avenue", u"5"},
       18888, "-",
       "8=" + Hex(u"Monaco") + " 9=" + Hex(u"Monaco") + " 10=" + Hex(u"Monte-Carlo") + " 11=" + Hex(u"Avenue") +
           " 12=" + Hex(u"5")},
      {"a found POI", found, {u"Monaco", u"", u"", u"", u""}, 100, Hex(u"Villa"), "3=3 6=3 7=1"},
  };
  size_t stored = 0;
  for (const Case& c : cases) {
    data.poiIndex = c.poi;
    data.country = c.address[0];
    data.region = c.address[1];
    data.town = c.address[2];
    data.street = c.address[3];
    data.houseNumber = c.address[4];
    EXPECT_GT(AddLeavingTheDialog(&source), 0) << c.what << ": the edit dialog opened";
    const std::vector<ReadPoi> read = ReadBack();
    ASSERT_EQ(read.size(), ++stored) << c.what;
    bool seen = false;
    for (const ReadPoi& r : read) seen = seen || (r.code == c.code && r.name == c.name && r.attrs == c.attrs);
    EXPECT_TRUE(seen) << c.what;
  }
}

// A record the index refuses (a point beyond the pole) opens no dialog and
// writes nothing.
TEST_F(Actions, ARefusedBookmarkOpensNoDialog) {
  VxSearch* bookmarks = Bookmarks();
  ASSERT_NE(bookmarks, nullptr);
  data.point.lat = 2.0;
  EXPECT_EQ(AddLeavingTheDialog(nullptr), 0);
  EXPECT_EQ(PoiCount(*bookmarks), 0);
  EXPECT_FALSE(std::filesystem::exists(PoiFile()));
}

class ActionMenus : public Actions {
 protected:
  // Keys from pass 2 on, one a pass: 'd' Down, 'c' the centre key, 'b' the
  // bar's Back; the titles shown at each key.
  bool RunShort(const std::string& keys) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      const int at = pass - 2;
      if (at < 0 || at >= int(keys.size())) return;
      titles.push_back(GetLangManager()->GetString(u"@PointActionsDlg_title").GetAString());
      if (keys[at] == 'd') AddSystemMessage(KEY_DOWN, 20, 0);
      if (keys[at] == 'c') AddSystemMessage(KEY_DOWN, 23, 0);
      if (keys[at] == 'b') vxtest::PostTap(740, 20);
    };
    ticks.Start();
    return ProcessActionsDlg(data, nullptr, u"PointActionsDlg");
  }
  std::vector<std::string> titles;
};

// The cursor entry offers the full menu for the tapped point (0/0 here);
// its finish acts there and ends both menus.
TEST_F(ActionMenus, TheCursorEntryActsOnTheTappedPoint) {
  EXPECT_FALSE(RunShort("dddc....dc"));
  ASSERT_FALSE(recording.calls.empty());
  EXPECT_EQ(recording.calls[0].what, "finish");
  EXPECT_EQ(recording.calls[0].lat, 0.0);
  EXPECT_EQ(recording.calls[0].lon, 0.0);
}

// Back in the full menu shows the short one again under its own title;
// Back there ends with true. A bookmark answered No shows its menu again.
TEST_F(ActionMenus, BackReturnsToTheShortMenuAndNoKeepsTheMenu) {
  recording.answer = kNo;
  EXPECT_TRUE(RunShort("dddc....dddc....b....b"));
  EXPECT_EQ(recording.said.size(), 1u) << "the bookmark question";
  EXPECT_TRUE(recording.Names() == std::vector<std::string>({"say"}));
  std::vector<std::string> shown(titles.begin(), titles.end());
  ASSERT_GE(shown.size(), 20u);
  EXPECT_EQ(shown.front(), GetLangManager()->GetString(u"@contextmenu_title").GetAString());
  EXPECT_EQ(shown[6], GetLangManager()->GetString(u"@cursor_title").GetAString());
  EXPECT_EQ(shown.back(), GetLangManager()->GetString(u"@contextmenu_title").GetAString());
}

}  // namespace

namespace {

// A POI of the Monaco map's own index, as the writer's listing names it
// (Data (c) OpenStreetMap contributors, ODbL 1.0): the bookmark takes its
// code and every attribute (its source id, street and house number).
TEST_F(Actions, ABookmarkOfAMonacoPoiCopiesItsCodeAndEveryAttribute) {
  const std::vector<vxtest::ListedIndex> listing = vxtest::ReadPoiListing(VX_MONACO_POI_LISTING);
  const vxtest::ListedPoi* listed = nullptr;
  for (const vxtest::ListedIndex& x : listing)
    for (const vxtest::ListedPoi& p : x.pois)
      if (!listed && x.property == 66 && !p.street.empty() && !p.number.empty()) listed = &p;
  ASSERT_NE(listed, nullptr);
  const std::string copy = dir.str() + "/monaco.vxmap";
  std::filesystem::copy_file(VX_MONACO_MAP, copy);
  VxMapCatalog maps(nullptr);
  maps.SetResources(&res);
  ASSERT_EQ(maps.AddMap(vxtest::Wide(copy).c_str()), 0);
  ASSERT_EQ(maps.UpLoadMap(0), 1);
  VxSearch monaco;
  ASSERT_EQ(maps.InitSearchByRes(0, 66, &monaco, 1), 1);
  data.poiIndex = VXActionData::kNoPoi;
  for (uint32_t i = 0; i < monaco.Header().items.count && data.poiIndex == VXActionData::kNoPoi; ++i) {
    const vxchar* name = nullptr;
    double lat = 0, lon = 0;
    if (monaco.GetItemByCookie(i, &name, &lat, &lon) && name == listed->name) {
      data.poiIndex = i;
      data.point = {lat * kRadPerDeg, lon * kRadPerDeg};
    }
  }
  ASSERT_NE(data.poiIndex, VXActionData::kNoPoi);
  ASSERT_NE(Bookmarks(), nullptr);
  EXPECT_GT(AddLeavingTheDialog(&monaco), 0);
  const std::vector<ReadPoi> read = ReadBack();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].code, listed->code);
  EXPECT_EQ(read[0].name, Hex(listed->name));
  std::set<std::string> attrs, want = {"7=" + std::to_string(int32_t(listed->source)), "9=" + Hex(listed->street),
                                       "10=" + Hex(listed->number)};
  std::istringstream words(read[0].attrs);
  for (std::string w; words >> w;) attrs.insert(w);
  EXPECT_EQ(attrs, want);
  EXPECT_LE(std::llabs(read[0].lat - listed->lat), 1);
  EXPECT_LE(std::llabs(read[0].lon - listed->lon), 1);
}

}  // namespace
