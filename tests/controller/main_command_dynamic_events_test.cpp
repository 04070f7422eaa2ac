// The controller's dynamic-event operations reach the navigation view's
// dynamic POI, text and advertising layers over the Monaco map (Data ©
// OpenStreetMap contributors, ODbL 1.0): the server's type and square
// blocks, and the age display; the text blocks and the square stamps of the
// text POI layer; the user's road events at the car (on the demo's drive
// too), and the road-event pictures by screen size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>

#include "controller/car_controller.h"
#include "controller/main_command.h"
#include "mapdata/document/map_document.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/location/location_store.h"
#include "mapview/navi/square_event_array.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "support/le_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

struct Reported {
  std::string title;
  double lat = 0, lon = 0;
  unsigned kind = 0;
};

struct EventPager : VXPagingClient {
  std::vector<Reported> events;
  int SendDinEvent(const vxchar* title, double lat, double lon, unsigned kind) override {
    events.push_back(Reported{narrow(VXString(title)), lat, lon, kind});
    return 1;
  }
};

using EventController = vxtest::CarController;

std::vector<std::string> g_said;
int Said(void*, const vxchar* text, unsigned) {
  g_said.push_back(narrow(VXString(text)));
  return 1;
}

class MainCommandDynamicEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    SetDeviceData(480, 800, "id", dir.str().c_str(), nullptr);
    fs::create_directories(dir.path() / "read");
    fs::create_directories(dir.path() / "write");
    fs::copy_file(VX_MONACO_MAP, dir.path() / "read" / "monaco.vxmap");
    int rebuilt = 0;
    ASSERT_GT(doc.Initialize(&ws, vxtest::Wide(dir.str() + "/read/").c_str(),
                             vxtest::Wide(dir.str() + "/write/").c_str(), &rebuilt),
              0);
    view.reset(new VxNaviView(&ws));
    view->SetDocument(&doc);
    view->Initialize();
    controller.SetNaviView(view.get());
    controller.pager = &pager;
    g_said.clear();
    VxDialogRunTable() = VxDialogRuns();
    VxDialogRunTable().showMessageBox = Said;
  }
  void TearDown() override {
    VxDialogRunTable() = VxDialogRuns();
    controller.SetNaviView(nullptr);
    view.reset();
    SetDeviceData(480, 800, "id", "", nullptr);
  }

  vxtest::TempDir dir;
  VxWorkSpace ws;
  VxDocument doc;
  std::unique_ptr<VxNaviView> view;
  EventPager pager;
  EventController controller;
  // The user's new events of a kind in the layer.
  std::vector<cDinPoi> NewEvents(unsigned kind) {
    std::vector<cDinPoi> out;
    const DinPoiMap fresh = view->GetDinPoiLayer()->NewPoints();
    auto type = fresh.find(kind);
    if (type != fresh.end())
      for (const auto& square : type->second) out.insert(out.end(), square.second.begin(), square.second.end());
    return out;
  }
};

}  // namespace

TEST_F(MainCommandDynamicEvents, BlocksReachTheViewsLayerAndTheAgeDisplaySwitches) {
  VxDrawDinPoi* layer = view->GetDinPoiLayer();
  ASSERT_NE(layer, nullptr);
  // Two events on Monaco's Boulevard Albert 1er.
  vxtest::Bytes block;
  for (double d : {43.7347, 7.4206, 46000.0, 43.7352, 7.4230, 46000.5}) vxtest::PutDouble(block, d);
  controller.SetDinEvents(3, block.data(), 2, 48, true);
  EXPECT_EQ(2, layer->GetCountItems());
  // A malformed block changes nothing.
  controller.SetDinEvents(3, block.data(), 2, 47, true);
  EXPECT_EQ(2, layer->GetCountItems());
  vxtest::Bytes heads{0, 4, 1, 0, 0, 0, 0, 0}, points;
  vxtest::PutU32(heads, 77);
  vxtest::PutU32(points, 4079000);
  vxtest::PutU32(points, 691900);
  vxtest::PutU32(points, 1700000000);
  controller.SetDinEvents(heads.data(), 1, points.data(), 1);
  EXPECT_EQ(1, layer->GetCountItems());
  EXPECT_EQ(1, controller.GetViewDpoiTime());
  controller.SetViewDpoiTime(0);
  EXPECT_EQ(0, controller.GetViewDpoiTime());
  EXPECT_EQ(0, view->GetDinTextPoiLayer()->GetViewTime());
}

// Updates off: the event is shown at once and the driver hears that the
// server cannot be reached; the saved position of 1000000.0 is none, so the
// event stands at the car.
TEST_F(MainCommandDynamicEvents, AnEventWithUpdatesOffIsShownAtTheCarAndNotSent) {
  controller.SetSaved(1000000.0, 1000000.0);
  controller.OnDinEvent(4);
  const std::vector<cDinPoi> shown = NewEvents(4);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_DOUBLE_EQ(shown[0].lat, 43.7347);
  EXPECT_DOUBLE_EQ(shown[0].lon, 7.4206);
  EXPECT_EQ(g_said, std::vector<std::string>{"@say_server_connection_off"});
  EXPECT_TRUE(pager.events.empty());
}

// The demo's drive through Monaco: after each stretch the car's position is
// saved as the controller saves it, and the driver reports an accident.
TEST_F(MainCommandDynamicEvents, EventsOnTheDemoDriveStandAtTheCar) {
  std::ifstream in(VX_SAMPLE_TRACK);
  std::string line;
  std::getline(in, line);
  std::vector<GEO_POINT> drive;
  std::vector<double> courses, speeds;
  while (std::getline(in, line)) {
    for (char& ch : line) ch = ch == ',' ? ' ' : ch;
    double lat = 0, lon = 0, course = 0, kmh = 0;
    std::istringstream(line) >> lat >> lon >> course >> kmh;
    drive.push_back(GEO_POINT{lat, lon});
    courses.push_back(course);
    speeds.push_back(kmh);
  }
  ASSERT_GT(drive.size(), 200u);
  controller.viewsCar = true;
  controller.SetReceiveUpd(true);
  VxLocation* store = ws.GetLocation(nullptr);
  ASSERT_NE(store, nullptr);
  size_t reported = 0;
  for (size_t k = 0; k < 200; ++k) {
    store->SetMeasuredLocation(drive[k].lat, drive[k].lon, speeds[k] / 3.6, courses[k], 0, 1, uint32_t(1000 * (k + 1)),
                               0, 0, 0, 16);
    view->OnClientTimer(uint32_t(1000 * (k + 1)));
    if (k % 50 != 49) continue;
    SCOPED_TRACE(k);
    controller.SaveLastCarPos();
    ASSERT_NEAR(controller.GetLastCarLat(), drive[k].lat, 2e-4);
    controller.OnDinEvent(4);
    ++reported;
    ASSERT_EQ(pager.events.size(), reported);
    const Reported& sent = pager.events.back();
    EXPECT_EQ(sent.title, "Monaco");
    EXPECT_NEAR(sent.lat, drive[k].lat, 2e-4);
    EXPECT_NEAR(sent.lon, drive[k].lon, 2e-4);
    const std::vector<cDinPoi> shown = NewEvents(4);
    ASSERT_EQ(shown.size(), reported);
    EXPECT_DOUBLE_EQ(shown.back().lat, sent.lat);
    EXPECT_DOUBLE_EQ(shown.back().lon, sent.lon);
  }
}

// Updates on: the saved position, when it is real, is where the event is
// shown and what the paging client gets with the map's title.
TEST_F(MainCommandDynamicEvents, AnEventWithUpdatesOnIsSentWithTheMapTitle) {
  controller.SetReceiveUpd(true);
  struct Case {
    double savedLat, savedLon;
    double lat, lon;
  };
  unsigned kind = 2;
  for (const Case& c : {Case{1000000.0, 1000000.0, 43.7347, 7.4206}, Case{43.7390, 7.4270, 43.7390, 7.4270},
                        Case{43.7390, 10000.5, 43.7347, 7.4206}}) {
    SCOPED_TRACE(kind);
    pager.events.clear();
    controller.SetSaved(c.savedLat, c.savedLon);
    controller.OnDinEvent(int(kind));
    ASSERT_EQ(pager.events.size(), 1u);
    EXPECT_EQ(pager.events[0].title, "Monaco");
    EXPECT_DOUBLE_EQ(pager.events[0].lat, c.lat);
    EXPECT_DOUBLE_EQ(pager.events[0].lon, c.lon);
    EXPECT_EQ(pager.events[0].kind, kind);
    ASSERT_EQ(NewEvents(kind).size(), 1u);
    EXPECT_DOUBLE_EQ(NewEvents(kind)[0].lat, c.lat);
    ++kind;
  }
  EXPECT_TRUE(g_said.empty());
}

TEST_F(MainCommandDynamicEvents, ASimulatedDriveReportsNoEvent) {
  controller.SetReceiveUpd(true);
  controller.simulator = true;
  controller.OnDinEvent(3);
  EXPECT_TRUE(NewEvents(3).empty());
  EXPECT_TRUE(pager.events.empty());
  EXPECT_TRUE(g_said.empty());
}

// The advertising layer's records are its own to read: here only that the
// block goes to it and not to the dynamic POI layer, and that information
// of kind 2 makes no record.
TEST_F(MainCommandDynamicEvents, AdvertisingBlocksGoToTheirOwnLayer) {
  vxtest::Bytes heads{0, 4, 1, 0, 0, 0, 0, 0}, points;
  vxtest::PutU32(heads, 77);
  for (uint32_t v : {4079000u, 691900u, 1700000000u}) vxtest::PutU32(points, v);
  controller.SetAdvDinEvents(heads.data(), 1, points.data(), 1);
  EXPECT_EQ(0, view->GetDinPoiLayer()->GetCountItems());
  int first = 600, last = 1080, extra = 0;
  controller.SetAdvDinEventsInfo(31, 4, u"Cafe", u"open", 0, nullptr, 0, nullptr, 0, &first, &last, &extra);
  EXPECT_NE(view->GetAdvDinPoiLayer()->GetAdvPoiInfo(31), nullptr);
  unsigned char picture[4] = {1, 2, 3, 4};
  controller.SetAdvDinEventsInfo(32, picture, 4, 2);
  EXPECT_EQ(view->GetAdvDinPoiLayer()->GetAdvPoiInfo(32), nullptr);
}

TEST_F(MainCommandDynamicEvents, WithoutAViewEveryEventIsDropped) {
  EventController alone;
  alone.SetDocument(&doc);
  alone.pager = &pager;
  alone.SetReceiveUpd(true);
  vxtest::Bytes block(24, 0);
  alone.SetDinTextEvents(5, block.data(), 1, 24, true);
  alone.SetAdvDinEventsInfo(1, block.data(), 24, 1);
  const VXMS_ADV_DIN_POI_CODE* codes = nullptr;
  unsigned count = 9;
  EXPECT_FALSE(alone.GetAdvDinEventCodes(&codes, count));
  // The report still goes to the server.
  alone.OnDinEvent(6);
  ASSERT_EQ(pager.events.size(), 1u);
  EXPECT_EQ(pager.events[0].kind, 6u);
  alone.SetDocument(nullptr);
  EventController nothing;
  nothing.pager = &pager;
  nothing.OnDinEvent(6);
  EXPECT_EQ(pager.events.size(), 1u);
}

// The large pictures above 296100 pixels: 480 x 800 has 384000.
TEST(RoadEventPictures, TheKindAndTheScreenChooseThePicture) {
  struct Case {
    int kind;
    const char* small;
    const char* large;
  };
  const Case cases[] = {{1, "", ""},
                        {2, "paging/inspector_24.bmp", "paging/inspector_48.bmp"},
                        {3, "paging/badroad_24.bmp", "paging/badroad_48.bmp"},
                        {4, "paging/dtp_24.bmp", "paging/dtp_48.bmp"},
                        {5, "paging/blocked_24.bmp", "paging/blocked_48.bmp"},
                        {6, "paging/evac_24.bmp", "paging/evac_48.bmp"},
                        {7, "paging/achtung_24.bmp", "paging/achtung_48.bmp"},
                        {8, "", ""},
                        {0, "", ""},
                        {-3, "", ""}};
  CMainCommand c;
  for (bool large : {false, true}) {
    SetDeviceData(480, large ? 800 : 320, "id", "", nullptr);
    SetDeviceFullScreen(480, large ? 800 : 320);
    for (const Case& k : cases) {
      SCOPED_TRACE(k.kind);
      EXPECT_EQ(narrow(c.GetDinPoiFileName(k.kind)), large ? k.large : k.small);
    }
  }
  SetDeviceData(480, 800, "id", "", nullptr);
}

TEST_F(MainCommandDynamicEvents, TextBlocksReachTheViewsTextLayerAndItsStampsTheRequest) {
  VxDrawDinTextPoi* layer = view->GetDinTextPoiLayer();
  ASSERT_NE(layer, nullptr);
  // One text on the Boulevard Albert 1er, by type block: version 1, then
  // latitude, longitude, time, 2 units.
  vxtest::Bytes block;
  vxtest::PutU32(block, 1);
  for (double d : {43.7347, 7.4206, 46000.0}) vxtest::PutDouble(block, d);
  vxtest::PutU32(block, 2);
  block.insert(block.end(), {'o', 0, 'k', 0});
  controller.SetDinTextEvents(5, block.data(), 1, unsigned(block.size()), true);
  EXPECT_EQ(1, layer->GetCountItems());
  controller.SetDinTextEvents(5, block.data(), 1, unsigned(block.size()) - 1, true);
  EXPECT_EQ(1, layer->GetCountItems()) << "a short block changes nothing";
  // Square 9 of type 0 by square block: a text of one unit in 18 bytes.
  vxtest::Bytes heads{0, 0, 1, 0, 0, 0, 0, 0}, texts;
  vxtest::PutU32(heads, 9);
  for (uint32_t v : {4079000u, 691900u, 1700000000u, 1u}) vxtest::PutU32(texts, v);
  texts.insert(texts.end(), {'x', 0});
  controller.SetDinTextEvents(heads.data(), 1, texts.data(), 1, 18);
  EXPECT_EQ(1, layer->GetCountItems());
  EXPECT_EQ(layer->Points().at(0).at(9)[0].text, u"x");
  VxArraySquareEvent stamps;
  EXPECT_EQ(1, controller.GetDinTextPoiStamps(stamps));
  const unsigned char want[] = {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(want, want + sizeof want),
            std::vector<unsigned char>(stamps.Bytes().begin(), stamps.Bytes().end()));
}
