// The provider run by the launcher on the tick seam against the Python
// message server on seven ports (2010-2016 mapped through the host suffix
// and the test's socket): a refused connection, a reply dropped midway, a
// bad size and a slow reply each keep every unsent record for the next due
// exchange, which carries each exactly once; success sends none twice;
// registration closes with the first exchange.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/messaging/message_provider.h"
#include "online/protocols/protocol_launcher.h"
#include "online/support/mapped_socket.h"
#include "online/support/mess_server.h"
#include "online_links/exchange_driver.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

struct TestCommand : CVxCommand {
  IAbstractSocketFactory* GetAbstractSocketFactory() override { return &factory; }
  IAbstractProtocolHistory* GetDefaultProtocolHistory() override { return &history; }
  vxtest::MappedFactory factory;
  vxtest::RecordingHistory history;
};

struct Results : VxMessErrorHandler {
  void OutputResult(unsigned code) override { codes.push_back(code); }
  std::vector<unsigned> codes;
};

struct CountingSender : VxMessSender {
  void OutputMessage() override { ++calls; }
  int calls = 0;
};

const VXMS_MESSAGE_CODES kMess[] = {VXMS_MESSAGE_CODES(6)};

class Exchange : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    VxSetCommandProcessor(&command);
    VxSetMessHostSuffix(u".Test");
    launcher.reset(VxMakeProtocolLauncher(nullptr, true));
    provider.InitializeEx(10, "0123-4567-89AB-CDEF", 41216, &results);
    provider.InsertSubInfo(2012, u"MESS", 1, kMess, 60000, 0, 0);
    launcher->AddProtocol(1, &provider, 0.0);
  }
  void TearDown() override {
    launcher.reset();
    VxSetMessHostSuffix(nullptr);
    VxSetCommandProcessor(nullptr);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  void Queue(int value) {
    VXMS_PARAM p = VxMsInt(1, value);
    EXPECT_EQ(provider.AddOutputMessage(VXMS_MESSAGE_CODES(6), 1, &p, VXMS_OVERRIDE_ADD), 1);
  }
  bool RunResults(size_t n) {
    return vxtest::RunUntil(*launcher, [&] { return results.codes.size() >= n; }, &vxtest::TestTick(), 100);
  }
  // The record lines each connection to the port carried, by connection.
  static std::vector<std::string> Records(const vxtest::MessServer& server, int port) {
    std::map<int, std::string> by;
    for (const vxtest::MessSeen& s : server.Seen())
      if (s.port == port && s.line.compare(0, 4, "rec ") == 0)
        by[s.connection] += (by[s.connection].empty() ? "" : ",") + s.line.substr(s.line.rfind(':') + 1);
    std::vector<std::string> out;
    for (const auto& kv : by) out.push_back(kv.second);
    return out;
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000000};
  TestCommand command;
  std::unique_ptr<VXProcessManager> launcher;
  VxMessProvider provider;
  Results results;
};

const char kOk[] = R"(["request", {"reply": {"interval": 20}}])";

TEST_F(Exchange, FailuresKeepEveryUnsentRecordForTheNextDueExchange) {
  vxtest::MessServer server({{2, R"(["request", {"drop": [{"records": [{"code": 6}]}, 10]}])"},
                             {2, R"(["request", {"raw": "01000000"}])"},
                             {2, R"(["request", "stall"])"},
                             {2, kOk},
                             {2, kOk}},
                            7);
  int attempt = 0;
  // A record queued while each exchange is in flight; the first is refused.
  command.factory.onConnect = [&] { Queue(10 + attempt++); };
  command.factory.map = [&](unsigned port) {
    return attempt == 1 ? server.RefusingPort() : server.Port(int(port) - 2010);
  };
  Queue(1);
  ASSERT_TRUE(RunResults(6));
  EXPECT_EQ(results.codes, (std::vector<unsigned>{kSrvProtNet, kSrvProtNet, kSrvProtInvalidData, kSrvProtNet, 0, 0}));
  ASSERT_TRUE(server.WaitEnded(2, 5));
  // The refused first attempt (carrying 1) reached no server; each later
  // one carries all before it and what came during the one before.
  const std::vector<std::string> want = {"1,10", "1,10,11", "1,10,11,12", "1,10,11,12,13", "14"};
  EXPECT_EQ(Records(server, 2), want);
  EXPECT_EQ(command.factory.asked, CPagingProt::kTimeoutSeconds);
  ASSERT_FALSE(command.factory.hosts.empty());
  EXPECT_EQ(command.factory.hosts[0], u"mess.test");
  EXPECT_EQ(provider.GetExchangeTime(), 20u);
}

TEST_F(Exchange, RegistrationClosesWithTheFirstExchange) {
  vxtest::MessServer server({{2, kOk}}, 7);
  command.factory.map = [&](unsigned port) { return server.Port(int(port) - 2010); };
  CountingSender sender;
  EXPECT_EQ(provider.AddSender(&sender), 0);
  EXPECT_EQ(provider.AddIncommContainer(1, kMess), 0);
  Queue(1);
  ASSERT_TRUE(RunResults(1));
  EXPECT_EQ(sender.calls, 1);
  CountingSender late;
  EXPECT_EQ(provider.AddSender(&late), -1);
  EXPECT_EQ(provider.AddIncommContainer(1, kMess), -1);
  struct Listener : VxMessListener {
    void IncomMessage(unsigned, unsigned, VXMS_PARAM*) override {}
  } listener;
  EXPECT_EQ(provider.AddListener(&listener, 1, kMess), 1);
}

TEST_F(Exchange, TheHostIsTheLowerCaseTagAndSuffixCutTo255) {
  vxtest::MessServer server({{2, kOk}}, 7);
  command.factory.map = [&](unsigned port) { return server.Port(int(port) - 2010); };
  const std::u16string suffix(300, u'X');
  VxSetMessHostSuffix(suffix.c_str());
  Queue(1);
  ASSERT_TRUE(RunResults(1));
  ASSERT_EQ(command.factory.hosts.size(), 1u);
  EXPECT_EQ(command.factory.hosts[0], u"mess" + std::u16string(251, u'x'));
  // The subscription's tag is the history prefix.
  EXPECT_NE(command.history.Find("Succ ended"), nullptr);
}

// Nothing queued when the subscription is due: the senders run, nothing is
// sent, and the next turn is a period later.
TEST_F(Exchange, AnEmptySendBufferSendsNothing) {
  CountingSender sender;
  provider.AddSender(&sender);
  vxtest::TestTick() += 6000;
  EXPECT_EQ(provider.OnStartProcess(), nullptr);
  EXPECT_EQ(sender.calls, 1);
  vxtest::TestTick() += 57000;
  EXPECT_EQ(provider.OnStartProcess(), nullptr);
  EXPECT_EQ(sender.calls, 1);
  vxtest::TestTick() += 3000;
  EXPECT_EQ(provider.OnStartProcess(), nullptr);
  EXPECT_EQ(sender.calls, 2);
  EXPECT_TRUE(command.history.lines.empty());
}

}  // namespace
