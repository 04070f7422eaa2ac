// Helpers of the download manager's and the download status dialog's
// tests: a work space with the online resource manager and the real
// launcher, the Monaco map (ODbL, (c) OpenStreetMap contributors) installed
// in the writable maps folder under a document, a controller that answers
// its questions from a script and pumps its wait box, the tests' catalogue
// and block servers, and the launcher ticked by the modal loops as the
// running program ticks it (the pass job rides on it), with touches posted
// pass by pass.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controller/main_command.h"
#include "gui/dialogs/dialog_pages.h"
#include "gui/lists/scroll_list.h"
#include "gui/lists/settings/settings_store.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapdata/map_file/map_chart_info.h"
#include "mapview/workspace/work_space.h"
#include "online/dialogs/download_status_dialog.h"
#include "online/downloads/download_manager.h"
#include "online/downloads/package_manager.h"
#include "online/protocols/protocol_launcher.h"
#include "online/support/mapped_socket.h"
#include "online/support/python_child.h"
#include "online/support/script_server.h"
#include "online_links/exchange_driver.h"
#include "platform/chart_info.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "platform/folders.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace dnltest {

namespace fs = std::filesystem;
using guitest::Utf8;

inline std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
inline std::vector<std::string> Lines(const fs::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

inline std::string Le32Hex(uint32_t v) {
  char b[9];
  std::snprintf(b, sizeof b, "%02x%02x%02x%02x", v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24);
  return b;
}

// The identity record as a request of that word and parameter sends it.
inline std::string IdentityBytes(const CSrvProtUserData& user, uint32_t request, uint32_t param) {
  CSrvProtUserData id(user);
  id.request = request;
  id.requestParam = param;
  id.flags |= CSrvProtUserData::kRequest | CSrvProtUserData::kRequestParam;
  unsigned char buf[1024];
  unsigned long size = sizeof buf;
  EXPECT_TRUE(id.Save(buf, size));
  return std::string(reinterpret_cast<char*>(buf), size);
}

struct Controller : CMainCommand {
  using CMainCommand::Say;
  vxtest::MappedFactory factory;
  std::vector<std::string> waits, said;
  std::vector<int> answers;  // of the yes/no questions, in turn; 7 when none is left
  std::function<void()> whileWaiting;
  int redraws = 0;

  IAbstractSocketFactory* GetAbstractSocketFactory() override { return &factory; }
  // The wait box: the launcher runs until the wait ends.
  int Say(const vxchar* text, unsigned seconds, const vxchar* b1, const vxchar*, const vxchar*,
          const vxchar*) override {
    waits.push_back(Utf8(text) + "|" + Utf8(b1 ? b1 : u"") + "|" + std::to_string(seconds));
    if (whileWaiting) whileWaiting();
    return GetWaitFlag() ? 7 : 1;
  }
  int Say(const vxchar* text, unsigned flags) override {
    said.push_back(Utf8(text) + (flags == 4 ? " ?" : ""));
    if (flags != 4) return 1;
    if (answers.empty()) return 7;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  void RedrawAll(bool) override { ++redraws; }
  // Every page run sets the mark as it opens; a loop that ends drops the
  // timer messages still queued, so each page gets the next one here.
  void SetNeedDrawMap(bool need) override {
    CMainCommand::SetNeedDrawMap(need);
    AddSystemMessage(JAVA_TIMER);
  }
};

// A block server of the offered map (or another file) with its options,
// the request lines of its connections and the closes it saw.
class BlockServer {
 public:
  BlockServer(const vxtest::TempDir& dir, const std::string& file, const std::string& idBytes,
              std::vector<std::string> options = {})
      : m_log(dir.path() / ("requests" + std::to_string(++Count()) + ".log")),
        m_closed(dir.path() / ("closed" + std::to_string(Count()) + ".log")) {
    std::vector<std::string> args{VX_BLOCK_SERVER, file, m_log.string(), "--id-bytes", idBytes, "--close-log",
                                  m_closed.string()};
    args.insert(args.end(), options.begin(), options.end());
    m_peer.reset(new vxtest::PythonChild(args));
    if (std::sscanf(m_peer->FirstLine().c_str(), "PORT %u", &m_port) != 1) m_port = 0;
  }
  unsigned Port() const { return m_port; }
  std::vector<std::string> Requests() const { return Lines(m_log); }
  size_t Closes() const { return Lines(m_closed).size(); }

 private:
  static int& Count() {
    static int n = 0;
    return n;
  }
  fs::path m_log, m_closed;
  std::unique_ptr<vxtest::PythonChild> m_peer;
  unsigned m_port = 0;
};

// One resource of the catalogue in the writer's argument form.
struct Offer {
  uint32_t type, id;
  std::string name, file;
  size_t size;
  uint32_t version, subversion, fileId;
  std::string Arg() const {
    return std::to_string(type) + ":" + std::to_string(id) + ":" + name + ":" + file + ":" + std::to_string(size) +
           ":" + std::to_string(version) + ":" + std::to_string(subversion) + ":" + std::to_string(fileId);
  }
};

class Downloads : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("download_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"dnldialog"));
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    VxInitFolders();
    VxNeighbourFactories make;
    make.protocols = VxMakeProtocolLauncher;
    VxSetNeighbourFactories(make);
    VxRegisterPackageManager();
    VxRegisterDownloadManager();
    VxRegisterDownloadStatusDialog();
    ws.reset(new VxWorkSpace());
    vxchar buffer[VX_PATH_UNITS] = {};
    maps = Utf8(GetWriteMapsDir(buffer));
    fs::create_directories(maps);
    fs::create_directories(dir.path() / "write");
    fs::copy_file(VX_MONACO_MAP, maps / "monaco.vxmap");
    offered = Read(VX_OFFERED_MAP);
    Open();
    controller.SetWorkSpace(ws.get());
    VxSetCommandProcessor(&controller);
    controller.factory.map = [this](unsigned port) {
      return port == CSrvProtResourceCatalog::kPort ? cataloguePort
             : port == CSrvProtBaseChartsUploader::kPort ? blockPort : 0;
    };
  }
  void TearDown() override {
    ticks.reset();
    VxSetCommandProcessor(nullptr);
    controller.SetDocument(nullptr);
    controller.SetWorkSpace(nullptr);
    doc.reset();
    ws.reset();
    VxSetNeighbourFactories(VxNeighbourFactories());
    vx_set_chart_info_hook(nullptr);
    VxDialogRunTable() = VxDialogRuns();
    SetDeviceData(800, 480, nullptr, "", nullptr);
    DialogPages::TearDown();
  }
  void Open() {
    doc.reset(new VxDocument());
    int rebuilt = 0;
    ASSERT_GE(doc->Initialize(ws.get(), vxtest::Wide(maps.string() + "/").c_str(),
                              vxtest::Wide(dir.str() + "/write/").c_str(), &rebuilt),
              0);
    controller.SetDocument(doc.get());
  }
  VXProcessManager& Launcher() { return *ws->GetSrvProtProcessManager(); }
  VXDownloadManager& Manager() { return *VxGetDownloadManager(); }
  VXResourceManager& Resources() { return *ws->GetResourceManager(); }

  // The catalogue server's one answer: OK and the records' vector.
  std::unique_ptr<vxtest::ScriptServer> Catalogue(const std::vector<Offer>& offers) {
    std::string args;
    for (const Offer& o : offers) args += " '" + o.Arg() + "'";
    const std::string body = vxtest::RunCommand("python3 " VX_MAP_CATALOGUE + args);
    std::unique_ptr<CSrvProtUserData> user(controller.GetUserData());
    const std::string identity = IdentityBytes(*user, 4 + 21 * 65536, 0);
    const std::string hex = body.substr(0, body.find_last_not_of("\r\n") + 1);
    auto server = std::make_unique<vxtest::ScriptServer>(std::vector<std::string>{
        "read:" + std::to_string(4 + identity.size()) + " send:0100 send:" + Le32Hex(uint32_t(hex.size() / 2)) +
        hex + " close"});
    cataloguePort = server->Port();
    return server;
  }
  // A block server for downloads of the catalogue's records (their request
  // word; the identity's length is the same for every resource type).
  std::unique_ptr<BlockServer> Blocks(const std::string& file, std::vector<std::string> options = {}) {
    std::unique_ptr<CSrvProtUserData> user(controller.GetUserData());
    const std::string identity = IdentityBytes(*user, 0x00150004, CSrvProtResourceData::kMap);
    auto server = std::make_unique<BlockServer>(dir, file, std::to_string(identity.size()), options);
    blockPort = server->Port();
    return server;
  }
  Offer Monaco(uint32_t version = 2, size_t size = 0) const {
    return Offer{4, 201, "Monaco", "monaco.vxmap", size ? size : offered.size(), version, 0, 11};
  }

  // The page open now, innermost.
  static std::string OpenPage() {
    return CVXMenu2::m_arMenuName().empty() ? "" : Utf8(CVXMenu2::m_arMenuName().back().c_str());
  }
  static VXScrollList* PageList(const char16_t* layout) {
    VXUIContext* page = CLayoutDialog::FindPage(layout);
    return page && page->GetRoot() ? dynamic_cast<VXScrollList*>(page->GetRoot()->GetChildByName(u"list", true))
                                   : nullptr;
  }
  // The settings the open page's list shows, as "key=value" rows (a
  // check row's value is its tick).
  static std::vector<std::string> Rows(const char16_t* layout) {
    std::vector<std::string> rows;
    VXScrollList* list = PageList(layout);
    auto* store = list ? dynamic_cast<VXSettingListStore*>(list->GetStore()) : nullptr;
    for (int i = 0; store && i < store->GetSize(); ++i) {
      const VXSetting* s = store->GetSetting(i);
      rows.push_back(Utf8(s->key.c_str()) + "=" + std::to_string(s->kind == kSetBool ? int(s->checked) : s->int_value));
    }
    return rows;
  }
  static int Focused(const char16_t* layout) {
    VXScrollList* list = PageList(layout);
    return list && list->GetActiveRow() ? list->GetIndex(list->GetActiveRow()) : -1;
  }

  // Touches through the real modal loops: `script` runs before each pass
  // with the open page and asks for at most one press (released at the
  // next pass). The servers answer in real time: after `seconds` every
  // open page gets Back.
  void Drive(std::function<void(int pass, const std::string& page)> script, int seconds = 30) {
    ticks.reset();  // the old one's end clears the work-space services
    ticks.reset(new vxtest::ModalTicks(&Launcher(), 100));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    ticks->beforePass = [this, script, end, late = false](int pass) mutable {
      if (m_pressed.x >= 0) {
        AddSystemMessage(MOUSE_UP, m_pressed.x, m_pressed.y);
        m_pressed = dlgtest::Point{-1, -1};
        return;
      }
      // A page takes its first touch once it has laid itself out, and each
      // touch a pass apart from the last one's release.
      if (pass < 3 || pass % 3 != 0) return;
      const std::string page = OpenPage();
      if (late || std::chrono::steady_clock::now() > end) {
        if (!late) ADD_FAILURE() << "still open: " << page;
        late = true;
        if (!page.empty()) Press(Bar(false));
        return;
      }
      script(pass, page);
      // The sockets' threads get their turn.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    };
    ticks->Start();
  }
  void Press(dlgtest::Point p) {
    m_pressed = p;
    AddSystemMessage(MOUSE_DOWN, p.x, p.y);
  }
  // The bar's cells: the title takes what two 120-pixel buttons leave of
  // 800 pixels; Back, then Next or Stop.
  static dlgtest::Point Bar(bool second) { return dlgtest::Point{second ? 740 : 620, 20}; }
  dlgtest::Point Row(int n) const { return centres.OptionsRow(n); }

  // Runs the launcher until done; the nested dialogs run inside.
  bool Until(const std::function<bool()>& done) {
    return vxtest::RunUntil(Launcher(), done, &vxtest::TestTick(), 100);
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000, 1798459200};
  fs::path maps;
  std::string offered;
  std::unique_ptr<VxWorkSpace> ws;
  std::unique_ptr<VxDocument> doc;
  Controller controller;
  std::unique_ptr<vxtest::ModalTicks> ticks;
  unsigned cataloguePort = 0, blockPort = 0;

 private:
  dlgtest::Point m_pressed{-1, -1};
};

inline std::string MapVersion(const fs::path& path) {
  vxchar name[256] = {};
  vxulong id = 0, version = 0, subversion = 0;
  if (!VxReadMapChartInfo(vxtest::Wide(path.string()).c_str(), name, id, version, subversion)) return "none";
  return std::to_string(id) + " " + std::to_string(version) + "." + std::to_string(subversion);
}

}  // namespace dnltest
