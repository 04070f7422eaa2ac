// The backup manager against a storage server on 127.0.0.1 reached through
// the platform's sockets: each kind uploaded from one data folder and
// restored into a fresh one (favourites and settings equal, "QM.dat" byte
// for byte), the favourites' "yes"/"no", only the changed settings applied,
// names compared exactly, the empty answer; cut, hostile, dropped and
// missing answers changing nothing and saying the failure; refused uploads
// given up after three retries; the login and the password never sent; an
// allocation sweep and a killed save over each restore that writes a file.
// Built only where the GUI packs and the resource fixtures are made.
#if defined(VX_GUI_PACKS) && defined(VX_RESOURCE_PACK)
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controller/backup/backup_manager.h"
#include "controller/main_command.h"
#include "datafiles/memory_stream.h"
#include "foundation/checksums/secret_store.h"
#include "foundation/containers/record_array.h"
#include "foundation/storage/bin_stream.h"
#include "gui/gui_packs.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/quick_menu.h"
#include "loopback_storage.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "platform/dialog_runs.h"
#include "platform/folders.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

using vxtest::Answer;

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<absent>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The places of a favourites text, its lines after the header: code, name
// and the point to a metre (the writer gives the stored units' digits).
std::multiset<std::string> Places(const std::string& text) {
  std::multiset<std::string> out;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '|');) f.push_back(field);
    if (f.size() < 4) continue;
    char point[64];
    std::snprintf(point, sizeof point, "%.5f %.5f", std::strtod(f[2].c_str(), nullptr), std::strtod(f[3].c_str(), nullptr));
    out.insert(f[0] + "|" + f[1] + "|" + point);
  }
  return out;
}

// The settings stream's pairs, read on their own: each text a 4-byte count
// of 16-bit units, then the units.
std::map<std::string, std::string> Pairs(const std::string& bytes) {
  std::map<std::string, std::string> out;
  size_t at = 0;
  auto text = [&](std::string& to) {
    if (at + 4 > bytes.size()) return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    at += 4;
    if (at + size_t(n) * 2 > bytes.size()) return false;
    to.clear();
    for (uint32_t i = 0; i < n; ++i, at += 2) {
      const unsigned unit = uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8;
      if (unit) to += unit < 0x80 ? char(unit) : '?';
    }
    return true;
  };
  std::string key, value;
  while (at < bytes.size() && text(key) && text(value)) out[key] = value;
  return out;
}

bool FixedKey(uint8_t key[32]) {
  for (int i = 0; i < 32; ++i) key[i] = uint8_t(i * 7 + 1);
  return true;
}

// What the boxes showed; the yes/no question answered as told. The wait
// box runs the engine thread's queue (the sockets' messages) until the
// wait ends or its time runs out (a second here for its sixty).
struct Boxes {
  std::vector<std::string> said;
  std::vector<unsigned> waits;
  std::vector<std::string> waitTexts;
  int answer = 6;
  std::chrono::milliseconds waitLimit{1000};
};
Boxes* g_boxes = nullptr;

std::string Narrow(const vxchar* text) { return vxtest::Utf8Name(text); }

// A text shown by its key (memory ran out for the text) counts as the text.
int ShowBox(void*, const vxchar* text, unsigned flags) {
  g_boxes->said.push_back(Narrow(text && text[0] == u'@' ? text + 1 : text));
  return (flags & 15) == 4 ? g_boxes->answer : 1;
}

int ShowWait(void*, const vxchar* text, unsigned seconds, const vxchar* button, const vxchar*, const vxchar*) {
  g_boxes->waits.push_back(seconds);
  g_boxes->waitTexts.push_back(Narrow(text) + "/" + Narrow(button));
  const auto end = std::chrono::steady_clock::now() + g_boxes->waitLimit;
  CVxCommand& c = *GetCommandProcessor();
  while (c.GetWaitFlag() && std::chrono::steady_clock::now() < end) {
    WaitSystemMessage(nullptr, [](IAbstractVXDialog*, tagSystemMsg m) {
      if (VXSystemMessageReceiver r = LIB_GetSystemMessageReceiver(m.code)) r(m);
      return false;
    }, false);
    usleep(500);
  }
  return c.GetWaitFlag() ? 2 : 1;
}

// Records which items each settings apply was handed as changed.
class Controller : public CMainCommand {
 public:
  bool ProcessVXSettings(VXSetingsList& list, bool all) override {
    std::set<std::string> changed;
    for (unsigned i = 0; i < list.Size(); ++i)
      if (list[i].changed) changed.insert(Narrow(list[i].key.c_str()));
    applied.push_back(changed);
    return CMainCommand::ProcessVXSettings(list, all);
  }
  std::vector<std::set<std::string>> applied;
};

unsigned g_port = 0;

// One run of the program's data side over a data folder: the work space
// with the loopback pager and the backup manager, the document with its
// favourites, the view and the controller.
struct Engine {
  Engine(const std::filesystem::path& folder, const std::string& favourites) : dir(folder) {
    std::filesystem::create_directories(folder);
    SetDeviceData(800, 480, "id", folder.string().c_str(), "7.5.2");
    VxInitFolders();
    if (!favourites.empty()) WriteFile(folder / "Poi.bkm", favourites);
    VxNeighbourFactories make;
    make.paging = []() -> VXPagingClient* { return new vxtest::LoopbackPager(g_port); };
    VxSetNeighbourFactories(make);
    VxRegisterBackupManager();
    ws.reset(new VxWorkSpace());
    pager()->SetWorkSpace(ws.get());
    const VXString where = vxtest::Wide(folder.string());
    ws->GetResources()->Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), where.c_str(), where.c_str());
    doc.Initialize(ws.get(), where.c_str(), where.c_str(), nullptr);
    doc.GetCatalog()->InitEnvironment();
    view.reset(new VxNaviView(ws.get()));
    view->Initialize();
    controller.SetWorkSpace(ws.get());
    controller.SetDocument(&doc);
    controller.SetNaviView(view.get());
    VxSetCommandProcessor(&controller);
  }
  ~Engine() {
    pager()->SetQuiet(true);
    VxSetCommandProcessor(nullptr);
    controller.SetNaviView(nullptr);
    controller.SetDocument(nullptr);
    controller.SetWorkSpace(nullptr);
    view.reset();
    doc.GetCatalog()->ResetEnvironment();
    ws.reset();
    VxSetNeighbourFactories(VxNeighbourFactories());
  }
  vxtest::LoopbackPager* pager() { return static_cast<vxtest::LoopbackPager*>(ws->GetPagingClient()); }
  VXBackupManager* backups() { return ws->GetBackupManager(); }
  VxSearch* favourites() { return doc.GetCatalog()->GetSearchPtr(VX_MAP_PROPERTY(74), 0xFFFFFFFF); }
  // The favourites as the index writes them now.
  std::string FavouritesText() {
    cMemStruct bytes(1, 1024);
    VxStreamMemory s(&bytes);
    VxSearch* f = favourites();
    if (!f || !f->StoreToTextFile(&s, ws->GetResources())) return "<none>";
    unsigned n = 0;
    const unsigned char* data = bytes.getAll(&n);
    return std::string(reinterpret_cast<const char*>(data), n);
  }
  // Every stored item's value as the settings stream holds it.
  std::string SettingsBytes() {
    VXSetingsList list;
    controller.InitVXSettings(list, false);
    VxIo::CBinStreamUCharVec s;
    list.SaveToStream(s);
    return std::string(s.GetVector().begin(), s.GetVector().end());
  }
  void Flip(const std::vector<std::string>& keys) {
    VXSetingsList list;
    controller.InitVXSettings(list, false);
    for (const std::string& key : keys) {
      VXSetting* item = list.GetSetting(vxtest::Wide(key).c_str());
      ASSERT_NE(item, nullptr) << key;
      item->checked = !item->checked;
      item->changed = true;
    }
    controller.ProcessVXSettings(list, false);
  }
  bool Checked(const std::string& key) {
    VXSetingsList list;
    controller.InitVXSettings(list, false);
    VXSetting* item = list.GetSetting(vxtest::Wide(key).c_str());
    return item && item->checked;
  }

  std::filesystem::path dir;
  std::unique_ptr<VxWorkSpace> ws;
  VxDocument doc;
  std::unique_ptr<VxNaviView> view;
  Controller controller;
};

const char kHeader[] = "2|GeneralPOI|65001\r\n";
// Places in Monaco: the casino, the palace, the harbour.
const std::string kTheirs = std::string(kHeader) + "201|Casino|43.7393|7.4277|\r\n202|Palais|43.7314|7.4197|\r\n";
const std::string kOurs = std::string(kHeader) + "203|Port Hercule|43.7347|7.4213|\r\n";

const char kGot[] = "say_data_get_succes";
const char kSent[] = "say_data_send_succes";
const char kGetFailed[] = "say_data_get_error";
const char kSendFailed[] = "say_data_send_error";

class Backup : public ::testing::Test {
 protected:
  void SetUp() override {
    g_port = server.Port();
    g_boxes = &boxes;
    vx_set_secret_key_provider(FixedKey);
    guitest::LoadQuickMenuPages(pack);
    CLangManager* lm = GetLangManager();
    for (const char* key : {kGot, kSent, kGetFailed, kSendFailed, "jam_info_state_busy", "ask_delete_favorites"})
      lm->AddString(vxtest::Wide(std::string("@") + key).c_str(), vxtest::Wide(key).c_str(), 1033);
    for (int n = 0; n < 12; ++n) AddQuickMenuItem(n, u"@2settings", u"add");
    VxDialogRuns& runs = VxDialogRunTable();
    runs.showMessageBox = &ShowBox;
    runs.showWaitDialog = &ShowWait;
  }
  void TearDown() override {
    VxDialogRunTable() = VxDialogRuns();
    CVXMenu2::mapMatchInvoke2Cmd().clear();
    GetLangManager()->ResetManager();
    vx_set_secret_key_provider(nullptr);
    g_boxes = nullptr;
  }
  std::filesystem::path Folder(const char* name) { return root.path() / name; }
  // Slots 1 and 2 given commands, as the quick menu editor leaves them.
  static void ArrangeQuickMenu() {
    AddQuickMenuItem(0, u"Home", u"home_img");
    CVXMenu2::mapMatchInvoke2Cmd()[u"quick1"] = u"go_home";
    AddQuickMenuItem(1, u"Zoom", u"zoom_img");
    CVXMenu2::mapMatchInvoke2Cmd()[u"quick2"] = u"zoom_in";
  }

  vxtest::LoopbackStorage server;
  vxtest::TempDir root;
  guitest::OpenPack pack;
  Boxes boxes;
};

// ---- round trips ----

TEST_F(Backup, FavouritesGoUpAndComeBackReplacingOrJoiningTheFreshFolders) {
  {
    Engine a(Folder("a"), kTheirs);
    ASSERT_EQ(a.controller.BackupData(u"Bookmark"), 0);
    EXPECT_EQ(boxes.said, std::vector<std::string>{kSent});
    EXPECT_FALSE(a.controller.GetWaitFlag());
  }
  EXPECT_EQ(Places(server.Block("Bookmark")), Places(kTheirs));
  EXPECT_EQ(boxes.waits, std::vector<unsigned>{60});
  EXPECT_EQ(boxes.waitTexts, std::vector<std::string>{"jam_info_state_busy/@background"});
  struct Case {
    int answer;
    std::multiset<std::string> expected;
  } cases[] = {{6, Places(kTheirs)}, {7, Places(kTheirs + kOurs.substr(sizeof kHeader - 1))}};
  int n = 0;
  for (const Case& c : cases) {
    Engine b(Folder(n++ ? "c" : "b"), kOurs);
    boxes.said.clear();
    boxes.answer = c.answer;
    ASSERT_EQ(b.controller.RestoreData(u"Bookmark"), 0);
    EXPECT_EQ(boxes.said, (std::vector<std::string>{"ask_delete_favorites", kGot})) << c.answer;
    EXPECT_FALSE(b.controller.GetWaitFlag());
    EXPECT_EQ(Places(b.FavouritesText()), c.expected) << c.answer;
    // The file holds what the favourites hold, for the next start.
    EXPECT_EQ(Places(Read(b.dir / "Poi.bkm")), c.expected) << c.answer;
  }
}

TEST_F(Backup, SettingsComeBackWithOnlyTheChangedItemsAppliedAndNoSecret) {
  const std::vector<std::string> flipped = {"subset_rotate", "subset_show_datetime", "subset_vibro_tick"};
  std::string sent;
  {
    Engine a(Folder("a"), "");
    a.controller.SetLogin(u"alice");
    a.controller.SetPassword(u"s3cret-word");
    a.Flip(flipped);
    sent = a.SettingsBytes();
    a.controller.BackupData(u"Setting");
    EXPECT_EQ(boxes.said, std::vector<std::string>{kSent});
  }
  // Neither the password, its protected form nor the login left the device.
  const std::string stored = server.Block("Setting");
  ASSERT_FALSE(stored.empty());
  auto holds = [&](const VXString& text) {
    const std::string bytes(reinterpret_cast<const char*>(text.c_str()), text.size() * 2);
    return stored.find(bytes) != std::string::npos;
  };
  EXPECT_FALSE(holds(VXString(u"s3cret-word")));
  EXPECT_FALSE(holds(VxProtectSecret(u"s3cret-word")));
  EXPECT_FALSE(holds(VXString(u"alice")));
  EXPECT_FALSE(holds(VXString(u"subset_password")));
  EXPECT_TRUE(holds(VXString(u"subset_rotate")));

  Engine b(Folder("b"), "");
  b.controller.SetLogin(u"bob");
  b.controller.SetPassword(u"bobs-own");
  std::vector<bool> before;
  for (const std::string& key : flipped) before.push_back(b.Checked(key));
  // What the fresh folder holds otherwise than the block: the flipped items
  // and what differs by device (its folders, names and versions).
  std::set<std::string> differing;
  const std::map<std::string, std::string> theirs = Pairs(stored), ours = Pairs(b.SettingsBytes());
  for (const auto& pair : theirs)
    if (ours.count(pair.first) && ours.at(pair.first) != pair.second) differing.insert(pair.first);
  for (const std::string& key : flipped) EXPECT_EQ(differing.count(key), 1u) << key;
  boxes.said.clear();
  b.controller.applied.clear();
  b.controller.RestoreData(u"Setting");
  EXPECT_EQ(boxes.said, std::vector<std::string>{kGot});
  ASSERT_EQ(b.controller.applied.size(), 1u);
  EXPECT_EQ(b.controller.applied[0], differing);
  for (size_t i = 0; i < flipped.size(); ++i) EXPECT_NE(b.Checked(flipped[i]), before[i]) << flipped[i];
  EXPECT_EQ(Narrow(b.controller.GetLogin().c_str()), "bob");
  EXPECT_EQ(Narrow(b.controller.GetPassword().c_str()), "bobs-own");
  // Read back equal, but for the secrets each device keeps and the items
  // this controller does not keep.
  std::map<std::string, std::string> now = Pairs(b.SettingsBytes()), expected = Pairs(sent);
  for (const char* key : {"subset_login", "subset_password"}) now.erase(key), expected.erase(key);
  for (const auto& pair : expected) EXPECT_EQ(now[pair.first], pair.second) << pair.first;
}

TEST_F(Backup, TheQuickMenuComesBackByteForByte) {
  std::string file;
  {
    Engine a(Folder("a"), "");
    ArrangeQuickMenu();
    a.controller.BackupData(u"QMenu");
    file = Read(a.dir / "QM.dat");
    EXPECT_EQ(boxes.said, std::vector<std::string>{kSent});
  }
  ASSERT_EQ(file.rfind("1|QM|65001\n", 0), 0u) << file;
  EXPECT_EQ(server.Block("QMenu"), file);
  CVXMenu2::mapMatchInvoke2Cmd().clear();
  for (int n = 0; n < 12; ++n) AddQuickMenuItem(n, u"@2settings", u"add");
  Engine b(Folder("b"), "");
  boxes.said.clear();
  b.controller.RestoreData(u"QMenu");
  EXPECT_EQ(boxes.said, std::vector<std::string>{kGot});
  EXPECT_EQ(Read(b.dir / "QM.dat"), file);
  EXPECT_EQ(Narrow(CVXMenu2::mapMatchInvoke2Cmd()[u"quick1"].c_str()), "go_home");
  EXPECT_EQ(Narrow(GetLangManager()->GetString(u"@quick2_txt").c_str()), "Zoom");
}

// ---- names, empty answers ----

TEST_F(Backup, NamesAreComparedExactlyAndAnEmptyAnswerOnlyEndsTheWait) {
  Engine e(Folder("a"), kOurs);
  for (const vxchar* name : {u"setting", u"BOOKMARK", u"qmenu", u""}) {
    e.controller.BackupData(name);
    e.controller.RestoreData(name);
  }
  EXPECT_EQ(server.Uploads(), 0);
  EXPECT_TRUE(boxes.said.empty());
  const unsigned char data[] = {1, 2, 3};
  for (const vxchar* name : {u"Setting", u"Bookmark", u"QMenu"}) {
    e.controller.SetWaitFlag(true);
    e.backups()->OnLoad(name, true, data, 0);
    EXPECT_FALSE(e.controller.GetWaitFlag());
    e.controller.SetWaitFlag(true);
    e.backups()->OnLoad(name, false, data, 3);
    EXPECT_FALSE(e.controller.GetWaitFlag());
  }
  EXPECT_TRUE(boxes.said.empty());
  // Nothing stored on the server: its empty answer.
  e.controller.RestoreData(u"Setting");
  EXPECT_FALSE(e.controller.GetWaitFlag());
  EXPECT_TRUE(boxes.said.empty());
}

// ---- bad answers ----

struct Before {
  std::string favourites, poiFile, settings, settingsFile, qmFile, quick1;
};

Before Snapshot(Engine& e) {
  return {e.FavouritesText(), Read(e.dir / "Poi.bkm"), e.SettingsBytes(), Read(e.dir / "settings.ini"),
          Read(e.dir / "QM.dat"), Narrow(CVXMenu2::mapMatchInvoke2Cmd()[u"quick1"].c_str())};
}

void ExpectUnchanged(Engine& e, const Before& b, const std::string& what) {
  const Before now = Snapshot(e);
  EXPECT_EQ(now.favourites, b.favourites) << what;
  EXPECT_EQ(now.poiFile, b.poiFile) << what;
  EXPECT_EQ(now.settings, b.settings) << what;
  EXPECT_EQ(now.settingsFile, b.settingsFile) << what;
  EXPECT_EQ(now.qmFile, b.qmFile) << what;
  EXPECT_EQ(now.quick1, b.quick1) << what;
}

TEST_F(Backup, CutHostileDroppedAndMissingAnswersChangeNothingAndSayTheFailure) {
  Engine e(Folder("a"), kOurs);
  ArrangeQuickMenu();
  // Real blocks stored first, so that a cut answer is a cut real block.
  e.controller.BackupData(u"Bookmark");
  e.controller.BackupData(u"Setting");
  e.controller.BackupData(u"QMenu");
  e.controller.SaveSettings(true);
  ASSERT_EQ(server.Uploads(), 3);
  const Before before = Snapshot(e);
  ASSERT_NE(before.qmFile, "<absent>");
  struct Case {
    Answer answer;
    const char* what;
  } cases[] = {{Answer::kCutBlock, "cut"},        {Answer::kRandom, "random"},     {Answer::kCountsPast, "counts past"},
               {Answer::kHugeCount, "huge count"}, {Answer::kDropFrame, "dropped"}, {Answer::kNever, "no answer"}};
  for (const Case& c : cases) {
    server.SetAnswer(c.answer);
    for (const vxchar* kind : {u"Bookmark", u"Setting", u"QMenu"}) {
      const std::string what = std::string(c.what) + " " + Narrow(kind);
      boxes.said.clear();
      e.controller.RestoreData(kind);
      EXPECT_FALSE(e.controller.GetWaitFlag()) << what;
      EXPECT_EQ(boxes.said, std::vector<std::string>{kGetFailed}) << what;
      ExpectUnchanged(e, before, what);
    }
  }
}

TEST_F(Backup, RefusedUploadsAreSentThreeTimesMoreThenGivenUp) {
  Engine e(Folder("a"), kOurs);
  server.SetAnswer(Answer::kRefuseUploads);
  e.controller.BackupData(u"Setting");
  EXPECT_EQ(server.Uploads(), 1 + VXBackupManagerImpl::kMaxRetries);
  EXPECT_EQ(boxes.said, std::vector<std::string>{kSendFailed});
  EXPECT_FALSE(e.controller.GetWaitFlag());
  // The next upload starts its own count, and a success says so.
  server.SetAnswer(Answer::kNormal);
  boxes.said.clear();
  e.controller.BackupData(u"Setting");
  EXPECT_EQ(server.Uploads(), 2 + VXBackupManagerImpl::kMaxRetries);
  EXPECT_EQ(boxes.said, std::vector<std::string>{kSent});
}

// ---- memory and kills ----

// Each restore that writes a file, its n-th allocation failed for every n:
// a failure leaves the favourites, the settings and the files as they were
// and says so; a success says so and holds the block.
TEST_F(Backup, EveryFailedAllocationOfARestoreLeavesTheOldStateOrTheWholeNewOne) {
  Engine e(Folder("a"), kOurs);
  ArrangeQuickMenu();
  SaveQuickMenu();
  const Before before = Snapshot(e);
  const std::string qm = "1|QM|65001\n\"Park\" \"p_img\" \"find_parking\"\n";
  const std::string poi = kTheirs;
  struct Kind {
    const vxchar* name;
    std::string block;
  } kinds[] = {{u"Bookmark", poi}, {u"QMenu", qm}};
  for (const Kind& k : kinds) {
    auto restoreOld = [&] {
      WriteFile(e.dir / "Poi.bkm", before.poiFile);
      WriteFile(e.dir / "QM.dat", before.qmFile);
      e.favourites()->Close();
      e.doc.GetCatalog()->InitSearchByText(VX_MAP_PROPERTY(74), e.favourites());
      LoadQuickMenu();
      boxes.said.clear();
    };
    vxtest::AllocSweep(restoreOld, [&] { e.backups()->ProcessData(k.name, k.block.data(), unsigned(k.block.size())); },
                       [&](const vxtest::SweepRun& run) {
                         EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                         const bool ok = boxes.said.size() >= 1 && boxes.said.back() == kGot;
                         if (ok && k.block == poi) EXPECT_EQ(Places(Read(e.dir / "Poi.bkm")), Places(poi)) << run.n;
                         if (ok && k.block == qm) EXPECT_EQ(Read(e.dir / "QM.dat"), qm) << run.n;
                         if (ok) return;
                         ASSERT_FALSE(boxes.said.empty()) << run.n;
                         EXPECT_EQ(boxes.said.back(), kGetFailed) << run.n;
                         EXPECT_EQ(Read(e.dir / "Poi.bkm"), before.poiFile) << run.n;
                         EXPECT_EQ(e.FavouritesText(), before.favourites) << run.n;
                         // The quick menu's file is committed before its slots are read,
                         // so a failure after the commit leaves the new file whole.
                         const std::string file = Read(e.dir / "QM.dat");
                         EXPECT_TRUE(file == before.qmFile || file == qm) << run.n;
                       });
  }
}

TEST_F(Backup, AKilledRestoreLeavesTheOldFileOrTheNewOne) {
  Engine e(Folder("a"), kOurs);
  ArrangeQuickMenu();
  SaveQuickMenu();
  const std::string oldPoi = Read(e.dir / "Poi.bkm"), oldQm = Read(e.dir / "QM.dat");
  const std::string qm = "1|QM|65001\n\"Park\" \"p_img\" \"find_parking\"\n";
  for (VxDurableStep step : vxtest::kSaveSteps) {
    vxtest::RunKilledAt(step, [&] { e.backups()->ProcessData(u"Bookmark", kTheirs.data(), unsigned(kTheirs.size())); });
    const std::string poi = Read(e.dir / "Poi.bkm");
    EXPECT_TRUE(poi == oldPoi || Places(poi) == Places(kTheirs)) << int(step);
    vxtest::RunKilledAt(step, [&] { e.backups()->ProcessData(u"QMenu", qm.data(), unsigned(qm.size())); });
    const std::string file = Read(e.dir / "QM.dat");
    EXPECT_TRUE(file == oldQm || file == qm) << int(step);
    WriteFile(e.dir / "Poi.bkm", oldPoi);
    WriteFile(e.dir / "QM.dat", oldQm);
  }
}

}  // namespace

#endif  // VX_GUI_PACKS && VX_RESOURCE_PACK
