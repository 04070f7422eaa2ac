// The jam update exchange end to end: the jam manager over three road maps
// as the launcher's periodic source, its protocol started by the launcher
// and written to "History.txt", against the tests' own Python jam server,
// which unscrambles the identity record and reads the query block from the
// exchange's tables. Each reply the exchange refuses ends with its line and
// code at the jam manager, and the blocks it took before stay there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "online/protocols/protocol_launcher.h"
#include "online/support/script_server.h"
#include "online_links/exchange_driver.h"
#include "platform/device_data.h"
#include "routing/jams/jam_manager.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

constexpr int64_t kNoon = 1798459200;  // 2026-12-28 12:00 UTC
constexpr double kNoonDays = 46384.5;
using Status = CJamManager::c_inet_info;

struct Listener : CJamManNotifier {
  void JmnRefreshUpdate(unsigned, uint32_t, const void*) override {}
  void JmnRefreshJams(unsigned map, uint32_t size, const void* data, uint32_t, unsigned char, double,
                      bool) override {
    jams[map] = std::string(static_cast<const char*>(data), size);
  }
  void JmnClearJams(unsigned map) override { jams.erase(map); }
  void JmnAllMapsProceeded() override {}
  std::map<unsigned, std::string> jams;
};

// The device code and data the jam server must never see.
struct Users : CSrvProtSourceOfUserData {
  CSrvProtUserData* GetUserData() override {
    return new CSrvProtUserData(u"driver1", u"P\u00e4sswort", 41216, nullptr, "CODE-1", "DEVICE", 6);
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class JamExchangeEndToEnd : public ::testing::Test {
 protected:
  JamExchangeEndToEnd() : clocks(1000, kNoon), catalog(nullptr) {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    launcher.reset(VxMakeProtocolLauncher(nullptr, true));
    for (const char* name : {"closed_roads", "nearest_edges", "speed_roads"}) {
      const std::string path = std::string(VX_ROAD_MAPS) + "/" + name + ".vxmap";
      catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
    }
    // The queries go in the order of the maps' unique ids; only the second
    // asks for jams (flag 0x1), none for updates.
    std::vector<std::pair<uint32_t, unsigned>> byId;
    for (unsigned m = 0; m < 3; ++m) byId.push_back({catalog.GetMapCtlgInfo(m).UniqueId(), m});
    std::sort(byId.begin(), byId.end());
    for (const auto& p : byId) uids.push_back(p.first);
    second = byId[1].second;
    jm.reset(new CJamManager(catalog, nullptr, nullptr, launcher.get(), &users));
    jm->SetJamUsage(true);
    jm->SetNotifier(CJamManager::kSourceRoute, &listener);
    CJamManager::c_query_jam q[3];
    for (unsigned m = 0; m < 3; ++m) q[m] = {m, uint8_t(m == second), 0, 0};
    jm->QueryJam(CJamManager::kSourceRoute, 3, q);
    launcher->TimerFunc(vxtest::TestTick());
  }
  ~JamExchangeEndToEnd() override {
    jm.reset();
    launcher.reset();
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }

  // One exchange against a server playing the script; the history lines it
  // wrote and what the server saw come back.
  void Exchange(const std::string& script) {
    vxtest::ScriptServer server(VX_JAM_SERVER, {script});
    ASSERT_NE(server.Port(), 0u);
    CInetAddr a{u"127.0.0.1", server.Port()};
    jm->SetJamUpdaterInetAddr(&a);
    const std::string before = ReadFile(History());
    const size_t closed = Count(before, " JUXI closed sock");
    jm->ReceiveJamsImmediately();
    ASSERT_TRUE(vxtest::RunUntil(*launcher, [&] { return Count(ReadFile(History()), " JUXI closed sock") > closed; },
                                 &vxtest::TestTick(), 1));
    lines = ReadFile(History()).substr(before.size());
    const std::vector<std::string> s = server.Seen();
    ASSERT_EQ(s.size(), 1u);
    seen = s[0];
  }
  std::string History() const { return dir.str() + "/History.txt"; }
  // A block's fields as the server's script takes them: a jam block stored
  // as it comes (no unpacked size).
  static std::string Block(uint32_t index, uint32_t uid, uint32_t type, uint32_t revision, const std::string& hex) {
    char f[128];
    std::snprintf(f, sizeof f, "%u,%u,%u,%u,0,%.17g,0,0,10,", index, uid, type, revision, kNoonDays);
    return f + hex;
  }
  std::string Good(uint32_t revision, const std::string& hex) { return Block(1, uids[1], 0, revision, hex); }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks;
  VxMapCatalog catalog;
  std::unique_ptr<VXProcessManager> launcher;
  Users users;
  Listener listener;
  std::unique_ptr<CJamManager> jm;
  std::vector<uint32_t> uids;
  unsigned second = 0;
  std::string lines, seen;
};

TEST_F(JamExchangeEndToEnd, AnswerOneThenSizeZeroAndTheRequestTheServerRead) {
  jm->SetDoTrace(true);
  const std::string trace = vxtest::TraceOf([&] { Exchange("answer:1 size:0"); });
  EXPECT_EQ(jm->GetInetInfo().state, Status::kSucceeded);
  EXPECT_TRUE(listener.jams.empty());
  // The record: login, password, number and the request word, no device
  // code or data; the block: 4 + 20 + 24 + 20 bytes of queries in 100.
  EXPECT_NE(seen.find("\"problems\": []"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"tag\": \"OM08\""), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"flags\": 39"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"request\": 4294967295"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"block_size\": 100"), std::string::npos) << seen;
  EXPECT_EQ(Count(seen, "\"extra1\": 0"), 1u) << seen;
  EXPECT_EQ(Count(seen, "\"flags\": 1,"), 1u) << seen;
  EXPECT_EQ(seen.find("extra2"), std::string::npos) << seen;
  for (uint32_t uid : uids) EXPECT_NE(seen.find("\"uid\": " + std::to_string(uid)), std::string::npos) << uid;
  EXPECT_NE(lines.find(" JUXI charts 3 ok\r\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" JUXI user: L\"driver1\" T\"0xa100\" 0 ok\r\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" JUXI Succ ended 0 ok\r\n"), std::string::npos) << lines;
  // The server read the password; no line of the history or the trace holds
  // it in any form.
  EXPECT_NE(seen.find("\"password\": \"P\\u00e4sswort\""), std::string::npos) << seen;
  const std::string utf16("s\0s\0w\0o\0r\0t\0", 12);
  for (const std::string& text : {ReadFile(History()), trace}) {
    EXPECT_EQ(text.find("sswort"), std::string::npos) << text;
    EXPECT_EQ(text.find(utf16), std::string::npos);
  }
}

TEST_F(JamExchangeEndToEnd, BlocksReachTheJamManager) {
  Exchange("answer:1 block:" + Good(5, "0a0b0c0d") + " size:0");
  EXPECT_EQ(jm->GetInetInfo().state, Status::kSucceeded);
  EXPECT_EQ(listener.jams[second], "\x0a\x0b\x0c\x0d");
  EXPECT_NE(lines.find(" JUXI size 41 ok\r\n"), std::string::npos) << lines;
  // The next request names the revision held.
  Exchange("answer:1 size:0");
  EXPECT_NE(seen.find("\"extra1\": 5"), std::string::npos) << seen;
}

// Each refused reply: its line in "History.txt", the code the jam manager
// holds, and the jams it took from the blocks before.
TEST_F(JamExchangeEndToEnd, RefusedRepliesEndWithTheirLineAndCode) {
  const std::string good = "block:" + Good(7, "01020304") + " ";
  struct Case {
    std::string reply;
    std::string line;
    int code;
    bool kept;  // the good block before it stays
  } cases[] = {
      {"answer:0", " JUXI invalid answer 5 - failed (unknown error (1))", 1, false},
      {"answer:7", " JUXI invalid answer 5 - failed (access denied)", 4, false},
      {"answer:1 " + good + "size:23", " JUXI invalid size 23 - failed (unknown error (1))", 1, true},
      {"answer:1 size:16777216", " JUXI invalid size 16777216 - failed (unknown error (1))", 1, false},
      // 24 bytes pass the size check but cannot hold the 37-byte header.
      {"answer:1 head:24," + Good(7, ""), " JUXI invalid stream -13 - failed (invalid data)", 8, false},
      {"answer:1 " + good + "block:" + Block(3, uids[1], 0, 8, "00"), " JUXI bad index 3 - failed (invalid data)", 8,
       true},
      {"answer:1 block:" + Block(1, uids[1], 3, 8, "00"), " JUXI bad data type 3 - failed (invalid data)", 8, false},
      {"answer:1 block:" + Block(1, uids[0], 0, 8, "00"),
       " JUXI bad uid " + std::to_string(int(uids[0])) + " - failed (invalid data)", 8, false},
      // Cut in the payload of the second block: the socket's failure.
      {"answer:1 " + good + "cut:45," + Good(8, "1112131415161718191a"), " JUXI event ", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    listener.jams.clear();
    Exchange(c.reply);
    EXPECT_NE(seen.find("\"problems\": []"), std::string::npos) << seen;
    EXPECT_EQ(jm->GetInetInfo().state, Status::kFailed);
    EXPECT_EQ(jm->GetInetInfo().value, c.code);
    EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Succ ended"), std::string::npos) << lines;
    if (c.kept) {
      EXPECT_EQ(listener.jams[second], "\x01\x02\x03\x04");
      // What was taken is named in the next request.
      Exchange("answer:1 size:0");
      EXPECT_NE(seen.find("\"extra1\": 7"), std::string::npos) << seen;
    }
  }
}

}  // namespace
