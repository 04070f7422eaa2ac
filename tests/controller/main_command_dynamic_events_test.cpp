// The controller's dynamic-event operations reach the navigation view's
// dynamic POI layer over the Monaco map (Data © OpenStreetMap contributors,
// ODbL 1.0): the server's type and square blocks, and the age display; the
// text blocks and the square stamps of the text POI layer; the advertising
// points, records and the codes the square request asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "controller/main_command.h"
#include "mapdata/document/map_document.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"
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

namespace {

std::vector<std::pair<uint32_t, uint32_t>> AdvCodes(CMainCommand& controller) {
  const VXMS_ADV_DIN_POI_CODE* codes = nullptr;
  unsigned n = 0;
  EXPECT_TRUE(controller.GetAdvDinEventCodes(&codes, n));
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (unsigned i = 0; i < n; ++i) out.emplace_back(codes[i].code, codes[i].changeIndex);
  return out;
}

}  // namespace

TEST_F(MainCommandDynamicEvents, AdvertisingPointsAndRecordsReachTheViewsAdvertisingLayer) {
  VxDrawAdvDinPoi* layer = view->GetAdvDinPoiLayer();
  ASSERT_NE(layer, nullptr);
  // One group of code 1001, key 5, with a point on the port of Monaco.
  vxtest::Bytes group, point;
  for (uint32_t v : {1001u, 0x00010000u, 0u, 5u}) vxtest::PutU32(group, v);
  vxtest::PutU32(point, 4078900);
  vxtest::PutU32(point, 692000);
  controller.SetAdvDinEvents(group.data(), 1, point.data(), 1);
  EXPECT_EQ(layer->PointCount(), 1u);
  using P = std::vector<std::pair<uint32_t, uint32_t>>;
  EXPECT_EQ(AdvCodes(controller), (P{{1001, 0xFFFFFFFF}}));
  int first = 600, last = 1080, extra = 1;
  controller.SetAdvDinEventsInfo(1001, 4, u"Bakery", u"Boulangerie", 0xFFFFFFFF, nullptr, 0, nullptr, 0, &first,
                                 &last, &extra);
  const cAdvPoiInfo* info = layer->GetAdvPoiInfo(1001);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->label, u"Bakery");
  EXPECT_TRUE(info->valid);
  EXPECT_EQ(AdvCodes(controller), (P{{1001, 4}, {1001, 4}}));
  // Kind 4 is the attribute block; another kind is ignored.
  vxtest::Bytes attrs{2, 0, 2, 0, 1, 0, 0, 0};
  vxtest::PutU32(attrs, 24);
  attrs.insert(attrs.end(), {10, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0});
  controller.SetAdvDinEventsInfo(1001, attrs.data(), unsigned(attrs.size()), 3);
  unsigned n = 0;
  EXPECT_EQ(info->attrs.GetAttrs(n), nullptr);
  controller.SetAdvDinEventsInfo(1001, attrs.data(), unsigned(attrs.size()), 4);
  ASSERT_NE(info->attrs.GetAttrs(n), nullptr);
  EXPECT_EQ(n, 1u);
  // Without a view nothing is asked.
  controller.SetNaviView(nullptr);
  const VXMS_ADV_DIN_POI_CODE* codes = nullptr;
  EXPECT_FALSE(controller.GetAdvDinEventCodes(&codes, n));
  controller.SetAdvDinEvents(nullptr, 0, nullptr, 0);
  EXPECT_EQ(layer->PointCount(), 1u);
}
