// The paging transport through the launcher on the tick seam against the
// Python message server: the server's reply handed over exactly, each bad
// size, cut or dropped reply and the time-out failing with its own history
// line, the request copied at creation, and a stopped exchange telling
// nobody.
#include "online/messaging/paging_transport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/messaging/message_format.h"
#include "online/protocols/protocol_launcher.h"
#include "online/support/mapped_socket.h"
#include "online/support/mess_server.h"
#include "online_links/exchange_driver.h"
#include "platform/device_data.h"
#include "platform/socket_factory.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

// Each call is kept in a vector rather than a flag, so a second notification would change the
// sizes the tests compare. The reply is copied by pointer and size because it is binary and holds
// zero bytes.
struct Heard : CPagingProtNotifier {
  void OnPagingProtSuccess(const char* reply, int size, unsigned code) override {
    replies.push_back(std::string(reply, size_t(size)));
    codes.push_back(code);
  }
  void OnPagingProtFailure(int code) override { failures.push_back(code); }
  std::vector<std::string> replies;
  std::vector<unsigned> codes;
  std::vector<int> failures;
};

// The same text goes into the server's script and into the envelope writer, so the expected bytes
// and the sent bytes come from one description.
const char kReplySpec[] = R"({"interval": 45, "records": [{"code": 6, "params": [[1, 4, "Hi"], [2, 1, 9]]}]})";

// Code 51 with the integer 7 as parameter 8, sealed for client 41216.
std::string OneRecordRequest() {
  // The order matters: the record is formed first, appended to the request next, and the request
  // sealed last. The header the server reads back states total=88 and count=1, which depend on
  // what was appended before.
  cMemStruct record(1, 512), request(1, 1024);
  const VXMS_PARAM p = VxMsInt(8, 7);
  VxMessFormat::FormMessage(51, 1, &p, record);
  VxMessFormat::AddToBuff(record.getAll(nullptr), record.getCount(), request);
  VxMessFormat::SealRequest(request, 41216, "0123-4567-89AB-CDEF");
  return std::string(reinterpret_cast<const char*>(request.getAll(nullptr)), request.getCount());
}

class PagingTransport : public ::testing::Test {
 protected:
  // The fixture's request member is already built when SetUp runs, so it is sealed before this
  // device data is set.
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    launcher.reset(VxMakeProtocolLauncher(nullptr, true));
  }
  // The launcher goes first. It is declared before heard and history, so left to the destructor it
  // would outlive both, while a transport in it was given pointers to them.
  void TearDown() override {
    launcher.reset();
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  // Runs one exchange of the request to the port; true when it ended.
  bool Run(const std::string& request, unsigned port, IAbstractSocketFactory* factory = nullptr) {
    // A refused creation returns false here, so the caller's ASSERT_TRUE stops the test before a
    // null transport is used.
    CPagingProt* p = CPagingProt::Create(&heard, request.data(), int(request.size()));
    if (!p) return false;
    // Port 0 leaves the address unset, which is how the fallback test reaches the default host and
    // port.
    if (port) p->SetInetAddr(u"127.0.0.1", int(port));
    p->SetHistoric(&history);
    if (factory) p->SetSocketFactory(factory);
    launcher->AddProtocol(p, 0.0);
    // The closing of the history marks the end for success, failure and stop alike. A true result
    // therefore says only that the exchange ended; the tests read heard for the outcome.
    return vxtest::RunUntil(*launcher, [&] { return history.closed > 0; }, &vxtest::TestTick(), 50);
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000000};
  std::unique_ptr<VXProcessManager> launcher;
  Heard heard;
  vxtest::RecordingHistory history;
  const std::string request = OneRecordRequest();
};

TEST_F(PagingTransport, SuccessHandsTheServersReplyExactly) {
  vxtest::MessServer server({{0, std::string(R"(["request", {"reply": )") + kReplySpec + "}]"}}, 1);
  ASSERT_TRUE(Run(request, server.Port()));
  ASSERT_EQ(heard.replies.size(), 1u);
  EXPECT_EQ(heard.replies[0], vxtest::FromHex(vxtest::MessEnvelope("write", kReplySpec)));
  EXPECT_EQ(heard.codes, std::vector<unsigned>{0});
  EXPECT_TRUE(heard.failures.empty());
  // The client can finish before the server has noted the end of the connection, so its lines are
  // read only after this wait.
  ASSERT_TRUE(server.WaitEnded(0, 1));
  const std::vector<std::string> want = {"tag BB01", "hdr total=88 count=1 client=41216 id=0123456789ABCDEF",
                                         "rec code=51 n=1 8:1:7"};
  EXPECT_EQ(server.Lines(0), want);
  // The request's size, then the reply's.
  std::vector<int> sizes;
  for (const auto& l : history.lines)
    if (l.text == "size") sizes.push_back(l.number);
  EXPECT_EQ(sizes, (std::vector<int>{88, int(heard.replies[0].size())}));
  EXPECT_NE(history.Find("Succ ended"), nullptr);
}

TEST_F(PagingTransport, AReplyTrickledByteByByteArrivesWhole) {
  vxtest::MessServer server({{0, std::string(R"(["request", {"trickle": )") + kReplySpec + "}]"}}, 1);
  ASSERT_TRUE(Run(request, server.Port()));
  EXPECT_EQ(heard.replies, std::vector<std::string>{vxtest::FromHex(vxtest::MessEnvelope("write", kReplySpec))});
}

TEST_F(PagingTransport, SizeWordOfFourIsAFourByteSuccess) {
  // The size word is little-endian and counts itself, so 4 means a complete reply with no body.
  // The four bytes of the word are themselves handed over.
  vxtest::MessServer server({{0, R"(["request", {"raw": "04000000"}])"}}, 1);
  ASSERT_TRUE(Run(request, server.Port()));
  // The explicit length is needed: without it the string would end at the first zero and hold one
  // byte.
  EXPECT_EQ(heard.replies, std::vector<std::string>{std::string("\x04\0\0\0", 4)});
  EXPECT_TRUE(heard.failures.empty());
}

TEST_F(PagingTransport, EachBrokenReplyFailsWithItsLine) {
  struct Case {
    const char* name;
    std::string script;
    const char* line;
    int number;
    int code;
  };
  const std::string spec = kReplySpec;
  // For a bad size the number is that size as a signed int, so ffffffff gives -1 and 01000001
  // gives 0x1000001, one past 16 MiB. For "on recv" it is 3 while the size word is incomplete and
  // 4 once it has arrived: 64000000 announces 100 bytes, but four follow before the close.
  const Case cases[] = {
      {"size 0", R"(["request", {"raw": "00000000"}])", "ORS - BuffSize > 0", 0, kSrvProtInvalidData},
      {"size 1", R"(["request", {"raw": "01000000"}])", "ORS - BuffSize >= 4", 1, kSrvProtInvalidData},
      {"size 3", R"(["request", {"raw": "03000000"}])", "ORS - BuffSize >= 4", 3, kSrvProtInvalidData},
      {"size past 16 MiB", R"(["request", {"raw": "01000001"}])", "ORS - BuffSize <= 16 MiB", 0x1000001,
       kSrvProtInvalidData},
      {"size all ones", R"(["request", {"raw": "ffffffff"}])", "ORS - BuffSize <= 16 MiB", -1, kSrvProtInvalidData},
      {"cut frame", R"(["request", {"raw": "6400000053585856"}, "close"])", "on recv", 4, kSrvProtNet},
      {"dropped in the size word", R"(["request", {"drop": [)" + spec + ", 2]}]", "on recv", 3, kSrvProtNet},
      {"dropped mid-reply", R"(["request", {"drop": [)" + spec + ", 40]}]", "on recv", 4, kSrvProtNet},
      {"dropped before the reply", R"(["request", "close"])", "on recv", 3, kSrvProtNet},
      {"dropped before the request", R"(["close"])", "on", -2, kSrvProtNet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both recorders start afresh for each case. A closed count left from the case before would
    // end the next run at once.
    heard = Heard();
    history = vxtest::RecordingHistory();
    vxtest::MessServer server({{0, c.script}}, 1);
    ASSERT_TRUE(Run(request, server.Port()));
    EXPECT_TRUE(heard.replies.empty());
    EXPECT_EQ(heard.failures, std::vector<int>{c.code});
    if (c.number == -2) continue;  // the send or the receive, as the close races
    const vxtest::HistoryLine* line = history.Find(c.line);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->number, c.number);
    EXPECT_EQ(line->err, c.code);
  }
}

// The transport asks for 30 s; the test's socket waits 1 s instead, so a
// stalled server shows the time-out path without the wait.
TEST_F(PagingTransport, ASlowReplyTimesOut) {
  // Two of the size word's four bytes arrive before the stall, so the receive fails at number 3
  // and not 4.
  vxtest::MessServer server({{0, R"(["request", {"raw": "2400"}, "stall"])"}}, 1);
  vxtest::MappedFactory factory;
  ASSERT_TRUE(Run(request, server.Port(), &factory));
  EXPECT_EQ(factory.asked, 30u);
  EXPECT_EQ(heard.failures, std::vector<int>{kSrvProtNet});
  ASSERT_NE(history.Find("on recv"), nullptr);
  EXPECT_EQ(history.Find("on recv")->number, 3);
}

TEST_F(PagingTransport, ARefusedConnectionFails) {
  vxtest::MessServer server({}, 1);
  ASSERT_TRUE(Run(request, server.RefusingPort()));
  EXPECT_EQ(heard.failures, std::vector<int>{kSrvProtNet});
  EXPECT_EQ(history.Find("on conn sock")->err, kSrvProtNet);
}

TEST_F(PagingTransport, WithoutAnAddressTheFallbackHostAndPort1984) {
  VxSetPagingFallbackHost(u"127.0.0.1");
  // Whether the exchange succeeds is not checked, since it depends on what listens on that port.
  // The history line carries the host as text and the port as number.
  ASSERT_TRUE(Run(request, 0));
  VxSetPagingFallbackHost(nullptr);
  const vxtest::HistoryLine* line = history.Find("127.0.0.1");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->number, 1984);
  EXPECT_EQ(std::u16string(VxPagingFallbackHost()), u"messages.trevalo.invalid");
}

TEST_F(PagingTransport, TheRequestIsCopiedAtCreation) {
  vxtest::MessServer server({{0, std::string(R"(["request", {"reply": )") + kReplySpec + "}]"}}, 1);
  std::string mine = request;
  CPagingProt* p = CPagingProt::Create(&heard, mine.data(), int(mine.size()));
  ASSERT_NE(p, nullptr);
  // The overwrite keeps the length and comes before the launch, so a transport that had kept the
  // caller's pointer would send EE bytes and the header line below would differ.
  mine.assign(mine.size(), '\xEE');
  p->SetInetAddr(u"127.0.0.1", int(server.Port()));
  p->SetHistoric(&history);
  launcher->AddProtocol(p, 0.0);
  ASSERT_TRUE(vxtest::RunUntil(*launcher, [&] { return history.closed > 0; }, &vxtest::TestTick(), 50));
  EXPECT_EQ(heard.replies.size(), 1u);
  ASSERT_TRUE(server.WaitEnded(0, 1));
  EXPECT_EQ(server.Lines(0).at(1), "hdr total=88 count=1 client=41216 id=0123456789ABCDEF");
}

TEST_F(PagingTransport, AStoppedExchangeTellsNobody) {
  vxtest::MessServer server({{0, std::string(R"(["request", {"trickle": )") + kReplySpec + "}]"}}, 1);
  CPagingProt* p = CPagingProt::Create(&heard, request.data(), int(request.size()));
  p->SetInetAddr(u"127.0.0.1", int(server.Port()));
  p->SetHistoric(&history);
  launcher->AddProtocol(p, 0.0);
  // Stopping waits for the connection line, and the trickled reply leaves the exchange under way
  // at that moment. The history still closes afterwards, but neither notifier method is called.
  ASSERT_TRUE(vxtest::RunUntil(*launcher, [&] { return history.Find("on conn sock") != nullptr; },
                               &vxtest::TestTick(), 50));
  launcher->StopAllRunning();
  ASSERT_TRUE(vxtest::RunUntil(*launcher, [&] { return history.closed > 0; }, &vxtest::TestTick(), 50));
  EXPECT_TRUE(heard.replies.empty());
  EXPECT_TRUE(heard.failures.empty());
}

TEST(PagingTransportCreate, UnderFailingAllocationsAWholeTransportOrNone) {
  Heard heard;
  const std::string request = OneRecordRequest();
  CPagingProt* p = nullptr;
  // The pointer is cleared before each run so that a run whose creation fails does not delete the
  // previous run's transport again. Null is accepted only where a failure was injected, and an
  // exception is not accepted at all.
  vxtest::AllocSweep([&] { p = nullptr; },
                     [&] { p = CPagingProt::Create(&heard, request.data(), int(request.size())); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (!run.injected) EXPECT_NE(p, nullptr);
                       delete p;
                     });
}

TEST(PagingTransportCreate, RefusesANegativeSizeOrAMissingRequest) {
  Heard heard;
  EXPECT_EQ(CPagingProt::Create(&heard, "x", -1), nullptr);
  EXPECT_EQ(CPagingProt::Create(&heard, nullptr, 4), nullptr);
  CPagingProt* p = CPagingProt::Create(&heard, "abcd", 4);
  // This transport is never given to the launcher, so the test deletes it.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::u16string(p->GetProcessTag()), u"VXMS");
  delete p;
}

}  // namespace
