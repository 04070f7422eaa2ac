// The map download manager: a file's date; the choice of what a catalogue
// offers as a table over installed maps; then end to end through the real modal loop
// with the tests' catalogue and block servers, the Monaco map (ODbL, (c)
// OpenStreetMap contributors) installed at data version 1 and offered at 2:
// "downloadmaps", the wait box, "dnldialog" listing "Monaco 2.0" ticked
// (or left with Back),
// the download dropped halfway and resumed at its last whole block, the
// progress in the status dialog, the old map replaced, the catalog
// reopened and a frame drawn on the new map (saved as a picture); the automatic check declined, with nothing new and answered
// for the user; a catalogue that fails, told only to the user; an altered download refused with the old map kept and the
// good bytes installed on the retry; a cut file refused until the fourth
// failure marks the download -1; a voice pack installed through the
// package register; the manager destroyed while a download runs.
#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>
#include <set>

#include "mapview/layers/map_frame_fixture.h"
#include "online/downloads/download_fixture.h"
#include "support/png_file.h"

namespace {

using namespace dnltest;

// ---- what a catalogue offers ----

struct Installed {
  const char* file;
  vxulong id, version, subversion;
};
std::vector<Installed> g_installed;

int InstalledInfo(const vxchar* path, vxchar* name, vxulong& id, vxulong& version, vxulong& subversion) {
  const std::string file = fs::path(Utf8(path)).filename().string();
  for (const Installed& m : g_installed)
    if (file == m.file) {
      id = m.id;
      version = m.version;
      subversion = m.subversion;
      if (name) name[0] = 0;
      return 1;
    }
  return 0;
}

CSrvProtResourceData Record(uint32_t type, uint32_t id, uint32_t version, uint32_t subversion) {
  CSrvProtResourceData r;
  r.type = type;
  r.resourceId = id;
  r.version = version;
  r.subversion = subversion;
  r.name = vxtest::Wide(std::to_string(type) + "/" + std::to_string(id) + " " + std::to_string(version) + "." +
                        std::to_string(subversion));
  return r;
}

TEST(CheckResources, WhatACatalogueOffersAsATable) {
  vxtest::TempDir dir;
  SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
  vxchar buffer[VX_PATH_UNITS] = {};
  const fs::path maps = Utf8(GetWriteMapsDir(buffer));
  fs::create_directories(maps);
  g_installed = {{"monaco.vxmap", 201, 2, 3}, {"nice.vxmap", 305, 1, 0}, {"broken.vxmap", 0, 0, 0}};
  for (const char* f : {"monaco.vxmap", "nice.vxmap", "broken.vxmap"}) Write(maps / f, "x");
  g_installed.pop_back();  // "broken.vxmap" does not open: its id counts as not installed
  vx_set_chart_info_hook(InstalledInfo);
  const std::vector<CSrvProtResourceData> mixed = {
      Record(4, 201, 2, 3),  // the same version and subversion: hidden
      Record(4, 201, 2, 2),  // an older subversion: hidden
      Record(4, 201, 1, 9),  // an older version: hidden
      Record(4, 201, 2, 4),  // a newer subversion
      Record(4, 201, 3, 0),  // a newer version
      Record(4, 305, 1, 0),  // hidden
      Record(4, 777, 1, 0),  // not installed
      Record(3, 9, 1, 0),    // a package among maps: not installed either
  };
  const std::vector<CSrvProtResourceData> packages = {Record(3, 201, 1, 0), Record(5, 305, 0, 0)};
  struct Case {
    const char* what;
    const std::vector<CSrvProtResourceData>* list;
    vx_vector<unsigned> ids;
    std::vector<std::string> offered;
  } cases[] = {
      {"no map record: all, whatever the ids", &packages, {4242}, {"3/201 1.0", "5/305 0.0"}},
      {"no ids: all that are newer", &mixed, {}, {"4/201 2.4", "4/201 3.0", "4/777 1.0", "3/9 1.0"}},
      {"ids keep their own", &mixed, {201, 305}, {"4/201 2.4", "4/201 3.0"}},
      {"ids of nothing newer", &mixed, {305}, {}},
      {"an empty list", nullptr, {201}, {}},
  };
  for (const Case& c : cases) {
    const vx_vector<CSrvProtResourceData> got =
        VXResourceManager::CheckResources(c.list ? c.list->data() : nullptr, c.list ? c.list->size() : 0, c.ids);
    std::vector<std::string> names;
    for (const CSrvProtResourceData& r : got) names.push_back(Utf8(r.name.c_str()));
    EXPECT_EQ(names, c.offered) << c.what;
  }
  vx_set_chart_info_hook(nullptr);
  SetDeviceData(800, 480, nullptr, "", nullptr);
}

TEST(ResourceManager, AFilesDateIsItsModificationDay) {
  vxtest::TempDir dir;
  const fs::path file = dir.path() / "monaco.vxmap";
  Write(file, "x");
  // 2026-01-01 00:00 UTC: 1767225600 s = 20454 days after 1970, day 46023.
  const utimbuf times{1767225600, 1767225600};
  ASSERT_EQ(utime(file.c_str(), &times), 0);
  VXResourceManager resources;
  double date = -1;
  EXPECT_EQ(resources.MccFtGetFileDate(vxtest::Wide(file.string()).c_str(), date), 1);
  EXPECT_DOUBLE_EQ(date, 46023.0);
  EXPECT_EQ(resources.MccFtGetFileDate(vxtest::Wide((dir.path() / "none").string()).c_str(), date), 1);
  EXPECT_EQ(date, 0.0);
}

// ---- end to end ----

class MapDownloads : public Downloads {
 protected:
  const DownInfo* State(const char* name) {
    const auto& states = Manager().GetDownloadStates();
    auto it = states.find(vxtest::Wide(name));
    return it == states.end() ? nullptr : &it->second;
  }
  bool Finished(const char* name) {
    const DownInfo* s = State(name);
    return s && !s->download;
  }
  // The status dialog shows its rows until the download has ended, then
  // Back; the progress values it showed are kept.
  void WatchStatus(const std::string& page, const char* name) {
    if (page != "dnlstatus") return;
    const std::vector<std::string> rows = Rows(u"dnlstatus_hor");
    for (const std::string& row : rows) shownProgress.insert(row);
    // Back once the dialog's refresh shows the end.
    const DownInfo* s = State(name);
    if (Finished(name) &&
        std::find(rows.begin(), rows.end(), std::string(name) + "=" + std::to_string(s->progress)) != rows.end())
      Press(Bar(false));
  }
  std::vector<std::string> UpgradeFiles() const {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(maps)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  }

  std::set<std::string> shownProgress;
};

TEST_F(MapDownloads, TheUsersDownloadResumesAfterADropAndReplacesTheMap) {
  auto catalogue = Catalogue({Monaco()});
  const size_t dropAt = offered.size() * 6 / 10;
  auto blocks = Blocks(VX_OFFERED_MAP, {"--drop-at", std::to_string(dropAt)});
  std::vector<std::string> listed, ticked;
  int step = 0;
  Drive([&](int, const std::string& page) {
    if (page == "dnldialog") {
      // The first touch selects the row, the second ticks it.
      if (step == 0) listed = Rows(u"dnldialog_hor");
      if (step < 2) Press(Row(0));
      if (step == 2) ticked = Rows(u"dnldialog_hor");
      if (step == 2) Press(Bar(true));
      ++step;
    }
    WatchStatus(page, "Monaco");
  });
  controller.whileWaiting = [&] { Until([&] { return !controller.GetWaitFlag(); }); };
  VXString out;
  controller.ProcessCommand(nullptr, u"downloadmaps", &out);
  EXPECT_EQ(controller.waits, std::vector<std::string>{"Asking the server...|Stop|60"});
  ASSERT_TRUE(Until([&] { return controller.redraws > 0; }));

  EXPECT_EQ(listed, std::vector<std::string>{"Monaco 2.0=0"});
  EXPECT_EQ(ticked, std::vector<std::string>{"Monaco 2.0=1"});
  ASSERT_NE(State("Monaco"), nullptr);
  EXPECT_EQ(State("Monaco")->download, nullptr);
  EXPECT_EQ(State("Monaco")->progress, 100);
  EXPECT_EQ(Manager().GetFailureCount(), 1);
  // Asked for from the start, then from the last whole block before the drop.
  const uint32_t resumed = uint32_t(dropAt / 32767 * 32767);
  EXPECT_EQ(blocks->Requests(), (std::vector<std::string>{"52535532 32767 0", "52535532 32767 " +
                                                                                   std::to_string(resumed)}));
  // The dialog showed the download on its way, not only its end.
  EXPECT_GE(shownProgress.size(), 3u);
  EXPECT_TRUE(shownProgress.count("Monaco=100"));
  EXPECT_TRUE(Read(maps / "monaco.vxmap") == offered) << "the offered map in place";
  EXPECT_EQ(UpgradeFiles(), std::vector<std::string>{"monaco.vxmap"});
  ASSERT_EQ(doc->GetCatalog()->GetMapsNumber(), 1u);
  EXPECT_EQ(doc->GetCatalog()->GetMapCtlgInfo(0).Version(), 2);
  EXPECT_TRUE(controller.said.empty());

  // The replaced map draws: a frame of the Casino square on the map
  // layer's software viewport, saved as a picture for review.
  ticks.reset();
  vxtest::MapWorld world((maps / "monaco.vxmap").string());
  ASSERT_TRUE(world.ok);
  vxtest::FrameSetting frame;
  frame.centre = GEO_POINT{43.7392, 7.4275};
  frame.scale = 10000;
  const std::vector<uint16_t> pixels = world.Draw(frame);
  std::vector<uint32_t> rgb(pixels.size());
  size_t drawn = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint16_t p = pixels[i];
    rgb[i] = uint32_t((p >> 10) & 31) << 19 | uint32_t((p >> 5) & 31) << 11 | uint32_t(p & 31) << 3;
    drawn += p != pixels[0];
  }
  EXPECT_GT(drawn, pixels.size() / 20) << "the map drew its areas and roads";
  EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath("downloaded_monaco"), int(vxtest::kFrameWidth),
                               int(vxtest::kFrameHeight), rgb.data(), "Data (c) OpenStreetMap contributors, ODbL 1.0"));
}

TEST_F(MapDownloads, TheAutomaticCheckAndTheUsersAnswerWhenNothingIsNewer) {
  struct Case {
    const char* what;
    int kind;            // of the controller's request
    uint32_t version;    // offered
    int answer;          // to the question
    std::vector<std::string> said;
    bool dayLater;
  } cases[] = {
      {"declined: a day later", 2, 2, 7, {"Newer maps are available. Download them? ?"}, true},
      {"automatic, nothing newer: silent", 2, 1, 6, {}, false},
      {"the user's, nothing newer", 0, 1, 6, {"No new maps"}, false},
  };
  for (const Case& c : cases) {
    auto catalogue = Catalogue({Monaco(c.version)});
    auto blocks = Blocks(VX_OFFERED_MAP);
    controller.said.clear();
    controller.answers = {c.answer};
    controller.SetMapUpdateTime(0.0);
    Drive([](int, const std::string&) {});
    controller.GetServerMapCatalog(c.kind, false, vx_vector<unsigned>{201});
    ASSERT_TRUE(Until([&] { return catalogue->Seen().size() == 1; })) << c.what;
    int passes = 0;
    Until([&] { return ++passes > 60; });
    EXPECT_EQ(controller.said, c.said) << c.what;
    if (c.dayLater) EXPECT_DOUBLE_EQ(controller.GetMapUpdateTime(), GetCurrentDoubleTimeUtc() + 1.0) << c.what;
    else EXPECT_EQ(controller.GetMapUpdateTime(), 0.0) << c.what;
    EXPECT_TRUE(blocks->Requests().empty()) << c.what;
    EXPECT_TRUE(Manager().GetDownloadStates().empty()) << c.what;
    EXPECT_EQ(MapVersion(maps / "monaco.vxmap"), "201 1.0") << c.what;
  }
}

// Back in "dnldialog" starts nothing and leaves the download states alone.
TEST_F(MapDownloads, BackInTheOfferStartsNothing) {
  auto catalogue = Catalogue({Monaco()});
  auto blocks = Blocks(VX_OFFERED_MAP);
  int step = 0;
  std::vector<std::string> pages;
  Drive([&](int, const std::string& page) {
    if (!page.empty() && (pages.empty() || pages.back() != page)) pages.push_back(page);
    if (page != "dnldialog") return;
    if (step < 2) Press(Row(0));  // ticked, and then Back all the same
    if (step == 2) Press(Bar(false));
    ++step;
  });
  controller.whileWaiting = [&] { Until([&] { return !controller.GetWaitFlag(); }); };
  EXPECT_EQ(controller.GetServerMapCatalog(0, true, vx_vector<unsigned>()), 1);
  ASSERT_TRUE(Until([&] { return controller.redraws > 0; }));
  EXPECT_EQ(pages, std::vector<std::string>{"dnldialog"});
  EXPECT_TRUE(Manager().GetDownloadStates().empty());
  EXPECT_TRUE(blocks->Requests().empty());
  EXPECT_TRUE(controller.said.empty());
}

// A catalogue that never comes: the user's request says so, the automatic
// check stays silent; both end the wait.
TEST_F(MapDownloads, AFailedCatalogueIsToldOnlyToTheUser) {
  struct Case {
    int kind;
    std::vector<std::string> said;
  } cases[] = {{0, {"The map catalogue could not be received"}}, {2, {}}};
  for (const Case& c : cases) {
    vxtest::ScriptServer server({"read:4 close"});
    cataloguePort = server.Port();
    controller.said.clear();
    controller.SetWaitFlag(true);
    Drive([](int, const std::string&) {});
    controller.GetServerMapCatalog(c.kind, false, vx_vector<unsigned>{201});
    ASSERT_TRUE(Until([&] { return !controller.GetWaitFlag(); })) << c.kind;
    int passes = 0;
    Until([&] { return ++passes > 30; });
    EXPECT_EQ(controller.said, c.said) << c.kind;
    EXPECT_TRUE(Manager().GetDownloadStates().empty()) << c.kind;
  }
}

// The server alters the map's header in its first answer: the file is
// refused and deleted, the old map still opens, and the retry's good bytes
// replace it. Accepting the automatic question downloads without a dialog.
TEST_F(MapDownloads, AnAlteredDownloadIsRefusedAndTheRetryInstalls) {
  std::string altered = offered;
  for (size_t i = 24; i < 32; ++i) altered[i] = char(0xFF);  // the layers' table, far outside the file
  Write(dir.path() / "altered.vxmap", altered);
  auto catalogue = Catalogue({Monaco()});
  auto blocks = Blocks(VX_OFFERED_MAP, {"--first-file", (dir.path() / "altered.vxmap").string()});
  controller.answers = {6};
  std::string oldDuringRetry;
  Drive([&](int, const std::string& page) {
    if (Manager().GetFailureCount() == 1 && oldDuringRetry.empty()) oldDuringRetry = MapVersion(maps / "monaco.vxmap");
    EXPECT_NE(page, "dnldialog");
    WatchStatus(page, "Monaco");
  });
  controller.GetServerMapCatalog(2, false, vx_vector<unsigned>{201});
  ASSERT_TRUE(Until([&] { return controller.redraws > 0; }));
  EXPECT_EQ(controller.said, std::vector<std::string>{"Newer maps are available. Download them? ?"});
  EXPECT_EQ(oldDuringRetry, "201 1.0");
  // Both from the start: the refused file was deleted.
  EXPECT_EQ(blocks->Requests(), (std::vector<std::string>{"52535532 32767 0", "52535532 32767 0"}));
  EXPECT_EQ(State("Monaco")->progress, 100);
  EXPECT_TRUE(Read(maps / "monaco.vxmap") == offered) << "the offered map in place";
  EXPECT_EQ(doc->GetCatalog()->GetMapCtlgInfo(0).Version(), 2);
}

// A catalogue that names a cut map: each whole download of it is refused,
// and the fourth failure of the offer marks it -1; the old map stays and no
// download file is left behind.
TEST_F(MapDownloads, ACutMapIsRefusedUntilTheFourthFailureMarksItFailed) {
  const std::string cut = offered.substr(0, offered.size() / 2);
  Write(dir.path() / "cut.vxmap", cut);
  auto catalogue = Catalogue({Monaco(2, cut.size())});
  auto blocks = Blocks((dir.path() / "cut.vxmap").string());
  controller.answers = {6};
  Drive([&](int, const std::string& page) { WatchStatus(page, "Monaco"); });
  controller.GetServerMapCatalog(2, false, vx_vector<unsigned>{201});
  ASSERT_TRUE(Until([&] { return controller.redraws > 0; }));
  EXPECT_EQ(blocks->Requests().size(), 4u);
  EXPECT_EQ(Manager().GetFailureCount(), 4);
  EXPECT_EQ(State("Monaco")->progress, -1);
  EXPECT_TRUE(shownProgress.count("Monaco=-1"));
  EXPECT_EQ(MapVersion(maps / "monaco.vxmap"), "201 1.0");
  EXPECT_EQ(UpgradeFiles(), std::vector<std::string>{"monaco.vxmap"});
  EXPECT_EQ(doc->GetCatalog()->GetMapsNumber(), 1u);
}

// The offer's three retries are shared: two downloads that always fail
// take five attempts in all, and both end marked -1.
TEST_F(MapDownloads, TheRetriesAreTheOffersNotEachDownloads) {
  const std::string cut = offered.substr(0, offered.size() / 2);
  Write(dir.path() / "cut.vxmap", cut);
  Offer second = Monaco(2, cut.size());
  second.id = 202;
  second.name = "Monaco bis";
  second.file = "monaco_bis.vxmap";
  auto catalogue = Catalogue({Monaco(2, cut.size()), second});
  auto blocks = Blocks((dir.path() / "cut.vxmap").string());
  controller.answers = {6};
  Drive([&](int, const std::string& page) {
    if (page != "dnlstatus") return;
    const std::vector<std::string> rows = Rows(u"dnlstatus_hor");
    if (rows == std::vector<std::string>{"Monaco=-1", "Monaco bis=-1"}) Press(Bar(false));
  });
  controller.GetServerMapCatalog(2, false, vx_vector<unsigned>{201, 202});
  ASSERT_TRUE(Until([&] { return controller.redraws > 0; }));
  EXPECT_EQ(blocks->Requests().size(), 5u);
  EXPECT_EQ(Manager().GetFailureCount(), 5);
  EXPECT_EQ(State("Monaco")->progress, -1);
  EXPECT_EQ(State("Monaco bis")->progress, -1);
}

// A voice pack of the catalogue, accepted with the automatic question, is
// downloaded into the documents folder, installed once through the
// register (unpacked under the writable voice folder) and its archive
// deleted; a second, older one of the same Id is refused and deleted.
TEST_F(MapDownloads, ADownloadedVoicePackIsInstalledThroughTheRegister) {
  for (const char* version : {"3", "2"}) {
    const fs::path made = dir.path() / ("made" + std::string(version));
    vxtest::RunCommand(std::string("python3 " VX_VOICE_PACK_WRITER " ") + made.string() +
                       " --form archive --pack french --language fr --version " + version);
    const std::string pack = (made / "french.pkg").string();
    auto catalogue = Catalogue({Offer{3, 9, "Voix", "french.pkg", size_t(fs::file_size(pack)),
                                      uint32_t(std::stoi(version)), 0, 12}});
    auto blocks = Blocks(pack);
    controller.answers = {6};
    controller.redraws = 0;
    Drive([&](int, const std::string& page) { WatchStatus(page, "Voix"); });
    controller.GetServerMapCatalog(2, false, vx_vector<unsigned>{201});
    ASSERT_TRUE(Until([&] { return controller.redraws > 0; })) << version;
    EXPECT_EQ(blocks->Requests().size(), 1u) << version;
    EXPECT_EQ(State("Voix")->progress, 100) << version;
  }
  const vx_vector<VXPackage> voices = ws->GetPackageManager()->GetPackages(VXPackage::kVoice);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(Utf8(voices[0].id.c_str()), "fr-french");
  EXPECT_EQ(voices[0].version, 3);
  EXPECT_TRUE(voices[0].installed);
  vxchar buffer[VX_PATH_UNITS] = {};
  const fs::path unpacked = fs::path(Utf8(GetWriteVoiceDir(buffer))) / "french";
  EXPECT_TRUE(fs::exists(unpacked / "pkg.ini"));
  EXPECT_TRUE(fs::exists(unpacked / "turnleft.fr.wav"));
  for (const auto& e : fs::directory_iterator(Utf8(GetDocumentsDir(buffer))))
    EXPECT_EQ(e.path().string().find(".upl"), std::string::npos) << e.path();
}

// The work space goes while a slow download runs: the download hears that
// nobody listens, ends at its next block and closes its socket; nothing
// reports to the freed manager (the sanitizer tree checks).
TEST_F(MapDownloads, ShutdownDuringADownloadLeavesItNobodyToCall) {
  auto catalogue = Catalogue({Monaco()});
  auto blocks = Blocks(VX_OFFERED_MAP, {"--block-pause", "0.05"});
  controller.answers = {6};
  Drive([&](int, const std::string& page) {
    const DownInfo* s = State("Monaco");
    if (page == "dnlstatus" && s && s->progress > 5) Press(Bar(false));
  });
  controller.GetServerMapCatalog(2, false, vx_vector<unsigned>{201});
  ASSERT_TRUE(Until([&] { return controller.redraws > 0; }));
  ASSERT_NE(State("Monaco")->download, nullptr);
  ticks.reset();
  controller.SetDocument(nullptr);
  controller.SetWorkSpace(nullptr);
  doc.reset();
  ws.reset();
  VXProcessManager idle;
  EXPECT_TRUE(vxtest::RunUntil(idle, [&] { return blocks->Closes() > 0; }, &vxtest::TestTick(), 100));
  EXPECT_EQ(MapVersion(maps / "monaco.vxmap"), "201 1.0");
}

}  // namespace
