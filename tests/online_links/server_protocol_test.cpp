// The protocol base through a small exchange against the Python loopback
// server: each way an exchange ends, with its exact step lines and the one
// code its owner hears; the stop that tells nobody; the buffer and history
// helpers; the error texts.
#include "online_links/server_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "online/support/probe_protocol.h"
#include "online/support/script_server.h"
#include "online_links/exchange_driver.h"
#include "platform/text_translator.h"

namespace {

using Line = std::tuple<std::string, int, int>;
using vxtest::ProbeNotes;
using vxtest::ProbeProtocol;

std::vector<Line> Lines(const vxtest::RecordingHistory& h) {
  std::vector<Line> out;
  for (const auto& l : h.lines) out.emplace_back(l.text, l.number, l.err);
  return out;
}

const std::vector<Line> kConnect = {{"StartProcess ", 0, 0}, {"conn inet", 0, 0}};
const std::vector<Line> kSteps = {{"on conn sock", 0, 0}, {"send", 1, 0}, {"send", 2, 0}, {"send", 3, 0}};

std::vector<Line> Join(std::initializer_list<std::vector<Line>> parts) {
  std::vector<Line> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class Exchange : public ::testing::Test {
 protected:
  // Runs the protocol to the close of its history.
  bool Run(ProbeProtocol* p) {
    p->SetHistoric(&history);
    pm.AddProtocol(p, 0.0);
    return vxtest::RunUntil(pm, [&] { return history.closed > 0 || notes.destroyed > 0; }, &tick, 1);
  }
  std::vector<Line> Host(unsigned port) { return {{"127.0.0.1", int(port), 0}, {"conn sock", 0, 0}}; }

  ProbeNotes notes;
  vxtest::RecordingHistory history;
  VXProcessManager pm;
  uint32_t tick = 100;
};

const char kRequest[] = "54455354" "02000000" "6869";  // "TEST", size 2, "hi"

TEST_F(Exchange, SuccessWritesEveryStepAndTheServerSeesTheRequest) {
  vxtest::ScriptServer server({"read:10 send:03000000616263 close"});
  ASSERT_NE(server.Port(), 0u);
  ProbeProtocol* p = new ProbeProtocol(&notes);
  p->SetInetAddr(u"127.0.0.1", int(server.Port()));
  ASSERT_TRUE(Run(p));
  EXPECT_EQ(notes.reply, "abc");
  EXPECT_EQ(notes.successes, 1);
  EXPECT_TRUE(notes.failures.empty());
  EXPECT_EQ(notes.destroyed, 1);
  EXPECT_EQ(history.opened, 1);
  EXPECT_EQ(history.closed, 1);
  EXPECT_EQ(Lines(history), Join({kConnect, Host(server.Port()), kSteps,
                                  {{"recv", 4, 0}, {"recv", 5, 0}, {"Succ ended", 0, 0}, {"closing sock", 0, 0},
                                   {"closed sock", 0, 0}}}));
  ASSERT_EQ(server.Seen().size(), 1u);
  EXPECT_EQ(server.Seen()[0], kRequest);
}

// The addresses are tried in order; a refusal with addresses left is a
// line, not a failure, and the close of that socket moves on.
TEST_F(Exchange, FirstAddressRefusedThenTheSecondTaken) {
  vxtest::ScriptServer server({"read:10 send:0100000078 close"});
  ProbeProtocol* p = new ProbeProtocol(&notes);
  const CInetAddr list[] = {{u"127.0.0.1", server.RefusingPort()}, {u"127.0.0.1", server.Port()}};
  p->SetInetAddrCont(2, list);
  ASSERT_TRUE(Run(p));
  EXPECT_EQ(notes.successes, 1);
  EXPECT_TRUE(notes.failures.empty());
  const std::vector<Line> lines = Lines(history);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<Line>(lines.begin(), lines.begin() + 4), Join({kConnect, Host(server.RefusingPort())}));
  EXPECT_EQ(std::get<0>(lines[4]), "on conn sock");
  EXPECT_NE(std::get<1>(lines[4]), 0);
  EXPECT_EQ(std::get<2>(lines[4]), 3);
  EXPECT_EQ(lines[5], Line("closing sock", 0, 0));
  EXPECT_EQ(std::vector<Line>(lines.begin() + 6, lines.begin() + 8), Host(server.Port()));
  EXPECT_EQ(lines.back(), Line("closed sock", 0, 0));
}

TEST_F(Exchange, AllAddressesRefusedFailsWithTheNetCode) {
  vxtest::ScriptServer server({"close"});
  ProbeProtocol* p = new ProbeProtocol(&notes);
  const CInetAddr list[] = {{u"127.0.0.1", server.RefusingPort()}, {u"127.0.0.1", server.RefusingPort()}};
  p->SetInetAddrCont(2, list);
  ASSERT_TRUE(Run(p));
  EXPECT_EQ(notes.failures, std::vector<int>{3});
  const std::vector<Line> lines = Lines(history);
  ASSERT_GE(lines.size(), 3u);
  // The last refusal fails the protocol; its close writes only the line.
  EXPECT_EQ(std::get<0>(lines[lines.size() - 3]), "on conn sock");
  EXPECT_EQ(std::get<2>(lines[lines.size() - 3]), 3);
  EXPECT_EQ(lines[lines.size() - 2], Line("closing sock", 0, 0));
  EXPECT_EQ(std::get<0>(lines.back()), "closed sock");
  EXPECT_EQ(std::get<2>(lines.back()), 1);
  EXPECT_EQ(notes.destroyed, 1);
}

// An abort that closes the connection before success fails with code 1.
TEST_F(Exchange, CloseBeforeSuccessFailsWithCodeOne) {
  vxtest::ScriptServer server({"read:10 stall"});
  vxtest::ClosingAbortFactory factory;
  ProbeProtocol* p = new ProbeProtocol(&notes);
  p->SetSocketFactory(&factory);
  p->SetInetAddr(u"127.0.0.1", int(server.Port()));
  p->SetHistoric(&history);
  pm.AddProtocol(p, 0.0);
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.Find("recv") != nullptr; }, &tick, 1));
  p->OnProcessAbortInitiated();
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return notes.destroyed > 0; }, &tick, 1));
  EXPECT_EQ(factory.aborts, 1);
  EXPECT_EQ(notes.failures, std::vector<int>{1});
  EXPECT_EQ(Lines(history).back(), Line("closed sock", -1, 1));
}

TEST_F(Exchange, NoStartEndsWithoutAnySocket) {
  ProbeProtocol* p = new ProbeProtocol(&notes, false);
  vxtest::ClosingAbortFactory factory;
  p->SetSocketFactory(&factory);
  ASSERT_TRUE(Run(p));
  EXPECT_TRUE(history.lines.empty());
  EXPECT_TRUE(notes.failures.empty());
  EXPECT_EQ(history.opened, 1);
  EXPECT_EQ(history.closed, 1);
  EXPECT_FALSE(pm.IsBusyProcess());
}

// An owner takes the ended protocol instead of its deleting itself.
struct Owner : IAbstractProtocolOwner {
  void OnProtocolEnded(IAbstractProtocol* p) override { ended.push_back(p); }
  std::vector<IAbstractProtocol*> ended;
};

TEST_F(Exchange, AnOwnerTakesTheEndedProtocol) {
  Owner owner;
  vxtest::NoSocketFactory factory;
  ProbeProtocol* idle = new ProbeProtocol(&notes, false);
  ProbeProtocol* socketless = new ProbeProtocol(&notes);
  socketless->SetSocketFactory(&factory);
  for (ProbeProtocol* p : {idle, socketless}) {
    p->SetProtocolOwner(&owner);
    p->SetHistoric(&history);
    pm.AddProtocol(p, 0.0);
  }
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return owner.ended.size() == 2; }, &tick, 1));
  EXPECT_EQ(notes.destroyed, 0);
  EXPECT_EQ(history.closed, 2);
  for (IAbstractProtocol* p : owner.ended) delete p;
  EXPECT_EQ(notes.destroyed, 2);
}

TEST_F(Exchange, NoSocketWritesTheLineAndTellsNoOwner) {
  vxtest::NoSocketFactory factory;
  ProbeProtocol* p = new ProbeProtocol(&notes);
  p->SetSocketFactory(&factory);
  ASSERT_TRUE(Run(p));
  EXPECT_EQ(Lines(history), (std::vector<Line>{{"StartProcess ", 0, 0}, {"socket creating", 1, 3}}));
  EXPECT_TRUE(notes.failures.empty());
  EXPECT_EQ(notes.destroyed, 1);
}

// The table of the ends after the request: each script, its last steps and
// the one code the owner hears.
struct End {
  const char* name;
  const char* script;
  unsigned timeout;
  std::vector<Line> tail;  // after the three sends
};

TEST_F(Exchange, EndsAfterTheRequest) {
  const std::vector<End> ends = {
      // The reply never comes: the socket's time-out ends the wait.
      {"stalled", "read:10 stall", 1, {{"recv", 4, 0}}},
      // Two of the three announced bytes, then the server drops.
      {"dropped", "read:10 send:030000006162 close", 0, {{"recv", 4, 0}, {"recv", 5, 0}}},
  };
  for (const End& e : ends) {
    SCOPED_TRACE(e.name);
    ProbeNotes n;
    vxtest::RecordingHistory h;
    vxtest::ScriptServer server({e.script});
    ProbeProtocol* p = new ProbeProtocol(&n);
    p->SetInetAddr(u"127.0.0.1", int(server.Port()));
    if (e.timeout) p->SetTimeout(e.timeout);
    p->SetHistoric(&h);
    pm.AddProtocol(p, 0.0);
    ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return n.destroyed > 0; }, &tick, 1));
    EXPECT_EQ(n.failures, std::vector<int>{3});
    EXPECT_EQ(n.successes, 0);
    const std::vector<Line> lines = Lines(h);
    std::vector<Line> want = Join({kConnect, Host(server.Port()), kSteps, e.tail});
    ASSERT_EQ(lines.size(), want.size() + 3);
    EXPECT_EQ(std::vector<Line>(lines.begin(), lines.begin() + long(want.size())), want);
    EXPECT_EQ(std::get<0>(lines[want.size()]), "event");
    EXPECT_NE(std::get<1>(lines[want.size()]), 0);
    EXPECT_EQ(std::get<2>(lines[want.size()]), 3);
    EXPECT_EQ(lines[want.size() + 1], Line("closing sock", 0, 0));
    EXPECT_EQ(std::get<0>(lines.back()), "closed sock");
  }
}

// A refused send: a protocol whose socket is gone sends nothing and writes
// nothing; a send the socket refuses fails with the net code.
struct RefusingSocketFactory : IAbstractSocketFactoryStandard {
  struct Refusing : IAbstractSocket {
    explicit Refusing(IAbstractSocketListener& l) : listener(l) {}
    int ConnectInternet() override { return 1; }
    int Connect(const vxchar*, unsigned) override { return 1; }
    int Close() override { return 0; }
    int SetTimeout(unsigned) override { return 1; }
    int Send(const void*, int) override { return 0; }
    int Receive(void*, int) override { return 0; }
    IAbstractSocketListener& listener;
  };
  IAbstractSocket* AsfCreateSocket(IAbstractSocketListener& l) override { return last = new Refusing(l); }
  Refusing* last = nullptr;
};

TEST_F(Exchange, ARefusedSendFailsWithTheNetCode) {
  RefusingSocketFactory factory;
  ProbeProtocol* p = new ProbeProtocol(&notes);
  p->SetSocketFactory(&factory);
  p->SetHistoric(&history);
  pm.AddProtocol(p, 0.0);
  pm.TimerFunc(100);
  pm.TimerFunc(200);
  ASSERT_NE(factory.last, nullptr);
  factory.last->listener.OnInternetConnect(0, 0);
  factory.last->listener.OnConnect(0, 0);
  EXPECT_EQ(notes.failures, std::vector<int>{3});
  EXPECT_EQ(Lines(history), Join({kConnect, {{"127.0.0.1", 1, 0}, {"conn sock", 0, 0}, {"on conn sock", 0, 0},
                                             {"send", 1, 3}, {"closing sock", 0, 0}, {"closed sock", -1, 1}}}));
  EXPECT_EQ(notes.destroyed, 1);
}

// A stopped exchange reports to nobody, whatever happens to it after.
TEST_F(Exchange, StoppedProtocolTellsNobody) {
  vxtest::ScriptServer server({"read:10 close"});
  ProbeProtocol* p = new ProbeProtocol(&notes);
  p->SetInetAddr(u"127.0.0.1", int(server.Port()));
  p->SetHistoric(&history);
  pm.AddProtocol(p, 0.0);
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.Find("send") != nullptr; }, &tick, 1));
  pm.StopAllRunningProtocols();
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return notes.destroyed > 0; }, &tick, 1));
  EXPECT_TRUE(notes.failures.empty());
  EXPECT_EQ(notes.successes, 0);
}

TEST(ProtocolBuffer, SetAppendAndTheSizeSentLittleEndian) {
  ProbeNotes notes;
  ProbeProtocol p(&notes);
  EXPECT_EQ(p.SetBuffer("abc", 0), nullptr);
  EXPECT_EQ(p.GetBuffer(), nullptr);
  EXPECT_EQ(p.AppendToBuffer("x", 0), nullptr);
  ASSERT_NE(p.SetBuffer("abc", 3), nullptr);
  ASSERT_NE(p.AppendToBuffer("de", 2), nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(p.GetBuffer()), p.GetBufferSize()), "abcde");
  EXPECT_EQ(p.AppendToBuffer("x", 0), p.GetBuffer());
  ASSERT_NE(p.SetBuffer("z", 1), nullptr);
  EXPECT_EQ(p.GetBufferSize(), 1u);
  // Without a socket nothing is sent and nothing written.
  vxtest::RecordingHistory h;
  p.SetHistoric(&h);
  EXPECT_EQ(p.Send(9, "a", 1), 0);
  EXPECT_TRUE(h.lines.empty());
}

TEST(ProtocolHistory, NumberZeroNeverFailsAndBoolFalseFailsWithCodeOne) {
  ProbeNotes notes;
  vxtest::RecordingHistory h;
  ProbeProtocol p(&notes);
  p.SetHistoric(&h);
  EXPECT_EQ(p.WriteHistory(u"a", 0, 8), 1);
  EXPECT_EQ(p.WriteHistory(u"b", 4, true), 1);
  EXPECT_TRUE(notes.failures.empty());
  EXPECT_EQ(p.WriteHistory(u"c", 0, false), 0);
  EXPECT_EQ(notes.failures, std::vector<int>{1});
  EXPECT_EQ(Lines(h), (std::vector<Line>{{"a", 0, 0}, {"b", 4, 0}, {"c", -1, 1}, {"closing sock", 0, 0}}));
}

TEST(ProtocolErrors, HistoryTextsAndLanguageKeys) {
  const std::vector<std::pair<int, std::u16string>> texts = {
      {0, u"OK"},           {1, u"unknown error (1)"}, {2, u"unknown error (2)"}, {3, u"net error"},
      {4, u"access denied"}, {5, u"unknown error (5)"}, {6, u"file error"},        {7, u"logic error"},
      {8, u"invalid data"}, {9, u"unknown error (9)"}, {10, u"unknown error (10)"}, {-4, u"unknown error (-4)"}};
  for (const auto& t : texts) EXPECT_EQ(std::u16string(GetSrvProtErrorCodeString(t.first).c_str()), t.second);
  VxSetTextTranslator(nullptr);
  const std::vector<std::pair<int, std::u16string>> keys = {
      {0, u"@OK"},          {1, u"@unknown error"}, {2, u"@memory error"}, {3, u"@net error"},
      {5, u"@DB error"},    {9, u"@no data"},       {10, u"@unknown error"}, {-1, u"@unknown error"}};
  for (const auto& k : keys) EXPECT_EQ(std::u16string(GetSrvProtErrorCodeLocalString(k.first).c_str()), k.second);
}

}  // namespace
