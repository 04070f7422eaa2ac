// The controller's dynamic-event operations reach the navigation view's
// dynamic POI layer over the Monaco map (Data © OpenStreetMap contributors,
// ODbL 1.0): the server's type and square blocks, and the age display; the
// text blocks and the square stamps of the text POI layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "controller/main_command.h"
#include "mapdata/document/map_document.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/navi/square_event_array.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "support/le_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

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
  }
  void TearDown() override {
    controller.SetNaviView(nullptr);
    view.reset();
    SetDeviceData(480, 800, "id", "", nullptr);
  }

  vxtest::TempDir dir;
  VxWorkSpace ws;
  VxDocument doc;
  std::unique_ptr<VxNaviView> view;
  CMainCommand controller;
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
