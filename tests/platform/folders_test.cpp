// Under a temporary data folder: the folder layout and path builders, case-
// insensitive opening through them, file search, map discovery with a fake
// map-information hook, and folder listings.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/storage/settings_file.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/text/wide_string.h"
#include "platform/chart_info.h"
#include "platform/command_interface.h"
#include "platform/dev_info.h"
#include "platform/device_data.h"
#include "platform/file_attr.h"
#include "platform/file_search.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

VXString W(const std::string& s) { return VXString(widen(s)); }

// The stream is a temporary that closes at the end of its statement, so the text is in the file
// before the caller goes on. An existing file is replaced, and missing parent folders are made
// first.
void touch(const fs::path& path, const std::string& text = "") {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Points the process-wide data folder at a temporary directory of its own for each test, so
// folders made by one test are not seen by the next.
class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", m_dir.str().c_str(), "1.0");
  }
  // An empty string clears the data folder; null would keep the old path, which would then name
  // the temporary directory of a finished test.
  void TearDown() override { SetDeviceData(800, 480, nullptr, "", nullptr); }
  // Nothing is put between the parts, so a tail must start with its own slash.
  std::string data(const std::string& tail) const { return m_dir.str() + tail; }

  vxtest::TempDir m_dir;
};

TEST_F(DataFolder, LayoutUnderTheDataFolderAndWhichGettersMakeTheirFolder) {
  const struct {
    const char* name;
    vxchar* (*get)(vxchar*);
    const char* tail;
    // True when calling the getter must also create the folder on disk.
    bool made;
  } cases[] = {
      {"documents", GetDocumentsDir, "", false},
      {"resources", GetResourceDir, "", false},
      {"voice", GetVoiceDir, "/voice", false},
      {"write voice", GetWriteVoiceDir, "/voice", true},
      {"default maps", GetDefaultMapsDir, "/VXMaps", false},
      {"write maps", GetWriteMapsDir, "/VXMaps", false},
      {"jams", GetJamsDir, "/jams", true},
      {"screenshots", GetScreenshotDir, "/screenshots", true},
      {"tracks", GetTracksDir, "/tracks", true},
      {"log", GetLogDir, "/log", true},
  };
  // The not-made ones first, so that a made folder of the same path cannot
  // hide a getter that made its own.
  for (bool made : {false, true}) {
    // Example: the voice getter runs in the first pass and must leave "/voice" absent; the
    // write-voice getter returns the same path in the second pass and must create it. In a single
    // pass in table order a later change of the order could hide a getter that creates too much.
    for (const auto& c : cases) {
      if (c.made != made) continue;
      vxchar buffer[VX_PATH_UNITS];
      EXPECT_EQ(c.get(buffer), buffer) << c.name;
      EXPECT_EQ(VXString(buffer), W(data(c.tail))) << c.name;
      // An empty tail is the temporary directory itself, which exists already, so it counts as
      // present although its getter makes nothing.
      EXPECT_EQ(fs::is_directory(data(c.tail)), c.made || !*c.tail) << c.name;
    }
  }
}

TEST_F(DataFolder, PathBuildersJoinNamesToTheirFolders) {
  // No buffer is passed here, so the returned text is checked at once, before another builder
  // runs.
  vxchar* shared = AddJamsFolder(nullptr, u"x.jam");
  EXPECT_EQ(VXString(shared), W(data("/jams/x.jam")));
  EXPECT_TRUE(fs::is_directory(data("/jams")));

  vxchar buffer[VX_PATH_UNITS];
  // A name with a leading slash gives the same single separator as one without it: "/t.plt" and
  // "x.jam" are both joined with one slash.
  EXPECT_EQ(AddTracksFolder(buffer, u"/t.plt"), buffer);
  EXPECT_EQ(VXString(buffer), W(data("/tracks/t.plt")));
  // A null or empty name gives the bare folder, without a trailing slash.
  EXPECT_EQ(VXString(AddTracksFolder(buffer, nullptr)), W(data("/tracks")));
  EXPECT_EQ(VXString(AddTracksFolder(buffer, u"")), W(data("/tracks")));
  EXPECT_EQ(VXString(AddWriteMapsFolder(buffer, u"a.vxmap")), W(data("/VXMaps/a.vxmap")));
  // Building a path for writing maps does not create the folder, unlike the jams builder above.
  // Code that writes there cannot count on the folder existing.
  EXPECT_FALSE(fs::exists(data("/VXMaps")));
  EXPECT_EQ(VXString(AddVoiceFolder(buffer, u"ru")), W(data("/voice/ru")));
  EXPECT_EQ(VXString(AddDocumentsFolder(buffer, u"Settings.INI")), W(data("/Settings.INI")));
}

TEST_F(DataFolder, ReadOpenThroughABuilderFindsTheNameInAnotherCase) {
  touch(data("/Settings.INI"), "k=v");
  vxchar buffer[VX_PATH_UNITS];
  FILE* f = vxwfopen(AddDocumentsFolder(buffer, u"settings.ini"), u"rb");
  ASSERT_NE(f, nullptr);
  // Four zeroed bytes with three read leave a terminator, so the text can be compared as a C
  // string.
  char text[4] = {};
  EXPECT_EQ(std::fread(text, 1, 3, f), 3u);
  std::fclose(f);
  EXPECT_STREQ(text, "k=v");
}

// The builder must give an empty path and not a shortened one, since a cut name could point at a
// different file. Opening the empty path for writing then fails, so the caller notices the
// overflow through a null file.
TEST_F(DataFolder, PathThatWouldNotFitIsLeftEmpty) {
  const VXString longName(VXString(W(std::string(300, 'n'))));
  vxchar buffer[VX_PATH_UNITS];
  EXPECT_EQ(VXString(AddLogFolder(buffer, longName.c_str())), VXString());
  EXPECT_EQ(vxwfopen(buffer, u"wb"), nullptr);
}

// Clears the data folder itself and does not use the fixture, so the result does not depend on
// which tests ran before. The log and jams calls are chosen because these getters would otherwise
// create their folders.
TEST(NoDataFolder, FoldersStayEmptyAndNothingIsMade) {
  SetDeviceData(800, 480, nullptr, "", nullptr);
  vxchar buffer[VX_PATH_UNITS];
  EXPECT_EQ(VXString(GetJamsDir(buffer)), VXString());
  EXPECT_EQ(VXString(AddLogFolder(buffer, u"x")), VXString());
}

// Cuts the root off by its length, so every path must begin with it. The result is sorted because
// the file system decides the order in which entries are found.
std::vector<std::string> found(const vx_vector<VXString>& paths, const std::string& root) {
  std::vector<std::string> out;
  for (const VXString& p : paths) out.push_back(narrow(p).substr(root.size()));
  std::sort(out.begin(), out.end());
  return out;
}

// The mask need not reach the end of the name, so "old.vxmap.bak" matches. The folder "x.vxmap"
// matches by its own name and is listed, but its inner file is not, even in the recursive search.
// A search root that does not exist gives an empty list.
TEST_F(DataFolder, SearchFilesMatchesTheMaskAnywhereAndSkipsDotFolders) {
  const std::string root = data("/s");
  touch(root + "/a/b/c.vxmap");
  touch(root + "/old.vxmap.bak");
  touch(root + "/top.vxmap");
  touch(root + "/.hidden/h.vxmap");
  touch(root + "/x.vxmap/inner.vxmap");
  touch(root + "/notes.txt");
  const VXString folder = W(root);
  EXPECT_EQ(found(SearchFiles(folder.c_str(), u"*.vxmap", true), root),
            (std::vector<std::string>{"/a/b/c.vxmap", "/old.vxmap.bak", "/top.vxmap", "/x.vxmap"}));
  EXPECT_EQ(found(SearchFiles(folder.c_str(), u"*.vxmap", false), root),
            (std::vector<std::string>{"/old.vxmap.bak", "/top.vxmap", "/x.vxmap"}));
  EXPECT_TRUE(SearchFiles(W(root + "/none").c_str(), u"*.vxmap", true).empty());
}

// Map files hold "identifier version subversion name"; "bad" is no map.
int fakeChartInfo(const vxchar* path, vxchar* name, vxulong& id, vxulong& ver, vxulong& sub) {
  // "bad" already fails at the first number, so the function returns 0 and leaves the name
  // untouched. An identifier of -1 is read as signed and then converted, which sets every bit of
  // the unsigned value; this marks a map without an identifier. Names end at the first space.
  std::ifstream in(VxPathToSystem(path));
  std::string n;
  long long i = 0;
  if (!(in >> i >> ver >> sub >> n)) return 0;
  id = static_cast<vxulong>(i);
  vxwcscpy(name, W(n).c_str());
  return 1;
}

// Replaces only the maps folder of the controller. With it the user's folder differs from the
// default "/VXMaps", which gives the search two places to look in.
class MapsFolder : public CVxCommand {
 public:
  explicit MapsFolder(const std::string& folder) : m_folder(W(folder)) {}
  vxchar* GetMapsDir(vxchar* buffer) override { return vxwcscpy(buffer, m_folder.c_str()); }

 private:
  VXString m_folder;
};

class Maps : public DataFolder {
 protected:
  // The base part must run first, since it sets the data folder from which the default maps folder
  // is built.
  void SetUp() override {
    DataFolder::SetUp();
    vx_set_chart_info_hook(fakeChartInfo);
    VxSetCommandProcessor(&m_user);
  }
  void TearDown() override {
    // The registered controller is a member of this fixture, so the pointer must be withdrawn
    // before the fixture is destroyed.
    VxSetCommandProcessor(nullptr);
    vx_set_chart_info_hook(nullptr);
    DataFolder::TearDown();
  }
  // The base class is constructed before this member, so the temporary directory already exists
  // when data() is called here.
  MapsFolder m_user{data("/user")};
};

std::vector<std::string> names(const vx_vector<Map_info>& maps) {
  std::vector<std::string> out;
  for (const Map_info& m : maps) out.push_back(narrow(m.name));
  return out;
}

// Both files have identifier 7 and version 3, so the subversion decides: 12 beats 5. The winner is
// found second, and its name and path must replace those of the first entry too.
TEST_F(Maps, TwoCopiesInTwoFoldersGiveTheNewerOnce) {
  touch(data("/user/old.vxmap"), "7 3 5 old");
  touch(data("/VXMaps/deep/new.vxmap"), "7 3 12 new");
  const vx_vector<Map_info> maps = SearchMaps(false);
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(narrow(maps[0].name), "new");
  EXPECT_EQ(maps[0].version, 3u);
  EXPECT_EQ(maps[0].subversion, 12u);
  EXPECT_EQ(maps[0].path, W(data("/VXMaps/deep/new.vxmap")));
}

// The same pair with the folders swapped: 3.12 is found first and must survive when 3.5 turns up
// later, so being found last is not enough to win.
TEST_F(Maps, NewerCopyFoundFirstIsKept) {
  touch(data("/user/new.vxmap"), "7 3 12 new");
  touch(data("/VXMaps/old.vxmap"), "7 3 5 old");
  EXPECT_EQ(names(SearchMaps(false)), (std::vector<std::string>{"new"}));
}

// Identifier 4 sorts before 9. Both copies of 4 have version 2.0, and on a tie the first one found
// stays, so "four-later" is dropped. Maps without an identifier are never merged: both stay at the
// end, the later one in front. The unreadable file gives no entry.
TEST_F(Maps, OrderByIdentifierThenMapsWithoutOneLastFoundFirst) {
  touch(data("/user/a/m1.vxmap"), "9 1 0 nine");
  touch(data("/user/a/tie.vxmap"), "4 2 0 four");
  touch(data("/user/b/none.vxmap"), "-1 1 0 anon");
  touch(data("/user/c/broken.vxmap"), "bad");
  touch(data("/VXMaps/tie.vxmap"), "4 2 0 four-later");
  touch(data("/VXMaps/none.vxmap"), "-1 1 0 anon-later");
  const vx_vector<Map_info> maps = SearchMaps(false);
  // Within one folder the file system decides the order; across folders the
  // user's folder comes first.
  EXPECT_EQ(names(maps), (std::vector<std::string>{"four", "nine", "anon-later", "anon"}));
}

// With true only "/VXMaps" is listed, so the user's map is absent. The unreadable file stays in
// the list with an empty name, where the other searches drop it.
TEST_F(Maps, WriteFolderOnlyListsEveryFileThereUnchecked) {
  touch(data("/user/u.vxmap"), "1 1 0 user");
  touch(data("/VXMaps/w.vxmap"), "2 1 0 written");
  touch(data("/VXMaps/bad.vxmap"), "bad");
  std::vector<std::string> listed = names(SearchMaps(true));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"", "written"}));
}

TEST_F(Maps, OneFolderIsSearchedWithoutRecursion) {
  touch(data("/one/a.vxmap"), "1 1 0 a");
  touch(data("/one/sub/b.vxmap"), "2 1 0 b");
  // The temporary wide string lives until the end of the full expression, so the pointer stays
  // valid during the search.
  EXPECT_EQ(names(SearchMaps(W(data("/one")).c_str())), (std::vector<std::string>{"a"}));
}

TEST_F(Maps, DefaultControllerGivesTheDefaultMapsFolder) {
  VxSetCommandProcessor(nullptr);
  vxchar buffer[VX_PATH_UNITS];
  EXPECT_EQ(VXString(AddMapsFolder(buffer, u"m.vxmap")), W(data("/VXMaps/m.vxmap")));
}

TEST_F(DataFolder, ListingMatchesMasksIgnoringCase) {
  for (const char* n : {"a.bmp", "B.Bmp", "bmp", "a.bm", "ABC"}) touch(data("/l/") + n);
  fs::create_directories(data("/l/dir.bmp"));
  struct Case {
    const vxchar* mask;
    std::vector<std::string> names;
  };
  // Expected names are in sorted order, capitals before small letters. "*.BMP" leaves out "bmp",
  // which has no dot, and "a.bm", but takes the folder "dir.bmp". A null mask works like "*".
  const Case cases[] = {
      {u"*.BMP", {"B.Bmp", "a.bmp", "dir.bmp"}},
      {u"abc", {"ABC"}},
      {u"*", {"ABC", "B.Bmp", "a.bm", "a.bmp", "bmp", "dir.bmp"}},
      {nullptr, {"ABC", "B.Bmp", "a.bm", "a.bmp", "bmp", "dir.bmp"}},
  };
  VxFileAttrContAndroid list;
  const VXString folder = W(data("/l"));
  for (const Case& c : cases) {
    // The same list object serves every case, so each call must start from an empty list;
    // leftovers would show up in both the count and the names.
    const int count = list.GetCount(folder.c_str(), c.mask);
    std::vector<std::string> got;
    for (const VxFileAttr& e : list.m_list) got.push_back(narrow(VXString(e.name)));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(count, static_cast<int>(c.names.size()));
    EXPECT_EQ(got, c.names);
  }
}

TEST_F(DataFolder, ContainerTellsFilesFromFoldersAndReadsOneFile) {
  touch(data("/c/f.txt"));
  fs::create_directories(data("/c/sub"));
  cDevFilesContainer files;
  ASSERT_EQ(files.scan(W(data("/c")).c_str(), u"*"), 2);
  for (int i = 0; i < 2; ++i) {
    // The order of the two entries is not fixed, so each is recognised by its name and not by its
    // index.
    const bool isText = VXString(files.getFileName(i)) == VXString(u"f.txt");
    EXPECT_EQ(files.isFile(i), isText ? 1 : 0);
    EXPECT_GT(files.getDateOfModification(i), 40000.0);
  }
  // Index 2 is one past the last entry. Indexes outside the list give 0, null or 0.0, so callers
  // can ask without a range check.
  EXPECT_EQ(files.isFile(2), 0);
  EXPECT_EQ(files.getFileName(2), nullptr);
  EXPECT_EQ(files.getDateOfModification(-1), 0.0);

  // Filling from a single path replaces the earlier scan, so the file is now at index 0.
  ASSERT_EQ(files.fillOne(W(data("/c/f.txt")).c_str()), 1);
  EXPECT_EQ(VXString(files.getFileName(0)), VXString(u"f.txt"));
  EXPECT_EQ(files.isFile(0), 1);
  EXPECT_EQ(files.fillOne(W(data("/c/none")).c_str()), 0);
  EXPECT_EQ(cDevFilesContainer::DeleteFile(W(data("/c/f.txt")).c_str()), 1);
  EXPECT_FALSE(fs::exists(data("/c/f.txt")));
}

}  // namespace

namespace {

TEST(InitFolders, TracingWritesIntoTheLogFolderOnceTheDataFolderIsSet) {
  vxtest::TempDir dir;
  SetDeviceData(800, 480, nullptr, dir.str().c_str(), nullptr);
  // The order matters: the data folder is set first, then the folders are initialised, and only
  // then does a trace line reach the log folder.
  VxInitFolders();
  trace("seen");
  // Tracing is detached before the temporary directory disappears, so later trace lines do not go
  // to a path that is gone.
  vx_set_trace_folder(nullptr);
  SetDeviceData(800, 480, nullptr, "", nullptr);
  EXPECT_TRUE(fs::exists(dir.path() / "log" / "errors.txt"));
}

}  // namespace

TEST(FolderInit, SettingsFilesLiveInTheDocumentsFolder) {
  vxtest::TempDir dir;
  SetDeviceData(480, 800, "id", dir.str().c_str(), "1");
  VxInitFolders();
  {
    // The registry gets a bare file name, and the file must appear directly in the data folder,
    // which is also the documents folder. The inner block ends the registry's life before the file
    // is opened for the check.
    TSettingsRegistry registry(u"settings.ini");
    registry.WriteString(u"k", u"v");
    EXPECT_EQ(registry.Flush(), 1);
  }
  FILE* f = std::fopen((dir.str() + "/settings.ini").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}
