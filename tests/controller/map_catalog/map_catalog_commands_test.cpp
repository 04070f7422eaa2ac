// The controller's map catalog commands on the atlas writer's map folder
// (tools/map_writer/make_atlas_maps.py over the Monaco extract, Data (c)
// OpenStreetMap contributors, ODbL 1.0): the rules as tables (day seconds,
// the download's target, the jam button), the exact lookups, the download
// renamed over its map (refused, killed between its steps), the five
// catalogue requests seen on the wire by a loopback server with the
// receiver that hears each, the interrupted wait, the first-download offer,
// the information dialogs' entries and the search states a changed catalog
// resets.
#include "controller/map_catalog/map_catalog_commands.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "foundation/storage/settings_file.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "online/support/mapped_socket.h"
#include "online/support/script_server.h"
#include "online_links/exchange_driver.h"
#include "online_links/server_catalogue.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "platform/folders.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(const VXString& text) { return text.GetAString(); }

// ---- the rules as tables ----

TEST(MapCatalogRules, DaySecondsFromTheDayNumber) {
  struct Case {
    double day;
    unsigned seconds;
  } cases[] = {
      {40000.5, 1246881600u},  // (40000.5 - 25569) x 86400
      {25569.5, 43200u},       {0.0, 0u},  {0.05, 0u}, {0.1, 0u},  // before 1970 too
      {20000.0, 0u},           {75000.0, 4270838400u},              // still within 32 bits
      {80000.0, 0u},                                                 // 2119: past them
      {NAN, 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(VxDaySeconds(c.day), c.seconds) << c.day;
}

TEST(MapCatalogRules, TheDownloadsTargetIsCutBeforeTheFourthDotFromTheEnd) {
  struct Case {
    const char* path;
    const char* target;
  } cases[] = {
      {"a/b.vxmap.3.1.7.upl", "a/b.vxmap"}, {"b.vxmap.3.1.7.upl", "b.vxmap"},
      {"/m/x.y.vxmap.3.1.7.upl", "/m/x.y.vxmap"}, {"a.b.c.upl", ""},
      {"dir.v2/a.b.c.upl", ""},             // the fourth dot lies in the folder
      {"m/.3.1.7.upl", ""},                 // nothing left of the name
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(VxDownloadTarget(vxtest::Wide(c.path))), c.target) << c.path;
}

TEST(MapCatalogRules, ADownloadReplacesOnlyAPlainNameDirectlyInAMapsFolder) {
  const vx_vector<VXString> folders = {u"/d/maps/", u"/d/VXMaps", u""};
  struct Case {
    const char* path;
    bool inside;
  } cases[] = {
      {"/d/maps/monaco.vxmap", true},      {"/d/VXMaps/monaco.vxmap", true},  // a folder without its "/"
      {"/d/maps/sub/monaco.vxmap", false}, {"/d/maps/../etc/monaco.vxmap", false},
      {"/d/other/monaco.vxmap", false},    {"/d/maps/", false},
      {"/d/maps/..", false},               {"/d/maps/a\\b.vxmap", false},
      {"/d/maps/c:x.vxmap", false},        {"/d/maps/a\tb.vxmap", false},
      {"monaco.vxmap", false},             // no folder at all: the empty folder counts for none
  };
  for (const Case& c : cases) EXPECT_EQ(VxIsMapInFolders(vxtest::Wide(c.path), folders), c.inside) << c.path;
}

TEST(MapCatalogRules, TheJamButtonGradesASuccessByThePartOfItsSpanGone) {
  struct Case {
    int state;
    uint32_t span, start, now;
    int indicator;
  } cases[] = {
      {1, 3000, 10000, 12500, 3}, {1, 3000, 10000, 10500, 1}, {1, 3000, 10000, 10000, 1},
      {1, 3000, 10000, 11000, 2}, {1, 3000, 10000, 13000, 3}, {1, 3000, 10000, 99000, 3},
      {1, 0, 10000, 12500, 1},
      {1, 3000, 0xFFFFFF00u, 0x100u, 1},      // 512 ms across the tick count's wrap
      {1, 0xFFFFFFFFu, 0, 0xFFFFFFF0u, 3},    // no overflow of the product
      {2, 3000, 0, 0, 6},  {3, 3000, 0, 0, 5}, {0, 3000, 0, 0, 7},
  };
  for (const Case& c : cases) {
    CJamManager::c_inet_info info;
    info.state = static_cast<CJamManager::c_inet_info::EState>(c.state);
    info.span = c.span;
    info.tick = c.start;
    EXPECT_EQ(VxJamIndicator(info, c.now), c.indicator) << c.state << " " << c.start << " " << c.now;
  }
}

// ---- the controller over the writer's maps ----

// Two receivers that note what they heard.
struct Receiver : CSrvProtResourceCatalogNotifier {
  void OnSpRscCatSuccess(const vxchar*, const CSrvProtResourceData*, unsigned long, unsigned long, unsigned long,
                         unsigned long) override {
    ++heard;
  }
  void OnSpRscCatFailure(int) override { ++heard; }
  int heard = 0;
};

struct RecordingResources : VXResourceManager {
  CSrvProtResourceCatalogNotifier* CatalogueListener() override { return &catalogue; }
  CSrvProtResourceCatalogNotifier* SecondListener() override { return &second; }
  Receiver catalogue, second;
};

RecordingResources* g_resources = nullptr;

struct Controller : CMainCommand {
  vxtest::MappedFactory factory;
  IAbstractSocketFactory* GetAbstractSocketFactory() override { return &factory; }
  std::vector<std::string> catalogueCalls;
  bool recordCatalogue = false;
  int GetServerMapCatalog(int kind, bool wait, const vx_vector<unsigned>& ids) override {
    if (!recordCatalogue) return CMainCommand::GetServerMapCatalog(kind, wait, ids);
    catalogueCalls.push_back(std::to_string(kind) + (wait ? " wait " : " quiet ") + std::to_string(ids.size()));
    return 1;
  }
};

struct Shown {
  std::string text;
  unsigned flags;
};
std::vector<Shown> g_shown;
int g_answer = 2;
std::function<void()> g_whileWaiting;
struct InfoCall {
  unsigned map;
  bool point;
  jFL at;
  std::string layout;
};
std::vector<InfoCall> g_info;

class MapCatalogCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    VxInitFolders();
    g_shown.clear();
    g_info.clear();
    g_answer = 2;
    g_whileWaiting = nullptr;
    VxDialogRuns& runs = VxDialogRunTable();
    runs = VxDialogRuns();
    runs.showMessageBox = [](void*, const vxchar* text, unsigned flags) {
      g_shown.push_back({Utf8(text), flags});
      return g_answer;
    };
    runs.showWaitDialog = [](void*, const vxchar* text, unsigned seconds, const vxchar* b1, const vxchar*,
                             const vxchar*) {
      g_shown.push_back({Utf8(text) + " | " + Utf8(b1 ? b1 : u""), seconds});
      if (g_whileWaiting) g_whileWaiting();
      return g_answer;
    };
    runs.chartInfoDlg = [](unsigned map, void*, jFL* point, const vxchar* layout) {
      g_info.push_back({map, point != nullptr, point ? *point : jFL{0, 0}, Utf8(layout)});
      return 1;
    };
    VxNeighbourFactories make;
    make.resourceManager = [] { return static_cast<VXResourceManager*>(g_resources = new RecordingResources()); };
    VxSetNeighbourFactories(make);
    ws.reset(new VxWorkSpace());
    VxSetCommandProcessor(&controller);
    fs::create_directories(maps);
    fs::create_directories(dir.path() / "write");
    for (const char* name : {"world.vxmap", "77_land.vxmap", "12_34west.vxmap", "east.vxmap", "outside.vxmap"})
      fs::copy_file(fs::path(VX_ATLAS_MAPS) / "maps" / name, maps / name);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    controller.SetDocument(nullptr);
    controller.SetWorkSpace(nullptr);
    doc.reset();
    ws.reset();
    g_resources = nullptr;
    VxSetNeighbourFactories(VxNeighbourFactories());
    VxDialogRunTable() = VxDialogRuns();
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  void Open() {
    doc.reset(new VxDocument());
    int rebuilt = 0;
    ASSERT_GE(doc->Initialize(ws.get(), vxtest::Wide(maps.string() + "/").c_str(),
                              vxtest::Wide(dir.str() + "/write/").c_str(), &rebuilt),
              0);
    controller.SetDocument(doc.get());
    controller.SetWorkSpace(ws.get());
  }
  VxMapCatalog& Catalog() { return *doc->GetCatalog(); }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (uint32_t i = 0; i < Catalog().GetMapsNumber(); ++i)
      titles.push_back(Catalog().GetMapName(i) ? Utf8(Catalog().GetMapName(i)) : "");
    return titles;
  }
  int IndexOfFile(const char* file) {
    for (uint32_t i = 0; i < Catalog().GetMapsNumber(); ++i)
      if (fs::path(Utf8(Catalog().GetMapPath(i))).filename() == file) return int(i);
    return -1;
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000, 1798459200};
  fs::path maps = dir.path() / "maps";
  std::unique_ptr<VxWorkSpace> ws;
  std::unique_ptr<VxDocument> doc;
  Controller controller;
};

TEST_F(MapCatalogCommands, LookupsAreExactAndAnswerMinusOneOtherwise) {
  EXPECT_EQ(controller.GetMapCtlgMapNdxByTitle(u"West"), -1);  // no catalog yet
  Open();
  ASSERT_EQ(Catalog().GetMapsNumber(), 5u);
  const int west = IndexOfFile("12_34west.vxmap");
  ASSERT_GE(west, 0);
  const VXString westPath(Catalog().GetMapPath(uint32_t(west)));
  VXString shouted = westPath;
  shouted.MakeUpper();
  struct Case {
    const vxchar* text;
    int byTitle, byFile;
  } cases[] = {{u"West", west, -1}, {u"west", -1, -1}, {u"WEST", -1, -1}, {nullptr, -1, -1},
               {westPath.c_str(), -1, west}, {shouted.c_str(), -1, -1}, {u"", -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(controller.GetMapCtlgMapNdxByTitle(c.text), c.byTitle) << (c.text ? Utf8(c.text) : "null");
    EXPECT_EQ(controller.GetMapCtlgMapNdxByFName(c.text), c.byFile) << (c.text ? Utf8(c.text) : "null");
  }
  EXPECT_EQ(controller.GetVxMapCatalog(), &Catalog());
  EXPECT_EQ(controller.GetVxResources(), ws->GetResources());
}

TEST_F(MapCatalogCommands, TheDownloadIsRenamedOverItsMapAndTheAtlasRebuilt) {
  fs::copy_file(fs::path(VX_ATLAS_MAPS) / "b.vxmap.3.1.7.upl", maps / "outside.vxmap.3.1.7.upl");
  Open();
  ASSERT_NE(controller.GetMapCtlgMapNdxByTitle(u"Outside"), -1);
  EXPECT_EQ(controller.RepalceMap(vxtest::Wide((maps / "outside.vxmap.3.1.7.upl").string()).c_str()), 1);
  EXPECT_FALSE(fs::exists(maps / "outside.vxmap.3.1.7.upl"));
  EXPECT_TRUE(fs::exists(maps / "outside.vxmap"));
  EXPECT_EQ(Catalog().GetMapsNumber(), 5u);
  EXPECT_EQ(controller.GetMapCtlgMapNdxByTitle(u"Outside"), -1);
  EXPECT_EQ(IndexOfFile("outside.vxmap"), controller.GetMapCtlgMapNdxByTitle(u"Bee"));
}

TEST_F(MapCatalogCommands, ANameWithoutTheTailTouchesNothing) {
  fs::copy_file(fs::path(VX_ATLAS_MAPS) / "b.vxmap.3.1.7.upl", maps / "b.7.upl");
  fs::create_directories(dir.path() / "dl.v1.2");
  fs::copy_file(fs::path(VX_ATLAS_MAPS) / "b.vxmap.3.1.7.upl", dir.path() / "dl.v1.2" / "b.7.upl");
  Open();
  const std::vector<std::string> before = Titles();
  for (const fs::path& p : {maps / "b.7.upl", dir.path() / "dl.v1.2" / "b.7.upl"}) {
    EXPECT_EQ(controller.RepalceMap(vxtest::Wide(p.string()).c_str()), 0) << p;
    EXPECT_TRUE(fs::exists(p)) << p;
  }
  EXPECT_TRUE(fs::exists(dir.path() / "dl.v1.2"));
  EXPECT_EQ(Titles(), before);
  EXPECT_EQ(controller.RepalceMap(nullptr), 0);
  controller.SetDocument(nullptr);
  EXPECT_EQ(controller.RepalceMap(u"x/b.vxmap.3.1.7.upl"), 0);  // no catalog
}

// A download outside the maps folders replaces nothing there, even under a
// map's name.
TEST_F(MapCatalogCommands, ADownloadOutsideTheMapsFoldersReplacesNothing) {
  fs::create_directories(dir.path() / "elsewhere");
  const fs::path download = dir.path() / "elsewhere" / "outside.vxmap.3.1.7.upl";
  fs::copy_file(fs::path(VX_ATLAS_MAPS) / "b.vxmap.3.1.7.upl", download);
  Open();
  const std::vector<std::string> before = Titles();
  EXPECT_EQ(controller.RepalceMap(vxtest::Wide(download.string()).c_str()), 0);
  EXPECT_TRUE(fs::exists(download));
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere" / "outside.vxmap"));
  EXPECT_EQ(Titles(), before);
}

// A target the rename cannot take (a folder with a file in it) keeps the
// download, answers false and still rebuilds the atlas from what is there.
TEST_F(MapCatalogCommands, ARefusedRenameKeepsBothAndAnswersFalse) {
  fs::copy_file(fs::path(VX_ATLAS_MAPS) / "b.vxmap.3.1.7.upl", maps / "b.vxmap.3.1.7.upl");
  fs::create_directories(maps / "b.vxmap");
  std::ofstream(maps / "b.vxmap" / "keep") << "x";
  Open();
  const size_t before = Titles().size();
  EXPECT_EQ(controller.RepalceMap(vxtest::Wide((maps / "b.vxmap.3.1.7.upl").string()).c_str()), 0);
  EXPECT_TRUE(fs::exists(maps / "b.vxmap.3.1.7.upl"));
  EXPECT_TRUE(fs::exists(maps / "b.vxmap" / "keep"));
  EXPECT_EQ(Titles().size(), before);
  EXPECT_NE(controller.GetMapCtlgMapNdxByTitle(u"Outside"), -1);
}

// Killed when the atlas closes (before the rename) or when it is made anew
// (after it): the folder holds the old map or the new one, and a fresh
// start opens it.
struct KillOn : VxMapCatalogNotifier {
  bool onClose = true;
  void CatalogClosed() override {
    if (onClose) raise(SIGKILL);
  }
  void CatalogChanged() override {
    if (!onClose) raise(SIGKILL);
  }
};

TEST_F(MapCatalogCommands, AKillBetweenTheStepsLeavesTheOldMapOrTheNew) {
  for (bool onClose : {true, false}) {
    fs::remove(maps / "outside.vxmap.3.1.7.upl");
    fs::copy_file(fs::path(VX_ATLAS_MAPS) / "maps" / "outside.vxmap", maps / "outside.vxmap",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(VX_ATLAS_MAPS) / "b.vxmap.3.1.7.upl", maps / "outside.vxmap.3.1.7.upl");
    Open();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      KillOn killer;
      killer.onClose = onClose;
      Catalog().AddNotifier(&killer);
      controller.RepalceMap(vxtest::Wide((maps / "outside.vxmap.3.1.7.upl").string()).c_str());
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << onClose;
    ASSERT_TRUE(fs::exists(maps / "outside.vxmap")) << onClose;
    EXPECT_EQ(fs::exists(maps / "outside.vxmap.3.1.7.upl"), onClose);
    Open();
    EXPECT_EQ(controller.GetMapCtlgMapNdxByTitle(onClose ? u"Outside" : u"Bee"), IndexOfFile("outside.vxmap"))
        << onClose;
  }
}

// The overview map is found by its file name ignoring case, the folder
// keeping its "/"; without the name or a matching map both stay empty.
TEST_F(MapCatalogCommands, TheOverviewMapIsFoundByItsFileNameIgnoringCase) {
  fs::copy_file(fs::path(VX_ATLAS_MAPS) / "b.vxmap.3.1.7.upl", maps / "Overview.VXMAP");
  Open();
  VXString folder(u"old"), name(u"old");
  EXPECT_EQ(controller.GetOverviewMapFilePathAndName(folder, name), 0);  // the pack names none
  EXPECT_TRUE(folder.empty() && name.empty());
  const VXString docs = vxtest::Wide(dir.str() + "/");
  ASSERT_EQ(ws->GetResources()->Initialize(vxtest::Wide(VX_OVERVIEW_PACK).c_str(), docs.c_str(), docs.c_str()), 1);
  ASSERT_GE(IndexOfFile("Overview.VXMAP"), 0) << "the folder scan takes the capital extension";
  EXPECT_EQ(controller.GetOverviewMapFilePathAndName(folder, name), 1);
  EXPECT_EQ(Utf8(folder), maps.string() + "/");
  EXPECT_EQ(Utf8(name), "Overview.VXMAP");
  fs::remove(maps / "Overview.VXMAP");
  Open();
  EXPECT_EQ(controller.GetOverviewMapFilePathAndName(folder, name), 0);
  EXPECT_TRUE(folder.empty() && name.empty());
}

#ifdef VX_RESOURCE_PACK
// The POI dialogs take a topic's dictionary from the work space's
// resources; without a document, or for a topic the pack lacks, none.
TEST_F(MapCatalogCommands, ThePoiDictionaryOfATopicComesFromTheResources) {
  VxDictionary* dict = nullptr;
  EXPECT_EQ(controller.GetDict4Poi(&dict, u"GeneralPOI"), 0);
  EXPECT_EQ(dict, nullptr);
  Open();
  const VXString docs = vxtest::Wide(dir.str() + "/");
  ASSERT_EQ(ws->GetResources()->Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), docs.c_str(), docs.c_str()), 1);
  VxDictionary* expected = nullptr;
  ASSERT_EQ(ws->GetResources()->GetDictionary(u"GeneralPOI", &expected), 1);
  EXPECT_EQ(controller.GetDict4Poi(&dict, u"GeneralPOI"), 1);
  EXPECT_EQ(dict, expected);
  EXPECT_EQ(controller.GetDict4Poi(&dict, u"NoSuchTopic"), 0);
  EXPECT_EQ(controller.GetDict4Poi(&dict, nullptr), 0);
  EXPECT_EQ(dict, nullptr);
}
#endif

// ---- the catalogue requests ----

// The identity record the server must see for a request: the controller's
// user data with the request word (type + number x 65536) and parameter.
std::string ExpectedIdentity(Controller& c, uint32_t type, uint32_t number, uint32_t extra) {
  std::unique_ptr<CSrvProtUserData> user(c.GetUserData());
  user->request = type + number * 65536u;
  user->requestParam = extra;
  user->flags |= CSrvProtUserData::kRequest | CSrvProtUserData::kRequestParam;
  unsigned char id[1024];
  unsigned long size = sizeof id;
  EXPECT_TRUE(user->Save(id, size));
  return std::string(reinterpret_cast<char*>(id), size);
}

TEST_F(MapCatalogCommands, EachKindSetsTheManagerAndAsksItsCatalogueOfItsReceiver) {
  struct Case {
    int kind;
    int mode;  // the manager's catalogue kind after the request
    size_t ids;
    bool second;
    uint32_t type, number, extra;
  } cases[] = {
      {0, 1, 0, false, 4, 21, 0}, {1, 7, 2, true, 4, 43, 0},  // 7 and 2: left as they were
      {2, 1, 3, false, 4, 21, 0}, {3, 2, 0, false, 3, 0, 0x7572}, {4, 7, 2, true, 5, 0, 0},
  };
  Open();
  for (const Case& c : cases) {
    g_resources->m_catalogueKind = 7;
    g_resources->m_requestedMapIds = vx_vector<unsigned>{8, 9};
    g_resources->catalogue.heard = g_resources->second.heard = 0;
    const std::string identity = ExpectedIdentity(controller, c.type, c.number, c.extra);
    vxtest::ScriptServer server({"read:" + std::to_string(4 + identity.size()) + " close"});
    controller.factory.map = [&](unsigned port) { return port == CSrvProtResourceCatalog::kPort ? server.Port() : 0; };
    ASSERT_EQ(controller.GetServerMapCatalog(c.kind, false, vx_vector<unsigned>{501, 502, 503}), 1) << c.kind;
    EXPECT_EQ(g_resources->m_catalogueKind, c.mode) << c.kind;
    EXPECT_EQ(g_resources->m_requestedMapIds.size(), c.ids) << c.kind;
    uint32_t tick = vxtest::TestTick();
    Receiver& hears = c.second ? g_resources->second : g_resources->catalogue;
    ASSERT_TRUE(vxtest::RunUntil(*ws->GetSrvProtProcessManager(), [&] { return hears.heard > 0; }, &tick, 1))
        << c.kind;
    EXPECT_EQ((c.second ? g_resources->catalogue : g_resources->second).heard, 0) << c.kind;
    const std::vector<std::string> seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u) << c.kind;
    EXPECT_EQ(seen[0], "52534331" + vxtest::Hex(identity)) << c.kind;
  }
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(MapCatalogCommands, AnUnknownKindStartsNothing) {
  Open();
  for (int kind : {7, 5, -1}) {
    EXPECT_EQ(controller.GetServerMapCatalog(kind, true, vx_vector<unsigned>{1}), 0);
    EXPECT_FALSE(controller.GetWaitFlag());
  }
  EXPECT_FALSE(ws->GetSrvProtProcessManager()->IsBusyProcess());
  EXPECT_TRUE(g_shown.empty());
}

// Waiting shows the busy text with the interrupt button for 60 seconds.
// An interrupt stops the request, queued or already talking to the server,
// so no receiver hears of it; a wait that ends otherwise leaves it running.
TEST_F(MapCatalogCommands, AnInterruptedWaitStopsTheRequest) {
#ifdef __SANITIZE_THREAD__
  // The stalled server keeps the stopped request's socket thread unjoined
  // until the process ends, which the thread checker reports as a leak.
  GTEST_SKIP() << "a stalled server's request outlives the test";
#endif
  Open();
  vxtest::ScriptServer server({"read:4 stall", "read:4 close"});
  controller.factory.map = [&](unsigned) { return server.Port(); };
  struct Case {
    int answer;
    bool started;  // the request reached the server before the answer
  } cases[] = {{6, false}, {6, true}, {2, false}};
  for (const Case& c : cases) {
    g_answer = c.answer;
    g_shown.clear();
    g_resources->catalogue.heard = 0;
    uint32_t tick = vxtest::TestTick();
    const size_t seenBefore = server.Seen().size();
    g_whileWaiting = [&] {
      if (!c.started) return;
      int passes = 0;
      vxtest::RunUntil(*ws->GetSrvProtProcessManager(), [&] { return ++passes > 300; }, &tick, 1);
    };
    EXPECT_EQ(controller.GetServerMapCatalog(0, true, vx_vector<unsigned>()), 1);
    EXPECT_TRUE(controller.GetWaitFlag());
    ASSERT_EQ(g_shown.size(), 1u);
    // Without a language pack a key's text is the key without its "@".
    EXPECT_EQ(g_shown[0].text, "jam_info_state_busy | interrupt");
    EXPECT_EQ(g_shown[0].flags, 60u);
    // A stopped request gets 500 passes to show that nothing follows.
    int passes = 0;
    vxtest::RunUntil(*ws->GetSrvProtProcessManager(),
                     [&] { return g_resources->catalogue.heard > 0 || (c.answer == 6 && ++passes > 500); }, &tick, 1);
    EXPECT_EQ(g_resources->catalogue.heard > 0, c.answer != 6) << c.answer << c.started;
    if (!c.started && c.answer == 6) EXPECT_EQ(server.Seen().size(), seenBefore);
  }
}

TEST_F(MapCatalogCommands, AnEmptyMapFolderOffersTheFirstDownload) {
  for (const char* name : {"world.vxmap", "77_land.vxmap", "12_34west.vxmap", "east.vxmap", "outside.vxmap"})
    fs::remove(maps / name);
  Open();
  controller.recordCatalogue = true;
  for (int answer : {7, 6}) {
    g_answer = answer;
    controller.UpLoadMapsIfMapFolderIsEmpty();
  }
  ASSERT_EQ(g_shown.size(), 2u);
  EXPECT_EQ(g_shown[0].text, "ask_upload_maps");  // the key's text without a pack
  EXPECT_EQ(g_shown[0].flags, 4u);
  EXPECT_EQ(controller.catalogueCalls, std::vector<std::string>{"0 wait 0"});
}

TEST_F(MapCatalogCommands, AFolderWithMapsAsksNothing) {
  Open();
  controller.recordCatalogue = true;
  g_answer = 6;
  controller.UpLoadMapsIfMapFolderIsEmpty();
  EXPECT_TRUE(g_shown.empty());
  EXPECT_TRUE(controller.catalogueCalls.empty());
}

// ---- the information dialogs ----

TEST_F(MapCatalogCommands, MapInformationAtTheClickGoesToTheMapUnderIt) {
  EXPECT_EQ(controller.OnMapInfo(nullptr, true), 0);  // no catalog
  Open();
  const jFL monaco{43.7384 * M_PI / 180.0, 7.4246 * M_PI / 180.0};
  controller.SetGeoClick(monaco);
  EXPECT_EQ(controller.OnMapInfo(nullptr, true), 1);
  ASSERT_EQ(g_info.size(), 1u);
  EXPECT_TRUE(g_info[0].point);
  EXPECT_EQ(g_info[0].at.lat, monaco.lat);
  EXPECT_EQ(g_info[0].at.lon, monaco.lon);
  EXPECT_EQ(g_info[0].layout, "ChartInfoClick_Dlg");
  EXPECT_LT(g_info[0].map, Catalog().GetMapsNumber());
  EXPECT_TRUE(Catalog().IsPntInside(g_info[0].map, 43.7384, 7.4246));
  controller.SetGeoClick(jFL{0.1, 0.1});  // far from every map
  EXPECT_EQ(controller.OnMapInfo(nullptr, true), 0);
  EXPECT_EQ(controller.OnMapInfo(nullptr, false), 0);  // no view, so no centre
  EXPECT_EQ(g_info.size(), 1u);
  // No jam manager without a view: no jam dialog, no dates, the off button.
  EXPECT_EQ(controller.OnRsInfo(nullptr), 0);
  unsigned jam = 5, update = 5;
  EXPECT_FALSE(controller.GetChartUpdInfo(0, jam, update));
  EXPECT_EQ(controller.GetJamIndicator(), 7);
}

// ---- the catalog listener ----

TEST_F(MapCatalogCommands, ARebuiltAtlasResetsTheSearchStatesThatTheSettingsThenKeep) {
  Open();
  VXAddrSearchData address;
  address.TownTitle = u"Monte-Carlo";
  address.scale = 5000;
  address.StreetNdx = 12;
  controller.SetAddrSearchData(&address);
  VXPOISearchData poi;
  poi.CatName = u"fuel";
  poi.nCat = 3;
  controller.SetPOISearchData(&poi);
  controller.InitMapCatalogNotifier();
  controller.InitMapCatalogNotifier();  // a second start registers nothing twice
  doc->CreateMapAtlas();
  EXPECT_TRUE(controller.GetAddrSearchData()->TownTitle.empty());
  EXPECT_EQ(controller.GetAddrSearchData()->scale, -1);
  EXPECT_EQ(controller.GetAddrSearchData()->StreetNdx, -1);
  EXPECT_EQ(controller.GetAddrSearchData()->TownFlags, 0);
  EXPECT_TRUE(controller.GetPOISearchData()->CatName.empty());
  EXPECT_EQ(controller.GetPOISearchData()->nCat, -1);
  controller.SaveSettings(true);
  ASSERT_TRUE(fs::exists(dir.path() / "settings.ini"));
  TSettingsRegistry elsewhere(u"other.ini");  // the next read comes from the disk
  VXAddrSearchData stored;
  stored.TownTitle = u"stale";
  stored.StreetNdx = 4;
  const VXString settings;  // the settings file in the documents folder
  ASSERT_EQ(stored.LoadFromReg(settings.c_str()), 1);
  EXPECT_TRUE(stored.TownTitle.empty());
  EXPECT_EQ(stored.StreetNdx, -1);
  VXPOISearchData storedPoi;
  storedPoi.CatName = u"stale";
  ASSERT_EQ(storedPoi.LoadFromReg(settings.c_str(), u"POI"), 1);
  EXPECT_TRUE(storedPoi.CatName.empty());
}

}  // namespace
