// Start-up over a data folder from our writers: the steps in order with the
// splash texts, the commands to the host, each failure with its one trace
// line, the "default.ini" fallback, and a shutdown that never writes over
// the user's files unless start-up loaded them. Start-up runs once per
// process, so every test here runs in its own.
#include "shell/startup/engine_start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "controller/android_command.h"
#include "device/record/dev_record.h"
#include "foundation/storage/settings_file.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/dialog.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/location/location_store.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/workspace/work_space.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_drawer.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "platform/folders.h"
#include "platform/message_handlers.h"
#include "platform/system_message.h"
#include "platform/view_services.h"
#include "shell/command_stream.h"
#include "shell/host_signals.h"
#include "shell/screen_buffer.h"
#include "shell/startup/memory_indicator.h"
#include "shell/startup/startup_parts.h"
#include "support/png_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

std::vector<std::string> g_journal;

std::string Narrow(const vxchar* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

struct Controller : CVxCommand {
  void Note(const std::string& s) { g_journal.push_back(s); }
  void SetLogin(const vxchar* t) override { Note("SetLogin " + Narrow(t)); }
  void SetPassword(const vxchar* t) override { Note("SetPassword " + Narrow(t)); }
  void SetLanguage(int l) override { Note("SetLanguage " + std::to_string(l)); }
  void Set3D(bool) override { Note("Set3D"); }
  void SetShowDPOI(int v) override { Note("SetShowDPOI " + std::to_string(v)); }
  void SetPagingActive(bool) override { Note("SetPagingActive"); }
  void SetAtlasChanged(bool c) override { Note(std::string("SetAtlasChanged ") + (c ? "1" : "0")); }
  void InitMapCatalogNotifier() override { Note("InitMapCatalogNotifier"); }
  bool LoadVXHotKeys() override {
    Note("LoadVXHotKeys");
    return true;
  }
  void InitRoutePresses() override { Note("InitRoutePresses"); }
  void LoadSettings() override { Note("LoadSettings"); }
  void UpdateNavPanelType() override { Note("UpdateNavPanelType"); }
  void SetNeedDrawMap(bool n) override {
    Note(std::string("SetNeedDrawMap ") + (n ? "1" : "0"));
    CVxCommand::SetNeedDrawMap(n);
  }
  void Initialize() override { Note("Initialize"); }
  void SetProgramLoaded(bool l) override { Note("SetProgramLoaded"); CVxCommand::SetProgramLoaded(l); }
  void UpLoadMapsIfMapFolderIsEmpty() override { Note("UpLoadMaps"); }
  void CheckRouteCardUpdate() override { Note("CheckRouteCardUpdate"); }
  // The program's controller holds the view and the document start-up
  // made; its forced save stores their route points and state.
  void SaveSettings(bool force) override {
    Note("SaveSettings");
    VxMainController()->SaveSettings(force);
  }
  void SetGeoClick(jFL point) override {
    ++geoClicks;
    CVxCommand::SetGeoClick(point);
  }
  // The car followed with a fix: the navigation panel is drawn.
  bool IsFollow() override { return following; }
  int geoClicks = 0;
  bool following = false;
} g_controller;

// Whether the program's controller saw a page on screen at each splash text.
std::vector<bool> g_splashInMenu;

struct Splash : cSplashScreen {
  using cSplashScreen::cSplashScreen;
  void SetText(const vxchar* t) override {
    cSplashScreen::SetText(t);
    g_splashInMenu.push_back(VxMainController()->IsInCommandMenu());
    g_journal.push_back("splash " + Narrow(t) + " " + std::to_string(GetPercent()));
  }
};

struct View : VxNaviView {
  using VxNaviView::VxNaviView;
  int mapOutput = 1;
  int SetMapOutputDevice(VxDevRecord* r) override {
    g_journal.push_back("SetMapOutputDevice");
    return mapOutput ? VxNaviView::SetMapOutputDevice(r) : 0;
  }
  void Initialize() override { g_journal.push_back("view Initialize"); }
  void InitPanelController(const vxchar*) override { g_journal.push_back("InitPanelController"); }
  void RouteSetterAltered() override { g_journal.push_back("RouteSetterAltered"); }
  std::vector<int> obtained;  // sizes of the streams handed over
  void HandleObtainedData(int size, void*) override { obtained.push_back(size); }
  void ReInitPanel() override { g_journal.push_back("ReInitPanel"); }
  void Render(VX_DRAW_DETAILES d, int f, unsigned m) override {
    g_journal.push_back("Render " + std::to_string(d) + " " + std::to_string(f));
    VxNaviView::Render(d, f, m);
  }
};

struct Document : VxDocument {
  int result = 0;
  int Initialize(VxWorkSpace*, const vxchar* maps, const vxchar*, int* changed) override {
    g_journal.push_back("document " + fs::path(Narrow(maps)).filename().string());
    *changed = 1;
    return result;
  }
};

// Fakes of the subsystems start-up drives; the work space and the device
// records are the real ones unless a test fails them.
struct Parts : VxStartupParts {
  int failRecord = -1;  // the openGL flag of the record that fails
  int documentResult = 0, mapOutput = 1, fsearch = 1;
  bool mapDataDocument = false;  // map data's own document instead of the journaling one
  bool realView = false;         // the program's own navigation view and language pack
  VxDocument* MakeDocument() override {
    if (mapDataDocument) return VxStartupParts::MakeDocument();
    auto* d = new Document();
    d->result = documentResult;
    return d;
  }
  VxNaviView* MakeNaviView(VxWorkSpace* ws) override {
    if (realView) return VxStartupParts::MakeNaviView(ws);
    auto* v = new View(ws);
    v->mapOutput = mapOutput;
    return v;
  }
  cSplashScreen* MakeSplash(void* p, FONT_LIBRARY* f) override { return new Splash(p, f); }
  int InitDevRecord(VxDevRecord* r, VxWorkSpace* ws, unsigned w, unsigned h, double d, int gl) override {
    if (gl == failRecord) return 0;
    return VxStartupParts::InitDevRecord(r, ws, w, h, d, gl);
  }
  int InitFSearch() override {
    g_journal.push_back("InitFSearch");
    // The program's view reads the language pack as the program does.
    if (realView) return VxStartupParts::InitFSearch();
    return fsearch;
  }
} g_parts;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteSettings(const fs::path& p, const std::u16string& text) {
  std::ofstream out(p, std::ios::binary);
  for (char16_t c : text) out.put(char(c & 0xFF)).put(char(c >> 8));
}

std::vector<std::string> Commands() {
  std::vector<std::string> out;
  char command[260];
  while (VxTakeCommand(command)) out.push_back(command);
  return out;
}

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VX_WORKSPACE_DATA
    GTEST_SKIP() << "this build has no sample data";
#define VX_WORKSPACE_DATA ""
#endif
    g_journal.clear();
    VxSetCommandProcessor(&g_controller);
    VxSetStartupParts(&g_parts);
    VXInitSignals();
    SetDeviceData(480, 800, "id", dir.str().c_str(), "1.0");
    VxInitFolders();
  }
  void TearDown() override {
    LibShutdown();
    VxSetStartupParts(nullptr);
    VxSetCommandProcessor(nullptr);
  }
  void SampleData() {
    for (const char* name : {"Resources.rsr", "LangPack.rsr", "system.vxf"})
      fs::copy_file(fs::path(VX_WORKSPACE_DATA) / name, dir.path() / name);
  }
  int Start() { return LibInitializeOnly(480, 800, 4.0, -1, -1, -1); }
  // Lines start-up wrote to the work space's trace file.
  std::vector<std::string> StartLines() const {
    static const char* kLines[] = {"Cannot initialize work space", "Cannot initialize back device recoder",
                                   "Cannot initialize buff device recoder", "Cannot initialize maps document",
                                   "Incorrect map output device"};
    std::vector<std::string> found;
    const std::string text = ReadAll(dir.path() / "log" / "VxTrace.txt");
    for (const char* line : kLines)
      for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) found.push_back(line);
    return found;
  }
  bool Journaled(const std::string& entry) const {
    for (const std::string& e : g_journal)
      if (e == entry) return true;
    return false;
  }
  vxtest::TempDir dir;
};

TEST_F(StartUp, StepsRunInOrderWithTheSplashTexts) {
  SampleData();
  EXPECT_TRUE(g_controller.GetFirstRun(nullptr));
  ASSERT_EQ(Start(), 1);
  // After its own start the running version is stored: no first run next time.
  EXPECT_FALSE(g_controller.GetFirstRun(nullptr));
  const std::vector<std::string> want = {
      "SetLogin ", "SetPassword ", "SetLanguage 29301",
      "splash Loading context... 11", "Set3D", "SetShowDPOI 65535", "SetPagingActive",
      "document VXMaps", "SetAtlasChanged 1", "ReInitPanel", "SetMapOutputDevice", "view Initialize",
      "InitMapCatalogNotifier", "splash Loading settings... 22", "LoadVXHotKeys",
      "splash Loading graphics... 33", "InitFSearch", "splash Initialising dialogs... 44",
      "InitRoutePresses", "LoadSettings", "InitPanelController", "UpdateNavPanelType",
      "splash Initialising processes... 55", "SetNeedDrawMap 0", "splash Initialising protocols... 66",
      "Initialize", "splash Loading atlas... 77", "splash Loading menu... 88",
      "SetProgramLoaded", "RouteSetterAltered", "Render 3 1", "UpLoadMaps", "CheckRouteCardUpdate",
      "SetNeedDrawMap 1"};
  EXPECT_EQ(g_journal, want);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"Orientation-User", "AudioStream3", "InitFinished"}));
  EXPECT_TRUE(StartLines().empty());
  EXPECT_EQ(splash, nullptr);
  EXPECT_NE(g_pNaviView, nullptr);
}

// The program's controller gets the long-lived objects as they are made,
// counts the splash as a page on screen, and loses both at shutdown.
TEST_F(StartUp, TheControllerSeesTheObjectsAndTheSplash) {
  SampleData();
  g_splashInMenu.clear();
  ASSERT_EQ(Start(), 1);
  ASSERT_FALSE(g_splashInMenu.empty());
  EXPECT_EQ(std::vector<bool>(g_splashInMenu.size(), true), g_splashInMenu);
  CMainCommand& controller = *VxMainController();
  EXPECT_FALSE(controller.IsInCommandMenu());
  EXPECT_EQ(g_pWorkSpace, controller.WorkSpace());
  EXPECT_EQ(g_pVxDoc, controller.Document());
  EXPECT_EQ(g_pNaviView, controller.NaviView());
  EXPECT_NE(nullptr, controller.GetProcessManager());
  LibShutdown();
  EXPECT_EQ(nullptr, controller.WorkSpace());
  EXPECT_EQ(nullptr, controller.Document());
  EXPECT_EQ(nullptr, controller.NaviView());
}

// The engine keeps one location store, the work space's: the GPS entry point
// reaches it, and no second process-wide store is registered beside it.
TEST_F(StartUp, TheWorkSpacesStoreIsTheOneLocationStore) {
  SampleData();
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(VxGetLocationStore(), nullptr);
  ASSERT_NE(VxGetWorkSpaceServices(), nullptr);
  IVxLocationStore* own = g_pWorkSpace->GetLocation(nullptr);
  EXPECT_NE(own, nullptr);
  EXPECT_EQ(VxGetWorkSpaceServices()->GetLocation(), own);
}

// The work space finds no data in an empty folder and fails for real.
TEST_F(StartUp, AWorkSpaceWithoutDataIsTheWorkSpaceLine) {
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(StartLines(), std::vector<std::string>{"Cannot initialize work space"});
  EXPECT_TRUE(GetExitMainLoop());
  EXPECT_EQ(g_pWorkSpace, nullptr);
}

TEST_F(StartUp, TheMapRecordFailingIsTheBackLine) {
  SampleData();
  g_parts.failRecord = 0;
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(StartLines(), std::vector<std::string>{"Cannot initialize back device recoder"});
  EXPECT_EQ(g_pMapDevRecord, nullptr);
}

TEST_F(StartUp, TheCommonRecordFailingIsTheBuffLine) {
  SampleData();
  g_parts.failRecord = 1;
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(StartLines(), std::vector<std::string>{"Cannot initialize buff device recoder"});
}

TEST_F(StartUp, TheDocumentFailingIsTheDocumentLine) {
  SampleData();
  g_parts.documentResult = -1;
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(StartLines(), std::vector<std::string>{"Cannot initialize maps document"});
  EXPECT_EQ(g_pVxDoc, nullptr);
}

// The caller shuts down after this one: the objects are still there.
TEST_F(StartUp, ARefusedMapOutputIsItsLineAndLeavesTheObjects) {
  SampleData();
  g_parts.mapOutput = 0;
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(StartLines(), std::vector<std::string>{"Incorrect map output device"});
  EXPECT_NE(g_pNaviView, nullptr);
  EXPECT_FALSE(GetExitMainLoop());
}

TEST_F(StartUp, TheSearchModuleFailingWritesNoLine) {
  SampleData();
  g_parts.fsearch = 0;
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(StartLines().empty());
  EXPECT_EQ(g_pNaviView, nullptr);
  EXPECT_FALSE(Journaled("SaveSettings"));
}

TEST_F(StartUp, DefaultIniStandsInForAMissingSettingsFile) {
  SampleData();
  const std::string folder = dir.str();
  WriteSettings(dir.path() / "default.ini",
                u"subset_login=driver\r\nsubset_password=s3cret\r\nlanguage_id=25701\r\n"
                u"MemoryIndicatorInMB=3\r\n"
                u"subset_mapsdir=" + std::u16string(folder.begin(), folder.end()) + u"/mine\r\n");
  ASSERT_EQ(Start(), 1);
  EXPECT_TRUE(Journaled("SetLogin driver"));
  EXPECT_TRUE(Journaled("SetPassword s3cret"));  // a plain value is taken as it stands
  EXPECT_TRUE(Journaled("SetLanguage 25701"));
  EXPECT_TRUE(Journaled("document mine"));
  EXPECT_EQ(VX_GetMemIndicatorMB(), 3u);
}

// Start-up failed before anything was loaded: shutdown saves neither the
// settings nor the route points, so the user's files stay as they were.
TEST_F(StartUp, AFailedStartLeavesTheUsersFilesAlone) {
  SampleData();
  WriteSettings(dir.path() / "settings.ini", u"subset_login=me\r\nsubset_volume=7\r\n");
  std::ofstream(dir.path() / "routes.dat", std::ios::binary) << "route bytes\x01\x02";
  const std::string settings = ReadAll(dir.path() / "settings.ini");
  const std::string routes = ReadAll(dir.path() / "routes.dat");
  g_parts.fsearch = 0;
  EXPECT_EQ(Start(), 0);
  LibShutdown();
  EXPECT_FALSE(Journaled("SaveSettings"));
  EXPECT_EQ(ReadAll(dir.path() / "settings.ini"), settings);
  EXPECT_EQ(ReadAll(dir.path() / "routes.dat"), routes);
}

// Map data's document over a data folder holding the Monaco map: its one
// maps folder (named twice, with and without the separator) is scanned once,
// the atlas is made and saved, and the map opens with its POI index.
TEST_F(StartUp, TheDocumentOpensTheMapsOfTheDataFolder) {
#ifndef VX_MONACO_MAP
  GTEST_SKIP() << "this build has no Monaco map";
#define VX_MONACO_MAP ""
#endif
  SampleData();
  fs::create_directories(dir.path() / "VXMaps");
  fs::copy_file(VX_MONACO_MAP, dir.path() / "VXMaps" / "monaco.vxmap");
  g_parts.mapDataDocument = true;
  ASSERT_EQ(Start(), 1);
  EXPECT_TRUE(Journaled("SetAtlasChanged 1"));
  VxMapCatalog* catalog = g_pVxDoc->GetCatalog();
  ASSERT_NE(catalog, nullptr);
  EXPECT_TRUE(g_pVxDoc->SameFolders());
  ASSERT_EQ(catalog->GetMapsNumber(), 1u);
  EXPECT_EQ(catalog->GetRecord(0)->uniqueId, 201u);
  EXPECT_FALSE(catalog->GetRecord(0)->flags & VX_MAP_CORRUPTED);
  EXPECT_EQ(catalog->UpLoadMap(0), 1);
  EXPECT_NE(catalog->GetSearchPtr(66, 0), nullptr) << "the catalog opens the search layer's indexes";
  LibShutdown();
  EXPECT_TRUE(fs::exists(dir.path() / "VXMaps" / "VXMaps.atlas"));
}

// After a full start the stored routes are in the view's set, and they go
// back to their file at shutdown; the controller saves its settings once.
TEST_F(StartUp, ShutdownAfterAStartSavesWhatWasLoaded) {
  SampleData();
  const std::string routes = "1|router|65001\n#[CURRENT]|0|1\nFinish|43.73000000|7.42000000\n";
  std::ofstream(dir.path() / "routes.dat", std::ios::binary) << routes;
  ASSERT_EQ(Start(), 1);
  const jFL* finish = g_pNaviView->GetRouteSet().GetFinish();
  ASSERT_NE(finish, nullptr) << "the current route is the set's";
  EXPECT_NEAR(finish->lat, 43.73 * M_PI / 180, 1e-12);
  EXPECT_NEAR(finish->lon, 7.42 * M_PI / 180, 1e-12);
  fs::remove(dir.path() / "routes.dat");
  LibShutdown();
  LibShutdown();
  EXPECT_EQ(ReadAll(dir.path() / "routes.dat"), routes);
  int saves = 0;
  for (const std::string& e : g_journal) saves += e == "SaveSettings";
  EXPECT_EQ(saves, 1);
}

}  // namespace

namespace {

// Without "MemoryIndicatorInMB" the key is written with 0, and the next save
// goes to "settings.ini" with the defaults' values, never to "default.ini".
TEST_F(StartUp, TheNextSaveWritesTheUsersFileWithTheThresholdKey) {
  SampleData();
  WriteSettings(dir.path() / "default.ini", u"subset_login=driver\r\n");
  const std::string defaults = ReadAll(dir.path() / "default.ini");
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(VX_GetMemIndicatorMB(), 0u);
  TSettingsRegistry settings(u"settings.ini");
  ASSERT_EQ(settings.Flush(), 1);
  const std::string saved = ReadAll(dir.path() / "settings.ini");
  const std::string key = "M\0e\0m\0o\0r\0y\0I\0n\0d\0i\0c\0a\0t\0o\0r\0I\0n\0M\0B\0=\0000\0"s;
  const std::string login = "s\0u\0b\0s\0e\0t\0_\0l\0o\0g\0i\0n\0=\0d\0r\0i\0v\0e\0r\0"s;
  EXPECT_NE(saved.find(key), std::string::npos);
  EXPECT_NE(saved.find(login), std::string::npos);
  EXPECT_EQ(ReadAll(dir.path() / "default.ini"), defaults);
}

}  // namespace

namespace {

// A directive text posted as another application's reaches the view as one
// stream of the view record and the end record.
TEST_F(StartUp, DirectiveTextsReachTheView) {
  SampleData();
  ASSERT_EQ(Start(), 1);
  const std::u16string text = u"vxcmd view 55.75 37.61 0 100 1";
  auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
  std::char_traits<char16_t>::copy(copy, text.c_str(), text.size() + 1);
  AddSystemMessage(OBTAIN_STRING, reinterpret_cast<intptr_t>(copy), intptr_t(text.size()));
  LibProcess();
  EXPECT_EQ(static_cast<View*>(g_pNaviView)->obtained, std::vector<int>{56});
}

// The screen reset re-makes both records and the system buffer at the new
// size and draws with flag 0; a record that fails leaves the old ones and
// the need-draw-map flag as it was.
TEST_F(StartUp, TheScreenResetRemakesTheScreenObjects) {
  SampleData();
  ASSERT_EQ(Start(), 1);
  LibSetScreenSize(800, 480);
  g_journal.clear();
  LibResetByScreenSize(0);
  EXPECT_EQ(GetViewportWidth(g_pCommonDevRecord->GetViewport()), 800);
  EXPECT_EQ(GetViewportHeight(g_pMapDevRecord->GetViewport()), 480);
  EXPECT_EQ(VXDialog::cur_vp.vp, g_pCommonDevRecord->GetViewport());
  EXPECT_EQ(g_journal, (std::vector<std::string>{"SetNeedDrawMap 0", "ReInitPanel", "SetMapOutputDevice", "ReInitPanel",
                                                 "SetNeedDrawMap 1", "Render 3 0"}));
  g_parts.failRecord = 1;
  g_journal.clear();
  void* buffer = VxGetSystemBuffer();
  LibSetScreenSize(480, 800);
  LibResetByScreenSize(0);
  EXPECT_EQ(StartLines(), std::vector<std::string>{"Cannot initialize buff device recoder"});
  EXPECT_EQ(VxGetSystemBuffer(), buffer);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"SetNeedDrawMap 0", "SetNeedDrawMap 1"}));
  EXPECT_EQ(GetViewportWidth(g_pCommonDevRecord->GetViewport()), 800) << "the failed record kept its viewport";
  EXPECT_EQ(GetViewportWidth(g_pMapDevRecord->GetViewport()), 800) << "the map record is back on the old size";
  EXPECT_EQ(VXDialog::back_vp, g_pMapDevRecord->GetViewport());
}

}  // namespace

namespace {

// The program's own view over the Monaco map, with the language pack given
// (our writer's), started as the host starts it.
class StartWithPanels : public StartUp {
 protected:
  void SetUp() override {
    StartUp::SetUp();
#ifndef VX_GUI_PACKS
    GTEST_SKIP() << "this build has no language packs";
#define VX_GUI_PACKS ""
#endif
    if (std::string(VX_MONACO_MAP).empty()) GTEST_SKIP() << "this build has no Monaco map";
  }
  void TearDown() override {
    g_parts.realView = g_parts.mapDataDocument = g_controller.following = false;
    StartUp::TearDown();
  }
  void StartOn(const char* pack) {
    SampleData();
    if (pack) fs::copy_file(fs::path(VX_GUI_PACKS) / pack, dir.path() / "LangPack.rsr",
                            fs::copy_options::overwrite_existing);
    fs::create_directories(dir.path() / "VXMaps");
    fs::copy_file(VX_MONACO_MAP, dir.path() / "VXMaps" / "monaco.vxmap");
    g_parts.mapDataDocument = g_parts.realView = true;
    ASSERT_EQ(Start(), 1);
    ASSERT_NE(g_pNaviView, nullptr);
    panels = dynamic_cast<VXPanelController*>(g_pNaviView->GetPanelController());
  }
  uint32_t At(int x, int y) const {
    return VxDeviceToColor(GetViewportLine(g_pCommonDevRecord->GetViewport(), y)[x]);
  }
  int ColoursBetween(int top, int bottom) const {
    std::set<uint32_t> seen;
    for (int y = top; y < bottom; y += 5)
      for (int x = 0; x < 480; x += 5) seen.insert(At(x, y));
    return int(seen.size());
  }
  void Save(const std::string& name) const {
    std::vector<uint32_t> host(480 * 800);
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 480; ++x)
        host[size_t(y) * 480 + x] = VxDeviceToHost(GetViewportLine(g_pCommonDevRecord->GetViewport(), y)[x]);
    vxtest::WritePng(vxtest::PicturePath(name), 480, 800, host.data(),
                     "Data (c) OpenStreetMap contributors, ODbL 1.0");
  }
  VXPanelController* panels = nullptr;
};

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

// The demo pack's panels while the car is followed: the navigation panel's
// blue strip over the top 40 % (320 rows) lies over the buttons bar's
// green top half ("panels_main" draws the navigation panel last); the map
// shows below the bar.
TEST_F(StartWithPanels, TheRealPanelsDrawOverTheMapInSoftware) {
  StartOn("demo.zip");
  g_controller.following = true;
  ASSERT_NE(panels, nullptr) << "the view holds the real panel controller";
  EXPECT_NE(VxGetNaviManagerFactories().panelDrawer, nullptr);
  EXPECT_EQ(panels->IsShown(), 1);
  EXPECT_EQ(std::u16string(panels->GetCurListName().c_str()), u"panels_main");
  g_pNaviView->Render(VX_DRAW_FULL, 1, 0xFFFFFFFFu);
  Save("start_up_panels_demo");
  EXPECT_TRUE(Near(At(240, 200), 0xF80000)) << "the strip " << std::hex << At(240, 200);
  EXPECT_TRUE(Near(At(240, 360), 0x00F800)) << "the bar " << std::hex << At(240, 360);
  EXPECT_GT(ColoursBetween(420, 800), 3) << "the map below the panels";
}

// The workspace's plain pack has no screen description: the controller is
// the real one but shows nothing, and every tap reaches the map (a context
// menu opened by the first would take the second).
TEST_F(StartWithPanels, APackWithoutPanelsStartsAndTapsReachTheMap) {
  StartOn(nullptr);
  ASSERT_NE(panels, nullptr);
  EXPECT_EQ(panels->IsShown(), 0);
  const int before = g_controller.geoClicks;
  for (int k = 0; k < 2; ++k) {
    g_pNaviView->LButtonDown(240, 600);
    g_pNaviView->LButtonUp(240, 600);
  }
  EXPECT_EQ(g_controller.geoClicks - before, 2);
  EXPECT_EQ(panels->GetContextMenuMode(), 0);
  g_pNaviView->Render(VX_DRAW_FULL, 1, 0xFFFFFFFFu);
  EXPECT_GT(ColoursBetween(0, 800), 3) << "the map fills the screen";
}

}  // namespace
