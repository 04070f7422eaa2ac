// The route legend dialog over legends of real routes the route maker makes
// between random points of the writer's Monaco map: each row's key, picture,
// distance and time text and point come from its legend item as the legend
// interface gives it, and "show" on a row marks and centres that item's
// point. Map data © OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "guidance/accessors/legend_access.h"
#include "guidance/route_maker/maker_on_map.h"
#include "panels/dialogs/legend_dialog.h"
#include "support/modal_ticks.h"

namespace {

// Degrees in one radian, 180 / pi: it turns the radians the controller receives back into the
// degrees the legend items hold, so 0.763379 becomes about 43.7384.
constexpr double kDegrees = 57.29577951308232;
using guitest::Utf8;

// Shows a plain vector of route pieces as the segment container the legend reads. It copies
// nothing and hands out pointers into the vector, so the vector must outlive it and must not grow
// while a legend uses them.
class Pieces : public jRouMakerSegmentContainer {
 public:
  explicit Pieces(const std::vector<jRcOnMap>& route) : m_route(route) {}
  bool IsEmpty() const override { return m_route.empty(); }
  unsigned SegmentsCount() const override { return unsigned(m_route.size()); }
  const jRcOnMap* GetFirstSegment() const override { return m_route.empty() ? nullptr : &m_route[0]; }
  // An index past the end gives null: with four pieces, 3 is the last valid one.
  const jRcOnMap* GetSegment(unsigned i) const override { return i < m_route.size() ? &m_route[i] : nullptr; }
  int GetIndex(const jRcOnMap*) const override { return -1; }

 private:
  const std::vector<jRcOnMap>& m_route;
};

// Records the calls that "show" makes instead of moving a map. A marker and its name share an
// index in the two lists.
class Controller : public CVxCommand {
 public:
  std::vector<GEO_POINT> markers, centres;
  std::vector<std::string> names;
  bool AddMarker(double lat, double lon, const vxchar* name) override {
    markers.push_back({lat, lon});
    names.push_back(Utf8(name));
    return true;
  }
  bool centerGeoPoint(double lat, double lon) override {
    centres.push_back({lat, lon});
    return true;
  }
};

class MonacoLegends : public vxtest::MakerOnMap {
 protected:
  MonacoLegends() : MakerOnMap(vxtest::RoadMapBase({"monaco", 122})) {}
  void SetUp() override {
    dlgtest::LoadEditPages(pack);
    VxSetCommandProcessor(&controller);
    MakerOnMap::SetUp();
    std::mt19937 rng(140);
    // Each try draws a new pair of points, so a pair without a usable route only costs one of the
    // 40 tries. The pieces come from separate pairs and need not join end to end. The fixed seed
    // repeats the same draws on each run.
    for (unsigned tries = 0; route.size() < 4 && tries < 40; ++tries) {
      jRouMakerPoint a = Point(RandomPoint(rng), unsigned(mapIndex)), b = Point(RandomPoint(rng), unsigned(mapIndex));
      jRcOnMap piece;
      if (maker.do_make_route_onmap(map, 0, a, b, unsigned(mapIndex), unsigned(mapIndex), tries, 0, false, false,
                                    piece, nullptr, false, false) &&
          piece.edges.size() >= 3)
        route.push_back(piece);
    }
    // A fatal failure here skips the test body, while TearDown still runs.
    ASSERT_EQ(route.size(), 4u);
  }
  void TearDown() override {
    // The processor pointer refers to a member of this fixture, so it is cleared before the
    // fixture is destroyed.
    VxSetCommandProcessor(nullptr);
    CLayoutDialog::ClearPageMap();
    CLayoutDialog::ClearLockedPageMap();
    GetLangManager()->ResetManager();
    CVXMenu2::m_arMenuName().clear();
  }

  guitest::OpenPack pack;
  Controller controller;
  std::vector<jRcOnMap> route;
};

TEST_F(MonacoLegends, EachRowFollowsItsLegendItemAndShowMarksItsPoint) {
  Pieces pieces(route);
  jRouAccLegend legend(pieces);
  // The items the rows must show, read through the legend interface.
  std::vector<CRouLegItem> shown;
  for (unsigned p = 0; p < legend.GetPartsCount(); ++p) {
    CRouLegPartInfo info;
    if (!legend.GetPartInfo(p, info)) continue;
    for (unsigned i = 0; i < info.items; ++i) {
      CRouLegItem item;
      // Items whose kind has no picture get no row; leaving them out here keeps index i the same
      // in shown, the rows and the row points.
      if (legend.GetPartItems(p, i, 1, &item) && VxLegendPicture(item.kind)) shown.push_back(item);
    }
  }
  ASSERT_GE(shown.size(), 8u);
  CLegendDlg dlg(nullptr, u"LegendDlg", false);
  dlg.SetLegend(&legend);
  ASSERT_EQ(dlg.InitBySettings(), 1);
  ASSERT_EQ(dlg.GetRows().Size(), shown.size());
  ASSERT_EQ(dlg.GetRowPoints().size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const VXSetting& row = dlg.GetRows()[unsigned(i)];
    std::string name = Utf8(shown[i].name);
    // The row key stops before the first " (", so "Name (x)" is expected as "Name".
    if (name.find(" (") != std::string::npos) name = name.substr(0, name.find(" ("));
    EXPECT_EQ(Utf8(row.key.c_str()), name) << i;
    EXPECT_EQ(row.value_text, VXString(VxLegendPicture(shown[i].kind))) << i;
    int metres = 0, seconds = 0;
    // A false result passes a null pointer below, which leaves that value out instead of showing
    // its initial 0.
    const bool d = VxLegendDistance(shown[i].dist.value, metres), t = VxLegendTime(shown[i].time.value, seconds);
    EXPECT_EQ(row.third_text, VxLegendRowText(d ? &metres : nullptr, t ? &seconds : nullptr, u"legend_dist_M",
                                              u"legend_dist_KM"))
        << i;
    EXPECT_EQ(dlg.GetRowPoints()[i].lat, shown[i].point.lat) << i;
    EXPECT_EQ(dlg.GetRowPoints()[i].lon, shown[i].point.lon) << i;
  }
  // "show" on the fourth row: its item's point, in radians.
  vxtest::ModalTicks ticks(100);
  // DoModal blocks, so the hook drives the dialog from inside its loop: "show" once in pass 2,
  // then back in each pass from 4 on until the loop ends.
  ticks.beforePass = [&](int pass) {
    if (pass == 2) {
      // Indices count from 0, so 3 is the fourth row, the one compared with shown[3] below.
      dlg.GetList()->SetActiveIndex(3);
      dlg.Invoke(u"show");
    }
    if (pass > 3) dlg.Invoke(u"StdButtonBack");
  };
  ticks.Start();
  EXPECT_EQ(dlg.DoModal(), 1);
  ASSERT_EQ(controller.markers.size(), 1u);
  EXPECT_NEAR(controller.markers[0].lat * kDegrees, shown[3].point.lat, 1e-9);
  EXPECT_NEAR(controller.markers[0].lon * kDegrees, shown[3].point.lon, 1e-9);
  EXPECT_EQ(controller.names[0], Utf8(dlg.GetRows()[3].key.c_str()));
  ASSERT_EQ(controller.centres.size(), 1u);
  EXPECT_EQ(controller.centres[0].lat, controller.markers[0].lat);
}

}  // namespace
