#include "foundation/runtime/process_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/time/tick_clock.h"
#include "support/alloc_sweep.h"

namespace {

uint32_t g_tick = 0;
uint32_t test_tick() { return g_tick; }

std::vector<std::string> g_log;

struct Job : IAbstractProcess {
  explicit Job(std::string n) : name(std::move(n)) {}
  void StartProcess() override {
    ++starts;
    g_log.push_back(name);
    if (onStart) onStart(*this);
  }
  void OnProcessStoppingInitiated() override {
    ++stops;
    if (onStop) onStop(*this);
  }
  std::string name;
  int starts = 0;
  int stops = 0;
  std::function<void(Job&)> onStart;
  std::function<void(Job&)> onStop;
};

struct Producer : IAbstractProcessManagerEx {
  IAbstractProcess* OnStartProcess() override {
    ++asked;
    return next;
  }
  int OnGetPeriod() override { return period; }
  IAbstractProcess* next = nullptr;
  int period = 1000;
  int asked = 0;
};

// The manager is driven the way the main loop drives it: with the tick
// counter, here a settable one.
class ProcessManager : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    vx_set_tick_source(test_tick);
  }
  void TearDown() override { vx_set_tick_source(nullptr); }
  void tickAt(uint32_t t) {
    g_tick = t;
    pm.TimerFunc(VXGetTickCount());
  }
  // Two protocols due on the same tick: the one of higher priority starts.
  void startProtocols(Job& high, Job& low) {
    pm.AddProtocol(&low, 1.0);
    pm.AddProtocol(&high, 2.0);
    tickAt(10);
    tickAt(11);
  }
  VXProcessManager pm;
};

TEST_F(ProcessManager, RunOnceProcessIsScheduledStartedAndRemoved) {
  Job job("a");
  EXPECT_EQ(pm.AddProcess(&job, 1.0), 1);
  tickAt(100);
  EXPECT_EQ(job.starts, 0);
  tickAt(101);
  EXPECT_EQ(job.starts, 1);
  EXPECT_EQ(job.m_owner, &pm);
  EXPECT_TRUE(pm.IsBusyProcess());
  job.ProcessEnded();
  EXPECT_FALSE(pm.IsBusyProcess());
  EXPECT_FALSE(pm.OnProcessEnded(&job));  // the entry is gone
  tickAt(5000);
  EXPECT_EQ(job.starts, 1);
}

TEST_F(ProcessManager, StartDelayAndPeriodAcrossTheTickWrap) {
  Job job("a");
  pm.AddProcess(1, 1000, &job, 5000, 1.0);
  const uint32_t t0 = 0xFFFFF000u;
  tickAt(t0);
  for (uint32_t early : {1u, 1000u, 4000u, 4001u, 5000u}) {
    tickAt(t0 + early);
    EXPECT_EQ(job.starts, 0) << early;
  }
  tickAt(t0 + 5001);
  EXPECT_EQ(job.starts, 1);
  job.ProcessEnded();  // the period counts from the end of the run
  tickAt(t0 + 6001);
  EXPECT_EQ(job.starts, 1);
  tickAt(t0 + 6002);
  EXPECT_EQ(job.starts, 2);
}

TEST_F(ProcessManager, OnlyTheHigherPriorityProtocolStarts) {
  Job low("low"), high("high");
  startProtocols(high, low);
  EXPECT_EQ(g_log, (std::vector<std::string>{"high"}));
  EXPECT_TRUE(pm.IsBusyProtocol());
  EXPECT_EQ(pm.BusyProtocol(), &high);
  tickAt(12);
  EXPECT_EQ(low.starts, 0);
  high.ProcessEnded();
  EXPECT_FALSE(pm.IsBusyProtocol());
  tickAt(13);
  EXPECT_EQ(g_log, (std::vector<std::string>{"high", "low"}));
}

TEST_F(ProcessManager, EqualPrioritiesRunInTheOrderAdded) {
  Job a("a"), b("b"), c("c"), top("top");
  pm.AddProcess(&a, 1.0);
  pm.AddProcess(&b, 1.0);
  pm.AddProcess(&top, 5.0);
  pm.AddProcess(&c, 1.0);
  tickAt(1);
  tickAt(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"top", "a", "b", "c"}));
}

TEST_F(ProcessManager, SimultaneousModeAppliesToLaterProtocols) {
  Job before("before"), x("x"), y("y");
  pm.AddProtocol(&before, 1.0);
  pm.SetSimultaneousProtocolsMode(true);
  pm.AddProtocol(&x, 1.0);
  pm.AddProtocol(&y, 1.0);
  tickAt(1);
  tickAt(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"x", "y", "before"}));
  EXPECT_EQ(pm.BusyProtocol(), &before);
  EXPECT_TRUE(pm.IsBusyProcess());
}

TEST_F(ProcessManager, RunningManagerEntryIsNotStartedTwice) {
  Job job("a");
  Producer producer;
  producer.next = &job;
  pm.AddProcess(1, &producer, 1.0);
  tickAt(1000);
  tickAt(1001);
  EXPECT_EQ(job.starts, 1);
  tickAt(2002);  // the period has passed again, but the run has not ended
  tickAt(3003);
  EXPECT_EQ(job.starts, 1);
  job.ProcessEnded();
  tickAt(4004);
  EXPECT_EQ(job.starts, 2);
}

TEST_F(ProcessManager, ProducerWithoutProcessSkipsTheRun) {
  Job job("a");
  Producer producer;
  pm.AddProcess(1, &producer, 1.0);
  tickAt(1000);
  tickAt(1001);
  EXPECT_EQ(producer.asked, 1);
  producer.next = &job;
  tickAt(1500);  // last tick moved on at the skipped run
  EXPECT_EQ(job.starts, 0);
  tickAt(2002);
  EXPECT_EQ(job.starts, 1);
}

TEST_F(ProcessManager, ImmediateRequestRunsOnceThenAFullPeriod) {
  Job job("a");
  Producer producer;
  producer.next = &job;
  producer.period = 10000;
  pm.AddProcess(1, &producer, 1.0);
  tickAt(100);
  tickAt(101);
  job.ProcessEnded();
  producer.RequestImmediately();
  tickAt(200);
  EXPECT_EQ(job.starts, 2);
  job.ProcessEnded();
  tickAt(10200);
  EXPECT_EQ(job.starts, 2);
  tickAt(10201);
  EXPECT_EQ(job.starts, 3);
}

TEST_F(ProcessManager, StopRequestLeavesEntriesRunningUntilTheyEnd) {
  Job proc("p"), proto("q");
  pm.AddProcess(&proc, 1.0);
  pm.AddProtocol(&proto, 1.0);
  tickAt(1);
  tickAt(2);
  proc.m_state = 7;
  pm.StopAllRunningProtocols();
  EXPECT_EQ(proto.stops, 1);
  EXPECT_EQ(proc.stops, 0);
  pm.StopAllRunning();
  EXPECT_TRUE(proc.m_stopRequested);
  EXPECT_EQ(proc.m_state, 0u);
  EXPECT_TRUE(pm.IsBusyProcess());
  EXPECT_TRUE(pm.IsBusyProtocol());
  proc.ProcessEnded();
  proto.ProcessEnded();
  EXPECT_FALSE(pm.IsBusyProcess());
  EXPECT_FALSE(pm.IsBusyProtocol());
}

TEST_F(ProcessManager, RemoveProtocolFreesTheProtocolList) {
  Job first("first"), second("second");
  startProtocols(first, second);
  EXPECT_TRUE(pm.RemoveProtocol(&first));
  EXPECT_FALSE(pm.RemoveProtocol(&first));
  tickAt(12);
  EXPECT_EQ(g_log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ProcessManager, EndingOrAddingInsideCallbacksSkipsNoEntry) {
  Job a("a"), b("b"), c("c"), added("added");
  a.onStart = [](Job& self) { self.ProcessEnded(); };  // removes its own entry mid-pass
  b.onStart = [this, &added](Job& self) {
    pm.AddProcess(&added, 9.0);  // grows the list ahead of the pass
    self.ProcessEnded();
  };
  c.onStop = [](Job& self) { self.ProcessEnded(); };
  pm.AddProcess(&a, 3.0);
  pm.AddProcess(&b, 2.0);
  pm.AddProcess(&c, 1.0);
  tickAt(1);
  tickAt(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(pm.OnProcessEnded(&a));
  pm.StopAllRunning();  // c ends from inside its stop callback
  EXPECT_FALSE(pm.IsBusyProcess());
  tickAt(3);
  tickAt(4);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a", "b", "c", "added"}));
}

// Reporting an end takes no memory: under any failing allocation the
// process's entry ends and the list is free for the next.
TEST_F(ProcessManager, AnEndIsReportedUnderFailingAllocations) {
  Job job("job"), other("other");
  vxtest::AllocSweep(
      [&] {
        pm.AddProtocol(&job, 2.0);
        pm.AddProcess(&other, 1.0);
        tickAt(g_tick + 1);
        tickAt(g_tick + 1);
      },
      [&] { job.ProcessEnded(); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        EXPECT_FALSE(pm.IsBusyProtocol()) << run.n;
        EXPECT_TRUE(pm.IsBusyProcess()) << run.n;
        other.ProcessEnded();
      });
}

TEST_F(ProcessManager, ProtocolEndingAtOnceLeavesTheListFree) {
  Job quick("quick"), next("next");
  quick.onStart = [](Job& self) { self.ProcessEnded(); };
  startProtocols(quick, next);
  EXPECT_FALSE(pm.IsBusyProtocol());
  tickAt(12);
  EXPECT_EQ(g_log, (std::vector<std::string>{"quick", "next"}));
}

}  // namespace

// A producer registered as a protocol source first runs after its own start
// delay, then once a period after each run.
TEST_F(ProcessManager, AProducersFirstRunWaitsForItsStartDelay) {
  struct Delayed : Producer {
    int OnGetStartDelay() override { return 8000; }
  } p;
  p.period = 175000;
  Job job("juxi");
  p.next = &job;
  pm.AddProtocol(1, &p, 0.0);
  tickAt(1000);
  tickAt(9000);
  EXPECT_EQ(p.asked, 0);
  tickAt(9001);
  EXPECT_EQ(p.asked, 1);
  job.ProcessEnded();
  tickAt(9001 + 175000);
  EXPECT_EQ(p.asked, 1);
  tickAt(9002 + 175000);
  EXPECT_EQ(p.asked, 2);
}

// A producer that goes removes its entries; a process it started that still
// runs is asked to stop and its late end is harmless.
TEST_F(ProcessManager, RemovingAProducerStopsItsRunningProcess) {
  Producer p;
  Job job("a");
  p.next = &job;
  pm.AddProtocol(1, &p, 0.0);
  tickAt(10);
  tickAt(1011);
  ASSERT_EQ(job.starts, 1);
  ASSERT_TRUE(pm.IsBusyProtocol());
  EXPECT_TRUE(pm.RemoveProcessManager(&p));
  EXPECT_EQ(job.stops, 1);
  EXPECT_TRUE(job.m_stopRequested);
  EXPECT_FALSE(pm.IsBusyProtocol());
  job.ProcessEnded();
  for (uint32_t t = 2000; t < 10000; t += 1000) tickAt(t);
  EXPECT_EQ(p.asked, 1);
  EXPECT_FALSE(pm.RemoveProcessManager(&p));
}

// A process still waiting to start can be taken back from either list and
// is never started; one that runs stays until it ends.
TEST_F(ProcessManager, AWaitingProcessIsTakenBackARunningOneIsNot) {
  Job queued("queued"), protocol("protocol"), running("running");
  pm.AddProcess(&running, 1.0);
  tickAt(100);
  tickAt(101);
  ASSERT_EQ(running.starts, 1);
  pm.AddProcess(&queued, 1.0);
  pm.AddProtocol(&protocol, 1.0);
  EXPECT_TRUE(pm.RemoveWaiting(&queued));
  EXPECT_TRUE(pm.RemoveWaiting(&protocol));
  EXPECT_FALSE(pm.RemoveWaiting(&queued));
  EXPECT_FALSE(pm.RemoveWaiting(&running));
  for (uint32_t t = 102; t < 110; ++t) tickAt(t);
  EXPECT_EQ(queued.starts, 0);
  EXPECT_EQ(protocol.starts, 0);
  EXPECT_TRUE(pm.IsBusyProcess());
  running.ProcessEnded();
  EXPECT_FALSE(pm.IsBusyProcess());
}
