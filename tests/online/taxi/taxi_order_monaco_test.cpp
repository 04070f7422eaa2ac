// A taxi order end to end over the west half of the writer's Monaco map
// (Data © OpenStreetMap contributors, ODbL 1.0): the departure from the car
// position, the destination a POI of the Monaco map's POI index (the
// writer's listing of it) chosen in the POI search, the route sheet's cost,
// length and time from the route maker, and the order sheet's Next queueing
// record 48, decoded by the message server's own envelope reader and the
// point block by the tests' Python reader, field by field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controller/search_data/search_state.h"
#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "online/paging/paging_client.h"
#include "online/protocols/protocol_launcher.h"
#include "online/taxi/shortest_route.h"
#include "online/taxi/taxi_screens.h"
#include "online/taxi/taxi_search_dialogs.h"
#include "online/taxi/taxi_user_command.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/route/route_map_catalog.h"
#include "search/monaco_indexes.h"
#include "support/run_command.h"
#include "support/test_clocks.h"

namespace {

using taxitest::Utf8;
constexpr double kRad = 0.017453292519943295;
constexpr double kJuly6th2031At0815 = 48035.34375;

struct Controller : taxitest::Controller {
  VxMapCatalog* GetVxMapCatalog() override { return maps; }
  VXPagingClient* GetPager() override { return pager; }
  VXPOISearchData* GetPOISearchData() override { return poi.get(); }
  void SetPOISearchData(const VXPOISearchData* data) override { poi.reset(data ? new VXPOISearchData(*data) : nullptr); }
  VxMapCatalog* maps = nullptr;
  VXPagingClient* pager = nullptr;
  std::unique_ptr<VXPOISearchData> poi;
};

// The POI dialog as a user picks one POI.
class PickingPoiDlg : public IVxTaxiSearchDlg {
 public:
  static std::function<void()>& Pick() {
    static std::function<void()> pick;
    return pick;
  }
  void EnableActionButtons(bool) override {}
  bool InitVXView(VxNaviView*) override { return true; }
  void SetVXView(VxNaviView*) override {}
  void SetPickOnly(bool) override {}
  int DoModal() override {
    if (Pick()) Pick()();
    return 1;
  }
  VXString GetCommand() const override { return VXString(u"search_done"); }
  bool AskedNext() const override { return false; }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class TaxiOrderMonaco : public taxitest::Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    VxRegisterRouterGraphs();
    const std::u16string path = u"" VX_WEST_MAP;
    ASSERT_EQ(maps.AddMap(path.c_str()), 0);
    ASSERT_TRUE(maps.CompleteAtlas(1));
    monaco.maps = &maps;
    monaco.pager = &client;
    VxSetCommandProcessor(&monaco);
    VxSetTaxiSearchDlgMaker([](IVxTaxiSearchDlg::Kind, void*, const vxchar*) -> IVxTaxiSearchDlg* {
      return new PickingPoiDlg();
    });
    VxRegisterTaxiCommands();
  }
  void TearDown() override {
    VxDialogRunTable() = VxDialogRuns();
    VxSetTaxiSearchDlgMaker(nullptr);
    PickingPoiDlg::Pick() = nullptr;
    Screens::TearDown();
  }
  // As the controller hands over a command it does not know.
  bool Command(const vxchar* name) {
    const VxDialogRuns& runs = VxDialogRunTable();
    runs.taxiUpdateSettings(monaco.GetSetList());
    return runs.taxiCommand(nullptr, name, nullptr) != 0;
  }
  // The named POI of the index nearest to the point, in the west map.
  vxtest::ListedPoi NearestPoi(double lat, double lon) {
    const double unit = 4294967296.0 / 360.0;
    vxtest::ListedPoi best{};
    double bestD = 1e300;
    for (const vxtest::ListedIndex& index : vxtest::ReadPoiListing(vxtest::MonacoPath("monaco_poi.txt")))
      for (const vxtest::ListedPoi& p : index.pois) {
        const double plat = p.lat / unit, plon = p.lon / unit;
        const double d = std::hypot(plat - lat, (plon - lon) * std::cos(lat * kRad));
        if (p.name.empty() || p.street.empty() || plon >= 7.421 || d >= bestD) continue;
        best = p;
        bestD = d;
      }
    EXPECT_LT(bestD, 0.01) << "a POI within a kilometre";
    return best;
  }
  std::vector<std::string> TaxiRecords() {
    const cMemStruct& since = *Sub(u"TAXI").m_since;
    if (since.getCount() == 0) return {};
    const std::string bytes(reinterpret_cast<const char*>(since.getAll(nullptr)), since.getCount());
    std::vector<std::string> out;
    std::string hex;
    for (unsigned char c : bytes) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", c);
      hex += two;
    }
    for (const std::string& l : Lines(vxtest::RunCommand("python3 " VX_MESS_ENVELOPE " read " + hex)))
      if (l.compare(0, 4, "hdr ") != 0) out.push_back(l);
    return out;
  }
  CVxMessSubInfo& Sub(const char16_t* tag) {
    for (CVxMessSubInfo* s : client.Provider().Subscriptions())
      if (s->m_tag == tag) return *s;
    throw std::runtime_error("no subscription");
  }

  vxtest::FixedClocks clocks{1000, 1735732800};
  VxMapCatalog maps{nullptr};
  jRouteGraphOwner owner{maps, nullptr};
  Controller monaco;
  VXPagingClientImpl client;
};

TEST_F(TaxiOrderMonaco, DepartureByGpsDestinationByPoiRouteSheetAndTheOrderAsTheServerReadsIt) {
  cTaxiUserOrderMan& man = *GetTaxiUserMan();
  const CTaxiOrder& order = *man.GetCurrentOrder();
  man.AddTarif(1, 100, 1, 1000, u"WEST");  // 100 for the first km, then 1000 a km
  man.SetTimeStamp(kJuly6th2031At0815);

  // The departure: the car, with no address nearby.
  monaco.fix = true;
  monaco.carLat = 43.7285;
  monaco.carLon = 7.4165;
  ASSERT_TRUE(Command(u"taxi_add_from_gpspos"));
  char carName[64];
  std::snprintf(carName, sizeof carName, "%10.7f, %10.7f", 43.7285, 7.4165);

  // The destination: a POI of the map's index near the harbour.
  const vxtest::ListedPoi poi = NearestPoi(43.7340, 7.4200);
  const double unit = 4294967296.0 / 360.0, poiLat = poi.lat / unit, poiLon = poi.lon / unit;
  PickingPoiDlg::Pick() = [&] {
    VXPOISearchData chosen;
    chosen.PoiTitle = poi.name.c_str();
    chosen.Attr1Val = poi.street.c_str();
    chosen.point = jFL{poiLat * kRad, poiLon * kRad};
    monaco.SetPOISearchData(&chosen);
  };
  ASSERT_TRUE(Command(u"taxi_to_poi"));
  const std::string poiName = Utf8(VXString(poi.name.c_str())) + "," + Utf8(VXString(poi.street.c_str()));
  ASSERT_EQ(order.points.size(), 2u);
  EXPECT_EQ(Utf8(order.points[0].name), carName);
  EXPECT_EQ(Utf8(order.points[1].name), poiName);
  EXPECT_EQ(Utf8(VXString(man.GetMapName(poiLat, poiLon))), "west");

  // The route sheet: the route maker's shortest route, priced by the tariff.
  double length = 0, time = 0;
  taxitest::ShortestRoute(maps, jFL{43.7285 * kRad, 7.4165 * kRad}, jFL{poiLat * kRad, poiLon * kRad}, length, time);
  const int metres = int(std::lround(length)), seconds = int(std::lround(time));
  ASSERT_GT(metres, 300);
  const int cost = metres < 1000 ? 100 : (int(100 + (metres / 1000.0 - 1) * 1000) / 10 + 1) * 10;
  std::vector<std::string> routeRows;
  monaco.menus.clear();
  EXPECT_TRUE(Run([&](void*) { return Command(u"taxi_user_route"); }, [&](int pass) {
    if (pass == 1) {
      routeRows = taxitest::RowTexts(rows());
      TapBar("StdButtonNext");
    }
  }));
  VXString costText, lengthText, timeText;
  costText.Format(u" %d EUR.", cost);
  if (metres < 1000)
    lengthText.Format(u"%d m.", metres);
  else
    lengthText.Format(u"%d.%03d km.", metres / 1000, metres % 1000);
  timeText.Format(u"%d min.", (seconds + 60) / 60);
  EXPECT_EQ(routeRows, (std::vector<std::string>{"Cost|" + Utf8(costText), "Length|" + Utf8(lengthText),
                                                 "Time|" + Utf8(timeText)}));
  EXPECT_EQ(order.routeLength, metres);
  EXPECT_EQ(order.routeTime, seconds);
  EXPECT_EQ(order.cost, cost);
  EXPECT_EQ(monaco.shownRoutes, 1);
  EXPECT_TRUE(monaco.menus.empty()) << "Next leaves the taxi menu closed";
  EXPECT_TRUE(TaxiRecords().empty()) << "nothing sent yet";

  // The settings page's name and telephone reach the order sheet; Next sends.
  VXSetingsList page;
  VxDialogRunTable().taxiInitSettings(page, true);
  page.ChangeSetting(u"taxi_user_name_def", u"Anna");
  page.ChangeSetting(u"taxi_user_telephone_def", u"+377 555");
  page.ChangeSetting(u"taxi_comment", u"two bags");
  monaco.GetSetList() = page;
  // Close keeps the sheet in the order and sends nothing.
  monaco.menus.clear();
  EXPECT_TRUE(Run([&](void*) { return Command(u"taxi_vieworder"); }, [&](int pass) {
    if (pass == 1) TapBar("StdButtonClose");
  }));
  EXPECT_EQ(Utf8(order.clientName), "Anna");
  EXPECT_TRUE(TaxiRecords().empty()) << "Close sends nothing";
  EXPECT_EQ(monaco.menus, std::vector<std::string>{"taxi_user"}) << "and goes back to the taxi menu";
  monaco.said.clear();

  std::vector<std::string> sheet;
  EXPECT_TRUE(Run([&](void*) { return Command(u"taxi_vieworder"); }, [&](int pass) {
    if (pass == 1) {
      sheet = taxitest::RowTexts(rows());
      TapBar("StdButtonNext");
    }
  }));
  EXPECT_EQ(monaco.said, std::vector<std::string>{"The taxi serves Monaco only"}) << "the car is in \"west\"";
  ASSERT_EQ(sheet.size(), 7u);
  EXPECT_EQ(sheet[0], "Price|" + Utf8(costText));
  EXPECT_EQ(sheet[1], "Name|Anna");
  EXPECT_EQ(sheet[2], "Telephone|+377 555");
  EXPECT_EQ(sheet[3], "Comment|two bags");
  EXPECT_EQ(sheet[4], "Pick-up|06.07.2031 08:15");

  const std::vector<std::string> records = TaxiRecords();
  ASSERT_EQ(records.size(), 1u);
  const std::string& r = records[0];
  EXPECT_EQ(r.substr(0, r.find(" 20:8:")),
            "rec code=48 n=7 8:1:0 30:4:\"Anna\" 32:4:\"+377 555\" 7:4:\"two bags\"");
  const size_t blob = r.find(" 20:8:") + 6;
  const std::string hex = r.substr(blob, r.find(' ', blob) - blob);
  EXPECT_EQ(r.substr(r.find(' ', blob)), " 22:3:48035.34375 33:1:" + std::to_string(cost));
  const std::vector<std::string> points =
      Lines(vxtest::RunCommand("python3 " VX_TAXI_POINTS " " + hex));
  char from[128], to[128];
  // Degrees come back truncated to the 2^24 / 180 steps of the block.
  std::snprintf(from, sizeof from, "point %.7f %.7f", std::trunc(43.7285 * 16777216 / 180) * 180 / 16777216,
                std::trunc(7.4165 * 16777216 / 180) * 180 / 16777216);
  std::snprintf(to, sizeof to, "point %.7f %.7f", std::trunc(poiLat * 16777216 / 180) * 180 / 16777216,
                std::trunc(poiLon * 16777216 / 180) * 180 / 16777216);
  ASSERT_EQ(points.size(), 3u) << hex;
  EXPECT_EQ(points[0], "count 2");
  EXPECT_EQ(points[1], std::string(from) + " \"" + carName + "\"");
  EXPECT_EQ(points[2], std::string(to) + " \"" + poiName + "\"");
  EXPECT_EQ(Utf8(order.clientName), "Anna") << "sending keeps the order";
}

}  // namespace
