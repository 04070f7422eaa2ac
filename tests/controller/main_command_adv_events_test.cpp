// The controller's advertising operations reach the navigation view's
// advertising layer over the Monaco map (Data © OpenStreetMap contributors,
// ODbL 1.0): the square block, the records' texts and pictures, the
// information picture and attributes by kind, and the codes the square
// request asks for; without a view they do nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "controller/main_command.h"
#include "mapdata/document/map_document.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "support/le_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

class MainCommandAdvEvents : public ::testing::Test {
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
  std::vector<std::pair<uint32_t, uint32_t>> Codes() {
    const VXMS_ADV_DIN_POI_CODE* codes = nullptr;
    unsigned n = 0;
    EXPECT_TRUE(controller.GetAdvDinEventCodes(&codes, n));
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (unsigned i = 0; i < n; ++i) out.emplace_back(codes[i].code, codes[i].changeIndex);
    return out;
  }

  vxtest::TempDir dir;
  VxWorkSpace ws;
  VxDocument doc;
  std::unique_ptr<VxNaviView> view;
  CMainCommand controller;
};

}  // namespace

TEST_F(MainCommandAdvEvents, PointsAndRecordsReachTheViewsAdvertisingLayer) {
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
  EXPECT_EQ(Codes(), (P{{1001, 0xFFFFFFFF}}));
  int first = 600, last = 1080, extra = 1;
  controller.SetAdvDinEventsInfo(1001, 4, u"Bakery", u"Boulangerie", 0xFFFFFFFF, nullptr, 0, nullptr, 0, &first,
                                 &last, &extra);
  const cAdvPoiInfo* info = layer->GetAdvPoiInfo(1001);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->label, u"Bakery");
  EXPECT_TRUE(info->valid);
  EXPECT_EQ(Codes(), (P{{1001, 4}, {1001, 4}}));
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
