// The work space over a data folder made by our writers (resource pack,
// language pack, "system.vxf"): start-up of every service, the folder order,
// the failure of each step with its trace line and the user's files left
// alone, timer ticks, and a clean shutdown.
#include "mapview/workspace/work_space.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "device/record/work_space_link.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/time/tick_clock.h"
#include "graphics/text/font_library.h"
#include "mapdata/catalog/work_space_link.h"
#include "mapview/location/location_store.h"
#include "mapview/stores/bmp_container.h"
#include "mapview/stores/markers_store.h"
#include "mapview/workspace/cat_search_tags.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace fs = std::filesystem;

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string readAll(const fs::path& p) { return vxtest::ReadBytes(p.string()); }

class WorkSpace : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"read", "write", "log"}) fs::create_directories(dir.path() / f);
  }
  fs::path read() const { return dir.path() / "read"; }
  fs::path write() const { return dir.path() / "write"; }
  fs::path log() const { return dir.path() / "log"; }
  static fs::path data(const char* name) { return fs::path(VX_WORKSPACE_DATA) / name; }
  void put(const char* name, const fs::path& folder, const char* as = nullptr) {
    fs::copy_file(data(name), folder / (as ? as : name), fs::copy_options::overwrite_existing);
  }
  void putAll() {
    put("Resources.rsr", write());
    put("LangPack.rsr", write(), "LangPack800x480.rsr");
    put("system.vxf", read());
  }
  int init(unsigned w = 480, unsigned h = 800) {
    ws.reset(new VxWorkSpace());
    const std::string r = read().string() + "/", wr = write().string() + "/", l = log().string() + "/";
    return ws->Initialize(wide(r).c_str(), wide(wr).c_str(), wide(l).c_str(), w, h, 4.0);
  }
  std::string trace() const { return readAll(log() / "VxTrace.txt"); }

  vxtest::TempDir dir;
  std::unique_ptr<VxWorkSpace> ws;
};

TEST_F(WorkSpace, EveryServiceIsUpAfterAStart) {
  putAll();
  ASSERT_EQ(init(), 1);
  EXPECT_NE(ws->GetResources(), nullptr);
  EXPECT_NE(ws->GetPoiBmpContainer(), nullptr);
  EXPECT_NE(ws->GetPictBmpContainer(), nullptr);
  EXPECT_NE(ws->GetLangPackReader(), nullptr);
  EXPECT_NE(ws->GetHandleZipLangPack(), nullptr);
  EXPECT_NE(ws->GetLocation(nullptr), nullptr);
  EXPECT_NE(ws->GetMarkersHistory(), nullptr);
  EXPECT_NE(ws->GetCatSearchTags(), nullptr);
  EXPECT_NE(ws->GetTrackProc(nullptr), nullptr);
  EXPECT_NE(ws->GetFontLibrary(), nullptr);
  EXPECT_NE(ws->GetPackageManager(), nullptr);
  EXPECT_NE(ws->GetVoiceManager(), nullptr);
  EXPECT_NE(ws->GetSrvProtHistory(), nullptr);
  EXPECT_EQ(GetSrvProtProcessManager(), ws->GetSrvProtProcessManager());
  VXProcessManager* main = nullptr;
  VXProcessManager* srv = ws->GetProcessManager(&main);
  EXPECT_NE(main, nullptr);
  EXPECT_NE(srv, main);
  EXPECT_EQ(srv, ws->GetSrvProtProcessManager());
  EXPECT_FALSE(fs::exists(log() / "VxTrace.txt"));
  // The drawing device records reach the containers and fonts through the link.
  IVxDevWorkSpace& link = VxGetDevWorkSpace();
  EXPECT_EQ(link.GetPoiBmpContainer(ws.get()), ws->GetPoiBmpContainer());
  EXPECT_EQ(link.GetFontLibrary(ws.get()), ws->GetFontLibrary());
  unsigned handle = 0;
  EXPECT_EQ(link.GetBmpByName(ws->GetPictBmpContainer(), u"no such picture", &handle), nullptr);
  EXPECT_EQ(handle, 0xFFFFFFFFu);
  // The map catalog reaches the resources, the memory measured at start and
  // the log folder through its own link.
  const VxCatalogWorkSpace* catalog = VxGetCatalogWorkSpace();
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->GetResources(ws.get()), ws->GetResources());
  unsigned int atStart = 0, second = 0;
  ws->GetGetAvailableMemoryOnStart(atStart, second);
  EXPECT_EQ(catalog->GetAvailableMemoryOnStart(ws.get()), atStart);
  EXPECT_EQ(std::u16string(catalog->GetLogFolder(ws.get())), wide(log().string() + "/"));
  VxWorkSpace* raw = ws.get();
  ws.reset();
  EXPECT_EQ(GetSrvProtProcessManager(), nullptr);
  EXPECT_EQ(VxGetDevWorkSpace().GetPoiBmpContainer(raw), nullptr);  // withdrawn
}

// The work space's location store takes its trace switch and its GPS log
// folder from the work space's folders, not from the platform's.
TEST_F(WorkSpace, TheLocationStoreLogsWhereItsWorkSpaceSays) {
  const fs::path platform = dir.path() / "platform";
  fs::create_directories(platform);
  SetDeviceData(480, 800, "id", platform.string().c_str(), "1.0");
  putAll();
  ASSERT_EQ(init(), 1);
  // UTF-16 with its byte-order mark, as loose documents are.
  std::string text("\xFF\xFE", 2);
  for (char c : std::string("<trace><location AllowLog=\"1\"/></trace>")) text += {c, '\0'};
  vxtest::WriteBytes((write() / "trace.xml").string(), text);
  vxtest::FixedClocks clocks(1000000);
  VxLocation* location = ws->GetLocation(nullptr);
  ASSERT_NE(location, nullptr);
  for (uint32_t ms = 0; ms <= 1000; ms += 1000) {
    vxtest::TestTick() = 1000000 + ms;
    location->SetMeasuredLocation(55.0 + ms * 1e-7, 37.0, 10.0, 0.0, 0, 2, ms + 1000, 0, 0.0, 0.0, 0x10);
  }
  ws.reset();
  size_t logs = 0;
  if (fs::exists(write() / "GpsLog"))
    for (const auto& e : fs::directory_iterator(write() / "GpsLog")) logs += e.path().extension() == ".blog";
  EXPECT_EQ(logs, 1u);
  EXPECT_FALSE(fs::exists(platform / "GpsLog"));
}

TEST_F(WorkSpace, LanguagePackNamedByTheLargerSideFirst) {
  put("Resources.rsr", write());
  put("system.vxf", read());
  put("LangPack.rsr", read(), "LangPack800x480.rsr");
  for (auto [w, h] : {std::pair{480u, 800u}, {800u, 480u}}) {
    ASSERT_EQ(init(w, h), 1) << w << "x" << h;
    VxBmpContainer* pict = ws->GetPictBmpContainer();
    int changed = 0;
    pict->InitBySize(ws->GetLangPackReader(), VX_PALETTE_DAY, tagSIZE{int(w), int(h)}, &changed);
    unsigned handle = 0;
    EXPECT_NE(pict->GetBmpByName(u"arrow.bmp", &handle), nullptr);
  }
  fs::remove(read() / "LangPack800x480.rsr");
  put("LangPack.rsr", read());  // the plain name is the last choice
  EXPECT_EQ(init(), 1);
}

TEST_F(WorkSpace, ResourcesFromTheReadFolderOnTheSecondTry) {
  put("Resources.rsr", read());
  put("LangPack.rsr", write());
  put("system.vxf", write());  // the read folder has none: the write folder's copy
  EXPECT_EQ(init(), 1);
}

// Each file missing or damaged in turn: the start fails at its step with its
// one trace line (the resource archive has none), and the user's history
// file is left as it was, even after saving the state.
TEST_F(WorkSpace, EachMissingOrDamagedFileFailsItsStep) {
  const struct {
    const char* file;
    const char* trace;
  } cases[] = {{"Resources.rsr", ""}, {"LangPack800x480.rsr", "Lang pack is not initialized"},
               {"system.vxf", "System.vxf fonts are not initialized"}};
  const std::string history = "1|history|65001\nHome|Main St|48.1|11.5\n";
  for (bool damaged : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (damaged ? " damaged" : " missing"));
      fs::remove_all(dir.path());
      SetUp();
      putAll();
      std::ofstream(write() / "history.dat", std::ios::binary) << history;
      const fs::path victim = (std::string(c.file) == "system.vxf" ? read() : write()) / c.file;
      if (damaged) fs::resize_file(victim, fs::file_size(victim) / 3);
      else fs::remove(victim);
      EXPECT_EQ(init(), 0);
      const std::string t = trace();
      if (*c.trace) {
        EXPECT_NE(t.find(c.trace), std::string::npos) << t;
        EXPECT_EQ(t.find("\r\n"), t.size() - 2) << "exactly one line";
      } else {
        EXPECT_TRUE(t.empty()) << t;
      }
      ws->SaveState();
      ws.reset();
      EXPECT_EQ(readAll(write() / "history.dat"), history);
    }
  }
}

// Each start-up file missing, cut short or replaced by garbage: the line that
// says why names the file (or, for a missing one, the name and the folders
// looked in) with its reason, once. The resource archive's line is the
// trace's ("errors.txt"); the language pack's and the fonts' are the work
// space's own ("VxTrace.txt"), after the fixed text of their step.
TEST_F(WorkSpace, EachFailedFileIsNamedWithItsReason) {
  enum Damage { missing, cut, garbage };
  const std::string r = read().string() + "/", w = write().string() + "/";
  struct Case {
    const char* file;
    Damage damage;
    const char* log;
    std::string line;  // "#" stands for the damaged file's size in bytes
  };
  const Case cases[] = {
      {"Resources.rsr", missing, "errors.txt", "'Resources.rsr' is missing from '" + w + "' and '" + r + "'"},
      {"Resources.rsr", cut, "errors.txt", "resource archive '" + w + "Resources.rsr' is damaged or cut short (# bytes)"},
      {"Resources.rsr", garbage, "errors.txt",
       "resource archive '" + w + "Resources.rsr' is damaged or cut short (# bytes)"},
      {"LangPack800x480.rsr", missing, "VxTrace.txt",
       "Lang pack is not initialized: 'LangPack800x480.rsr' and 'LangPack.rsr' are missing from '" + w + "' and '" +
           r + "'"},
      {"LangPack800x480.rsr", cut, "VxTrace.txt",
       "Lang pack is not initialized: '" + w + "LangPack800x480.rsr' is not a readable archive (# bytes)"},
      {"LangPack800x480.rsr", garbage, "VxTrace.txt",
       "Lang pack is not initialized: '" + w + "LangPack800x480.rsr' is not a readable archive (# bytes)"},
      {"system.vxf", missing, "VxTrace.txt",
       "System.vxf fonts are not initialized: 'system.vxf' is missing from '" + r + "' and '" + w + "'"},
      {"system.vxf", cut, "VxTrace.txt",
       "System.vxf fonts are not initialized: '" + r + "system.vxf' is damaged or cut short (# bytes)"},
      {"system.vxf", garbage, "VxTrace.txt",
       "System.vxf fonts are not initialized: '" + r + "system.vxf' is damaged or cut short (# bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.damage));
    fs::remove_all(dir.path());
    SetUp();
    putAll();
    vx_set_trace_folder(wide(log().string() + "/").c_str());
    const fs::path victim = (std::string(c.file) == "system.vxf" ? read() : write()) / c.file;
    std::string line = c.line;
    if (c.damage == missing) {
      fs::remove(victim);
    } else {
      const uintmax_t size = c.damage == cut ? fs::file_size(victim) / 3 : 4096;
      if (c.damage == cut) fs::resize_file(victim, size);
      else std::ofstream(victim, std::ios::binary) << std::string(size, '\x5A');
      line.replace(line.find('#'), 1, std::to_string(size));
    }
    EXPECT_EQ(init(), 0);
    vx_set_trace_folder(nullptr);
    const std::string text = readAll(log() / c.log);
    const size_t at = text.find(line + "\r\n");
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "once: " << text;
  }
}

// The font library's refusal names the file and where its bytes ran out.
TEST_F(WorkSpace, ACutFontLibraryIsNamedWithTheOffsetWhereItEnds) {
  putAll();
  const fs::path fonts = read() / "system.vxf";
  fs::resize_file(fonts, fs::file_size(fonts) / 2);
  vx_set_trace_folder(wide(log().string() + "/").c_str());
  EXPECT_EQ(init(), 0);
  vx_set_trace_folder(nullptr);
  const std::string text = readAll(log() / "errors.txt");
  const std::string head = "font library '" + fonts.string() + "': font ";
  const size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos) << text;
  const std::string line = text.substr(at, text.find("\r\n", at) - at);
  EXPECT_NE(line.find(" cut short at offset "), std::string::npos) << line;
  const uintmax_t offset = std::stoull(line.substr(line.rfind(' ') + 1));
  EXPECT_LE(offset, fs::file_size(fonts));
}

TEST_F(WorkSpace, HistoryLoadedAtStart) {
  putAll();
  std::ofstream(write() / "history.dat", std::ios::binary) << "1|history|65001\nHome|Main St|48.1|11.5\n";
  ASSERT_EQ(init(), 1);
  ASSERT_EQ(ws->GetMarkersHistory()->GetSizeMarkers(), 1);
  EXPECT_EQ(ws->GetMarkersHistory()->GetMarkerByNdx(0)->name, VXString(u"Home"));
}

uint32_t g_now = 1000;
uint32_t FakeTick() { return g_now; }

struct Counter : IAbstractProcess {
  explicit Counter(std::vector<std::string>* log) : log(log) {}
  void StartProcess() override {
    log->push_back("process");
    ProcessEnded();
  }
  std::vector<std::string>* log;
};

struct Listener : VxTimerNotifier {
  Listener(std::vector<std::string>* log, const char* name) : log(log), name(name) {}
  void OnClientTimer(unsigned tick) override {
    log->push_back(name);
    last = tick;
  }
  std::vector<std::string>* log;
  const char* name;
  unsigned last = 0;
};

TEST_F(WorkSpace, TimerTicksTheProcessManagerThenTheListenersInOrder) {
  putAll();
  ASSERT_EQ(init(), 1);
  vx_set_tick_source(FakeTick);
  std::vector<std::string> log;
  Counter process(&log);
  Listener a(&log, "a"), b(&log, "b");
  VXProcessManager* main = nullptr;
  ws->GetProcessManager(&main);
  main->AddProcess(1, 100, &process, 0, 1.0);
  ws->AddTimerListener(&a);
  ws->AddTimerListener(&b);
  g_now = 5000;
  ws->OnTimer();  // schedules the process
  log.clear();
  g_now = 5200;   // a period later: the process runs before the listeners
  ws->OnTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"process", "a", "b"}));
  EXPECT_EQ(a.last, ws->GetLastTimerTick());
  EXPECT_EQ(a.last, 5200u);
  ws->RemoveTimerListener(&a);
  log.clear();
  ws->OnTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  main->RemoveProtocol(&process);
  vx_set_tick_source(nullptr);
}

// The voice manager gets the controller's language, the default pack name
// and the folder.
struct RecordingVoices : VXVoiceManager {
  static uint32_t language;
  static std::u16string pack, folder;
  void SetLanguage(uint32_t l) override { language = l; }
  void SetCurVoicePackName(const vxchar* p) override { pack = p; }
  void SetFolder(const vxchar* f) override { folder = f; }
};
uint32_t RecordingVoices::language = 0;
std::u16string RecordingVoices::pack, RecordingVoices::folder;

struct GermanController : CVxCommand {
  unsigned GetLanguage() override { return 3; }
};

TEST(WorkSpaceVoices, TheVoiceManagerTakesTheControllersLanguage) {
  VxNeighbourFactories make = VxGetNeighbourFactories();
  const VxNeighbourFactories saved = make;
  make.voices = [] { return static_cast<VXVoiceManager*>(new RecordingVoices()); };
  VxSetNeighbourFactories(make);
  GermanController controller;
  VxSetCommandProcessor(&controller);
  {
    VxWorkSpace ws;
    ws.InitVoiceManager(u"/voices/");
  }
  VxSetCommandProcessor(nullptr);
  VxSetNeighbourFactories(saved);
  EXPECT_EQ(RecordingVoices::language, 3u);
  EXPECT_EQ(RecordingVoices::pack, u"default");
  EXPECT_EQ(RecordingVoices::folder, u"/voices/");
}

// The package manager is loaded, scans the write folder and the voice
// folder (the writable voice folder is the same one here, so it is scanned
// once), and is saved; the argument names no folder.
struct RecordingPackages : VXPackageManager {
  static std::vector<std::u16string> calls;
  int Load(const vxchar* p) override { return note(u"Load ", p); }
  int Save(const vxchar* p) override { return note(u"Save ", p); }
  int ScanFolder(const vxchar* p) override { return note(u"ScanFolder ", p); }
  int ScanResources(const vxchar* p) override { return note(u"ScanResources ", p); }
  static int note(const char16_t* what, const vxchar* p) {
    calls.push_back(std::u16string(what) + p);
    return 1;
  }
};
std::vector<std::u16string> RecordingPackages::calls;

TEST(WorkSpacePackages, TheVoiceFoldersAreScannedForPackages) {
  vxtest::TempDir dir;
  SetDeviceData(480, 800, "id", dir.str().c_str(), "1.0");
  VxNeighbourFactories make = VxGetNeighbourFactories();
  const VxNeighbourFactories saved = make;
  make.packages = [] { return static_cast<VXPackageManager*>(new RecordingPackages()); };
  VxSetNeighbourFactories(make);
  {
    VxWorkSpace ws;
    const std::string none = dir.str() + "/none/", write = dir.str() + "/write/";
    ws.Initialize(wide(none).c_str(), wide(write).c_str(), wide(none).c_str(), 480, 800, 1.0);
    ws.InitPackageManager(u"not a folder");
    const std::u16string w = wide(write), voice = wide(dir.str() + "/voice/");
    EXPECT_EQ(RecordingPackages::calls,
              (std::vector<std::u16string>{u"Load " + w + u"packages.dat", u"ScanFolder " + w,
                                           u"ScanResources " + voice, u"Save " + w + u"packages.dat"}));
    RecordingPackages::calls.clear();
    ws.InitPackageManager(nullptr);
    EXPECT_TRUE(RecordingPackages::calls.empty());
  }
  VxSetNeighbourFactories(saved);
}

}  // namespace
