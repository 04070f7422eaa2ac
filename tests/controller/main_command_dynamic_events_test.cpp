// The controller's dynamic-event operations reach the navigation view's
// dynamic POI layer over the Monaco map (Data © OpenStreetMap contributors,
// ODbL 1.0): the server's type and square blocks, and the age display.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "controller/main_command.h"
#include "mapdata/document/map_document.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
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
