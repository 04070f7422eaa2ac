// The voice manager: which packs it finds, the sound-file paths it builds
// and what it sends to the host.
#include "guidance/voice/voice_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/command_interface.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"

namespace {

// The host's side of every test: the lambda set in SetUp captures nothing and appends each command
// text here. SetUp empties it, but a test that loops over cases has to clear it itself.
std::vector<std::string> g_sent;

struct Controller : CVxCommand {
  // Read anew at each GetVolume call, so a test may change it while a manager exists.
  int volume = 7;
  bool GetVolume(int& v) override {
    v = volume;
    return true;
  }
};

// Language 3 is the only one known; null for the rest is how the tests get an unknown language.
const vxchar* shortName(unsigned language) {
  if (language == 3) return u"de";
  return nullptr;
}

class Voices : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent.clear();
    VxSetVoiceLinks({shortName, [](const char* text) { g_sent.push_back(text); }});
    VxSetCommandProcessor(&controller);
  }
  // Both are globals outliving the test, and the command processor points at a member of this
  // fixture, so it must be unset before the fixture goes.
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    VxSetVoiceLinks({});
  }
  // The voice folder as start-up passes it: ending in "/".
  std::u16string folder() const {
    // Widens byte by byte, which is right only while the temporary path is plain ASCII.
    const std::string f = dir.str() + "/voice/";
    return std::u16string(f.begin(), f.end());
  }
  // Makes one directory for each pack and puts no sound file in it: the tests check which packs
  // are listed and which paths are built, not whether a wave exists.
  void makePacks(const std::string& language, std::initializer_list<const char*> packs) {
    for (const char* p : packs) std::filesystem::create_directories(dir.path() / "voice" / language / p);
  }
  Controller controller;
  vxtest::TempDir dir;
};

// Returns the packages of the wanted type in the order they were added, which is the order the
// tests expect in the pack list.
struct Packages : VXPackageManager {
  vx_vector<VXPackage> all;
  vx_vector<VXPackage> GetPackages(VXPackage::EPackageType type) override {
    vx_vector<VXPackage> out;
    for (const VXPackage& p : all)
      if (p.type == type) out.push_back(p);
    return out;
  }
  // The type is a plain number so that a test can also add a package that is no voice pack.
  void add(const vxchar* id, const vxchar* name, const vxchar* folder, uint32_t type = VXPackage::kVoice) {
    VXPackage p;
    p.id = id;
    p.name = name;
    p.folder = folder;
    p.type = type;
    all.push_back(p);
  }
};

// Copies the names into standard strings, so a whole list can be compared, order included, in one
// expectation.
std::vector<std::u16string> names(const vx_vector<VXString>& list) {
  std::vector<std::u16string> out;
  for (const VXString& s : list) out.emplace_back(s.c_str());
  return out;
}

std::string narrowed(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST_F(Voices, ANewManagerSpeaksTheDefaultPackInEnglish) {
  // No pack list is made here, so this is the state straight after construction. The path is
  // folder, language, pack and wave name, with the language once more before the extension.
  VXVoiceManagerImpl voices(u"/res/voice/");
  EXPECT_EQ(voices.GetCurVoicePackName(), u"default");
  EXPECT_TRUE(voices.GetPlaySounds());
  EXPECT_TRUE(voices.GetVoicePackList().empty());
  EXPECT_EQ(std::u16string(voices.MakeWavePath(u"turnleft")), u"/res/voice/en/default/turnleft.en.wav");
  EXPECT_EQ(voices.MakeWavePath(nullptr), nullptr);
}

TEST_F(Voices, InstalledPackagesWinOverTheFolderAndKeepTheCurrentPack) {
  // Both packs exist on disk, yet neither may show up in the list once packages are found.
  makePacks("en", {"boris", "default"});
  Packages packages;
  packages.add(u"en-anna", u"Anna", u"/pkg/anna/");
  packages.add(u"en_mike", u"Mike", u"/pkg/mike/");
  packages.add(u"en-map", u"Maps", u"/pkg/maps/", 2);
  VXVoiceManagerImpl voices(folder().c_str());
  EXPECT_EQ(voices.MakeVoicePackList(&packages), 2);
  EXPECT_EQ(names(voices.GetVoicePackList()), (std::vector<std::u16string>{u"Anna", u"Mike"}));
  EXPECT_EQ(voices.GetCurVoicePackName(), u"default");
  // The current pack is no package: its waves are still looked for in the folder.
  EXPECT_EQ(std::u16string(voices.MakeWavePath(u"finish")), folder() + u"en/default/finish.en.wav");
  voices.SetCurVoicePackName(u"Anna");
  // A package brings its own folder: the wave name follows it directly, with no language or pack
  // directory between.
  EXPECT_EQ(std::u16string(voices.MakeWavePath(u"turnleft")), u"/pkg/anna/turnleft.en.wav");
  // The name of a package pack is compared exactly.
  voices.SetCurVoicePackName(u"anna");
  // With no package of that exact name the path falls back to the voice folder, spelled as the
  // name was set.
  EXPECT_EQ(std::u16string(voices.MakeWavePath(u"turnleft")), folder() + u"en/anna/turnleft.en.wav");
}

TEST_F(Voices, PackagesCountOnlyWhenTheirIdBeginsWithTheLanguage) {
  struct Case {
    const vxchar* id;
    bool listed;
  } cases[] = {
      {u"en", true}, {u"en-GB.kate", true}, {u"english", true}, {u"e", false},
      {u"", false},  {u"EN-x", false},      {u"de-en", false},  {u"ru", false},
  };
  // Each case gets a fresh list and manager, so nothing found earlier counts. The test is a plain,
  // case-sensitive prefix: "english" passes for "en", while "e" is too short and "EN-x" differs in
  // case.
  for (const Case& c : cases) {
    Packages packages;
    packages.add(c.id, u"Pack", u"/p/");
    VXVoiceManagerImpl voices(folder().c_str());
    EXPECT_EQ(voices.MakeVoicePackList(&packages), c.listed ? 1 : 0) << narrowed(c.id);
  }
  // In German only German ids count.
  Packages packages;
  packages.add(u"en-anna", u"Anna", u"/a/");
  packages.add(u"de-hans", u"Hans", u"/h/");
  VXVoiceManagerImpl voices(folder().c_str());
  // The language has to be set before the list is made, since it decides which ids count.
  voices.SetLanguage(3);
  EXPECT_EQ(voices.MakeVoicePackList(&packages), 1);
  EXPECT_EQ(names(voices.GetVoicePackList()), (std::vector<std::u16string>{u"Hans"}));
  // Hans is listed but not chosen; the current pack is still the default one, so the path leads to
  // the folder.
  EXPECT_EQ(std::u16string(voices.MakeWavePath(u"x")), folder() + u"de/default/x.de.wav");
}

TEST_F(Voices, FolderPacksKeepACurrentPackMetIgnoringCase) {
  makePacks("en", {"Anna", "Boris"});
  VXVoiceManagerImpl voices(folder().c_str());
  voices.SetCurVoicePackName(u"anna");
  EXPECT_EQ(voices.MakeVoicePackList(nullptr), 2);
  std::vector<std::u16string> found = names(voices.GetVoicePackList());
  // A directory is read in no fixed order, hence the sort before comparing.
  std::sort(found.begin(), found.end());
  // The folder's own "." and ".." are not packs.
  EXPECT_EQ(found, (std::vector<std::u16string>{u"Anna", u"Boris"}));
  // The match ignores case, but the name keeps the spelling it was set with, and so does the path
  // below.
  EXPECT_EQ(voices.GetCurVoicePackName(), u"anna");
  EXPECT_EQ(std::u16string(voices.MakeWavePath(u"turnleft")), folder() + u"en/anna/turnleft.en.wav");
}

TEST_F(Voices, AnUnknownCurrentPackGivesWayToTheFirstEntry) {
  makePacks("en", {"Anna", "Boris"});
  VXVoiceManagerImpl voices(folder().c_str());
  EXPECT_EQ(voices.MakeVoicePackList(nullptr), 2);
  // Which pack comes first depends on the directory order, so the expectation is the front entry
  // and not a fixed name. The initial "default" is in neither directory and is therefore replaced.
  EXPECT_EQ(voices.GetCurVoicePackName(), voices.GetVoicePackList().front());
  // An empty language folder, then a missing one: the pack stays as it was.
  makePacks("de", {});
  for (unsigned language : {3u, 9u}) {
    VXVoiceManagerImpl other(folder().c_str());
    other.SetLanguage(language);
    other.SetCurVoicePackName(u"kate");
    // Language 9 is unknown and leaves the manager in English, where Anna and Boris would be
    // found; only another folder makes the list empty.
    if (language == 9) other.SetFolder((folder() + u"missing/").c_str());
    EXPECT_EQ(other.MakeVoicePackList(nullptr), 0);
    EXPECT_EQ(other.GetCurVoicePackName(), u"kate");
  }
}

TEST_F(Voices, TheLanguageComesFromTheLanguageManagerWhenItKnowsIt) {
  VXVoiceManagerImpl voices(u"/v/");
  voices.SetLanguage(5);  // unknown: unchanged
  EXPECT_EQ(std::u16string(voices.MakeWavePath(u"a")), u"/v/en/default/a.en.wav");
  voices.SetLanguage(3);
  EXPECT_EQ(std::u16string(voices.MakeWavePath(u"a")), u"/v/de/default/a.de.wav");
  // German was set before the links go, so the call that follows must leave it alone.
  VxSetVoiceLinks({});  // no language manager at all
  voices.SetLanguage(3);
  EXPECT_EQ(std::u16string(voices.MakeWavePath(u"a")), u"/v/de/default/a.de.wav");
}

TEST_F(Voices, APlayedWaveSendsItsLowerCasePathMarkedWhenQueued) {
  VXVoiceManagerImpl voices(u"/sdcard/res/voice/");
  // The capital letters are there to be lowered; the true adds the "*" at the end of the text.
  voices.PlayWave(u"TurnLeft", true);
  voices.PlayWave(u"finish", false);
  voices.PlayWave(u"", false);  // the end mark of a prompt
  EXPECT_EQ(g_sent, (std::vector<std::string>{"/sdcard/res/voice/en/default/turnleft.en.wav*",
                                              "/sdcard/res/voice/en/default/finish.en.wav",
                                              "/sdcard/res/voice/en/default/.en.wav"}));
}

TEST_F(Voices, NothingIsSentWithSoundsOffOrNoVolume) {
  struct Case {
    bool sounds;
    int volume;
    size_t sent;
  } cases[] = {{true, 7, 2}, {false, 7, 0}, {true, 0, 0}, {false, 0, 0}};
  // Three calls are made in each case. With sound and volume on, two texts go out, the wave and
  // the end mark; the null name sends nothing even then.
  for (const Case& c : cases) {
    g_sent.clear();
    controller.volume = c.volume;
    VXVoiceManagerImpl voices(u"/v/");
    voices.SetPlaySounds(c.sounds);
    voices.PlayWave(u"turnleft", true);
    voices.PlayWave(u"", false);
    voices.PlayWave(nullptr, false);
    EXPECT_EQ(g_sent.size(), c.sent) << c.sounds << " " << c.volume;
  }
}

TEST_F(Voices, APathTooLongForTheCommandBufferIsNotSent) {
  // "/" + folder + "en/default/" + name + ".en.wav": 255 bytes fit with the
  // terminator, 256 do not; the queue mark counts too.
  const std::u16string fixed = u"/v/en/default/.en.wav";
  // The fixed part has 21 characters, so the name gets 234 and the whole path comes to exactly
  // 255.
  const std::u16string name(255 - fixed.size(), u'w');
  VXVoiceManagerImpl voices(u"/v/");
  std::string log = vxtest::TraceOf([&] { voices.PlayWave(name.c_str(), false); });
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].size(), 255u);
  EXPECT_TRUE(log.empty());
  // Both calls reach 256 characters, one through the queue mark and one through a longer name.
  // Each must leave a trace line and send nothing, so the count of sent texts stays at 1.
  log = vxtest::TraceOf([&] { voices.PlayWave(name.c_str(), true); });
  log += vxtest::TraceOf([&] { voices.PlayWave((name + u"w").c_str(), false); });
  EXPECT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(vxtest::TagCount(log, "voice path too long"), 2u);
}

// The pack name (chosen in a dialog, kept in the settings) and a wave name
// (a dictionary's acronym) are single names: one holding a separator or
// naming a dot folder would reach a file outside the pack and is not sent.
TEST_F(Voices, ANameThatLeavesThePackIsNotSent) {
  VXVoiceManagerImpl voices(u"/v/");
  struct Case {
    const char16_t *pack, *wave;
  } cases[] = {{u"default", u"../../secret"}, {u"default", u"a/b"}, {u"default", u"a\\b"},
               {u"default", u".."}, {u"../x", u"turnleft"}, {u"..", u"turnleft"}, {u"a/b", u"turnleft"}};
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    // The last three cases pair a bad pack with a harmless wave, so the pack name alone must stop
    // the sending.
    voices.SetCurVoicePackName(cases[i].pack);
    const std::string log = vxtest::TraceOf([&] { voices.PlayWave(cases[i].wave, false); });
    // The list is not cleared between cases: one text sent by mistake would fail the later cases
    // too, so look at the first failing index.
    EXPECT_TRUE(g_sent.empty()) << i;
    EXPECT_EQ(vxtest::TagCount(log, "voice name"), 1u) << i;
  }
  // A dot inside a name is fine, and the end mark (the empty name) still goes.
  voices.SetCurVoicePackName(u"anna.v2");
  voices.PlayWave(u"d1x.long", true);
  voices.PlayWave(u"", false);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0], "/v/en/anna.v2/d1x.long.en.wav*");
  EXPECT_EQ(g_sent[1], "/v/en/anna.v2/.en.wav");
}

}  // namespace
