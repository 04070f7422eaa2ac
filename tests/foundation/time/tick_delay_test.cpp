// Tick delays on a settable tick counter, including the wrap at 2^32.
#include "foundation/time/tick_delay.h"

#include <gtest/gtest.h>

#include "foundation/time/tick_clock.h"

namespace {

// Keeps its value from one test to the next, so each test that uses CTickDelay sets it first.
// CTickDelayLocal is given its ticks as arguments instead.
uint32_t g_tick = 0;
uint32_t fixed_tick() { return g_tick; }

class TickDelay : public ::testing::Test {
 protected:
  void SetUp() override { vx_set_tick_source(fixed_tick); }
  void TearDown() override { vx_set_tick_source(nullptr); }
};

TEST_F(TickDelay, OverOnlyWhenStrictlyMoreThanTheDelayPassed) {
  // Started just before the wrap, so the later ticks run across it.
  for (uint32_t start : {5000u, 0xFFFFFE00u}) {
    // This has to come before the constructor, which takes its start from the current tick. In the
    // second round 0xFFFFFE00 + 1000 wraps to 488, and the elapsed time must still be 1000.
    g_tick = start;
    CTickDelay delay(1000);
    uint32_t elapsed = 0;
    g_tick = start + 1000;
    EXPECT_FALSE(delay.IsTimeOver(&elapsed)) << start;
    EXPECT_EQ(elapsed, 1000u);
    g_tick = start + 1001;
    EXPECT_TRUE(delay.IsTimeOver(&elapsed)) << start;
    EXPECT_EQ(elapsed, 1001u);
    EXPECT_EQ(delay.GetCurDelay(), 1001u);
  }
}

TEST_F(TickDelay, ZeroDelayGivesTheStoredResult) {
  g_tick = 10;
  // With a delay of 0 the second argument is the answer, however many ticks pass.
  CTickDelay always(0, true, false);
  CTickDelay never(0, false, false);
  for (uint32_t t : {10u, 11u, 1000000u}) {
    g_tick = t;
    EXPECT_TRUE(always.IsTimeOver());
    EXPECT_FALSE(never.IsTimeOver());
  }
}

TEST_F(TickDelay, StartExpiredIsOverAtOnceEvenAtTickZero) {
  for (uint32_t t : {0u, 100u}) {
    g_tick = t;
    // The third argument asks for a delay that is already over. At tick 0 the counter has not yet
    // run for 500 ticks, so the start must lie behind the wrap.
    CTickDelay delay(500, false, true);
    EXPECT_TRUE(delay.IsTimeOver()) << t;
  }
}

TEST_F(TickDelay, RestartAndNewDelay) {
  g_tick = 100;
  CTickDelay delay(1000);
  g_tick = 5000;
  EXPECT_EQ(delay.SetStartTick(), 5000u);
  g_tick = 5500;
  EXPECT_FALSE(delay.IsTimeOver());
  EXPECT_EQ(delay.SetStartTick(200), 5500u);
  g_tick = 5701;
  EXPECT_TRUE(delay.IsTimeOver());
  // The start stays at 5500, so the 201 ticks that were more than 200 are again fewer than 300.
  delay.SetTickDelay(300);
  EXPECT_FALSE(delay.IsTimeOver());
}

TEST_F(TickDelay, LocalWithStartBehindIsOverOnTheFirstCall) {
  // The first tick seen counts as one full delay after the start, hence the 1000.
  CTickDelayLocal behind(1000, 0, true);
  EXPECT_TRUE(behind.IsTimeOver(50000));
  EXPECT_EQ(behind.GetCurDelay(), 1000u);

  // Here the first tick seen, 50000, becomes the start.
  CTickDelayLocal plain(1000, 0, false);
  EXPECT_FALSE(plain.IsTimeOver(50000));
  EXPECT_FALSE(plain.IsTimeOver(50999));
  EXPECT_TRUE(plain.IsTimeOver(51000));  // at least the delay, unlike CTickDelay
}

TEST_F(TickDelay, LocalAcrossTheWrap) {
  // The start is 256 ticks before the wrap and 0x2E8 is 744, together exactly 1000.
  CTickDelayLocal delay(1000, 0xFFFFFF00u, false);
  EXPECT_FALSE(delay.IsTimeOver(0x000002E7u));  // 999 ticks later
  EXPECT_TRUE(delay.IsTimeOver(0x000002E8u));
}

TEST_F(TickDelay, LocalTickZeroRecordsNothing) {
  CTickDelayLocal delay(1000, 7000, false);
  EXPECT_FALSE(delay.IsTimeOver(0));
  EXPECT_EQ(delay.GetCurTick(), 7000u);
  delay.SetCurTick(0);  // an explicit 0 counts as 1
  EXPECT_EQ(delay.GetCurTick(), 1u);
}

TEST_F(TickDelay, LocalRestart) {
  CTickDelayLocal delay(1000, 100, false);
  delay.SetCurTick(900);
  delay.SetStartTick(0);  // start at the current tick
  // From 900 this is 999 ticks, one short.
  EXPECT_FALSE(delay.IsTimeOver(1899));
  delay.SetStartTick(3000);  // both ticks
  EXPECT_EQ(delay.GetCurTick(), 3000u);
  EXPECT_EQ(delay.GetCurDelay(), 0u);
  delay.SetTickDelay(10);
  EXPECT_TRUE(delay.IsTimeOver(3010));
}

TEST_F(TickDelay, LocalWithoutAnyTickHasNoDelay) {
  CTickDelayLocal delay(1000);
  // With no tick recorded, the largest 32-bit value stands for "none" and is not an elapsed time.
  EXPECT_EQ(delay.GetCurDelay(), 0xFFFFFFFFu);
}

}  // namespace
