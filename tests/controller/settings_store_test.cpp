// The controller's settings persistence over a temporary data folder: when a
// save writes and what, the first-run test, factory settings, the clean-up,
// the search states' keys, the coordinate-search point, and the file checked
// by a reader of its own; round trips, kills during a save and allocation
// failures during load and save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "controller/android_command.h"
#include "foundation/checksums/secret_store.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/settings_file.h"
#include "mapview/navi/navi_view.h"
#include "mapview/stores/trip_computer.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "platform/folders.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const double kRadiansPerDegree = M_PI / 180.0;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file as the settings store writes it: UTF-16LE, CR LF line ends.
void WriteSettings(const fs::path& path, const std::u16string& text) {
  std::ofstream out(path, std::ios::binary);
  for (char16_t unit : text) out.put(char(unit & 0xFF)).put(char(unit >> 8));
}

std::string Narrow(const VXString& text) {
  std::string out;
  for (vxchar unit : text) out += char(unit);
  return out;
}

bool FixedKey(uint8_t key[32]) {
  for (int i = 0; i < 32; ++i) key[i] = uint8_t(i * 7 + 1);
  return true;
}

// The controller with the one question it may ask answered by the test.
struct Controller : CAndroidCommand {
  int answer = 7;  // no
  std::vector<std::string> asked;
  int Say(const vxchar* text, unsigned flags) override {
    asked.push_back(Narrow(text) + " " + std::to_string(flags));
    return answer;
  }
  std::vector<std::string> opened;
  void ShowWWW(const vxchar* address) override { opened.push_back(Narrow(address)); }
};

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "id", dir.str().c_str(), "7.5.2");
    VxInitFolders();
    vx_set_secret_key_provider(FixedKey);
    VxRegisterRoadComputer();
    ResetSearchStates();
    // The shared settings object forgets the previous test's entries (a
    // failed read keeps them).
    Reread();
  }
  void TearDown() override {
    vx_set_durable_fault_hook(nullptr);
    vx_set_secret_key_provider(nullptr);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  static void ResetSearchStates() {
    CMainCommand& c = *VxMainController();
    const VXAddrSearchData address;
    const VXPOISearchData poi;
    const jFL unset{100.0, 100.0};
    c.SetAddrSearchData(&address);
    c.SetPOISearchData(&poi);
    c.SetBookmarksSearchData(&poi);
    c.SetCoordsSearchData(&unset);
  }
  // Points the shared settings object at an empty file, so the next use
  // reads "settings.ini" as it is on disk, or starts with nothing.
  void Reread() {
    WriteSettings(File("blank.ini"), u"!\r\n");
    TSettingsRegistry blank(u"blank.ini");
  }
  VXString Stored(const vxchar* key) {
    Reread();
    TSettingsRegistry registry(u"settings.ini");
    return registry.ReadString(key, u"<none>");
  }
  fs::path File(const char* name) const { return dir.path() / name; }

  vxtest::TempDir dir;
  Controller c;
};

// ---- when a save writes, and what ----

TEST_F(SettingsStore, AnUnforcedSaveWithTheFlagClearWritesNothing) {
  c.SetSettingsChanged(false);
  c.SaveSettings(false);
  EXPECT_FALSE(fs::exists(File("settings.ini")));
  EXPECT_FALSE(fs::exists(File("roadcomp.dat")));
}

int g_routeSaves = 0;
fs::path g_routesFile;
int SaveRoutes(VxNaviView*) {
  ++g_routeSaves;
  std::ofstream(g_routesFile) << "routes";
  return 1;
}

TEST_F(SettingsStore, AForcedSaveWritesTheSettingsTheTripAndTheRoutePoints) {
  // A view of no document: the saver and the stored camera are all the
  // save uses of it.
  VxWorkSpace ws;
  VxNaviView view(&ws);
  c.SetNaviView(&view);
  c.SetRoutePointSaver(SaveRoutes);
  g_routeSaves = 0;
  g_routesFile = File("routes.dat");
  c.SetSettingsChanged(false);
  c.GetSetList().push_back(VXSetting(u"programver", kSetString, 0, 0, u"9.9", true, nullptr, nullptr));
  c.SaveSettings(true);
  EXPECT_TRUE(fs::exists(File("settings.ini")));
  EXPECT_TRUE(fs::exists(File("roadcomp.dat")));
  EXPECT_EQ(1, g_routeSaves);
  EXPECT_TRUE(fs::exists(File("routes.dat")));
  EXPECT_TRUE(c.GetSetList().empty());
  EXPECT_EQ(u"9.9", Stored(u"programver"));  // the controller's own list was written
  EXPECT_FALSE(c.GetSettingsChanged());
  // An unforced save leaves the route points alone.
  c.SetSettingsChanged(true);
  c.SaveSettings(false);
  EXPECT_EQ(1, g_routeSaves);
  EXPECT_TRUE(c.GetSetList().empty());
  c.SetNaviView(nullptr);
}

bool FailRename(VxDurableStep step, const vxchar*) { return step == VxDurableStep::Rename; }

// The changed flag stays set when "settings.ini" could not be written, so
// the next unforced save tries again.
TEST_F(SettingsStore, AFailedWriteKeepsTheFlagForTheNextSave) {
  c.SetStoredProgramVersion(u"7.4");
  c.SetSettingsChanged(true);
  vx_set_durable_fault_hook(FailRename);
  c.SaveSettings(false);
  vx_set_durable_fault_hook(nullptr);
  EXPECT_TRUE(c.GetSettingsChanged());
  EXPECT_FALSE(fs::exists(File("settings.ini")));
  c.SaveSettings(false);
  EXPECT_FALSE(c.GetSettingsChanged());
  EXPECT_EQ(u"7.4", Stored(u"programver"));
}

// A file that exists but cannot be read is never written over.
TEST_F(SettingsStore, AnUnreadableFileIsNotWrittenOver) {
  fs::create_directory(File("settings.ini"));
  c.SetSettingsChanged(true);
  c.SaveSettings(false);
  EXPECT_TRUE(c.GetSettingsChanged());
  EXPECT_TRUE(fs::is_directory(File("settings.ini")));
}

// A user's edit in 8-bit text: UTF-8 is read (the user's values kept, no
// first run); another code page is refused and the file never written over.
TEST_F(SettingsStore, AnEightBitFileIsReadAsUtf8OrLeftAlone) {
  const std::string utf8 = "programver=7.5.2\r\nsubset_login=\xC3\x89milie\r\nrs_jams=0\r\n";
  std::ofstream(File("settings.ini"), std::ios::binary) << utf8;
  Reread();
  c.SetJamsApplyed(true);
  c.LoadSettings();
  EXPECT_FALSE(c.GetFirstRun(nullptr));
  EXPECT_EQ(u"\u00C9milie", c.GetLogin());
  EXPECT_FALSE(c.GetJamsApplyed());
  const std::string latin1 = "programver=7.5.2\r\nsubset_login=\xC9milie\r\n";
  std::ofstream(File("settings.ini"), std::ios::binary) << latin1;
  Reread();
  c.LoadSettings();
  c.SetSettingsChanged(true);
  c.SaveSettings(true);
  EXPECT_EQ(latin1, ReadAll(File("settings.ini")));
}

// ---- the paging client's files ----

std::vector<std::string> g_pagerSaves;

template <int N>
struct Store {
  bool SaveToFile(const vxchar* path) {
    g_pagerSaves.push_back(fs::path(Narrow(path)).filename().string());
    return true;
  }
};
struct History : VxPagingFileStore {
  bool SaveToFile(const vxchar* p) override { return Store<0>().SaveToFile(p); }
};
struct Users : CMonitoringContainer {
  bool SaveToFile(const vxchar* p) override { return Store<1>().SaveToFile(p); }
};
struct Profile : VxPagingFileStore {
  bool SaveToFile(const vxchar* p) override { return Store<2>().SaveToFile(p); }
};
struct Zones : AlarmZoneContainer {
  bool SaveToFile(const vxchar* p) override { return Store<3>().SaveToFile(p); }
};
struct Pager : VXPagingClient {
  History history;
  Users users;
  Profile profile;
  Zones zones;
  VxPagingFileStore& GetMessageHistory() override { return history; }
  CMonitoringContainer& GetMonitoringContainer() override { return users; }
  VxPagingFileStore& GetInformationProfile() override { return profile; }
  AlarmZoneContainer& GetAlarmZones() override { return zones; }
};

TEST_F(SettingsStore, ASaveWritesThePagingClientsFilesInOrder) {
  g_pagerSaves.clear();
  c.SaveSettings(true);  // no work space: no paging client
  EXPECT_TRUE(g_pagerSaves.empty());
  EXPECT_EQ(nullptr, c.GetPager());
  VxNeighbourFactories factories;
  factories.paging = [] { return static_cast<VXPagingClient*>(new Pager()); };
  VxSetNeighbourFactories(factories);
  {
    VxWorkSpace workSpace;
    c.SetWorkSpace(&workSpace);
    EXPECT_EQ(workSpace.GetPagingClient(), c.GetPager());
    c.SaveSettings(true);
    c.SetWorkSpace(nullptr);
  }
  VxSetNeighbourFactories(VxNeighbourFactories());
  EXPECT_EQ((std::vector<std::string>{"messhistory.txt", "logins.txt", "profile.dat", "zones.dat"}), g_pagerSaves);
}

// ---- the first run ----

TEST_F(SettingsStore, FirstRunComparesVersionNumbersAsNumbers) {
  struct Case {
    const char16_t* version;
    bool firstRun;
  } cases[] = {
      {u"7.3.", false}, {u"7.3", true},    {u"7.4.1", false}, {u"1", true},     {u"1.0", true},
      {u"7.2.9", true}, {u"7.3.12", false}, {u"8.0", false},  {u"10.0", false}, {u"07.3.", false},
      {u"", true},      {u"7.5.2", false},  // the running program's own version
  };
  for (const Case& k : cases) EXPECT_EQ(k.firstRun, c.GetFirstRun(k.version)) << Narrow(k.version);
  EXPECT_TRUE(c.GetFirstRun(nullptr));  // a new installation's "1"
  c.SetFirstRun(false);
  EXPECT_EQ(u"7.5.2", c.GetStoredProgramVersion());
  EXPECT_FALSE(c.GetFirstRun(nullptr));
  c.SetFirstRun(true);
  EXPECT_TRUE(c.GetFirstRun(nullptr));
  // A running version below "7.3." is still no first run once stored.
  SetDeviceData(800, 480, "id", dir.str().c_str(), "1.0");
  c.SetFirstRun(false);
  EXPECT_FALSE(c.GetFirstRun(nullptr));
}

// A stored version from before the settings file's time restores the
// factory settings; the running version stored by the last run does not.
TEST_F(SettingsStore, LoadingAnOldVersionRestoresTheDefaults) {
  WriteSettings(File("settings.ini"), u"programver=7.2\r\nsubset_login=me\r\n");
  c.LoadSettings();
  // The factory settings were applied for the running program's version.
  EXPECT_EQ(u"7.5.2", c.GetStoredProgramVersion());
  WriteSettings(File("settings.ini"), u"programver=7.5.2\r\nsubset_login=me\r\n");
  Reread();
  c.SetLogin(u"");
  c.LoadSettings();
  EXPECT_EQ(u"7.5.2", c.GetStoredProgramVersion());
  EXPECT_EQ(u"me", c.GetLogin());
}

// ---- factory settings ----

TEST_F(SettingsStore, DefaultsAskedAndDeclinedChangeNothing) {
  c.SetStoredProgramVersion(u"7.4");
  c.answer = 7;
  EXPECT_EQ(0, c.OnDefault(true));
  ASSERT_EQ(1u, c.asked.size());
  EXPECT_EQ(" 4", c.asked[0].substr(c.asked[0].size() - 2));
  EXPECT_EQ(u"7.4", c.GetStoredProgramVersion());
  c.answer = 6;
  EXPECT_EQ(1, c.OnDefault(true));
  EXPECT_EQ(u"7.5.2", c.GetStoredProgramVersion());  // the running program's
}

TEST_F(SettingsStore, DefaultsNotAskedComeFromDefaultIniOrTheBuiltInOnes) {
  c.SetStoredProgramVersion(u"7.4");
  c.SetLogin(u"me");
  c.SetSelectChart2Find(false);
  EXPECT_EQ(1, c.OnDefault(false));  // no "default.ini"
  EXPECT_TRUE(c.asked.empty());
  EXPECT_EQ(u"7.5.2", c.GetStoredProgramVersion());
  EXPECT_EQ(u"me", c.GetLogin());  // current in both modes
  EXPECT_TRUE(c.GetSelectChart2Find());  // this platform's own step
  WriteSettings(File("default.ini"), u"programver=8.1\r\nsubset_login=driver\r\n");
  c.SetStoredProgramVersion(u"7.4");
  EXPECT_EQ(1, c.OnDefault(false));
  EXPECT_EQ(u"7.5.2", c.GetStoredProgramVersion());
  EXPECT_EQ(u"driver", c.GetLogin());
  // The next save writes the user's file, never the defaults.
  const std::string defaults = ReadAll(File("default.ini"));
  c.SaveSettings(true);
  EXPECT_EQ(defaults, ReadAll(File("default.ini")));
  EXPECT_EQ(u"driver", Stored(u"subset_login"));
}

// A restore keeps the running program's version, so a change made after it
// and saved survives the next start, which is no first run (a first run
// would turn the jams back on).
TEST_F(SettingsStore, AChangeAfterARestoreOutlivesTheNextStart) {
  for (bool withDefaultIni : {false, true}) {
    SCOPED_TRACE(withDefaultIni);
    fs::remove(File("settings.ini"));
    if (withDefaultIni) WriteSettings(File("default.ini"), u"programver=1.0\r\nrs_jams=1\r\n");
    Reread();
    c.SetStoredProgramVersion(u"7.5.2");  // as start-up leaves it
    c.answer = 6;
    ASSERT_EQ(1, c.OnDefault(true));
    EXPECT_TRUE(c.GetJamsApplyed());
    c.SetJamsApplyed(false);
    c.SetLogin(u"after");
    c.SaveSettings(true);
    Reread();
    Controller next;
    next.SetJamsApplyed(true);
    next.SetLogin(u"");
    next.LoadSettings();
    EXPECT_FALSE(next.GetFirstRun(nullptr));
    EXPECT_EQ(u"7.5.2", next.GetStoredProgramVersion());
    EXPECT_FALSE(next.GetJamsApplyed());
    EXPECT_EQ(u"after", next.GetLogin());
  }
}

// The login as the user typed it, through a save and the next start's load:
// equal, or (a line break) refused alone while the jam switch changed in the
// same save is written.
TEST_F(SettingsStore, TheLoginComesBackAsTypedOrIsRefusedAlone) {
  struct Case {
    const char16_t* login;
    bool kept;
  } cases[] = {
      {u" lead", true},       {u"trail ", true},  {u"a\tb\t", true},       {u"x=y;#z!", true},
      {u"\"quoted\"", true},  {u"", true},        {u"\u00c9milie \u041c\u043e\u0441\u043a\u0432\u0430", true},
      {u"me\nsubset_password=x", false},            {u"cr\rhere", false},
  };
  c.SetStoredProgramVersion(u"7.5.2");  // as start-up leaves it: the next start is no first run
  bool jams = false;
  for (const Case& t : cases) {
    SCOPED_TRACE(Narrow(t.login));
    c.SetLogin(u"before");
    c.SaveSettings(true);
    jams = !jams;
    c.SetLogin(t.login);
    c.SetJamsApplyed(jams);
    c.SaveSettings(true);
    Reread();
    Controller next;
    next.SetLogin(u"");
    next.SetJamsApplyed(!jams);
    next.LoadSettings();
    EXPECT_EQ(next.GetLogin(), t.kept ? VXString(t.login) : VXString(u"before"));
    EXPECT_EQ(next.GetJamsApplyed(), jams);
  }
}

// ---- the password ----

TEST_F(SettingsStore, ThePasswordIsStoredProtectedAndAPlainOneIsStillRead) {
  c.SetPassword(u"s3cret");
  c.SaveSettings(true);
  const VXString stored = Stored(u"subset_password");
  EXPECT_EQ(0u, stored.find(u"enc1:"));
  EXPECT_EQ(VXString::npos, stored.find(u"s3cret"));
  EXPECT_EQ(u"s3cret", c.GetPassword());  // memory keeps the plain text
  c.SetPassword(u"");
  Reread();
  c.LoadSettings();
  EXPECT_EQ(u"s3cret", c.GetPassword());
  WriteSettings(File("settings.ini"), u"programver=7.5.2\r\nsubset_password=plain\r\n");
  Reread();
  c.LoadSettings();
  EXPECT_EQ(u"plain", c.GetPassword());
  // Without a key nothing can be protected: the password is not written.
  fs::remove(File("settings.ini"));
  Reread();
  vx_set_secret_key_provider(nullptr);
  c.SaveSettings(true);
  EXPECT_EQ(u"<none>", Stored(u"subset_password"));
  EXPECT_EQ(u"7.5.2", Stored(u"programver"));
}

// ---- the clean-up ----

TEST_F(SettingsStore, CleanUpRemovesCachedAndDownloadedFiles) {
  fs::create_directories(File("maps/sub"));
  const char* removed[] = {"maps/sub/x.atlas", "a.rsr", "ta.bin", "ta.bin.old", "b.dcm", "c.bpic", "d.poi",
                           "e.jvs", "f.ndx", "g.upd", "h.jam", "i.bxml"};
  const char* kept[] = {"A.RSR", "settings.ini", "routes.dat", "maps/sub/x.atlasx", "rsr", "data.ta.bin"};
  for (const char* name : removed) std::ofstream(File(name)) << "x";
  for (const char* name : kept) std::ofstream(File(name)) << "x";
  c.CleanUp();
  for (const char* name : removed) EXPECT_FALSE(fs::exists(File(name))) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(File(name))) << name;
}

// ---- the coordinate-search point ----

TEST_F(SettingsStore, TheCoordinatePointInMillionthsOfADegree) {
  struct Case {
    double latDegrees, lonDegrees;
    const char16_t* lat;
    const char16_t* lon;
  } cases[] = {{12.5, 0.0, u"12500000", u"0"},
               {-0.0000015, 7.25, u"-1", u"7250000"},
               {-90.0, 180.0, u"-90000000", u"180000000"}};
  for (const Case& k : cases) {
    const jFL point{k.latDegrees * kRadiansPerDegree, k.lonDegrees * kRadiansPerDegree};
    c.SetCoordsSearchData(&point);
    c.SaveSettings(true);
    EXPECT_EQ(k.lat, Stored(u"COO_point_lat")) << k.latDegrees;
    EXPECT_EQ(k.lon, Stored(u"COO_point_lon")) << k.lonDegrees;
  }
}

// The unset point (100, 100 radians) is 5729.6 degrees: it is not written,
// and a stored value that is no place keeps the current point.
TEST_F(SettingsStore, TheUnsetCoordinatePointStaysUnset) {
  c.SaveSettings(true);
  EXPECT_EQ(u"<none>", Stored(u"COO_point_lat"));
  c.LoadSettings();
  EXPECT_EQ(100.0, c.GetCoordsSearchData()->lat);
  EXPECT_EQ(100.0, c.GetCoordsSearchData()->lon);
  for (const char16_t* text : {u"COO_point_lat=2147483647\r\nCOO_point_lon=2147483647\r\n",
                               u"COO_point_lat=45000000\r\nCOO_point_lon=180000001\r\n"}) {
    WriteSettings(File("settings.ini"), text);
    Reread();
    c.LoadSettings();
    EXPECT_EQ(100.0, c.GetCoordsSearchData()->lat);
  }
  WriteSettings(File("settings.ini"), u"COO_point_lat=45000000\r\nCOO_point_lon=-7500000\r\n");
  Reread();
  c.LoadSettings();
  EXPECT_NEAR(45.0, c.GetCoordsSearchData()->lat / kRadiansPerDegree, 1e-9);
  EXPECT_NEAR(-7.5, c.GetCoordsSearchData()->lon / kRadiansPerDegree, 1e-9);
}

// ---- the help page ----

// The built-in page until "settings.ini" names another; a named page survives
// the program's own saves, and the built-in one adds no key to the file.
TEST_F(SettingsStore, TheHelpPageComesFromTheSettingsFile) {
  c.LoadSettings();
  c.OnHelp();
  c.SaveSettings(true);
  EXPECT_EQ(u"<none>", Stored(u"HelpAddress"));
  WriteSettings(File("settings.ini"), u"HelpAddress=https://help.example.org/nav\r\n");
  Reread();
  c.LoadSettings();
  c.OnHelp();
  c.SaveSettings(true);
  EXPECT_EQ(u"https://help.example.org/nav", Stored(u"HelpAddress"));
  Reread();
  c.LoadSettings();
  c.OnHelp();
  EXPECT_EQ((std::vector<std::string>{"http://www.vxnavi.net/help", "https://help.example.org/nav",
                                      "https://help.example.org/nav"}),
            c.opened);
}

// The news subscription's service address follows the same rule.
TEST_F(SettingsStore, TheServiceAddressComesFromTheSettingsFile) {
  c.LoadSettings();
  EXPECT_EQ(VXString(u"http://www.vxnavi.net/"), c.GetServiceWebAddress());
  c.SaveSettings(true);
  EXPECT_EQ(u"<none>", Stored(u"ServiceAddress"));
  WriteSettings(File("settings.ini"), u"ServiceAddress=https://service.example.org/\r\n");
  Reread();
  c.LoadSettings();
  c.SaveSettings(true);
  EXPECT_EQ(u"https://service.example.org/", Stored(u"ServiceAddress"));
  Reread();
  c.LoadSettings();
  EXPECT_EQ(VXString(u"https://service.example.org/"), c.GetServiceWebAddress());
}

// ---- the search states' keys ----

TEST_F(SettingsStore, AFreshPoiStateKeepsItsDefaultsWithoutItsKeys) {
  WriteSettings(File("settings.ini"), u"ADDR_scale=5\r\n");
  VXPOISearchData poi;
  EXPECT_EQ(1, poi.LoadFromReg(u"", u"POI"));
  EXPECT_EQ(66, poi.resName);
  EXPECT_EQ(-1, poi.scale);
  EXPECT_EQ(-1, poi.nCat);
  EXPECT_EQ(-1, poi.nPoiInd);
  EXPECT_EQ(-1, poi.iDist);
  EXPECT_EQ(0, poi.res);
  EXPECT_FALSE(poi.bSearchByWhere);
  EXPECT_EQ(0, poi.bSearchByRoute);
}

TEST_F(SettingsStore, SearchStatePointsAndPrefixes) {
  VXPOISearchData poi;
  poi.point = {1.5 * kRadiansPerDegree, -0.0000019 * kRadiansPerDegree};
  poi.iDist = 300;
  VXPOISearchData bookmarks;
  bookmarks.iDist = 700;
  ASSERT_EQ(1, poi.Save2Reg(u"", u"POI"));
  ASSERT_EQ(1, bookmarks.Save2Reg(u"", u"BKM"));
  ASSERT_EQ(1, bookmarks.Save2Reg(u"", nullptr));
  EXPECT_EQ(u"1500000", Stored(u"POI_point_lat"));
  EXPECT_EQ(u"-1", Stored(u"POI_point_lon"));
  EXPECT_EQ(u"300", Stored(u"POI_iDist"));
  EXPECT_EQ(u"700", Stored(u"BKM_iDist"));
  EXPECT_EQ(u"700", Stored(u"_iDist"));
  VXPOISearchData back;
  ASSERT_EQ(1, back.LoadFromReg(u"", u"POI"));
  EXPECT_NEAR(1.5, back.point.lat / kRadiansPerDegree, 1e-6);
  EXPECT_EQ(300, back.iDist);
}

TEST_F(SettingsStore, SearchStateValuesAsStored) {
  WriteSettings(File("settings.ini"),
                u"POI_bSearchByWhere=5\r\nPOI_bSearchByRoute=5\r\nPOI_PoiTitle=\r\n"
                u"ADDR_StreetNdx=42\r\nADDR_TownTitle=Monaco\r\n");
  VXPOISearchData poi;
  poi.PoiTitle = u"old";
  poi.CatName = u"kept";
  ASSERT_EQ(1, poi.LoadFromReg(u"", u"POI"));
  EXPECT_TRUE(poi.bSearchByWhere);
  EXPECT_EQ(5, poi.bSearchByRoute);
  EXPECT_TRUE(poi.PoiTitle.empty());  // an empty value empties the field
  EXPECT_EQ(u"kept", poi.CatName);    // a missing key keeps it
  VXAddrSearchData address;
  ASSERT_EQ(1, address.LoadFromReg(u""));
  EXPECT_EQ(42, address.StreetNdx);
  EXPECT_EQ(u"Monaco", address.TownTitle);
}

TEST_F(SettingsStore, AnUnreadableFileLeavesTheSearchStateAlone) {
  fs::create_directory(File("settings.ini"));
  VXAddrSearchData address;
  address.res = 3;
  EXPECT_EQ(0, address.LoadFromReg(u""));
  EXPECT_EQ(0, address.Save2Reg(u""));
  EXPECT_EQ(3, address.res);
}

TEST_F(SettingsStore, TheAtlasChangedFlagKeepsTheAddressAndPoiStates) {
  WriteSettings(File("settings.ini"), u"ADDR_res=4\r\nPOI_res=5\r\nBKM_res=6\r\n");
  c.SetAtlasChanged(true);
  c.LoadSettings();
  EXPECT_EQ(0, c.GetAddrSearchData()->res);
  EXPECT_EQ(0, c.GetPOISearchData()->res);
  EXPECT_EQ(6, c.GetBookmarksSearchData()->res);
  c.SetAtlasChanged(false);
  c.LoadSettings();
  EXPECT_EQ(4, c.GetAddrSearchData()->res);
  EXPECT_EQ(5, c.GetPOISearchData()->res);
}

// ---- random states: round trips and the file's own reader ----

class RandomStates {
 public:
  explicit RandomStates(unsigned seed) : m_random(seed) {}
  double Angle(double limitDegrees) {
    return std::uniform_real_distribution<double>(-limitDegrees, limitDegrees)(m_random) * kRadiansPerDegree;
  }
  jFL Point() { return {Angle(90.0), Angle(180.0)}; }
  int32_t Int() { return int32_t(m_random()); }
  // Printable texts, Cyrillic too; no blank at either end and no line
  // break, which the settings file's lines cannot carry.
  VXString Text() {
    VXString text;
    const int length = int(m_random() % 12);
    for (int i = 0; i < length; ++i) {
      const unsigned pick = m_random() % 3;
      text += vxchar(pick == 0 ? u'a' + m_random() % 26 : pick == 1 ? 0x410 + m_random() % 64 : u' ' + m_random() % 94);
    }
    while (!text.empty() && text.back() == u' ') text.pop_back();
    while (!text.empty() && text.front() == u' ') text.erase(0, 1);
    return text;
  }
  void Fill(VXAddrSearchData& d) {
    d.point = Point(), d.nw = Point(), d.se = Point();
    d.scale = Int(), d.TownFlags = Int(), d.StreetNdx = Int(), d.res = Int();
    for (VXString* s : {&d.CountryFileName, &d.CountryTitle, &d.ChartFileName, &d.ChartTitle, &d.RegTitle,
                        &d.TownTitle, &d.StreetTitle, &d.StreetSubitemTitle})
      *s = Text();
  }
  void Fill(VXPOISearchData& d) {
    d.point = Point(), d.nw = Point(), d.se = Point();
    d.scale = Int(), d.resName = Int(), d.nCat = Int(), d.nPoiInd = Int(), d.res = Int(), d.iDist = Int();
    d.bSearchByWhere = m_random() % 2, d.bSearchByRoute = Int();
    for (VXString* s : {&d.CountryFileName, &d.CountryTitle, &d.ChartFileName, &d.ChartTitle, &d.RegTitle, &d.Where,
                        &d.CatName, &d.CatTitle, &d.PoiTitle, &d.Attr1Val, &d.Attr1Img, &d.Attr2Val, &d.Attr2Img,
                        &d.Attr3Val, &d.Attr3Img, &d.Attr4Val, &d.Attr4Img})
      *s = Text();
  }

 private:
  std::mt19937 m_random;
};

void ExpectNear(const jFL& a, const jFL& b) {
  const double oneMillionth = 1e-6 * kRadiansPerDegree;
  EXPECT_NEAR(a.lat, b.lat, oneMillionth);
  EXPECT_NEAR(a.lon, b.lon, oneMillionth);
}

// Every field: points within a millionth of a degree, the rest equal.
template <class Data>
void ExpectFields(const Data& a, const Data& b, std::initializer_list<jFL Data::*> points,
                  std::initializer_list<int32_t Data::*> ints, std::initializer_list<VXString Data::*> texts) {
  for (auto p : points) ExpectNear(a.*p, b.*p);
  for (auto i : ints) EXPECT_EQ(a.*i, b.*i);
  for (auto t : texts) EXPECT_EQ(a.*t, b.*t);
}

void ExpectSame(const VXAddrSearchData& a, const VXAddrSearchData& b) {
  using D = VXAddrSearchData;
  ExpectFields<D>(a, b, {&D::point, &D::nw, &D::se}, {&D::scale, &D::TownFlags, &D::StreetNdx, &D::res},
                  {&D::CountryFileName, &D::CountryTitle, &D::ChartFileName, &D::ChartTitle, &D::RegTitle,
                   &D::TownTitle, &D::StreetTitle, &D::StreetSubitemTitle});
}

void ExpectSame(const VXPOISearchData& a, const VXPOISearchData& b) {
  using D = VXPOISearchData;
  ExpectFields<D>(a, b, {&D::point, &D::nw, &D::se},
                  {&D::scale, &D::resName, &D::nCat, &D::nPoiInd, &D::res, &D::iDist, &D::bSearchByRoute},
                  {&D::CountryFileName, &D::CountryTitle, &D::ChartFileName, &D::ChartTitle, &D::RegTitle, &D::Where,
                   &D::CatName, &D::CatTitle, &D::PoiTitle, &D::Attr1Val, &D::Attr1Img, &D::Attr2Val, &D::Attr2Img,
                   &D::Attr3Val, &D::Attr3Img, &D::Attr4Val, &D::Attr4Img});
  EXPECT_EQ(a.bSearchByWhere, b.bSearchByWhere);
}

TEST_F(SettingsStore, RandomStatesComeBackAndSaveToTheSameBytes) {
  RandomStates random(89);
  c.SetFirstRun(false);  // no factory settings on the loads
  // Start-up stores the language before the settings are loaded; a load
  // stores it again.
  c.SetLanguage(c.GetBestLanguage());
  for (int round = 0; round < 25; ++round) {
    VXAddrSearchData address;
    VXPOISearchData poi, bookmarks;
    random.Fill(address), random.Fill(poi), random.Fill(bookmarks);
    const jFL point = random.Point();
    c.SetAddrSearchData(&address), c.SetPOISearchData(&poi), c.SetBookmarksSearchData(&bookmarks);
    c.SetCoordsSearchData(&point);
    c.SaveSettings(true);
    const std::string first = ReadAll(File("settings.ini"));
    ResetSearchStates();
    Reread();
    c.LoadSettings();
    ExpectSame(address, *c.GetAddrSearchData());
    ExpectSame(poi, *c.GetPOISearchData());
    ExpectSame(bookmarks, *c.GetBookmarksSearchData());
    ExpectNear(point, *c.GetCoordsSearchData());
    c.SaveSettings(true);
    ASSERT_TRUE(first == ReadAll(File("settings.ini"))) << "round " << round;
  }
}

// The file against the formulas, read by the test's own reader: each point
// as the degrees times 1,000,000 truncated toward zero, each key named as
// the tables say, the password protected.
TEST_F(SettingsStore, TheFileHoldsTheKeysAsItsOwnReaderSeesThem) {
  RandomStates random(7);
  VXAddrSearchData address;
  VXPOISearchData poi, bookmarks;
  random.Fill(address), random.Fill(poi), random.Fill(bookmarks);
  const jFL point{12.5 * kRadiansPerDegree, -0.0000015 * kRadiansPerDegree};
  c.SetAddrSearchData(&address), c.SetPOISearchData(&poi), c.SetBookmarksSearchData(&bookmarks);
  c.SetCoordsSearchData(&point);
  c.SetPassword(u"s3cret");
  c.SetLogin(u"driver");
  c.SetStoredProgramVersion(u"7.5.2");
  c.SaveSettings(true);

  std::string expect;
  auto line = [&](const char* kind, const std::string& key, const std::string& value) {
    expect += std::string(kind) + "\t" + key + "\t" + value + "\n";
  };
  auto utf8 = [](const VXString& text) {
    std::string out;
    for (vxchar u : text) {
      if (u < 0x80) {
        out += char(u);
      } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6)), out += char(0x80 | (u & 0x3F));
      } else {
        out += char(0xE0 | (u >> 12)), out += char(0x80 | ((u >> 6) & 0x3F)), out += char(0x80 | (u & 0x3F));
      }
    }
    return out;
  };
  auto pointLine = [&](const std::string& key, const jFL& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g,%.17g", p.lat, p.lon);
    line("point", key, text);
  };
  pointLine("COO_point", point);
  pointLine("ADDR_point", address.point), pointLine("ADDR_nw", address.nw), pointLine("ADDR_se", address.se);
  line("int", "ADDR_scale", std::to_string(address.scale));
  line("int", "ADDR_TownFlags", std::to_string(address.TownFlags));
  line("int", "ADDR_StreetNdx", std::to_string(address.StreetNdx));
  line("int", "ADDR_res", std::to_string(address.res));
  line("text", "ADDR_CountryFileName", utf8(address.CountryFileName));
  line("text", "ADDR_StreetSubitemTitle", utf8(address.StreetSubitemTitle));
  for (const char* prefix : {"POI", "BKM"}) {
    const VXPOISearchData& d = std::string(prefix) == "POI" ? poi : bookmarks;
    const std::string p = prefix;
    pointLine(p + "_point", d.point), pointLine(p + "_nw", d.nw), pointLine(p + "_se", d.se);
    line("int", p + "_resName", std::to_string(d.resName));
    line("int", p + "_iDist", std::to_string(d.iDist));
    line("int", p + "_bSearchByWhere", d.bSearchByWhere ? "1" : "0");
    line("int", p + "_bSearchByRoute", std::to_string(d.bSearchByRoute));
    line("text", p + "_Where", utf8(d.Where));
    line("text", p + "_Attr4Img", utf8(d.Attr4Img));
  }
  line("text", "programver", "7.5.2");
  line("text", "subset_login", "driver");
  line("protected", "subset_password", "s3cret");
  std::ofstream(File("expect.txt"), std::ios::binary) << expect;
  const std::string command = std::string(VX_PYTHON) + " " + VX_SETTINGS_CHECK + " '" + File("settings.ini").string() +
                              "' '" + File("expect.txt").string() + "'";
  EXPECT_EQ(0, std::system(command.c_str()));
}

// ---- kills and allocation failures ----

// Killed at each step of the durable replace, a forced save leaves the old
// file or the new one, whole, for the next start.
TEST_F(SettingsStore, AKilledSaveLeavesTheOldFileOrTheNewOne) {
  VXAddrSearchData address;
  address.TownTitle = u"old town";
  c.SetAddrSearchData(&address);
  c.SaveSettings(true);
  const std::string old = ReadAll(File("settings.ini"));
  for (VxDurableStep step : vxtest::kSaveSteps) {
    std::ofstream(File("settings.ini"), std::ios::binary | std::ios::trunc) << old;
    Reread();
    vxtest::RunKilledAt(step, [&] {
      VXAddrSearchData next;
      next.TownTitle = u"new town";
      next.res = 9;
      c.SetAddrSearchData(&next);
      c.SaveSettings(true);
    });
    Reread();
    const VXString town = Stored(u"ADDR_TownTitle");
    const VXString res = Stored(u"ADDR_res");
    const bool isOld = town == u"old town" && res == u"0";
    const bool isNew = town == u"new town" && res == u"9";
    EXPECT_TRUE(isOld || isNew) << int(step) << ": " << Narrow(town) << " " << Narrow(res);
    if (step < VxDurableStep::FolderSync) { EXPECT_TRUE(isOld) << int(step); }
  }
}

TEST_F(SettingsStore, AllocationFailuresInASaveKeepTheOldFileAndTheFlag) {
  c.SetStoredProgramVersion(u"7.0");
  c.SaveSettings(true);
  const std::string old = ReadAll(File("settings.ini"));
  c.SetStoredProgramVersion(u"7.5.2");
  VXPOISearchData poi;
  poi.Where = u"Monte Carlo";
  c.SetPOISearchData(&poi);
  std::string saved;
  VxSetRoadCompHooks(nullptr);  // its own save has its own sweep
  vxtest::AllocSweep(
      [&] {
        std::ofstream(File("settings.ini"), std::ios::binary | std::ios::trunc) << old;
        Reread();
        c.SetSettingsChanged(true);
      },
      [&] { c.SaveSettings(false); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        const std::string now = ReadAll(File("settings.ini"));
        if (c.GetSettingsChanged()) {
          EXPECT_TRUE(old == now) << "a failed save changed the file at n=" << run.n;
        } else {
          EXPECT_FALSE(old == now) << "a save reported as written wrote nothing at n=" << run.n;
          if (!run.injected) saved = now;
        }
      });
  EXPECT_FALSE(saved.empty());
  EXPECT_EQ(u"7.5.2", Stored(u"programver"));
  EXPECT_EQ(u"Monte Carlo", Stored(u"POI_Where"));
}

TEST_F(SettingsStore, AllocationFailuresInALoadLoseNothing) {
  WriteSettings(File("settings.ini"), u"programver=7.5.2\r\nsubset_login=me\r\nBKM_Where=Fontvieille\r\n");
  vxtest::AllocSweep([&] {
    Reread();
    c.LoadSettings();
  });
  ResetSearchStates();
  Reread();
  c.LoadSettings();
  EXPECT_EQ(u"Fontvieille", c.GetBookmarksSearchData()->Where);
  EXPECT_EQ(u"me", c.GetLogin());
}

}  // namespace
