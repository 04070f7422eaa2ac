// The sample voice pack our writer makes, as the voice manager and the
// prompter use it: every wave the prompter can say is a sound file of the
// pack, in the voice folder and as an installed package.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "guidance/prompter/route_prompter.h"
#include "guidance/voice/voice_manager.h"
#include "platform/command_interface.h"

namespace {

// Filled by the lambda given to VxSetVoiceLinks in SetUp. Only the prompt test reads it; the other
// two ask for paths and open the files themselves.
std::vector<std::string> g_sent;

struct Controller : CVxCommand {
  bool GetVolume(int& v) override {
    // Any volume but 0 would do: at 0 the manager sends nothing and the prompt test would have no
    // commands to check.
    v = 5;
    return true;
  }
};

// The prompter's vocabulary, the approach warnings and the single sounds.
std::vector<std::string> vocabulary() {
  std::vector<std::string> v = {
      "in1000", "in0500", "in0400", "in0350", "in0300", "in0250", "in0200", "in0150", "in0100", "keepcenter",
      "turnleft", "turnright", "keepleft", "keepright", "uturn", "uturnleft", "uturnright", "uturnasap",
      "exitleft", "exit", "finish", "stop", "mapchange", "rapid", "cycle", "leftagainleft", "leftthenright",
      "rightthenleft", "rightagainright", "then", "afterbridge", "aftercrossing", "afterviaduct",
      "beforebridge", "beforecrossing", "beforeviaduct", "fromsideway", "fromyard", "highwayexit",
      "highwayentry", "tosideway", "tobridge", "totunnel", "underbridge", "underviaduct", "tocrossing",
      "tofuel", "toparking", "toquay", "toyard", "toonewayroad", "nearestturnafter", "d600faraway", "km",
      "km-a", "km-ov", "approach", "radars", "warnhighspeed", "appr2accident", "appr2badroad",
      "appr2closedroad", "appr2danger", "appr2patrol", "appr2tug", "in0600", "in0700", "in0800", "in0900",
      "in1500", "errorupdate"};
  // For 1 this adds "1", "d1" and "d100"; for 5 "5", "d5", "d50" and "d500"; for 9 "9", "d9" and
  // "d90". "d10" is left to the loop below, which adds 10 to 19.
  for (int d = 1; d <= 9; ++d) {
    v.push_back(std::to_string(d));
    v.push_back("d" + std::to_string(d));
    if (d >= 2) v.push_back("d" + std::to_string(d) + "0");
    if (d <= 5) v.push_back("d" + std::to_string(d) + "00");
  }
  for (int d = 10; d <= 19; ++d) v.push_back("d" + std::to_string(d));
  return v;
}

// Looks at the first 12 bytes only: "RIFF", four bytes of size that are not checked, then "WAVE".
// A missing or shorter file fails the gcount test and gives false.
bool isWave(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  char head[12] = {};
  f.read(head, sizeof head);
  return f.gcount() == 12 && std::string(head, 4) == "RIFF" && std::string(head + 8, 4) == "WAVE";
}

// The pointer must not be null, as its length is measured first.
std::string narrowed(const vxchar* s) { return std::string(s, s + std::char_traits<vxchar>::length(s)); }
std::u16string widened(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The package description's keys, as the package manager reads them.
VXPackage readPackage(const std::string& ini) {
  std::ifstream f(ini, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::u16string text;
  // Joins byte pairs into UTF-16 units, low byte first: 0x49 0x00 becomes "I". An odd last byte is
  // dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
  VXPackage p;
  // Not read from the file; without it OnePackage would have no match when asked for voice
  // packages.
  p.type = VXPackage::kVoice;
  size_t at = 0;
  while (at < text.size()) {
    // Either line-end character ends a line, so "\r\n" yields an extra empty line, which has no
    // "=" and is skipped.
    size_t end = text.find_first_of(u"\r\n", at);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = text.substr(at, end - at);
    const size_t eq = line.find(u'=');
    if (eq != std::u16string::npos) {
      // Splits at the first "=", so a value may hold more of them. Keys and values are taken
      // exactly, with no trimming, and a repeated key overwrites the earlier value.
      const std::u16string key = line.substr(0, eq), value = line.substr(eq + 1);
      if (key == u"Id") p.id = value.c_str();
      if (key == u"Name") p.name = value.c_str();
      if (key == u"Folder") p.folder = value.c_str();
    }
    at = end + 1;
  }
  return p;
}

struct OnePackage : VXPackageManager {
  VXPackage package;
  vx_vector<VXPackage> GetPackages(VXPackage::EPackageType type) override {
    vx_vector<VXPackage> out;
    if (package.type == type) out.push_back(package);
    return out;
  }
};

class SamplePack : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent.clear();
    // The language lookup is null because no test here changes the language: the manager stays
    // with its initial English.
    VxSetVoiceLinks({nullptr, [](const char* text) { g_sent.push_back(text); }});
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    VxSetVoiceLinks({});
  }
  Controller controller;
  const std::string root = VX_VOICE_PACKS;
};

TEST_F(SamplePack, EveryWaveIsAFileOfTheFolderPack) {
  VXVoiceManagerImpl voices(widened(root + "/voice/").c_str());
  // Making the list also changes the current pack: "default" is not in the folder, so the only
  // pack found takes its place.
  ASSERT_EQ(voices.MakeVoicePackList(nullptr), 1);
  EXPECT_EQ(voices.GetCurVoicePackName(), u"sample");
  for (const std::string& w : vocabulary()) {
    EXPECT_TRUE(isWave(narrowed(voices.MakeWavePath(widened(w).c_str())))) << w;
  }
}

TEST_F(SamplePack, EveryWaveIsAFileOfThePackage) {
  OnePackage packages;
  packages.package = readPackage(root + "/packages/sample/pkg.ini");
  EXPECT_EQ(packages.package.id, u"en-sample");
  // The manager still gets the voice folder, which holds a pack of the same name. The check on the
  // start of the path below is what shows that the file came from the package.
  VXVoiceManagerImpl voices(widened(root + "/voice/").c_str());
  ASSERT_EQ(voices.MakeVoicePackList(&packages), 1);
  // Unlike a folder list, a package list keeps the current pack, so the package must be chosen by
  // name.
  voices.SetCurVoicePackName(u"sample");
  for (const std::string& w : vocabulary()) {
    const std::string path = narrowed(voices.MakeWavePath(widened(w).c_str()));
    EXPECT_EQ(path.rfind(root + "/packages/sample/", 0), 0u) << path;
    EXPECT_TRUE(isWave(path)) << w;
  }
}

TEST_F(SamplePack, EveryCommandOfAPromptNamesAFileOrIsTheEndMark) {
  VXVoiceManagerImpl voices(widened(root + "/voice/").c_str());
  voices.MakeVoicePackList(nullptr);
  CRouPrompter prompter(&voices);
  CRsEdgeInfo first, second;
  first.attr.edge = 5;
  // The prompter is given pointers to both edges, so they have to stay in place until the last
  // SetDistance call.
  first.next = &second;
  first.turn.kind = c_rs_circle;
  first.turn.ordinal = 2;
  first.turn.marker_target = 6;  // a tunnel
  second.attr.edge = 6;
  second.turn.kind = c_rs_finish;
  prompter.SetCurEdge(&first, &second, vx_unit::c_dist(37000));
  uint32_t tick = 1000;
  // Drives from 37000 down to 25 in steps of 25, which makes 1480 calls. The tick is raised before
  // each call, so the first one sees 2000.
  for (double d = 37000; d > 0; d -= 25) prompter.SetDistance(vx_unit::c_dist(d), vx_unit::c_speed(90), tick += 1000);
  ASSERT_GT(g_sent.size(), 10u);
  const std::string endMark = root + "/voice/en/sample/.en.wav";
  unsigned ends = 0;
  for (std::string c : g_sent) {
    // This test has to come first: the end mark is sent without a "*" and would fail the assertion
    // below.
    if (c == endMark) {
      ++ends;
      continue;
    }
    ASSERT_EQ(c.back(), '*') << c;  // waves of a prompt are queued
    // The mark belongs to the command and not to the file name; c is a copy, so g_sent keeps its
    // text.
    c.pop_back();
    EXPECT_TRUE(isWave(c)) << c;
  }
  // Guards against a run in which hardly any prompt was closed, which the loop alone would let
  // pass.
  EXPECT_GE(ends, 5u);
}

}  // namespace
