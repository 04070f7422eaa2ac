// The message provider on the tick seam: which subscription each 3000 ms
// turn chooses (first due times, period 0, ties, instant codes and fast
// rhythms), the overrides on both buffers as the Python reader decodes
// them, merging envelopes, the records an incoming container collects, and
// the refused record reported as such.
#include "online/messaging/message_provider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/support/mess_server.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

using Codes = std::vector<VXMS_MESSAGE_CODES>;

// Lets the tests write message codes as plain numbers, including ones such as 17 that no
// subscription in a test carries; each is cast to the enum unchecked.
Codes C(std::initializer_list<uint32_t> list) {
  Codes c;
  for (uint32_t v : list) c.push_back(VXMS_MESSAGE_CODES(v));
  return c;
}

// One row of InsertSubInfo's arguments. The three times are in milliseconds: a period of 0 gives
// no rhythm of its own, and `fast` applies only for `window` ms after an instant code is queued.
struct Sub {
  uint32_t id;
  const vxchar* tag;
  Codes codes;
  uint32_t period, fast, window;
};

// The tick at which the fixture's clock stands. Expected times are offsets from it, so "6000 DPOI"
// means the turn at tick 1006000.
constexpr uint32_t kStart = 1000000;

// Members are built in declared order, so `clocks` fixes the tick before `p` is constructed and is
// still there when `p` is destroyed. Keep the two in this order.
class Provider : public ::testing::Test {
 protected:
  // The order of `subs` matters twice: it gives the index in Subscriptions() and it settles ties
  // between subscriptions. A failed ASSERT here returns from Make alone, so the test body would go
  // on with fewer subscriptions.
  void Make(const std::vector<Sub>& subs, const Codes& instant = {}) {
    for (const Sub& s : subs)
      ASSERT_EQ(p.InsertSubInfo(s.id, s.tag, unsigned(s.codes.size()), s.codes.data(), s.period, s.fast, s.window), 1);
    p.InsertInstantMessCodes(unsigned(instant.size()), instant.data());
  }
  // Forms a record with a single int parameter of id 1, which Decoded shows as "1:1:value". The
  // result is that of AddOutputMessage, so a test can tell a refused record (0) from an accepted
  // one (1).
  int Queue(uint32_t code, int value, VXMS_OVERRIDE_TYPES o = VXMS_OVERRIDE_ADD) {
    VXMS_PARAM param = VxMsInt(1, value);
    return p.AddOutputMessage(VXMS_MESSAGE_CODES(code), 1, &param, o);
  }
  // The turns from `from` to `to` ms after the start, one per 3000 ms, and
  // `at(ms)` run before the turn at that time.
  std::vector<std::string> Turns(uint32_t from, uint32_t to, const std::function<void(uint32_t)>& at = nullptr) {
    std::vector<std::string> out;
    // A turn that chooses nothing leaves no entry in the list. Choosing a subscription moves its
    // schedule on, so a second call to Turns continues from the state the first one left.
    for (uint32_t t = from; t <= to; t += 3000) {
      if (at) at(t);
      // The time goes in as an argument and TestTick() stays where it was. A test that queues a
      // record partway through must set TestTick() itself if the time of queuing matters.
      if (CVxMessSubInfo* s = p.GetMostActualSubInfo(kStart + t))
        out.push_back(std::to_string(t) + " " + s->m_tag.GetAString());
    }
    return out;
  }

  vxtest::FixedClocks clocks{kStart};
  VxMessProvider p;
};

using List = std::vector<std::string>;

// The turn at 3000 comes before the first due time of 5000, so DPOI goes at 6000. It is then due
// at 6000 + 120000 = 126000, and a turn falling exactly on the due time takes it. SOSA has period
// 0 and no record queued, so it is not chosen.
TEST_F(Provider, AFirstDueAfter5000msThenEveryPeriod) {
  Make({{2010, u"DPOI", C({7}), 120000, 0, 0}, {2015, u"SOSA", C({45}), 0, 0, 0}});
  EXPECT_EQ(Turns(3000, 300000), (List{"6000 DPOI", "126000 DPOI", "246000 DPOI"}));
}

// The paging client's seven subscriptions: all first due after 5000 ms,
// the later first, one per turn, then each by its period.
TEST_F(Provider, TheSevenSubscriptionsOfThePagingClient) {
  // A period counts from the turn that chose the subscription, not from its earlier due time. MONI
  // goes at 9000, is due at 64000 and goes at 66000; then it is due at 121000 and goes at 123000.
  // SOSA and TAXI have period 0 and nothing queued, so they don't appear, and MESS keeps to 60000
  // because no instant code starts its fast rhythm.
  Make({{2010, u"DPOI", C({7, 8, 13, 43, 44, 40, 41, 42, 46}), 120000, 0, 0},
        {2011, u"ADDP", C({8, 13, 49}), 240000, 0, 0},
        {2012, u"MESS", C({9, 10, 11, 12, 5, 4, 6, 14, 15}), 60000, 10000, 180000},
        {2013, u"MONI", C({1, 2, 9, 10, 51}), 55000, 0, 0},
        {2014, u"NEWS", C({38}), 300000, 0, 0},
        {2015, u"SOSA", C({45}), 0, 0, 0},
        {2016, u"TAXI", C({1, 48, 50, 21, 20, 31, 23, 26}), 0, 20000, 180000}},
       C({51, 45, 48, 23, 21, 31, 39, 26, 35, 36}));
  EXPECT_EQ(Turns(3000, 140000), (List{"6000 NEWS", "9000 MONI", "12000 MESS", "15000 ADDP", "18000 DPOI",
                                       "66000 MONI", "72000 MESS", "123000 MONI", "132000 MESS", "138000 DPOI"}));
}

// All three are due at 5000, and the one inserted last wins the tie. Since each period runs from
// its own turn, the 3000 ms spacing remains: C is next due at 66000, B at 69000 and A at 72000.
TEST_F(Provider, EqualLatenessGoesToTheLaterThenOnePerTurn) {
  Make({{1, u"A", C({1}), 60000, 0, 0}, {2, u"B", C({2}), 60000, 0, 0}, {3, u"C", C({3}), 60000, 0, 0}});
  EXPECT_EQ(Turns(3000, 72000),
            (List{"6000 C", "9000 B", "12000 A", "66000 C", "69000 B", "72000 A"}));
}

TEST_F(Provider, AnInstantCodeGoesNextEvenPastAnOverdueOne) {
  Make({{2010, u"DPOI", C({7}), 120000, 0, 0}, {2013, u"MONI", C({1, 2, 9, 10, 51}), 55000, 0, 0}}, C({51}));
  // The turns begin at 9000, when both subscriptions have been due since 5000. A turn yields one
  // subscription, so DPOI waits until 12000 although it is overdue.
  EXPECT_EQ(Turns(9000, 12000, [&](uint32_t t) {
              if (t == 9000) EXPECT_EQ(Queue(51, 1), 1);
            }),
            (List{"9000 MONI", "12000 DPOI"}));
}

TEST_F(Provider, AnInstantCodeStartsTheFastRhythmForItsWindow) {
  Make({{2016, u"TAXI", C({1, 48, 23}), 0, 20000, 180000}}, C({23}));
  // The window counts from the tick at which the record is queued: 1000 + 180000 = 181000. After
  // the pending turn at 3000 the next is due at 23000 and goes at 24000, then every 21000 ms. The
  // turn at 171000 is still inside the window and sets 191000, so 192000 goes too; by then the
  // window is over and period 0 gives no further turn.
  vxtest::TestTick() = kStart + 1000;
  EXPECT_EQ(Queue(23, 1), 1);
  EXPECT_EQ(Turns(3000, 400000), (List{"3000 TAXI", "24000 TAXI", "45000 TAXI", "66000 TAXI", "87000 TAXI",
                                        "108000 TAXI", "129000 TAXI", "150000 TAXI", "171000 TAXI", "192000 TAXI"}));
}

TEST_F(Provider, MessTurnsTo10sFor180sAfterAnInstantRecord) {
  Make({{2012, u"MESS", C({6}), 60000, 10000, 180000}}, C({6}));
  const List got = Turns(3000, 372000, [&](uint32_t t) {
    if (t == 72000) {
      // Queued at 70000, the record keeps the fast rhythm until 250000. From 72000 each turn is
      // due 10000 ms on and goes at the next multiple of 3000, hence steps of 12000. The turn at
      // 240000 still sets 250000, taken at 252000; after that the 60000 ms period returns, giving
      // 312000 and 372000.
      vxtest::TestTick() = kStart + 70000;
      Queue(6, 1);
    }
  });
  EXPECT_EQ(got, (List{"6000 MESS", "66000 MESS", "72000 MESS", "84000 MESS", "96000 MESS", "108000 MESS",
                        "120000 MESS", "132000 MESS", "144000 MESS", "156000 MESS", "168000 MESS", "180000 MESS",
                        "192000 MESS", "204000 MESS", "216000 MESS", "228000 MESS", "240000 MESS", "252000 MESS",
                        "312000 MESS", "372000 MESS"}));
}

TEST_F(Provider, TwoPendingTheEarlierFirst) {
  Make({{2015, u"SOSA", C({45}), 0, 0, 0}, {2016, u"TAXI", C({23}), 0, 0, 0}}, C({45, 23}));
  // The records are queued in the opposite order to the subscriptions, which shows that among
  // pending ones the place in the list decides and not the order of queuing. This is the reverse
  // of a tie in lateness, where the later subscription wins.
  Queue(23, 1);
  Queue(45, 1);
  EXPECT_EQ(Turns(3000, 30000), (List{"3000 SOSA", "6000 TAXI"}));
}

// Ticks wrap: ordering takes the signed difference, and a fast rhythm
// begun at tick 0 is marked as begun at 1.
TEST_F(Provider, TheScheduleAcrossTheTickWrap) {
  // Set before Make, because the first due time counts from the tick at insertion. This tick is
  // 4096 ms short of the wrap, so the due time 5000 ms on is tick 904. At +3000 an unsigned
  // comparison would take 904 as long past; the signed difference says 2000 ms remain.
  vxtest::TestTick() = 0xFFFFF000u;
  Make({{2012, u"MESS", C({6}), 60000, 0, 0}, {2016, u"TAXI", C({23}), 0, 20000, 180000}}, C({23}));
  EXPECT_EQ(p.GetMostActualSubInfo(0xFFFFF000u + 3000), nullptr);
  CVxMessSubInfo* s = p.GetMostActualSubInfo(0xFFFFF000u + 6000);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_tag, u"MESS");
  EXPECT_EQ(s->m_due, uint32_t(0xFFFFF000u + 66000));
  vxtest::TestTick() = 0;
  Queue(23, 1);
  EXPECT_EQ(p.Subscriptions()[1]->m_fastStart, 1u);
}

// Both buffers as the Python reader decodes them.
std::string Decoded(const cMemStruct& m) {
  unsigned n = 0;
  const unsigned char* b = m.getAll(&n);
  const std::string lines =
      vxtest::MessEnvelope("read", vxtest::ToHex(std::string(reinterpret_cast<const char*>(b), n)));
  // Drops the header line with its total, count, client and identifier, so that cases compare
  // records alone. If the reader's output has no line break, find gives npos, npos + 1 is 0, and
  // the whole text comes back for the failure message.
  return lines.substr(lines.find('\n') + 1);
}

// Code 6 with a first value (none for -1), code 4, then code 6 again with
// the override.
TEST_F(Provider, OverridesOnBothBuffers) {
  // Code 4 stands between the two records of code 6 so that the order shows what an override does:
  // the old record is taken out and the new one appended after code 4, not written over in place.
  // SAME takes out only a record with equal bytes, so 5 then 7 keeps both; REPLACE goes by the
  // code whatever the value.
  struct Case {
    const char* name;
    int first, second;
    VXMS_OVERRIDE_TYPES override;
    std::string want;
  } cases[] = {
      {"add twice", 5, 5, VXMS_OVERRIDE_ADD, "rec code=6 n=1 1:1:5\nrec code=4 n=1 1:1:99\nrec code=6 n=1 1:1:5"},
      {"same twice", 5, 5, VXMS_OVERRIDE_SAME, "rec code=4 n=1 1:1:99\nrec code=6 n=1 1:1:5"},
      {"same, other bytes", 5, 7, VXMS_OVERRIDE_SAME,
       "rec code=6 n=1 1:1:5\nrec code=4 n=1 1:1:99\nrec code=6 n=1 1:1:7"},
      {"replace", 5, 7, VXMS_OVERRIDE_REPLACE, "rec code=4 n=1 1:1:99\nrec code=6 n=1 1:1:7"},
      {"replace into none", -1, 7, VXMS_OVERRIDE_REPLACE, "rec code=4 n=1 1:1:99\nrec code=6 n=1 1:1:7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new provider for each case, as records left from the case before would show up in both
    // buffers.
    VxMessProvider q;
    const Codes codes = C({6, 4});
    q.InsertSubInfo(2012, u"MESS", 2, codes.data(), 60000, 0, 0);
    VXMS_PARAM a = VxMsInt(1, c.first), other = VxMsInt(1, 99), b = VxMsInt(1, c.second);
    if (c.first != -1) EXPECT_EQ(q.AddOutputMessage(VXMS_MESSAGE_CODES(6), 1, &a, VXMS_OVERRIDE_ADD), 1);
    EXPECT_EQ(q.AddOutputMessage(VXMS_MESSAGE_CODES(4), 1, &other, VXMS_OVERRIDE_ADD), 1);
    EXPECT_EQ(q.AddOutputMessage(VXMS_MESSAGE_CODES(6), 1, &b, c.override), 1);
    const CVxMessSubInfo& s = *q.Subscriptions()[0];
    EXPECT_EQ(Decoded(*s.m_since), c.want);
    EXPECT_EQ(Decoded(*s.m_send), c.want);
  }
}

TEST_F(Provider, ACodeNobodyCarriesIsAcceptedAndDropped) {
  Make({{2012, u"MESS", C({6}), 60000, 0, 0}});
  EXPECT_EQ(Queue(17, 1), 1);
  // The buffer is wholly empty: a dropped record doesn't even create the 52-byte envelope head.
  EXPECT_EQ(p.Subscriptions()[0]->m_since->getCount(), 0u);
  p.SetActive(0);
  EXPECT_EQ(Queue(6, 1), 0);
  EXPECT_EQ(p.GetActive(), 0);
}

TEST_F(Provider, TheRecordPastThe101stIsReportedRefused) {
  Make({{2012, u"MESS", C({6, 9}), 60000, 0, 0}, {2013, u"MONI", C({9}), 55000, 0, 0}});
  // The values differ and the records are added without an override, so each takes a place of its
  // own and the 102nd finds the envelope full.
  for (int i = 0; i < 101; ++i) ASSERT_EQ(Queue(6, i), 1);
  EXPECT_EQ(Queue(6, 101), 0);
  // One carrier with room is enough.
  EXPECT_EQ(Queue(9, 1), 1);
  EXPECT_EQ(VxMessFormat::RecordCount(*p.Subscriptions()[0]->m_since), 101u);
  EXPECT_EQ(VxMessFormat::RecordCount(*p.Subscriptions()[1]->m_since), 1u);
}

// The line names the subscription and the code, once per exchange.
TEST_F(Provider, ARefusedRecordIsTracedOncePerExchange) {
  Make({{2012, u"MESS", C({6}), 60000, 0, 0}});
  const std::string log = vxtest::TraceOf([&] {
    // Records 102 to 104 are all refused with no exchange between them, so three refusals must
    // give a single line.
    for (int i = 0; i < 104; ++i) Queue(6, i);
  });
  EXPECT_EQ(vxtest::TagCount(log, "VXMS MESS: record of code 6 refused"), 1u);
}

TEST_F(Provider, MergingEnvelopes) {
  cMemStruct one(1, 512), env(1, 512);
  const VXMS_PARAM v = VxMsInt(1, 3);
  VxMessFormat::FormMessage(6, 1, &v, one);
  VxMessFormat::AddToBuff(one.getAll(nullptr), one.getCount(), env);
  VxMessFormat::AddToBuff(one.getAll(nullptr), one.getCount(), env);
  cMemStruct buffer(1, 512);
  // Refused input leaves the buffer empty, as the size check after the first merge confirms. 51
  // bytes is one short of the envelope head.
  EXPECT_EQ(VxMessProvider::AddMessageBuff(nullptr, 52, &buffer), 0);
  EXPECT_EQ(VxMessProvider::AddMessageBuff(env.getAll(nullptr), 51, &buffer), 0);
  ASSERT_EQ(VxMessProvider::AddMessageBuff(env.getAll(nullptr), env.getCount(), &buffer), 1);
  // One record is 12 + 24 = 36 bytes, so the envelope is 52 + 2 × 36 = 124. Merging into an empty
  // buffer gives the same size, and the second merge adds records without a second head.
  EXPECT_EQ(buffer.getCount(), env.getCount());
  ASSERT_EQ(VxMessProvider::AddMessageBuff(env.getAll(nullptr), env.getCount(), &buffer), 1);
  EXPECT_EQ(VxMessFormat::RecordCount(buffer), 4u);
  EXPECT_EQ(Decoded(buffer),
            "rec code=6 n=1 1:1:3\nrec code=6 n=1 1:1:3\nrec code=6 n=1 1:1:3\nrec code=6 n=1 1:1:3");
}

// A reply with container and listener codes: the listener hears its record
// at once, the container's records wait, whole, for GetInputMessages.
TEST_F(Provider, AnIncomingContainerCollectsItsRecords) {
  struct Listener : VxMessListener {
    void IncomMessage(unsigned code, unsigned count, VXMS_PARAM* params) override {
      heard.push_back(std::to_string(code) + ":" + std::to_string(count) + ":" + std::to_string(params[0].value.i));
    }
    std::vector<std::string> heard;
  } listener;
  const Codes heardCodes = C({11}), held = C({40, 41});
  EXPECT_EQ(p.AddListener(&listener, 1, heardCodes.data()), 0);
  const int slot = p.AddIncommContainer(2, held.data());
  EXPECT_EQ(slot, 1);
  const std::string reply = vxtest::FromHex(vxtest::MessEnvelope(
      "write", R"({"interval": 20, "records": [{"code": 40, "params": [[1, 4, "Hi"], [2, 8, "aabbcc"]]},
               {"code": 11, "params": [[1, 1, 5]]}, {"code": 41, "params": [[3, 5, "abc"], [4, 3, 1.5]]},
               {"code": 40, "params": [[5, 7, [2, 1, "0102"]]]}]})"));
  p.OnPagingProtSuccess(reply.data(), int(reply.size()), 0);
  EXPECT_EQ(listener.heard, std::vector<std::string>{"11:1:5"});
  EXPECT_EQ(p.GetExchangeTime(), 20u);
  unsigned n = 0, *codes = nullptr, *counts = nullptr;
  VXMS_PARAM* params = nullptr;
  ASSERT_EQ(p.GetInputMessages(slot, &n, &codes, &counts, &params), 1);
  // By code, each code's records in their order.
  ASSERT_EQ(n, 3u);
  // The parameters of all records lie in one flat array, split by the counts. With 2, 1 and 2, the
  // first record of code 40 has params[0] and [1], the second has params[2], and code 41 has
  // params[3] and [4].
  EXPECT_EQ(std::vector<unsigned>(codes, codes + 3), (std::vector<unsigned>{40, 40, 41}));
  EXPECT_EQ(std::vector<unsigned>(counts, counts + 3), (std::vector<unsigned>{2, 1, 2}));
  EXPECT_EQ(std::u16string(static_cast<const vxchar*>(params[0].value.p)), u"Hi");
  // A blob's leading size word counts itself: 4 + 3 bytes gives 7. An array has an 8-byte head of
  // count and element size, so two elements of one byte take 10.
  EXPECT_EQ(std::string(static_cast<const char*>(params[1].value.p), 7), std::string("\x07\0\0\0\xaa\xbb\xcc", 7));
  EXPECT_EQ(std::string(static_cast<const char*>(params[2].value.p), 10), std::string("\x02\0\0\0\x01\0\0\0\x01\x02", 10));
  EXPECT_EQ(std::string(static_cast<const char*>(params[3].value.p)), "abc");
  EXPECT_EQ(params[4].value.d, 1.5);
  // Collected once.
  ASSERT_EQ(p.GetInputMessages(slot, &n, &codes, &counts, &params), 1);
  // An emptied container still answers 1; the count of 0 is what says that nothing has arrived
  // since.
  EXPECT_EQ(n, 0u);
}

// An SOS record whose exchange failed went nowhere until the next SOS: the
// subscription has no period, and the failure clears nothing pending.
TEST_F(Provider, AFailedExchangeWithoutARhythmIsTriedAgain30sLater) {
  Make({{2015, u"SOSA", C({45}), 0, 0, 0}}, C({45}));
  ASSERT_EQ(Queue(45, 1), 1);
  // The retry counts from the tick of the failure, so 3000 + 30000 gives the turn at 33000.
  // OnStartProcess takes its time from TestTick(), which is why the clock is moved first.
  vxtest::TestTick() = kStart + 3000;
  std::unique_ptr<IAbstractProcess> exchange(p.OnStartProcess());
  ASSERT_NE(exchange, nullptr);
  p.OnPagingProtFailure(kSrvProtNet);
  EXPECT_EQ(Turns(6000, 36000), (List{"33000 SOSA"}));
  // Chosen once, it has no rhythm again.
  EXPECT_EQ(Turns(39000, 300000), List{});
}

TEST_F(Provider, AStatusWordSetsTheIntervalTo180AndFailuresTheExchangeTimeTo30) {
  p.InitializeEx(10, "0123-4567-89AB-CDEF", 41216, nullptr);
  EXPECT_EQ(p.GetExchangeTime(), 10u);
  const std::string refused = vxtest::FromHex(vxtest::MessEnvelope("write", R"({"status": 1})"));
  p.OnPagingProtSuccess(refused.data(), int(refused.size()), 0);
  EXPECT_EQ(p.GetExchangeInterval(), 180u);
  EXPECT_EQ(p.GetExchangeTime(), 180u);
  p.OnPagingProtFailure(3);
  EXPECT_EQ(p.GetExchangeTime(), 30u);
  p.SetExchangeInterval(0);
  // An interval of 0 switches the exchange off: the time reads as all ones, even though the
  // failure had just set it to 30.
  EXPECT_EQ(p.GetExchangeTime(), 0xFFFFFFFFu);
}

}  // namespace
