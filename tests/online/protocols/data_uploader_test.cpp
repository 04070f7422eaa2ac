// The data uploader against the loopback server: the wire exchange, the
// answers and sizes it refuses with their codes, cut and dropped replies,
// the durable store of the data (a failed or killed store keeps the old
// file) and exactly one end heard by the notifier each time.
#include "online_links/data_uploader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "online/protocols/protocol_launcher.h"
#include "online/support/script_server.h"
#include "online_links/exchange_driver.h"
#include "platform/device_data.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

struct Heard : IAbstractProtocolDataUploaderNotifier {
  void OnSpDuSuccess(const vxchar* file, const void* data, unsigned long size, const CSrvProtUserData&) override {
    ++ends;
    hadPath = file != nullptr;
    bytes.assign(static_cast<const char*>(data), size);
  }
  void OnSpDuFailure(int code) override {
    ++ends;
    failure = code;
  }
  int ends = 0;
  int failure = 0;
  bool hadPath = false;
  std::string bytes;
};

const CSrvProtUserData kUser(u"driver1", u"Pässwort", 0xA100, nullptr, nullptr, nullptr, 0);

// The tag and the record the server reads before it answers.
std::string Request() {
  unsigned char buf[1024];
  unsigned long size = sizeof buf;
  kUser.Save(buf, size);
  return "read:" + std::to_string(4 + size);
}

std::string Le32(uint32_t v) {
  char b[9];
  std::snprintf(b, sizeof b, "%02x%02x%02x%02x", v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24);
  return b;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Uploader : public ::testing::Test {
 protected:
  // Plays one script; the path (empty: none) receives the data.
  void Run(const std::string& script, const std::string& path, unsigned timeout = 0) {
    vxtest::ScriptServer server({script});
    ASSERT_NE(server.Port(), 0u);
    Exchange(server.Port(), path, timeout);
    seen = server.Seen();
  }
  void Exchange(unsigned port, const std::string& path, unsigned timeout = 0) {
    const IAbstractProtocol::c_protocol_tag tag = {{'D', 'U', 'P', 'L'}};
    auto* p = new IAbstractProtocolDataUploader(&heard, kUser, CInetAddr{u"127.0.0.1", port}, tag);
    if (!path.empty()) p->SetDataFilePath(std::u16string(path.begin(), path.end()).c_str());
    if (timeout) p->SetTimeout(timeout);
    p->SetHistoric(&history);
    pm.AddProtocol(p, 0.0);
    ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &tick, 1));
  }

  Heard heard;
  vxtest::RecordingHistory history;
  VXProcessManager pm;
  uint32_t tick = 100;
  vxtest::TempDir dir;
  std::vector<std::string> seen;
};

TEST_F(Uploader, RepliesEndOnceWithTheirCodes) {
  struct Case {
    std::string reply;
    int failure;  // 0: success
    const char* line;
  } cases[] = {
      {"send:0100 send:" + Le32(5) + "68656c6c6f close", 0, nullptr},
      {"send:0700 close", 4, "invalid answer"},
      {"send:0000 close", 1, "invalid answer"},
      {"send:0100 send:" + Le32(0) + " close", 1, "unable to alloc size"},
      {"send:0100 send:" + Le32(IAbstractProtocolDataUploader::kMaxDataSize + 1) + " close", 1,
       "unable to alloc size"},
      {"send:0100 send:" + Le32(10) + "68656c close", 1, "on receive"},
      {"send:0100 close", 1, "on receive"},
      {"close", 1, "on receive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    heard = Heard();
    history = vxtest::RecordingHistory();
    const std::string path = dir.str() + "/data.bin";
    { std::ofstream(path, std::ios::binary) << "old"; }
    Run(Request() + " " + c.reply, path);
    EXPECT_EQ(heard.ends, 1);
    EXPECT_EQ(heard.failure, c.failure);
    if (c.line) {
      EXPECT_NE(history.Find(c.line), nullptr);
    }
    EXPECT_EQ(ReadFile(path), c.failure ? "old" : "hello");
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].substr(0, 8), "4455504c");
  }
}

TEST_F(Uploader, WithoutAPathTheDataIsHandedOnly) {
  Run(Request() + " send:0100 send:" + Le32(3) + "616263 close", "");
  EXPECT_EQ(heard.ends, 1);
  EXPECT_FALSE(heard.hadPath);
  EXPECT_EQ(heard.bytes, "abc");
}

TEST_F(Uploader, AFolderPathIsRefused) {
  Run(Request() + " send:0100 send:" + Le32(3) + "616263 close", dir.str());
  EXPECT_EQ(heard.ends, 1);
  EXPECT_EQ(heard.failure, 1);
  EXPECT_NE(history.Find("unable to open file " + dir.str()), nullptr);
}

// Killed before the rename the old file stands; after it, the new one.
TEST_F(Uploader, AKillDuringTheStoreKeepsTheOldFile) {
  const std::string path = dir.str() + "/data.bin";
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    { std::ofstream(path, std::ios::binary) << "old"; }
    vxtest::ScriptServer server({Request() + " send:0100 send:" + Le32(5) + "68656c6c6f close"});
    ASSERT_NE(server.Port(), 0u);
    vxtest::RunKilledAt(step, [&] { Exchange(server.Port(), path); });
    EXPECT_EQ(ReadFile(path), step == VxDurableStep::FolderSync ? "hello" : "old");
  }
}

TEST_F(Uploader, ASlowReplyTimesOut) {
  Run(Request() + " stall", "", 1);
  EXPECT_EQ(heard.ends, 1);
  EXPECT_EQ(heard.failure, 1);
}

TEST_F(Uploader, TheHistoryNamesTheUserWithoutThePassword) {
  Run(Request() + " send:0100 send:" + Le32(1) + "61 close", "");
  EXPECT_NE(history.Find("user: L\"driver1\" T\"0xa100\""), nullptr);
  for (const auto& l : history.lines) {
    EXPECT_EQ(l.text.find("sswort"), std::string::npos) << l.text;
  }
}

// Through the launcher, whose history is "History.txt": the user's line is
// there, the password in no form.
TEST_F(Uploader, HistoryFileHoldsNoPassword) {
  SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
  vxtest::FixedClocks clocks{1000000};
  {
    vxtest::ScriptServer server({Request() + " send:0100 send:" + Le32(1) + "61 close"});
    std::unique_ptr<VXProcessManager> launcher(VxMakeProtocolLauncher(nullptr, true));
    const IAbstractProtocol::c_protocol_tag tag = {{'D', 'U', 'P', 'L'}};
    auto* p = new IAbstractProtocolDataUploader(&heard, kUser, CInetAddr{u"127.0.0.1", server.Port()}, tag);
    p->SetPrefix(u"DUPL");
    launcher->AddProtocol(p, 0.0);
    ASSERT_TRUE(vxtest::RunUntil(*launcher, [&] { return heard.ends > 0; }, &tick, 1));
    EXPECT_EQ(heard.failure, 0);
  }
  SetDeviceData(800, 480, nullptr, "", nullptr);
  const std::string file = ReadFile(dir.str() + "/History.txt");
  EXPECT_NE(file.find("user: L\"driver1\" T\"0xa100\""), std::string::npos) << file;
  EXPECT_EQ(file.find("P\xC3\xA4sswort"), std::string::npos);
  EXPECT_EQ(file.find("sswort"), std::string::npos);
}

}  // namespace
