// The controller's jam switch over the navigation view's jam manager (the
// Monaco map, Data © OpenStreetMap contributors, ODbL 1.0): jams are used
// only while they are applied and updates are received, with either off no
// jam exchange reaches the server, and the two stored settings set them at
// start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controller/main_command.h"
#include "foundation/storage/settings_file.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/work_space.h"
#include "online_links/exchange_driver.h"
#include "online_links/jam_server.h"
#include "platform/device_data.h"
#include "platform/folders.h"
#include "routing/jams/view_jams.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {

constexpr int64_t kNoon = 1798459200;  // 2026-12-28 12:00 UTC

class MainCommandJams : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    SetDeviceData(480, 800, "id", dir.str().c_str(), nullptr);
    fs::create_directories(dir.path() / "read");
    fs::create_directories(dir.path() / "write");
    fs::copy_file(VX_MONACO_MAP, dir.path() / "read" / "monaco.vxmap");
    int rebuilt = 0;
    ASSERT_GT(doc.Initialize(&ws, vxtest::Wide(dir.str() + "/read/").c_str(),
                             vxtest::Wide(dir.str() + "/write/").c_str(), &rebuilt), 0);
    VxRegisterViewJams();
    view.reset(new VxNaviView(&ws));
    view->SetDocument(&doc);
    view->Initialize();
    jams = dynamic_cast<VxViewJamManager*>(view->GetJamManager());
    ASSERT_NE(jams, nullptr);
    CInetAddr a;
    a.host = u"127.0.0.1";
    a.port = server.Port();
    jams->Manager().SetJamUpdaterInetAddr(&a);
    jams->QueryJam(CJamManager::kSourceView, 0);
    controller.SetNaviView(view.get());
    pm().TimerFunc(vxtest::TestTick());
  }
  void TearDown() override {
    controller.SetNaviView(nullptr);
    view.reset();
    VxSetNaviManagerFactories(VxNaviManagerFactories());
    SetDeviceData(480, 800, "id", "", nullptr);
  }
  VXProcessManager& pm() { return *ws.GetSrvProtProcessManager(); }
  bool Usage() { return jams->Manager().GetJamUsage(); }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000, kNoon};
  vxtest::JamServer server;
  VxWorkSpace ws;
  VxDocument doc;
  std::unique_ptr<VxNaviView> view;
  VxViewJamManager* jams = nullptr;
  CMainCommand controller;
};

// Usage is the two flags together, whichever of the two is set last.
TEST_F(MainCommandJams, UsageIsOnOnlyWhileJamsAreAppliedAndUpdatesReceived) {
  struct Case {
    bool applied, received, usage;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    for (bool appliedLast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.applied << c.received << " applied last " << appliedLast);
      controller.SetJamsApplyed(!c.applied);
      controller.SetReceiveUpd(!c.received);
      if (appliedLast) {
        controller.SetReceiveUpd(c.received);
        controller.SetJamsApplyed(c.applied);
      } else {
        controller.SetJamsApplyed(c.applied);
        controller.SetReceiveUpd(c.received);
      }
      EXPECT_EQ(Usage(), c.usage);
      EXPECT_EQ(controller.GetJamsApplyed(), c.applied);
      EXPECT_EQ(controller.GetReceiveUpd(), c.received);
    }
  }
  // The toggles go through the same setters (both flags are off here).
  controller.OnReceiveUpd();
  EXPECT_TRUE(controller.GetReceiveUpd());
  EXPECT_FALSE(Usage());
  controller.OnJamsApplyed();
  EXPECT_TRUE(controller.GetJamsApplyed());
  EXPECT_TRUE(Usage());
}

// Switched off, an immediate exchange asked for and the start delay long
// past: the server sees no connection. Switched on, the map is asked for.
TEST_F(MainCommandJams, WithTheSwitchOffNoExchangeStarts) {
  controller.SetReceiveUpd(true);
  controller.SetJamsApplyed(false);
  jams->Manager().ReceiveJamsImmediately();
  for (int pass = 0; pass < 200; ++pass) {
    vxtest::TestTick() += 100;
    pm().TimerFunc(vxtest::TestTick());
    vxtest::PumpSystemMessages();
  }
  EXPECT_EQ(server.Connections(), 0u);
  EXPECT_EQ(jams->Manager().GetInetInfo().state, CJamManager::c_inet_info::kNone);

  controller.SetJamsApplyed(true);
  ASSERT_TRUE(vxtest::RunUntil(pm(), [&] { return !server.Seen().empty(); }, &vxtest::TestTick(), 1));
  const vxtest::JuxiSeen seen = server.Seen().front();
  ASSERT_EQ(seen.queries.size(), 1u);
  EXPECT_EQ(seen.queries[0].uid, doc.GetCatalog()->GetMapCtlgInfo(0).UniqueId());
  EXPECT_EQ(seen.queries[0].flags & 1u, 1u) << "jams wanted";
  EXPECT_TRUE(vxtest::RunUntil(pm(), [&] {
    return jams->Manager().GetInetInfo().state == CJamManager::c_inet_info::kSucceeded;
  }, &vxtest::TestTick(), 1));
}

// The jam button's refresh asks the server again at once instead of at
// the end of the update period.
TEST_F(MainCommandJams, RefreshAsksTheServerAgainAtOnce) {
  controller.SetReceiveUpd(true);
  controller.SetJamsApplyed(true);
  auto succeeded = [&] { return jams->Manager().GetInetInfo().state == CJamManager::c_inet_info::kSucceeded; };
  ASSERT_TRUE(vxtest::RunUntil(pm(), succeeded, &vxtest::TestTick(), 1));
  ASSERT_EQ(server.Seen().size(), 1u);
  for (int pass = 0; pass < 100; ++pass) {
    vxtest::TestTick() += 100;
    pm().TimerFunc(vxtest::TestTick());
    vxtest::PumpSystemMessages();
  }
  ASSERT_EQ(server.Seen().size(), 1u) << "ten seconds later the period has not run out";
  controller.OnGetUpdate();
  EXPECT_TRUE(vxtest::RunUntil(pm(), [&] { return server.Seen().size() == 2; }, &vxtest::TestTick(), 1));
  EXPECT_TRUE(vxtest::RunUntil(pm(), succeeded, &vxtest::TestTick(), 1)) << "the second exchange ends";
}

// A settings file as the store writes it: UTF-16LE, CR LF line ends.
void WriteUtf16(const std::filesystem::path& path, const std::u16string& text) {
  std::ofstream out(path, std::ios::binary);
  for (char16_t unit : text) out.put(char(unit & 0xFF)).put(char(unit >> 8));
}

// "settings.ini" with these entries, read afresh: the shared settings
// object first reads an empty file, so it forgets what an earlier read held.
void WriteSettings(const std::filesystem::path& folder, const std::u16string& text) {
  WriteUtf16(folder / "settings.ini", text);
  WriteUtf16(folder / "blank.ini", u"!\r\n");
  TSettingsRegistry blank(u"blank.ini");
}

// At start-up the stored "rs_jams" and "subset_receive_upd" set the two
// switches, and with them the manager's jam use; the factory settings have
// both on.
TEST_F(MainCommandJams, TheStoredSwitchesSetTheJamUseAtStartUp) {
  VxInitFolders();
  struct Case {
    const char16_t* stored;
    bool applied, received;
  } cases[] = {{u"rs_jams=1\r\nsubset_receive_upd=1\r\n", true, true},
               {u"rs_jams=1\r\nsubset_receive_upd=0\r\n", true, false},
               {u"rs_jams=0\r\nsubset_receive_upd=1\r\n", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.applied << c.received);
    controller.SetJamsApplyed(!c.applied);
    controller.SetReceiveUpd(!c.received);
    WriteSettings(dir.path(), std::u16string(u"programver=7.5.2\r\n") + c.stored);
    controller.LoadSettings();
    EXPECT_EQ(controller.GetJamsApplyed(), c.applied);
    EXPECT_EQ(controller.GetReceiveUpd(), c.received);
    EXPECT_EQ(Usage(), c.applied && c.received);
  }
  VXSetingsList factory;
  controller.InitVXSettings(factory, true);
  for (const char16_t* key : {u"rs_jams", u"subset_receive_upd"}) {
    const VXSetting* item = nullptr;
    for (unsigned i = 0; i < factory.size(); ++i)
      if (factory.get_item(i).key.CompareNoCase(key) == 0) item = &factory.get_item(i);
    ASSERT_NE(item, nullptr) << (key[0] == u'r' ? "rs_jams" : "subset_receive_upd");
    EXPECT_TRUE(item->checked) << (key[0] == u'r' ? "rs_jams" : "subset_receive_upd");
  }
}

}  // namespace
