// The running program's server exchanges (the Monaco map, Data ©
// OpenStreetMap contributors, ODbL 1.0): with the online services
// registered, the work space's timer ticks its main manager, which ticks the
// launcher, so the navigation view's jam manager reaches a loopback jam
// server and its steps land in "History.txt".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "controller/main_command.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "online/protocols/protocol_launcher.h"
#include "online_links/exchange_driver.h"
#include "online_links/jam_server.h"
#include "platform/device_data.h"
#include "routing/jams/view_jams.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {

TEST(OnlineStartUp, TheWorkSpaceTimerRunsTheJamExchange) {
  namespace fs = std::filesystem;
  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000, 1735732800};
  SetDeviceData(480, 800, "id", dir.str().c_str(), nullptr);
  fs::create_directories(dir.path() / "read");
  fs::create_directories(dir.path() / "write");
  fs::copy_file(VX_MONACO_MAP, dir.path() / "read" / "monaco.vxmap");
  const VxNeighbourFactories saved = VxGetNeighbourFactories();
  VxRegisterOnlineProtocols();
  VxRegisterViewJams();
  vxtest::JamServer server;
  {
    VxWorkSpace ws;
    EXPECT_NE(dynamic_cast<c_proc_man*>(ws.GetSrvProtProcessManager()), nullptr);
    VxDocument doc;
    int rebuilt = 0;
    ASSERT_GT(doc.Initialize(&ws, vxtest::Wide(dir.str() + "/read/").c_str(),
                             vxtest::Wide(dir.str() + "/write/").c_str(), &rebuilt), 0);
    std::unique_ptr<VxNaviView> view(new VxNaviView(&ws));
    view->SetDocument(&doc);
    view->Initialize();
    VxViewJamManager* jams = dynamic_cast<VxViewJamManager*>(view->GetJamManager());
    ASSERT_NE(jams, nullptr);
    CInetAddr a{u"127.0.0.1", server.Port()};
    jams->Manager().SetJamUpdaterInetAddr(&a);
    jams->QueryJam(CJamManager::kSourceView, 0);
    CMainCommand controller;
    controller.SetNaviView(view.get());
    controller.SetReceiveUpd(true);
    controller.SetJamsApplyed(true);
    bool done = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < end) {
      vxtest::TestTick() += 100;
      ws.OnTimer();
      vxtest::PumpSystemMessages();
      done = jams->Manager().GetInetInfo().state == CJamManager::c_inet_info::kSucceeded;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(done);
    EXPECT_FALSE(server.Seen().empty());
    controller.SetNaviView(nullptr);
    view.reset();
  }
  std::ifstream in(dir.str() + "/History.txt", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(file.find("START SESSION: JUXI"), std::string::npos);
  EXPECT_NE(file.find(" JUXI Succ ended 0 ok\r\n"), std::string::npos);
  VxSetNaviManagerFactories(VxNaviManagerFactories());
  VxSetNeighbourFactories(saved);
  SetDeviceData(480, 800, "id", "", nullptr);
}

}  // namespace
