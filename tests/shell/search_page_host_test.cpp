// A street search page opened as the Java host opens one: the device data,
// start-up, the host's text and the touches through the JNI entry points,
// the page run inside the shell's main loop on this thread while a user
// thread taps, as a finger does, at the key centres of the writer's layout
// over the Monaco map (Data (c) OpenStreetMap contributors, ODbL 1.0).
// Built only where the map view tests make the sample work space.
#ifdef VX_WORKSPACE_DATA
#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <thread>

#include "gui/dialogs/dialog_pages.h"
#include "platform/system_message.h"
#include "shell/startup/engine_start.h"
#include "support/temp_dir.h"
#include "host_search_page.h"
#include "search_dialogs/pages/street_listing.h"
#include "jni_strings.h"

extern "C" jint Java_trevalo_zolvek_nav_Trevalo_OnSetDeviceData2(JNIEnv*, jobject, jint, jint, jdouble, jdouble,
                                                                 jdouble, jdouble, jstring, jstring, jstring, jint,
                                                                 jint);
extern "C" jint Java_trevalo_zolvek_nav_Trevalo_OnNativeInitializeOnly(JNIEnv*, jobject);
extern "C" jint Java_trevalo_zolvek_nav_Trevalo_OnNativeMainLoop(JNIEnv*, jobject);
extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnExtCommand(JNIEnv*, jobject, jstring);
extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessage(JNIEnv*, jobject, jint, jint, jint, jint, jint,
                                                                      jdouble, jdouble, jdouble, jdouble);

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
constexpr double kRad = 0.017453292519943295;

using jnitest::Java;
using jnitest::StringEnv;

void Message(int code, int p1 = 0, int p2 = 0) {
  Java_trevalo_zolvek_nav_Trevalo_OnNativeSystemMessage(nullptr, nullptr, code, p1, p2, 0, 0, 0, 0, 0, 0);
}

// A finger's tap: apart from the touch before and held past the lists'
// shortest click.
void FingerTap(const dlgtest::Point& p) {
  std::this_thread::sleep_for(300ms);
  Message(MOUSE_DOWN, p.x, p.y);
  std::this_thread::sleep_for(100ms);
  Message(MOUSE_UP, p.x, p.y);
}

// Up to 20 s: a loaded machine (the sanitizer trees beside other tests) may
// take seconds to load the page's index and paint.
bool WaitFor(const std::function<bool(const hostpage::Shown&)>& done) {
  for (int i = 0; i < 4000; ++i) {
    if (done(hostpage::Read())) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done(hostpage::Read());
}

// The brute force's names of the street index for a prefix (all regions).
std::multiset<std::u16string> BruteNames(const std::string& hexPrefix) {
  std::ifstream in(VX_BRUTE_RESULTS);
  const std::string query = "q 56 all " + hexPrefix;
  std::string line;
  std::multiset<std::u16string> out;
  while (std::getline(in, line) && line != query) {
  }
  while (std::getline(in, line) && line.rfind("i ", 0) == 0) out.insert(streets::FromHex(line.substr(2, line.find(' ', 2) - 2)));
  return out;
}

std::u16string Upper(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return text;
}

bool AmongBrute(const std::vector<std::u16string>& rows, std::multiset<std::u16string> brute) {
  for (const std::u16string& row : rows) {
    auto it = brute.find(row);
    if (it == brute.end()) return false;
    brute.erase(it);
  }
  return !rows.empty();
}

class SearchPageHost : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Resources.rsr", "system.vxf"}) fs::copy_file(fs::path(VX_WORKSPACE_DATA) / name, dir.path() / name);
    fs::copy_file(guitest::PackPath("first.zip"), dir.path() / "LangPack.rsr");
    fs::create_directories(dir.path() / "VXMaps");
    map = (dir.path() / "VXMaps" / "monaco.vxmap").u16string();
    fs::copy_file(VX_MONACO_MAP, map);
  }
  void TearDown() override { LIB_SetSystemMessageReceiver(OBTAIN_STRING, nullptr); }

  vxtest::TempDir dir;
  std::u16string map;
  StringEnv jni;
  dlgtest::Centres centres{"first.zip", "_hor"};
};

TEST_F(SearchPageHost, TappedKeysReachTheEditBoxTheRowsNarrowAndARowIsChosen) {
  std::u16string identity(u"id"), folder(dir.path().u16string()), version(u"1.0");
  ASSERT_EQ(Java_trevalo_zolvek_nav_Trevalo_OnSetDeviceData2(&jni.env, nullptr, 800, 480, 5.0, -1, -1, -1,
                                                             Java(identity), Java(folder), Java(version), 800, 480),
            1);
  ASSERT_EQ(Java_trevalo_zolvek_nav_Trevalo_OnNativeInitializeOnly(nullptr, nullptr), 1);
  LIB_SetSystemMessageReceiver(OBTAIN_STRING, &hostpage::OpenOnEngine);
  std::string failure;
  std::thread user([&] {
    auto fail = [&](const std::string& what) {
      failure = what;
      Message(SHUTDOWN);
    };
    Java_trevalo_zolvek_nav_Trevalo_OnExtCommand(&jni.env, nullptr, Java(map));
    if (!WaitFor([](const hostpage::Shown& s) { return s.paints > 0; })) return fail("the page never painted");
    int paints = hostpage::Read().paints;
    const char* keys[] = {"key_a", "key_v"};
    const char* prefixes[] = {"0041", "00410056"};
    for (int k = 0; k < 2; ++k) {
      FingerTap(centres.Letter(keys[k]));
      const std::u16string typed = k == 0 ? u"A" : u"AV";
      if (!WaitFor([&](const hostpage::Shown& s) { return Upper(s.typed) == typed; }))
        return fail(std::string("the tap on ") + keys[k] + " did not reach the edit box");
      if (!WaitFor([&](const hostpage::Shown& s) { return AmongBrute(s.rows, BruteNames(prefixes[k])); }))
        return fail(std::string("the rows after ") + keys[k] + " are not the brute force's");
      if (hostpage::Read().paints <= paints) return fail(std::string("no paint after ") + keys[k]);
      paints = hostpage::Read().paints;
    }
    // The first row is the list's active one, which a click would take at
    // once: the second one is chosen, then Next.
    FingerTap(dlgtest::Point{400, 80 + 50 + 15});
    FingerTap(dlgtest::Point{320 + 80 + 100 + 50, 20});  // "StdButtonNext"
    if (!WaitFor([](const hostpage::Shown& s) { return s.result >= 0; })) return fail("the page did not end");
    Message(SHUTDOWN);
  });
  Java_trevalo_zolvek_nav_Trevalo_OnNativeMainLoop(nullptr, nullptr);
  user.join();
  ASSERT_EQ(failure, "");
  const hostpage::Shown shown = hostpage::Read();
  EXPECT_EQ(shown.code, 1);
  EXPECT_EQ(shown.result, VXPropertyPage::kNext);
  ASSERT_GE(shown.rows.size(), 2u);
  const VXPropertyPageData& out = shown.out;
  EXPECT_EQ(out.nKind, 3u);
  EXPECT_EQ(std::u16string(out.Text0.c_str()), shown.rows[1]);
  const std::multimap<std::u16string, GEO_POINT> listing = streets::Listed(VX_MONACO_SEARCH_LISTING);
  const auto listed = listing.equal_range(shown.rows[1]);
  bool atAListedPoint = false;
  for (auto it = listed.first; it != listed.second; ++it)
    atAListedPoint |= std::fabs(out.point.lat / kRad - it->second.lat) < 1e-6 &&
                      std::fabs(out.point.lon / kRad - it->second.lon) < 1e-6;
  EXPECT_TRUE(atAListedPoint) << out.point.lat / kRad << " " << out.point.lon / kRad;
}

}  // namespace

#endif  // VX_WORKSPACE_DATA
