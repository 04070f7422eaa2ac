// The trace log in a temporary log folder with a set clock and tick counter:
// the start line, the 64 KiB restart, the file name, the wide form, the
// allocation-failure hook, the scoped timers and the timing collector.
#include "foundation/diagnostics/trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/time/local_clock.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/time/tick_clock.h"
#include "foundation/diagnostics/trace_timer.h"
#include "support/temp_dir.h"

namespace {

// Ticks move only when a test assigns this. The fixture does not reset it, so a test sets its own
// start value before it measures.
uint32_t g_tick = 0;
uint32_t fixed_tick() { return g_tick; }
// 3723 is 1 * 3600 + 2 * 60 + 3 seconds past midnight.
int64_t fixed_now() { return 946684800 + 3723; }  // 2000-01-01 01:02:03 UTC

std::u16string widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class Trace : public ::testing::Test {
 protected:
  // setenv alone does not have to reach the C library's time conversion; tzset makes it read TZ
  // again, so the local times in the expected lines equal UTC on every machine.
  void SetUp() override {
    setenv("TZ", "UTC0", 1);
    tzset();
    vx_set_time_source(fixed_now);
    vx_set_tick_source(fixed_tick);
    log_ = dir_.str() + "/log";
    vx_set_trace_folder(widen(log_).c_str());
    set_trace_filename(u"errors.txt");
    // Marked as started so that a test sees nothing but its own lines; the tests about the start
    // line clear this again.
    vx_set_trace_started(true);
  }
  // These settings are global and outlive the fixture object. The folder is unset while dir_ still
  // exists, so nothing more is traced into it.
  void TearDown() override {
    vx_set_trace_folder(nullptr);
    set_trace_filename(u"errors.txt");
    vx_set_tick_source(nullptr);
    vx_set_time_source(nullptr);
  }
  // Binary mode keeps the \r\n pairs as written. A file that does not exist reads as "", so
  // callers cannot tell it from an empty one.
  std::string read(const std::string& name = "errors.txt") const {
    std::ifstream in(log_ + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  vxtest::TempDir dir_;
  std::string log_;
};

TEST_F(Trace, FirstLineOfTheProcessWritesTheStartLineOnce) {
  vx_set_trace_started(false);
  trace("hello %d", 5);
  trace("%s", "again");
  EXPECT_EQ(read(), ">\r\n2000-01-01 01:02:03 start log\r\nhello 5\r\nagain\r\n");
}

TEST_F(Trace, FileIsEmptiedWhenItReaches64KiB) {
  struct Case {
    size_t before;
    size_t kept;
  } cases[] = {{65535, 65535}, {65536, 0}, {70000, 0}};
  for (const Case& c : cases) {
    vx_set_trace_started(false);
    trace("first");  // the start line comes once, not again after a restart
    // Opening without append replaces the content, so the size is exactly c.before. The temporary
    // stream closes at the end of the statement, which flushes it before the next trace.
    std::ofstream(log_ + "/errors.txt", std::ios::binary) << std::string(c.before, 'x');
    trace("ok");
    EXPECT_EQ(read(), std::string(c.kept, 'x') + "ok\r\n") << c.before;
  }
}

TEST_F(Trace, FileNameChoosesOrStopsTheOutput) {
  set_trace_filename(u"/other.txt");  // no second slash
  trace("to other");
  EXPECT_EQ(read("other.txt"), "to other\r\n");
  // A null name and an empty one both stop the output; neither falls back to an earlier file.
  for (const vxchar* stop : {static_cast<const vxchar*>(nullptr), u""}) {
    set_trace_filename(stop);
    trace("lost");
  }
  set_trace_filename(u"errors.txt");
  EXPECT_EQ(read(), "");
  EXPECT_EQ(read("other.txt"), "to other\r\n");
}

TEST_F(Trace, SilentWithoutALogFolder) {
  vx_set_trace_folder(nullptr);
  trace("lost");
  vx_set_trace_folder(widen(log_).c_str());
  // Output resumes with this line; the one traced without a folder was dropped, not queued.
  trace("kept");
  EXPECT_EQ(read(), "kept\r\n");
}

TEST_F(Trace, ConditionalAssertionAndTimeForms) {
  trace_if(false, "no");
  trace_if(true, "yes %d", 1);
  VX_ASSERT(true, "fine");
  VX_ASSERT(false, "broken 100%");  // text, not a format
  trace_time("at");
  // Without a label the time stands alone, with no leading space. The null format on the next line
  // adds no line at all.
  trace_time(nullptr);
  trace(static_cast<const char*>(nullptr));
  EXPECT_EQ(read(), "yes 1\r\nbroken 100%\r\nat 2000-01-01 01:02:03\r\n2000-01-01 01:02:03\r\n");
}

TEST_F(Trace, WideFormIsFormattedConvertedAndCutAt255) {
  // In the wide form %s takes a UTF-16 string. U+0416 comes out as the single byte C6, its
  // Windows-1251 code.
  trace(u"%d units of %s", 3, u"Ж");
  std::u16string longText(300, u'w');
  trace(u"%s", longText.c_str());
  EXPECT_EQ(read(), "3 units of \xC6\r\n" + std::string(255, 'w') + "\r\n");
}

TEST_F(Trace, IntervalSinceTheMemorisedTick) {
  g_tick = 1000;
  EXPECT_EQ(VxTickCountMemorize(), 1000u);
  g_tick = 1250;
  // The label is copied, not used as a format, so its %s survives in the output.
  EXPECT_EQ(VxTickCountInterval(u"step %s"), 250u);
  g_tick = 1300;
  // 50 is 1300 - 1250: each interval call also memorises the current tick. A null label still
  // returns the interval but writes nothing.
  EXPECT_EQ(VxTickCountInterval(nullptr), 50u);
  EXPECT_EQ(read(), "step %s : 250\r\n");
}

TEST_F(Trace, MemoryFailuresAreTraced) {
  EXPECT_EQ(chkMalloc(0, 0x8000000, "pool.cpp", 42), nullptr);
  EXPECT_EQ(read(), "no 134217728 bytes in pool.cpp at 42\r\n");
  // Leaves the no-memory state false for the tests that follow.
  jSetNoMemory(false);
}

TEST_F(Trace, LinesFromManyThreadsStayWhole) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) trace("thread %d line %02d", t, i);
    });
  for (std::thread& t : threads) t.join();
  std::istringstream lines(read());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // getline removes \n only, so the pattern must end in \r. The whole line has to match, so two
    // lines run together fail.
    EXPECT_TRUE(std::regex_match(line, std::regex("thread [0-7] line [0-4][0-9]\r"))) << line;
    ++count;
  }
  EXPECT_EQ(count, 400);
}

// Failing allocations trace from whichever thread they happen on, while other
// threads allocate and trace: no deadlock between the two locks, no torn line.
TEST_F(Trace, AllocationFailuresTraceFromAnyThread) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 40; ++i) {
        void* small = vx_malloc(24);
        if (t % 2) { EXPECT_EQ(chkMalloc(0, 0x8000000, "pool.cpp", 42), nullptr); }
        else trace("thread %d", t);
        vx_free(small);
      }
    });
  for (std::thread& t : threads) t.join();
  jSetNoMemory(false);
  std::istringstream lines(read());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_TRUE(std::regex_match(line, std::regex("(thread [024]|no 134217728 bytes in pool.cpp at 42)\r")))
        << line;
    ++count;
  }
  // 6 threads * 40 rounds: the even ones write 120 plain lines, the odd ones 120 failure lines.
  EXPECT_EQ(count, 240);
}

TEST_F(Trace, ScopedTimerWritesOnlyFromItsThreshold) {
  struct Case {
    uint32_t lasted;
    bool flag;
    const char* out;
  } cases[] = {
      {9999, true, ""},
      {10000, true, "csor FN 10000 tick(s) \r\n"},
      {10001, false, "csor FN 10001 tick(s) (at 10101)\r\n"},
  };
  for (const Case& c : cases) {
    // Each case starts without a file, so a line left by the case before cannot pass for its own.
    std::remove((log_ + "/errors.txt").c_str());
    g_tick = 100;
    { vx_trace_time_raii timer("csor", 10000, c.flag); g_tick += c.lasted; }
    EXPECT_EQ(read(), c.out) << c.lasted;
  }
  { vx_trace_time_raii silent(nullptr, 0, true); }
  // The timer with a null name wrote nothing even at threshold 0; this is still the last case's
  // line.
  EXPECT_EQ(read(), "csor FN 10001 tick(s) (at 10101)\r\n");
}

TEST_F(Trace, ScopedTimerStartLineAndEightDeltas) {
  g_tick = 500;
  {
    vx_trace_time_raii timer("AddSystemMessage", 0, true);
    // Nine steps against eight remembered deltas: the ninth is returned and counts in the total, 1
    // + ... + 9 = 45, but is not listed.
    for (uint32_t i = 1; i <= 9; ++i) {
      g_tick += i;
      EXPECT_EQ(timer.delta_from_last(), i);
    }
    uint32_t elapsed = 0;
    EXPECT_TRUE(timer.treshold_exceeded(&elapsed));
    EXPECT_EQ(elapsed, 45u);
  }
  EXPECT_EQ(read(),
            "AddSystemMessage ST 500\r\nAddSystemMessage FN 45 tick(s) \r\n"
            "deltas: 1 2 3 4 5 6 7 8 \r\n");
}

TEST_F(Trace, TimeGapOnlyWhenExceeded) {
  g_tick = 1000;
  c_trace_time_gap gap("gps", 100);
  g_tick = 1100;
  // 1100 - 1000 is exactly the limit, so nothing is written, yet the tick and the 3 become the
  // reference for the next check.
  gap.check(3);
  g_tick = 1201;
  gap.check(5);
  EXPECT_EQ(read(), "gps (3(0x3) -> 5(0x5)): Time gap 101 (1201 - 1100) ticks\r\n");
}

TEST_F(Trace, CollectorGathersTimingsIntoOneLine) {
  cTimeTracer tracer;
  g_tick = 1000;
  tracer.start("frame");
  {
    cTimer timer(&tracer, "maps");
    g_tick += 5;
  }
  tracer.add("poi", 7);
  g_tick = 1020;
  tracer.stop();
  tracer.stop();  // nothing added since: no second line
  tracer.add("late", 1);  // not active
  // 20 is 1020 - 1000, and 8 is what remains after the gathered 5 + 7.
  EXPECT_EQ(read(), "#SP:frame | maps=5 | poi=7 | #SP:20,8\r\n\r\n");
}

TEST_F(Trace, TimerWithoutCollectorTracesOnce) {
  g_tick = 0;
  cTimer timer(nullptr, "load");
  g_tick = 30;
  timer.Stop();
  g_tick = 60;
  // A second Stop is silent; otherwise a line with 60 would follow.
  timer.Stop();
  EXPECT_EQ(read(), "#Timer:load=30\r\n");
}

}  // namespace
