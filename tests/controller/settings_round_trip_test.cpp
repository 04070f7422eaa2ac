// Every saved item of the settings tree through the real "settings.ini":
// changed in the controller's list as a settings page does, saved by a
// first run of the controller in a child process, read back by a second one
// here over the same data folder; the file is also checked by a reader of
// its own in Python against the persisted forms of the values.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "controller/main_command.h"
#include "foundation/checksums/secret_store.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "platform/folders.h"
#include "resources/resource_catalog.h"
#include "route_params/route_settings.h"
#include "route_manager_fake.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"
#include "warning_keepers.h"

namespace {

std::string Narrow(const VXString& text) {
  std::string out;
  for (vxchar unit : text) out += char(unit);
  return out;
}

bool FixedKey(uint8_t key[32]) {
  for (int i = 0; i < 32; ++i) key[i] = uint8_t(i * 5 + 3);
  return true;
}

// A route manager that keeps the parameters it is given, from the values
// a new one starts with.
CRouteManager* MakeKeeping(VxNaviView&) { return new vxtest::KeepingRouteManager(VxPendingRouteSettings()); }

// One start of the program's settings side: a view with its route manager
// and the controller, the settings loaded as start-up loads them.
struct Engine {
  explicit Engine(const std::string& folder) {
    SetDeviceData(800, 480, "id", folder.c_str(), "7.5.2");
    VxInitFolders();
    vx_set_secret_key_provider(FixedKey);
    VxNaviManagerFactories make;
    make.routes = MakeKeeping;
    VxSetNaviManagerFactories(make);
    const VXString where = vxtest::Wide(folder);
    ws.GetResources()->Initialize(vxtest::Wide(VX_WARN_PACK).c_str(), where.c_str(), where.c_str());
    doc.Initialize(&ws, where.c_str(), where.c_str(), nullptr);
    view.reset(new VxNaviView(&ws));
    view->Initialize();
    controller.SetWorkSpace(&ws);
    controller.SetDocument(&doc);
    controller.SetNaviView(view.get());
    controller.SetLanguage(controller.GetBestLanguage());
    controller.InitRoutePresses();
    controller.LoadSettings();
  }
  ~Engine() {
    controller.SetNaviView(nullptr);
    controller.SetDocument(nullptr);
    controller.SetWorkSpace(nullptr);
    view.reset();
    VxSetNaviManagerFactories(VxNaviManagerFactories());
    vx_set_secret_key_provider(nullptr);
  }
  vxtest::Keepers keepers;
  VxWorkSpace ws;
  VxDocument doc;
  std::unique_ptr<VxNaviView> view;
  CMainCommand controller;
};

// Items whose setter keeps nothing in this controller yet (their getters
// answer fixed values), or whose choices come from parts still to come;
// "subset_din_poi" shares its monitoring choice's bit with
// "monitoring_active", applied after it; the screen size needs a drawing
// device, which this view has not.
const std::set<std::string> kNotKept = {
    "2D3D", "subset_hardware_acceleration", "subset_restart", "subset_show_speed", "subset_hold_inet",
    "subset_autoincline", "subset_photo_junctions", "subset_KBD", "subset_nochangetitle", "subset_dialup_list",
    "scale", "subset_input_language", "subset_persp_angle", "subset_panel_view", "subset_volume",
    "ban_layers", "subset_din_poi", "subset_program_ver",
    "subset_screensize"};

// A value the item did not have, as a page would set it.
void Change(VXSetting& item) {
  item.changed = true;
  const unsigned count = item.children.size();
  switch (item.kind) {
    case kSetBool: item.checked = !item.checked; break;
    case kSetInt: item.int_value += 3; break;
    case kSetFloat: item.real_value += 1.25; break;
    case kSetString: item.value_text = item.key == u"programver" ? VXString(u"9.1") : item.value_text + u"x"; break;
    case kSetRadioList: {
      if (count < 2) break;
      const int next = (item.GetValNdx() + 1) % int(count);
      item.SetNum(&next, 1);
      break;
    }
    case kSetCheckList: item.SetBits(item.GetValBits() ^ 1u); break;
  }
}

// The persisted form of each saved item for the file's own reader.
void WriteExpected(const VXSetingsList& list, const std::string& path) {
  std::ofstream out(path);
  for (unsigned i = 0; i < list.size(); ++i) {
    const VXSetting& item = list[i];
    const std::string key = Narrow(item.key);
    if (!item.stored) {
      out << "absent\t" << key << "\n";
      continue;
    }
    switch (item.kind) {
      case kSetBool: out << "int\t" << key << "\t" << (item.checked ? 1 : 0) << "\n"; break;
      case kSetInt: out << "int\t" << key << "\t" << item.int_value << "\n"; break;
      case kSetFloat: {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", item.real_value);
        out << "real\t" << key << "\t" << text << "\n";
        break;
      }
      case kSetString:
        out << (key == "subset_password" ? "protected\t" : "text\t") << key << "\t" << Narrow(item.value_text)
            << "\n";
        break;
      case kSetRadioList: out << "int\t" << key << "\t" << item.GetValNdx() << "\n"; break;
      case kSetCheckList: out << "int\t" << key << "\t" << item.GetValBits() << "\n"; break;
    }
  }
}

void ExpectSame(const VXSetting& want, const VXSetting& got) {
  const std::string key = Narrow(want.key);
  switch (want.kind) {
    case kSetBool: EXPECT_EQ(want.checked, got.checked) << key; break;
    case kSetInt: EXPECT_EQ(want.int_value, got.int_value) << key; break;
    case kSetFloat: EXPECT_NEAR(want.real_value, got.real_value, 1e-9) << key; break;
    case kSetString: EXPECT_EQ(want.value_text, got.value_text) << key; break;
    case kSetRadioList: EXPECT_EQ(want.GetValNdx(), got.GetValNdx()) << key; break;
    case kSetCheckList: EXPECT_EQ(want.GetValBits(), got.GetValBits()) << key; break;
  }
}

TEST(SettingsRoundTrip, EverySavedItemComesBackFromTheFile) {
  vxtest::TempDir dir;
  const std::string expected = (dir.path() / "expected.txt").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 1;
    {
      Engine first(dir.str());
      VXSetListVec& list = first.controller.GetSetList();
      first.controller.InitVXSettings(static_cast<VXSetingsList&>(list), false);
      for (unsigned i = 0; i < list.size(); ++i)
        if (list[i].stored) Change(list[i]);
      VXSetingsList copy;
      static_cast<VXSetListVec&>(copy) = list;
      first.controller.SaveSettings(true);
      WriteExpected(copy, expected);
      status = 0;
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string command = std::string(VX_PYTHON) + " " + VX_SETTINGS_CHECK + " '" +
                              (dir.path() / "settings.ini").string() + "' '" + expected + "'";
  EXPECT_EQ(0, std::system(command.c_str()));

  // The second start reads the file; the expected list holds the values
  // the first one saved.
  Engine second(dir.str());
  VXSetingsList now;
  second.controller.InitVXSettings(now, false);
  unsigned compared = 0;
  std::set<std::string> keys;
  std::ifstream in(expected);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    const std::string kind = line.substr(0, tab);
    const std::string key = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    if (kind == "absent" || kNotKept.count(key)) continue;
    VXString wide;
    for (char ch : key) wide.push_back(vxchar(ch));
    VXSetting* got = now._find(wide.c_str());
    ASSERT_NE(got, nullptr) << key;
    const std::string value = line.substr(line.find('\t', tab + 1) + 1);
    VXSetting want = *got;
    switch (want.kind) {
      case kSetBool: want.checked = value == "1"; break;
      case kSetInt: want.int_value = std::stoi(value); break;
      case kSetFloat: want.real_value = std::stod(value); break;
      case kSetString:
        want.value_text.clear();
        for (char ch : value) want.value_text.push_back(vxchar(ch));
        break;
      case kSetRadioList: {
        const int n = std::stoi(value);
        want.SetNum(&n, 1);
        break;
      }
      case kSetCheckList: want.SetBits(unsigned(std::stoul(value))); break;
    }
    ExpectSame(want, *got);
    ++compared;
    keys.insert(key);
  }
  EXPECT_GT(compared, 60u);
  // The pack's route presentations and POI warnings are among them, with
  // their choices.
  EXPECT_TRUE(keys.count("route_color") && keys.count("subset_warn_POI"));
  EXPECT_EQ(now._find(u"route_color")->children.size(), 3u);
  EXPECT_EQ(now._find(u"subset_warn_POI")->children.size(), 3u);
}

}  // namespace
