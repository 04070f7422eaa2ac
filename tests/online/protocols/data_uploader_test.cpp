// The data uploader against the loopback server: the wire exchange, the
// answers and sizes it refuses with their codes, cut and dropped replies,
// the durable store of the data (a failed or killed store keeps the old
// file) and exactly one end heard by the notifier each time.
#include "online_links/data_uploader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fake_socket.h"
#include "online/protocols/protocol_launcher.h"
#include "online/support/script_server.h"
#include "online_links/exchange_driver.h"
#include "platform/device_data.h"
#include "support/alloc_sweep.h"
#include "support/std_alloc_fault.h"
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

// An exchange on a socket of the test's own, completed in process up to the
// receive of the data; the store runs when the test completes that.
class UploaderStore : public ::testing::Test {
 protected:
  // Notes the end only: the notifier takes no memory of its own.
  struct Ends : IAbstractProtocolDataUploaderNotifier {
    void OnSpDuSuccess(const vxchar*, const void*, unsigned long, const CSrvProtUserData&) override { ++ends; }
    void OnSpDuFailure(int code) override { ++ends, failure = code; }
    int ends = 0, failure = 0;
  };
  void UpToTheData() {
    ends = Ends();
    { std::ofstream(path, std::ios::binary) << "old"; }
    auto* p = new IAbstractProtocolDataUploader(&ends, kUser, CInetAddr{u"127.0.0.1", 1}, {{'D', 'U', 'P', 'L'}});
    p->SetDataFilePath(std::u16string(path.begin(), path.end()).c_str());
    p->SetSocketFactory(&factory);
    pm.AddProtocol(p, 0.0);
    static const unsigned char head[] = {1, 0, 5, 0, 0, 0};  // answer 1, size 5
    size_t at = 0;
    for (uint32_t pass = 0; pass < 64; ++pass) {
      pm.TimerFunc(100 + pass);
      vxfuzz::FakeSocket* s = factory.socket;
      if (!s || s->op == vxfuzz::Op::None) continue;
      const vxfuzz::Op op = s->op;
      s->op = vxfuzz::Op::None;
      if (op == vxfuzz::Op::Internet) s->listener.OnInternetConnect(0, 0);
      if (op == vxfuzz::Op::Connect) s->listener.OnConnect(0, 0);
      if (op == vxfuzz::Op::Send) s->listener.OnSend(0, 0);
      if (op != vxfuzz::Op::Receive) continue;
      if (at == sizeof head) {
        s->op = op;  // the data's receive, left for the test
        return;
      }
      std::memcpy(s->into, head + at, size_t(s->wanted));
      at += size_t(s->wanted);
      s->listener.OnReceive(s->into, s->wanted, 0, 0);
    }
    ADD_FAILURE() << "the exchange never asked for its data";
  }
  // The data's completion: the store and the end.
  void CompleteTheData() {
    vxfuzz::FakeSocket* s = factory.socket;
    s->op = vxfuzz::Op::None;
    std::memcpy(s->into, "hello", 5);
    s->listener.OnReceive(s->into, 5, 0, 0);
  }
  // The close that follows either end, then what stands on disk.
  void Judge(const vxtest::SweepRun& run) {
    SCOPED_TRACE(run.n);
    if (factory.socket && factory.socket->op == vxfuzz::Op::Close) factory.socket->listener.OnClose(0);
    EXPECT_FALSE(run.threw_bad_alloc);
    EXPECT_EQ(factory.socket, nullptr);  // closed, the protocol gone
    EXPECT_EQ(ends.ends, 1);
    EXPECT_EQ(ReadFile(path), ends.failure ? "old" : "hello");
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
    if (!run.injected) {
      EXPECT_EQ(ends.failure, 0);
    }
  }

  vxtest::TempDir dir;
  const std::string path = dir.str() + "/data.bin";
  vxfuzz::Factory factory;
  VXProcessManager pm;
  Ends ends;
};

// Each failing allocation of the store, of the engine's and of the C++
// library's: one end heard, the file old or new but never torn, no
// temporary left, nothing leaked.
TEST_F(UploaderStore, UnderFailingAllocationsTheFileIsOldOrNew) {
  const vxtest::SweepResult engine = vxtest::AllocSweep([&] { UpToTheData(); }, [&] { CompleteTheData(); },
                                                        [&](const vxtest::SweepRun& run) { Judge(run); });
  EXPECT_GT(engine.failing_runs, 0u);
  EXPECT_GT(vxtest::StdAllocSweep([&] { UpToTheData(); }, [&] { CompleteTheData(); },
                                  [&](const vxtest::SweepRun& run) { Judge(run); }),
            0u);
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
