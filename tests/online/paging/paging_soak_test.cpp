// The paging client against the soak server on seven loopback ports, which
// drops connections, cuts replies, answers with a refusing status and
// answers slowly at a set rate: thousands of requests over all seven
// subscriptions, bounded in passes and messages, after which every queued
// record reached the server exactly once whatever its retries, and every
// record of a reply that went out whole reached its handler once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "online/messaging/message_format.h"
#include "online/paging/counting_client.h"
#include "online/protocols/protocol_launcher.h"
#include "online/support/mapped_socket.h"
#include "online/support/python_child.h"
#include "online_links/exchange_driver.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "platform/queue_pump.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

struct SoakCommand : CVxCommand {
  IAbstractSocketFactory* GetAbstractSocketFactory() override { return &factory; }
  IAbstractProtocolHistory* GetDefaultProtocolHistory() override { return &history; }
  int GetData(vx_vector<VXRoutePoint>&, double& lat, double& lon, unsigned& status, double& value,
              vxchar*) override {
    lat = lon = 0.25;
    value = 0;
    status |= 4;
    return 0;
  }
  vxtest::MappedFactory factory;
  IAbstractProtocolHistory history;
};

const int kMessages = 2400;
// Simulated seconds: one a pass while no exchange runs.
const int kMaxSeconds = kMessages + 3000;

// What the server logged: "got" counts by "port code key", "sent" records.
struct ServerLog {
  std::map<std::string, int> got;
  std::vector<vxtest::HandledRecord> sent;
  int ended = 0;
};

ServerLog ReadLog(const std::string& path) {
  ServerLog log;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::string verb;
    w >> verb;
    if (verb == "got") {
      ++log.got[line.substr(4)];
    } else if (verb == "sent") {
      unsigned code = 0;
      int serial = 0;
      w >> code >> serial;
      log.sent.push_back({code, 2, serial});
    } else if (verb == "end") {
      ++log.ended;
    }
  }
  return log;
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    VxSetCommandProcessor(&command);
    launcher.reset(VxMakeProtocolLauncher(nullptr, true));
    SetSrvProtProcessManager(launcher.get());
    client.reset(new vxtest::CountingClient());
    client->Init("0123-4567", 10, nullptr);
    launcher->AddProtocol(1, client->GetMessProvider(), 0.0);
  }
  void TearDown() override {
    client.reset();
    SetSrvProtProcessManager(nullptr);
    launcher.reset();
    VxSetCommandProcessor(nullptr);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  // One request of the serial's kind; the keys the server will log for it.
  // The square request answers for its first record only, so its second
  // comes seldom enough never to meet a full buffer. The instant codes (51, 45, 48) come seldom enough that the exchanges
  // they make due first leave turns for the periodic subscriptions.
  std::vector<std::string> Queue(int serial) {
    const std::string s = std::to_string(serial), text = "s" + s;
    const VXString wide(std::u16string(text.begin(), text.end()).c_str());
    static const VxBinaryParam block("taxi", 4);
    auto keys = [&](int ok, std::vector<std::string> k) { return ok ? k : std::vector<std::string>(); };
    switch (serial % 32) {
      case 0:
      case 8:
      case 16:
      case 24:
        return keys(client->SendDinEvent(wide.c_str(), 1, 1, 2), {"0 7 " + text});
      case 1:
        return keys(client->GetSquareEvents(serial, 0, false), {"0 13 " + s, "1 13 " + s});
      case 3:
        return keys(client->SendDeleMonObject(uint32_t(serial)), {"3 51 " + s});
      case 4:
      case 20:
        if (client->GetNews(serial, nullptr)) lastNews = "4 38 " + s + ".0";
        return {};
      case 9:
        return keys(client->SendSos(serial, u"a", u"b", u"c", nullptr), {"5 45 " + s});
      case 15:
        return keys(client->SendClientTaxiOrder(u"a", u"b", u"c", 1.0, serial, 1, block), {"6 48 " + s});
      default:
        return keys(client->SendMessageByName(u"peer", wide.c_str(), nullptr, 0), {"2 6 " + text});
    }
  }
  bool AllArrived(const ServerLog& log) const {
    for (const std::string& k : expected)
      if (!log.got.count(k)) return false;
    return lastNews.empty() || log.got.count(lastNews);
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000000};
  SoakCommand command;
  std::unique_ptr<VXProcessManager> launcher;
  std::unique_ptr<vxtest::CountingClient> client;
  std::vector<std::string> expected;
  std::string lastNews;
};

TEST_F(Soak, EveryRecordOnceThroughDropsCutsRefusalsAndSlowReplies) {
  const std::string logPath = dir.str() + "/soak.log";
  vxtest::PythonChild server({VX_PAGING_SOAK_SERVER, logPath, "164", "0.15"});
  std::istringstream words(server.FirstLine());
  std::string w;
  std::vector<unsigned> ports;
  words >> w;
  while (words >> w) ports.push_back(unsigned(std::stoul(w)));
  ASSERT_EQ(ports.size(), 7u);
  command.factory.map = [&](unsigned port) { return port >= 2010 && port < 2017 ? ports[port - 2010] : 0; };

  int queued = 0, seconds = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (int serial = 1000; seconds < kMaxSeconds && std::chrono::steady_clock::now() < deadline;) {
    // The clock waits for a running exchange, as a real second would.
    const bool idle = command.factory.hosts.size() == client->results;
    launcher->TimerFunc(vxtest::AdvanceTick(&vxtest::TestTick(), idle ? 1000 : 0));
    vxtest::PumpSystemMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!idle) continue;
    ++seconds;
    if (queued < kMessages) {
      for (const std::string& k : Queue(serial++)) expected.push_back(k);
      ++queued;
    } else if (seconds % 50 == 0 && AllArrived(ReadLog(logPath))) {
      break;
    }
  }
  // The connections still open end; their replies are handled.
  for (int i = 0; i < 1000 && ReadLog(logPath).ended < int(command.factory.hosts.size()); ++i) {
    vxtest::PumpSystemMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  vxtest::PumpSystemMessages();
  const ServerLog log = ReadLog(logPath);
  EXPECT_LT(seconds, kMaxSeconds);
  EXPECT_GT(expected.size(), size_t(kMessages) / 2);
  for (const std::string& k : expected) EXPECT_EQ(log.got.count(k) ? log.got.at(k) : 0, 1) << k;
  // The periodic square request at the car (key 0) is the same record each time.
  for (const auto& kv : log.got)
    if (kv.first.find(" 13 0") == std::string::npos) EXPECT_EQ(kv.second, 1) << kv.first;
  EXPECT_TRUE(lastNews.empty() || log.got.count(lastNews)) << lastNews;
  // Every record of a whole status-0 reply, once each, in the order sent.
  std::vector<vxtest::HandledRecord> handled;
  for (const vxtest::HandledRecord& h : client->calls)
    if (h.serial >= 0) handled.push_back(h);
  EXPECT_EQ(handled.size(), log.sent.size());
  EXPECT_TRUE(handled == log.sent);
  EXPECT_GT(log.sent.size(), 100u);
}

}  // namespace
