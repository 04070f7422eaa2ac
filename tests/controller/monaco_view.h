// The real navigation view over a Monaco map written by tools/map_writer
// (Data (c) OpenStreetMap contributors, ODbL 1.0) on an 800 x 480 software
// device, with the engine's route manager and stored route set; each frame
// takes frameMs on the test clock. Controller tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "device/record/dev_record.h"
#include "guidance/route_manager/route_manager.h"
#include "guidance/route_set/stored_route_set.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/navi/route_steering.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "resources/resource_catalog.h"
#include "routing/graph/graph_services.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace vxtest {

class FramedView : public VxNaviView {
 public:
  using VxNaviView::VxNaviView;
  void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) override {
    TestTick() += frameMs;
    ++renders;
    VxNaviView::Render(detail, updateDevice, scale);
  }
  unsigned frameMs = 100;
  int renders = 0;
};

// The controller with the host's and the map catalog's calls recorded.
struct MonacoController : CMainCommand {
  std::vector<std::string> calls;
  vx_vector<unsigned> ids;
  void SetBackLight(bool on) override { calls.push_back(on ? "backlight on" : "backlight off"); }
  int GetServerMapCatalog(int kind, bool ask, const vx_vector<unsigned>& wanted) override {
    calls.push_back("catalog " + std::to_string(kind) + (ask ? " ask" : " quiet"));
    ids = wanted;
    return 1;
  }
};

class MonacoView : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800, kHeight = 480;
  // The pack, when given, supplies the view's scales and camera tunables.
  explicit MonacoView(std::string map, std::string pack = "") : m_map(std::move(map)), m_pack(std::move(pack)) {}
  void SetUp() override {
    namespace fs = std::filesystem;
    SetDeviceData(kWidth, kHeight, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    VxDialogRunTable() = VxDialogRuns();
    VxRegisterRouterGraphs();
    VxRegisterRouteManager();
    VxRegisterStoredRouteSet();
    fs::create_directories(dir.path() / "read");
    fs::create_directories(dir.path() / "write");
    fs::copy_file(m_map, dir.path() / "read" / "monaco.vxmap");
    const VXString folder = Wide(dir.str() + "/");
    if (!m_pack.empty())
      ASSERT_EQ(ws.GetResources()->Initialize(Wide(m_pack).c_str(), folder.c_str(), folder.c_str()), 1) << m_pack;
    int rebuilt = 0;
    ASSERT_GT(doc.Initialize(&ws, Wide(dir.str() + "/read/").c_str(), Wide(dir.str() + "/write/").c_str(), &rebuilt),
              0);
    ASSERT_EQ(device.Initialize(&ws, kWidth, kHeight, 4.0, 0), 1);
    StartView();
    controller.SetDocument(&doc);
    controller.SetWorkSpace(&ws);
  }
  void TearDown() override {
    controller.SetNaviView(nullptr);
    view.reset();
    VxSetNaviManagerFactories(VxNaviManagerFactories());
    VxDialogRunTable() = VxDialogRuns();
  }
  // A view as start-up makes it, with the points of "routes.dat".
  void StartView() {
    controller.SetNaviView(nullptr);
    view.reset(new FramedView(&ws));
    view->SetDocument(&doc);
    view->SetCommonOutputDevice(&device);
    view->Initialize();
    view->GetRouteSet().SetFolder(Wide(dir.str() + "/").c_str());
    view->GetRouteSet().Load();  // false while there is no file yet
    ASSERT_TRUE(view->GetRouteSet().IsLoaded());
    controller.SetNaviView(view.get());
  }

  std::string m_map, m_pack;
  TempDir dir;
  FixedClocks clocks{1000000, 1798459200};
  VxWorkSpace ws;
  VxDocument doc;
  VxDevRecord device;
  std::unique_ptr<FramedView> view;
  MonacoController controller;
};

}  // namespace vxtest
