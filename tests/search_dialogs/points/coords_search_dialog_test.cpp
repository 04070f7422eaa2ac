// The coordinates dialog through the real modal loop on the writer's
// "SearchCoordsPage": the stored point shown, or the screen centre when it
// is not one in radians; typed coordinates on "EditKbd_Dlg" (degrees and
// minutes, out of range, a leading minus, a hemisphere letter); the point
// stored however the dialog ends; the finish and its question; the POI
// search around the point, and Back from it opening the dialog again.
#include "search_dialogs/points/coords_search_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controller/search_data/search_state.h"
#include "gui/dialogs/dialog_pages.h"
#include "gui/language/lang_manager.h"
#include "search_dialogs/points/point_dialogs_fixture.h"
#include "support/modal_ticks.h"
#include "support/wide_text.h"

namespace {

// Degrees to radians: the cases are written in degrees, while the points the dialog stores and
// hands to the finish are in radians.
constexpr double kRad = 0.017453292519943295;
// In degrees, unlike the stored point, so the expected values multiply it by kRad. It shows as
// "N43.73840" and "E7.42460".
const GEO_POINT kCentre{43.7384, 7.4246};

// Stands in for the application's command processor and records what the dialog asks of it. An
// answer of 6 to the finish question leads to a finish, 7 to none.
struct Controller : CVxCommand {
  jFL stored{0, 0};
  int stores = 0;
  std::vector<jFL> finishes;
  std::vector<std::pair<std::u16string, unsigned>> said;
  int answer = 6;
  std::vector<std::pair<std::string, std::string>> history;
  void AddMarkerHistory(double, double, const vxchar* name, const vxchar* text) override {
    history.emplace_back(VXString(name).GetAString(), VXString(text).GetAString());
  }
  // The dialog reads the same member that SetCoordsSearchData writes, so a dialog opened again
  // starts from the point the previous one stored.
  jFL* GetCoordsSearchData() override { return &stored; }
  std::vector<VXPOISearchData> poiSearches;
  // Copies the data, so each search stays on record as it was when it was handed over.
  void SetPOISearchData(const VXPOISearchData* data) override { poiSearches.push_back(*data); }
  void SetCoordsSearchData(const jFL* point) override {
    stored = *point;
    ++stores;
  }
  bool GetScreenCenterGeoPoint(GEO_POINT& point) override {
    point = kCentre;
    return true;
  }
  bool OnSetFinish(double a, double b) override { return finishes.push_back(jFL{a, b}), true; }
  int Say(const vxchar* text, unsigned flags) override { return said.emplace_back(text, flags), answer; }
};

std::string Text(const vxchar* id) { return GetLangManager()->GetString(id).GetAString(); }

class Coords : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    dlgtest::DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("poi_dialogs.xml").c_str(), false);
    lm->InitFromXMLFile(pack.Name("point_search_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"SearchCoordsPage"));
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override {
    // The edit box is shared between dialogs, so text typed in one test is cleared here to keep it
    // out of the next. It may not exist if no dialog made one.
    if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");
    dlgtest::DialogPages::TearDown();
  }
  // Runs the dialog: `act` at pass 2, then the texts read and Back unless
  // the dialog closed itself.
  void Run(VXCoordsSearchDlg& dlg, const std::function<void(vxtest::ModalTicks&)>& act = nullptr) {
    vxtest::ModalTicks ticks(20);
    bool backed = false;
    // A given act has to end the dialog itself: the reading and Back are then skipped, and lat and
    // lon keep what they held. Without one, the texts are read while the dialog is still open, and
    // the flag keeps this to a single pass.
    ticks.beforePass = [&](int pass) {
      if (pass == 2 && act) act(ticks);
      if (pass >= 3 && !backed && !act) {
        backed = true;
        lat = Text(u"@search_coords_lat_val");
        lon = Text(u"@search_coords_lon_val");
        dlg.Invoke(u"StdButtonBack");
      }
    };
    ticks.Start();
    dlg.DoModal();
  }
  // The coordinate typed into the edit dialog its row opens (the rows of
  // the writer's strip under the bar, 30 high each).
  void Type(VXCoordsSearchDlg& dlg, bool latitude, const vxchar* typed) {
    vxtest::ModalTicks ticks(20);
    ticks.beforePass = [&](int pass) {
      if (pass == 2) {
        // The two heights are one row of 30 apart, latitude above longitude.
        vxtest::PostTap(400, latitude ? 55 : 85);
      } else if (pass == 4) {
        // An empty lat doubles as the "not yet read" mark, so the caller must clear it before each
        // run. With an old text left in it, Back would not be sent and the modal loop would have
        // nothing here to end it.
        TypeAndConfirm(typed);
      } else if (pass > 6 && lat.empty()) {
        lat = Text(u"@search_coords_lat_val");
        lon = Text(u"@search_coords_lon_val");
        dlg.Invoke(u"StdButtonBack");
      }
    };
    ticks.Start();
    dlg.DoModal();
  }

  Controller controller;
  std::string lat, lon;
};

// Zero in both coordinates counts as a real point and is not replaced by the screen centre.
TEST_F(Coords, ThePointZeroIsShownAndStoredOnBack) {
  VXCoordsSearchDlg dlg(nullptr);
  Run(dlg);
  EXPECT_EQ(lat, "N0.00000");
  EXPECT_EQ(lon, "E0.00000");
  EXPECT_EQ(controller.stores, 1) << "Back still stores the point";
  EXPECT_EQ(controller.stored.lat, 0.0);
  EXPECT_EQ(controller.stored.lon, 0.0);
  EXPECT_STREQ(VXString(dlg.GetCommand()).GetAString().c_str(), "StdButtonBack");
}

TEST_F(Coords, AStoredPointNotInRadiansGivesWayToTheScreenCentre) {
  const struct {
    jFL stored;
    // One coordinate out of range is enough to refuse the pair. The limit is wider than a real
    // angle: 10.9 still passes in either sign, while -11.5 does not. The last pair is an ordinary
    // Monaco point, about 43.73 and 7.42 degrees.
    bool usable;
  } cases[] = {{{20.0, 0.0}, false}, {{0.0, -11.5}, false}, {{10.9, -10.9}, true}, {{0.7633, 0.1295}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.lat);
    controller.stored = c.stored;
    EXPECT_EQ(VXCoordsSearchDlg::IsUsablePoint(c.stored), c.usable);
    VXCoordsSearchDlg dlg(nullptr);
    Run(dlg);
    // The centre replaces both coordinates, even the one that was in range, and is converted to
    // radians on the way.
    const jFL expected = c.usable ? c.stored : jFL{kCentre.lat * kRad, kCentre.lon * kRad};
    EXPECT_DOUBLE_EQ(controller.stored.lat, expected.lat);
    EXPECT_DOUBLE_EQ(controller.stored.lon, expected.lon);
    if (!c.usable) EXPECT_EQ(lat, "N43.73840");
  }
}

TEST_F(Coords, TypedCoordinatesAreReadWithTheirHemisphere) {
  const struct {
    bool latitude;
    const char16_t* typed;
    const char* lat;
    const char* lon;
  } cases[] = {
      {true, u"55 30", "N55.50000", "E7.42460"},   {true, u"95", "N43.73840", "E7.42460"},
      {false, u"181", "N43.73840", "E7.42460"},    {true, u"-33.5", "S33.50000", "E7.42460"},
      {true, u"S33.5", "S33.50000", "E7.42460"},   {false, u" -7.25", "N43.73840", "W7.25000"},
      {true, u"abc", "N43.73840", "E7.42460"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VXString(c.typed).GetAString());
    // Each run stores its point on closing, so without this reset a case would start from the
    // coordinate typed in the one before.
    controller.stored = jFL{kCentre.lat * kRad, kCentre.lon * kRad};
    lat.clear();
    VXCoordsSearchDlg dlg(nullptr);
    Type(dlg, c.latitude, c.typed);
    EXPECT_EQ(lat, c.lat);
    EXPECT_EQ(lon, c.lon);
  }
}

TEST_F(Coords, AParsedCoordinateTakesALeadingMinusAsSouthOrWest) {
  const struct {
    const char16_t* text;
    bool latitude;
    bool read;
    // The minus applies to degrees and minutes together: "-7 30" is -(7 + 30/60) = -7.5. It also
    // outweighs a contrary letter, so "-33.5N" stays south. Empty text is refused.
    double degrees;
  } cases[] = {{u"55 30", true, true, 55.5},    {u"-33.5", true, true, -33.5}, {u"S33.5", true, true, -33.5},
               {u"-33.5N", true, true, -33.5},  {u"95", true, false, 0},       {u"-181", false, false, 0},
               {u"-7 30", false, true, -7.5},   {u"E7.5", false, true, 7.5},   {u"", true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(VXString(c.text).GetAString());
    // A value no case yields: a refused text must leave the output as it was.
    double rad = 123;
    EXPECT_EQ(VXCoordsSearchDlg::ParseCoordinate(VXString(c.text), c.latitude, rad), c.read);
    EXPECT_NEAR(rad, c.read ? c.degrees * kRad : 123, 1e-12);
  }
}

TEST_F(Coords, TheFinishQuestionOnClosingAndTheFinishAction) {
  const struct {
    const char16_t* command;
    bool noQuestion;
    int answer;
    // Closing asks first and finishes only on 6; with the question turned off it neither asks nor
    // finishes. The finish action finishes without asking.
    size_t asked, finishes;
  } cases[] = {{u"closedlg", false, 6, 1, 1},
               {u"closedlg", false, 7, 1, 0},
               {u"closedlg", true, 6, 0, 0},
               {u"search_action_finish", false, 6, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(VXString(c.command).GetAString());
    controller.stored = jFL{55.75 * kRad, 37.62 * kRad};
    controller.said.clear();
    controller.finishes.clear();
    controller.history.clear();
    controller.answer = c.answer;
    controller.stores = 0;
    VXCoordsSearchDlg dlg(nullptr);
    dlg.SetNoFinishQuestion(c.noQuestion);
    Run(dlg, [&](vxtest::ModalTicks&) { dlg.Invoke(c.command); });
    // Stops the test on a wrong count, since the first entry is read next.
    ASSERT_EQ(controller.said.size(), c.asked);
    if (c.asked) {
      EXPECT_EQ(VXString(controller.said[0].first.c_str()).GetAString(), "Make it the finish?");
      EXPECT_EQ(controller.said[0].second, 4u);
    }
    ASSERT_EQ(controller.finishes.size(), c.finishes);
    if (c.finishes) EXPECT_NEAR(controller.finishes[0].lat, 55.75 * kRad, 1e-12);
    // The history entry is named by the point title, with the "@coords" text.
    const std::vector<std::pair<std::string, std::string>> entered(
        c.finishes, {"N55.75000' : E37.62000'", "Coordinates"});
    EXPECT_EQ(controller.history, entered);
    // The finish action also closes the dialog, yet the point is stored just once.
    EXPECT_EQ(controller.stores, 1);
  }
}

TEST_F(Coords, ThePoiSearchAroundThePointStartsAtTheStoredPointAndBackReopens) {
  controller.stored = jFL{55.75 * kRad, 37.62 * kRad};
  VXCoordsSearchDlg dlg(nullptr);
  pointtest::PoiSearch poi;
  const dlgtest::Point more{300, 20};
  vxtest::ModalTicks ticks(20);
  // One tick counter serves both openings: passes 2 and 12 open the "more" page and start the
  // first search, 22 and 32 do the same in the reopened dialog.
  ticks.beforePass = [&](int pass) {
    if (pass == 2 || pass == 22) vxtest::PostTap(more.x, more.y);
    if (pass == 12 || pass == 32) pointtest::SearchAround();
  };
  pointtest::Pulse pulse;
  ticks.Start();
  EXPECT_EQ(VxRunCoordsSearch(dlg, nullptr, poi.Runner()), 1);
  EXPECT_EQ(poi.runs, 2);
  EXPECT_EQ(controller.stores, 2) << "each closing stores the point";
  ASSERT_EQ(controller.poiSearches.size(), 2u);
  // Both searches carry the same point, so nothing is lost or converted twice between the first
  // closing and the reopening.
  for (const VXPOISearchData& s : controller.poiSearches) {
    EXPECT_EQ(s.Where.GetAString(), "N55.75000' : E37.62000'");
    EXPECT_NEAR(s.point.lat, 55.75 * kRad, 1e-12);
    EXPECT_EQ(s.res, 1);
    EXPECT_EQ(s.iDist, 3000);
  }
  // The controller would answer 6, so a finish question asked on the way to the search would show
  // up here as a finish.
  EXPECT_TRUE(controller.finishes.empty());
}

TEST_F(Coords, ThePointTitle) {
  EXPECT_EQ(VxPointTitle(jFL{55.75 * kRad, 37.62 * kRad}).GetAString(), "N55.75000' : E37.62000'");
  // Negative values turn into the letters S and W with the sign dropped.
  EXPECT_EQ(VxPointTitle(jFL{-33.5 * kRad, -7.25 * kRad}).GetAString(), "S33.50000' : W7.25000'");
}

}  // namespace
