// The jam update exchange against the loopback jam server: what reaches the
// server (tag, identity record, query block), the blocks handed to the
// notifier with their fields, the end by a size of 0, and each way the
// exchange fails with its step line and code.
#include "online_links/jam_update_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online_links/exchange_driver.h"
#include "online_links/jam_server.h"
#include "support/alloc_sweep.h"

namespace {

using Query = CSrvProtJamUpdaterXi::c_chart_query;

// One OnSpJuxiData call as the tests compare it. The payload is copied into bytes, so it can be
// checked after the exchange has ended, and its size is bytes.size().
struct Data {
  uint32_t key, uid;
  double time;
  uint32_t revision, base;
  int type;
  uint32_t kind;
  unsigned extra;
  uint32_t raw;
  std::string bytes;
};

struct Notes : CSrvProtJamUpdaterXiNotifier {
  void OnSpJuxiData(uint32_t key, uint32_t uid, double time, uint32_t revision, uint32_t base,
                    EJuxiDataType::EType type, uint32_t kind, unsigned char extra, uint32_t raw, uint32_t size,
                    void* data) override {
    // The braces fill Data by position, so this order has to follow the order of its fields.
    blocks.push_back({key, uid, time, revision, base, int(type), kind, extra, raw,
                      std::string(static_cast<const char*>(data), size)});
  }
  void OnSpJuxiSuccess() override { ++successes; }
  void OnSpJuxiFailure(int code) override { failures.push_back(code); }
  std::vector<Data> blocks;
  int successes = 0;
  std::vector<int> failures;
};

// Version and edge count are derived from the uid, so that each query carries its own numbers: uid
// 501 gives version 502 and 1501 edges. The extras are stored whatever the flags say; the jam
// server looks for extra1 under flag 0x1 and for extra2 under flag 0x2.
Query MakeQuery(uint32_t key, uint32_t uid, uint32_t flags, uint32_t e1 = 0, uint32_t e2 = 0) {
  Query q;
  q.key = key, q.uid = uid, q.version = uint16_t(uid + 1), q.subversion = 3, q.edges = 1000 + uid;
  q.flags = flags, q.extra1 = e1, q.extra2 = e2;
  return q;
}

// The manager is declared after the notes and the history, so it is destroyed before them, while
// the objects handed to its protocols still exist.
class JamExchange : public ::testing::Test {
 protected:
  // Runs one exchange of the queries against the server; true when it ended
  // (its history closed).
  bool Run(const std::vector<Query>& queries, unsigned port) {
    // The client number 41216 is the 0xa100 of the history's user line. The device code and device
    // data are given here so that a test can see they are not sent.
    CSrvProtUserData user(u"driver1", u"secret", 41216, nullptr, "CODE-1", "DEVICE", 6);
    CSrvProtJamUpdaterXi* p =
        CSrvProtJamUpdaterXi::Create(notes, user, uint32_t(queries.size()), queries.data(), 0xFFFFFFFF);
    if (!p) return false;
    CInetAddr a;
    a.host = u"127.0.0.1";
    a.port = port;
    p->SetInetAddr(a);
    p->SetHistoric(&history);
    pm.AddProtocol(p, 0.0);
    // The wait ends at the first closed history, so closed has to be 0 on entry: a test that runs
    // a second exchange resets the history first, or this would return at once. An exchange that
    // doesn't close within ten seconds gives false.
    return vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &tick, 1);
  }
  // Keys, uids and positions all differ, so a mix-up of them shows. The flags cover a query with
  // no extra word (0x4, 20 bytes), one with the first (0x1) and one with the second (0x6), 24
  // bytes each.
  std::vector<Query> Three() { return {MakeQuery(7, 501, 0x4), MakeQuery(9, 502, 0x1, 77), MakeQuery(11, 503, 0x6, 0, 88)}; }

  vxtest::JamServer server;
  Notes notes;
  vxtest::RecordingHistory history;
  VXProcessManager pm;
  uint32_t tick = 100;
};

TEST(JamExchangeCreate, NoQueriesOrNoRequestWordMakesNothing) {
  Notes notes;
  CSrvProtUserData user;
  Query q = MakeQuery(1, 2, 0);
  EXPECT_EQ(CSrvProtJamUpdaterXi::Create(notes, user, 0, &q, 0xFFFFFFFF), nullptr);
  EXPECT_EQ(CSrvProtJamUpdaterXi::Create(notes, user, 1, &q, 0), nullptr);
  CSrvProtJamUpdaterXi* p = CSrvProtJamUpdaterXi::Create(notes, user, 1, &q, 0xFFFFFFFF);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::u16string(p->GetProcessTag()), u"JUXI");
  EXPECT_EQ(p->GetTypeTag(), 0x4B434F53);
  // This protocol was not given to a manager, so the test deletes it itself.
  delete p;
}

// Making an exchange under failing allocations: a whole protocol or none,
// and nothing leaks.
TEST(JamExchangeCreate, UnderFailingAllocations) {
  Notes notes;
  CSrvProtUserData user(u"driver1", u"pw", 41216, nullptr, nullptr, nullptr, 0);
  const std::vector<Query> q = {MakeQuery(7, 501, 0x4), MakeQuery(9, 502, 0x1, 77)};
  CSrvProtJamUpdaterXi* p = nullptr;
  // The pointer is cleared before each run, so a run that makes nothing cannot leave the previous,
  // already deleted protocol to the check. Null is accepted when a failure was injected; without
  // one a protocol has to come back, and in neither case may bad_alloc leave Create.
  vxtest::AllocSweep([&] { p = nullptr; },
                     [&] { p = CSrvProtJamUpdaterXi::Create(notes, user, 2, q.data(), 0xFFFFFFFF); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (!run.injected) {
                         EXPECT_NE(p, nullptr);
                       }
                       if (p) {
                         EXPECT_EQ(std::u16string(p->GetProcessTag()), u"JUXI") << run.n;
                       }
                       delete p;
                     });
}

TEST_F(JamExchange, AnswerOneThenSizeZeroSucceedsAndTheServerSeesTheRequest) {
  // The default script answers 1 and then sends a size of 0: six bytes, and no block.
  server.Script({});
  ASSERT_TRUE(Run(Three(), server.Port()));
  EXPECT_EQ(notes.successes, 1);
  EXPECT_TRUE(notes.failures.empty());
  EXPECT_TRUE(notes.blocks.empty());
  // The server stores what it saw before it answers, so after a successful end the entry is there.
  const auto seen = server.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].tag, "OM08");
  // Login, password, client number and the request word; neither device
  // code nor device data.
  EXPECT_EQ(seen[0].userFlags, 0x1u | 0x2u | 0x4u | 0x20u);
  EXPECT_EQ(seen[0].request, 0xFFFFFFFFu);
  // 4 + 20 + 24 + 24 bytes of queries in a block of 3 × 32 + 4.
  EXPECT_EQ(seen[0].blockSize, 100u);
  // The queries end at byte 72 of the 100, so the tail check covers the last 28 bytes.
  EXPECT_TRUE(seen[0].layoutOk);
  EXPECT_TRUE(seen[0].tailZero);
  // The rows follow JuxiQuery: uid, version, subversion, edges, reserved, flags and the two
  // extras. The key is not among them; it stays on the client's side.
  const std::vector<vxtest::JuxiQuery> want = {
      {501, 502, 3, 1501, 0, 0x4, 0, 0}, {502, 503, 3, 1502, 0, 0x1, 77, 0}, {503, 504, 3, 1503, 0, 0x6, 0, 88}};
  EXPECT_EQ(seen[0].queries, want);
  // The steps as the history shows them.
  std::vector<std::string> texts;
  for (const auto& l : history.lines) texts.push_back(l.text);
  const std::vector<std::string> order = {"StartProcess ", "conn inet", "127.0.0.1", "conn sock", "on conn sock",
                                          "charts", "501,502 f4", "Succ ended", "closing sock", "closed sock"};
  // Matches the expected steps as a subsequence: other lines may stand between them, but a missing
  // or misplaced step stops the count short of the list's size.
  size_t at = 0;
  for (const std::string& t : texts)
    if (at < order.size() && t == order[at]) ++at;
  EXPECT_EQ(at, order.size());
  EXPECT_EQ(history.Find("charts")->number, 3);
  EXPECT_EQ(history.Find("user: L\"driver1\" T\"0xa100\"")->err, 0);
  for (const auto& l : history.lines) EXPECT_EQ(l.text.find("secret"), std::string::npos);
}

TEST_F(JamExchange, BlocksReachTheNotifierWithTheirQueryKeys) {
  // The blocks are sent with indexes 1, 2 and 0, not in query order. The index picks the query
  // whose key is reported, so the keys arrive as 9, 11 and 7, in the order of sending.
  vxtest::JuxiBlock jams = vxtest::FullJams(1, 502, 17, 46384.25, "packed jam bytes, packed jam bytes");
  jams.tag = 12;
  vxtest::JuxiBlock update;
  update.index = 2, update.uid = 503, update.type = 1, update.revision = 5, update.time = 46384.5;
  update.payload = "update file";
  // No payload: the block is just its 37-byte header, which is accepted and reported with empty
  // bytes.
  vxtest::JuxiBlock other;
  other.index = 0, other.uid = 501, other.type = 2, other.kind = 9;
  server.Script({false, 1, {jams.Bytes(), update.Bytes(), other.Bytes()}, {}, false});
  ASSERT_TRUE(Run(Three(), server.Port()));
  EXPECT_EQ(notes.successes, 1);
  ASSERT_EQ(notes.blocks.size(), 3u);
  const Data& j = notes.blocks[0];
  EXPECT_EQ(j.key, 9u);
  EXPECT_EQ(j.uid, 502u);
  EXPECT_EQ(j.time, 46384.25);
  EXPECT_EQ(j.revision, 17u);
  EXPECT_EQ(j.base, 0u);
  EXPECT_EQ(j.type, 0);
  EXPECT_EQ(j.extra, 12u);
  // 34 is the length of the text before packing. The bytes are compared with the packed payload,
  // as the exchange hands them over without unpacking.
  EXPECT_EQ(j.raw, 34u);
  EXPECT_EQ(j.bytes, jams.payload);
  EXPECT_EQ(notes.blocks[1].key, 11u);
  EXPECT_EQ(notes.blocks[1].type, 1);
  EXPECT_EQ(notes.blocks[1].revision, 5u);
  EXPECT_EQ(notes.blocks[1].bytes, "update file");
  EXPECT_EQ(notes.blocks[2].key, 7u);
  EXPECT_EQ(notes.blocks[2].type, 2);
  EXPECT_EQ(notes.blocks[2].kind, 9u);
  EXPECT_EQ(notes.blocks[2].bytes, "");
}

// Each failure: the step line, its number, the code the notifier receives,
// and the blocks handed over before it.
TEST_F(JamExchange, FailuresNameTheirStepAndCode) {
  // The bad blocks are copies of this one with a single field changed, so the failure can only
  // come from that field. Index 3 is the first one past the three queries, and uid 999 contradicts
  // the 501 at index 0.
  vxtest::JuxiBlock good = vxtest::FullJams(0, 501, 1, 46384.0, "abc", false);
  vxtest::JuxiBlock badType = good, badIndex = good, badUid = good;
  badType.type = 3;
  badIndex.index = 3;
  badUid.uid = 999;
  // 24 bytes pass the size check, which refuses 23, but are too few for the 37-byte header. The
  // failure therefore comes at the stream step, with 24 - 37 = -13 as its number.
  const std::string short24 = good.Bytes().substr(0, 24);
  struct Case {
    const char* name;
    vxtest::JuxiScript script;
    std::string line;
    int number;
    int code;
    size_t blocks;
  };
  // After the script come the step line, its number, the failure code and the count of blocks
  // delivered. A block sent before the fault still counts, so "size 23" and "another uid" expect
  // 1. A number of -1 means that it isn't compared. The answers 7 and 0 give codes 4 and 1 by the
  // conversion table tested at the end.
  const Case cases[] = {
      {"refused answer 7", {false, 7, {}, {}, false}, "invalid answer", 5, 4, 0},
      {"refused answer 0", {false, 0, {}, {}, false}, "invalid answer", 5, 1, 0},
      {"size 23", {false, 1, {good.Bytes()}, {23}, false}, "invalid size", 23, 1, 1},
      {"size past 16 MiB", {false, 1, {}, {0x1000000}, false}, "invalid size", 0x1000000, 1, 0},
      {"24 bytes", {false, 1, {short24}, {}, false}, "invalid stream", 24 - 37, 8, 0},
      {"type 3", {false, 1, {badType.Bytes()}, {}, false}, "bad data type", 3, 8, 0},
      {"index = count", {false, 1, {badIndex.Bytes()}, {}, false}, "bad index", 3, 8, 0},
      {"another uid", {false, 1, {good.Bytes(), badUid.Bytes()}, {}, false}, "bad uid", 999, 8, 1},
      {"dropped after a block", {false, 1, {good.Bytes()}, {}, true}, "event", -1, 3, 1},
      {"dropped before the answer", {true, 1, {}, {}, false}, "event", -1, 3, 0},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left: its failures would join this case's list, and its closed
    // history would end Run at once.
    notes = Notes();
    history = vxtest::RecordingHistory();
    server.Script(c.script);
    ASSERT_TRUE(Run(Three(), server.Port())) << c.name;
    EXPECT_EQ(notes.successes, 0) << c.name;
    EXPECT_EQ(notes.failures, std::vector<int>{c.code}) << c.name;
    EXPECT_EQ(notes.blocks.size(), c.blocks) << c.name;
    const vxtest::HistoryLine* line = history.Find(c.line);
    ASSERT_NE(line, nullptr) << c.name;
    if (c.number != -1) {
      EXPECT_EQ(line->number, c.number) << c.name;
    }
    EXPECT_EQ(line->err, c.code) << c.name;
  }
}

TEST_F(JamExchange, NoServerFailsWithTheNetworkCode) {
  unsigned port;
  {
    // Lives just long enough to be given a port by the system. Its destructor closes the listener,
    // so nothing accepts there when the exchange connects.
    vxtest::JamServer gone;
    port = gone.Port();
  }
  ASSERT_TRUE(Run(Three(), port));
  EXPECT_EQ(notes.failures, std::vector<int>{3});
  EXPECT_EQ(history.Find("on conn sock")->err, 3);
}

TEST_F(JamExchange, AStoppedExchangeTellsNobody) {
  // A deliverable block is scripted, so the empty list at the end comes from the stop and not from
  // a silent server.
  vxtest::JuxiBlock good = vxtest::FullJams(0, 501, 1, 46384.0, "abc", false);
  server.Script({false, 1, {good.Bytes()}, {}, false});
  CSrvProtUserData user;
  const std::vector<Query> q = Three();
  CSrvProtJamUpdaterXi* p = CSrvProtJamUpdaterXi::Create(notes, user, 3, q.data(), 0xFFFFFFFF);
  CInetAddr a;
  a.host = u"127.0.0.1";
  a.port = server.Port();
  p->SetInetAddr(a);
  p->SetHistoric(&history);
  pm.AddProtocol(p, 0.0);
  // Run would go on to the end, so the steps are done by hand here: wait for the connection, stop,
  // then keep pumping until the history closes.
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.Find("on conn sock") != nullptr; }, &tick, 1));
  pm.StopAllRunningProtocols();
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &tick, 1));
  EXPECT_TRUE(notes.blocks.empty());
  EXPECT_EQ(notes.successes, 0);
  EXPECT_TRUE(notes.failures.empty());
}

TEST(JamExchangeCodes, ServerAnswersBecomeFailureCodes) {
  // The position is the server's answer and the value is the failure code: answer 1 is success
  // (0), 7 gives 4 and 12 gives 5. Answers without a code of their own, such as 14 or -1, become
  // 1.
  const int want[] = {1, 0, 1, 1, 1, 1, 8, 4, 1, 7, 8, 1, 5, 1, 1};
  for (int a = 0; a < 15; ++a) EXPECT_EQ(SrvProtErrorCodeConvertFromOld(a), want[a]) << a;
  EXPECT_EQ(SrvProtErrorCodeConvertFromOld(-1), 1);
}

}  // namespace
