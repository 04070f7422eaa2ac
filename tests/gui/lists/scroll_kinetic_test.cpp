// Kinetic scrolling of the scroll list, driven through the UI context's
// touches on the tick seam: when a release flings and how fast, clicks and
// what suppresses them, the press feedback, the fling's slow-down and stop,
// the ends of the list, and stops from a touch on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "gui/lists/scroll_list_support.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"

namespace {

using listtest::Page;
using listtest::RowManager;
using listtest::Store;

// Ticks that move only when the test says, or one per read inside a fling.
class Clock {
 public:
  Clock() : m_clocks(1000) {}
  void At(uint32_t t) { vxtest::TestTick() = t; }
  static void Running() {
    vx_set_tick_source([] { return vxtest::AdvanceTick(&vxtest::TestTick(), 1); });
  }

 private:
  vxtest::FixedClocks m_clocks;
};

struct Step {
  uint32_t t;
  int y;
};

// A finger at x = 240: pressed on the first step, moved through the middle
// ones, lifted on the last.
void Gesture(Page& page, Clock& clock, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    clock.At(steps[i].t);
    const vxPoint p{240, steps[i].y};
    if (i == 0) page.context.OnLButtonDown(0, p);
    else page.context.OnMouseMove(0, p);
    if (i + 1 == steps.size()) page.context.OnLButtonUp(0, p);
  }
}

// 480 pixels on 4 inches: half a pixel per millimetre is about 2.36, one
// millimetre 5 pixels, the slowest fling 94.5 px/s.
class Kinetic : public ::testing::Test {
 protected:
  Kinetic() : page(480, 300) {}
  void Bind(int items, bool scrolledDown) {
    page.Bind(new Store(items), new RowManager(40), false);
    if (scrolledDown)
      for (int i = 0; i < 10; ++i) page.list->ScrollDown();
    page.list->Update();
  }
  Clock clock;
  Page page;
};

TEST_F(Kinetic, FourMovesOf15PixelsTenMillisecondsApartFlingAt1500) {
  const struct {
    const char* what;
    int items;
    bool scrolled;
    int dy;
    bool fling;
  } cases[] = {
      {"up, rows below", 30, false, -15, true},
      {"up, no rows below", 5, false, -15, false},
      {"down, rows above", 30, true, 15, true},
      {"down, no rows above", 30, false, 15, false},
  };
  for (const auto& c : cases) {
    Page fresh(480, 300);
    fresh.Bind(new Store(c.items), new RowManager(40), false);
    if (c.scrolled)
      for (int i = 0; i < 10; ++i) fresh.list->ScrollDown();
    fresh.list->Update();
    std::vector<Step> steps{{1000, 150}};
    for (int i = 1; i <= 4; ++i) steps.push_back({1000u + 10u * i, 150 + c.dy * i});
    Gesture(fresh, clock, steps);
    EXPECT_EQ(fresh.list->GetBusy() == 1, c.fling) << c.what;
    if (c.fling) {
      EXPECT_DOUBLE_EQ(fresh.list->GetReleaseSpeed(), c.dy < 0 ? -1500.0 : 1500.0) << c.what;
    }
  }
}

TEST_F(Kinetic, FlingSpeedIsCappedAt4000AndARestBeforeLiftingGivesNone) {
  Bind(60, false);
  Gesture(page, clock, {{1000, 290}, {1010, 190}, {1020, 90}, {1030, 10}});
  EXPECT_EQ(page.list->GetBusy(), 1);
  EXPECT_DOUBLE_EQ(page.list->GetReleaseSpeed(), -4000.0);
  Page rest(480, 300);
  rest.Bind(new Store(30), new RowManager(40), false);
  rest.list->Update();
  // The last move is 3 px (under a millimetre), then the finger rests 370 ms.
  Gesture(rest, clock, {{2000, 150}, {2010, 140}, {2020, 130}, {2030, 127}, {2400, 127}});
  EXPECT_EQ(rest.list->GetBusy(), 0);
  EXPECT_EQ(rest.list->GetReleaseSpeed(), 0.0);
}

// No screen size (or one that is no positive number) and moves without
// time between them give no fling and no division by zero: a plain drop.
TEST_F(Kinetic, NoScreenSizeOrNoTimeBetweenMovesGivesNoFling) {
  const std::vector<Step> timed{{1000, 150}, {1010, 135}, {1020, 120}, {1030, 105}, {1040, 90}};
  const std::vector<Step> still{{1000, 150}, {1000, 135}, {1000, 120}, {1000, 105}, {1000, 90}};
  const struct {
    const char* what;
    double inches;
    const std::vector<Step>& steps;
  } cases[] = {
      {"0 inches", 0.0, timed},
      {"negative", -4.0, timed},
      {"not a number", std::nan(""), timed},
      {"infinite", HUGE_VAL, timed},
      {"every move at the same tick", 4.0, still},
  };
  for (const auto& c : cases) {
    Page fresh(480, 300);
    fresh.controller.inches = c.inches;
    fresh.Bind(new Store(30), new RowManager(40), false);
    fresh.list->Update();
    Gesture(fresh, clock, c.steps);
    EXPECT_EQ(fresh.list->GetBusy(), 0) << c.what;
    EXPECT_EQ(fresh.list->GetReleaseSpeed(), 0.0) << c.what;
  }
}

// What the click of a touch does: a tap selects the row; a release within
// 5 ms of the press, or after 7 pixels of drag, does not.
TEST_F(Kinetic, ClicksAndWhatSuppressesThem) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    bool selects;
  } cases[] = {
      {"tap after 5 ms", {{1000, 180}, {1005, 180}}, true},
      {"release after 4 ms", {{1000, 180}, {1004, 180}}, false},
      {"drag of 6 px", {{1000, 180}, {1010, 183}, {1020, 186}}, true},
      {"drag of 7 px", {{1000, 180}, {1010, 183}, {1020, 187}}, false},
  };
  for (const auto& c : cases) {
    Page fresh(480, 300);
    fresh.Bind(new Store(30), new RowManager(40), false);
    fresh.list->Update();
    Gesture(fresh, clock, c.steps);
    EXPECT_EQ(Page::Item(fresh.list->GetActiveRow()), c.selects ? 4 : -1) << c.what;
  }
}

// A tap's click marks its release handled; the next press clears the mark,
// so a drag released off the list (no click, only the drag's end) flings.
TEST_F(Kinetic, ADragReleasedOffTheListAfterATapStillFlings) {
  Bind(30, false);
  Gesture(page, clock, {{1000, 180}, {1010, 180}});
  ASSERT_EQ(Page::Item(page.list->GetActiveRow()), 4) << "the tap clicked";
  const std::vector<Step> drag{{2000, 150}, {2010, 135}, {2020, 120}, {2030, 105}, {2040, 90}};
  for (size_t i = 0; i < drag.size(); ++i) {
    clock.At(drag[i].t);
    if (i == 0) page.context.OnLButtonDown(0, vxPoint{240, drag[i].y});
    else page.context.OnMouseMove(0, vxPoint{240, drag[i].y});
  }
  page.context.OnLButtonUp(0, vxPoint{700, 90});  // beside the page: no row clicks
  EXPECT_EQ(page.list->GetBusy(), 1);
  EXPECT_DOUBLE_EQ(page.list->GetReleaseSpeed(), -1500.0);
}

TEST_F(Kinetic, APressThatStopsAFlingSelectsNothing) {
  Bind(30, false);
  Gesture(page, clock, {{1000, 150}, {1010, 135}, {1020, 120}, {1030, 105}, {1040, 90}});
  ASSERT_EQ(page.list->GetBusy(), 1);
  page.list->StartAutoScroll(1070);
  ASSERT_TRUE(page.list->IsAutoScroll());
  Gesture(page, clock, {{1080, 180}, {1100, 180}});
  EXPECT_FALSE(page.list->IsAutoScroll());
  EXPECT_EQ(page.list->GetActiveRow(), nullptr);
  EXPECT_EQ(VXScrollList::RunningList(), nullptr);
}

TEST_F(Kinetic, APressHeldStillFor200MillisecondsLightsTheRow) {
  Bind(30, false);
  clock.At(1000);
  page.context.OnLButtonDown(0, vxPoint{240, 100});
  clock.At(1200);
  EXPECT_EQ(page.list->OnClientTimer(555), 0);
  EXPECT_EQ(page.list->GetActiveRow(), nullptr);
  clock.At(1201);
  EXPECT_EQ(page.list->OnClientTimer(555), 1);
  EXPECT_EQ(Page::Item(page.list->GetActiveRow()), 2);
  EXPECT_EQ(page.list->OnClientTimer(554), 0) << "another timer";
}

TEST_F(Kinetic, TheFlingSlowsDownAndStopsUnder5PixelsASecondOrAfter1500Milliseconds) {
  page.controller.inches = 40;  // the slowest fling is then about 9.45 px/s
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::pair<uint32_t, bool>> after;  // ms after the start, still running
  } cases[] = {
      {"1500 px/s: the time limit", {{1000, 150}, {1010, 135}, {1020, 120}, {1030, 105}, {1040, 90}},
       {{0, true}, {1500, true}, {1501, false}}},
      // 20 px/s: 2 x 0.998^t x 20 falls under 5 at t = 1038.6.
      {"20 px/s: the speed", {{1000, 150}, {1010, 145}, {1060, 144}, {1110, 143}, {1160, 142}},
       {{1030, true}, {1050, false}}},
  };
  for (const auto& c : cases) {
    Page fresh(480, 300);
    fresh.controller.inches = 40;
    fresh.Bind(new Store(30), new RowManager(40), false);
    fresh.list->Update();
    Gesture(fresh, clock, c.steps);
    ASSERT_EQ(fresh.list->GetBusy(), 1) << c.what;
    const uint32_t start = c.steps.back().t + 30;
    fresh.list->StartAutoScroll(start);
    for (const auto& [dt, running] : c.after) {
      clock.At(start + dt);
      double speed = 0, shift = 0;
      EXPECT_EQ(fresh.list->NextScrollParams(0.002, speed, shift), running) << c.what << " at " << dt;
      if (running) {
        EXPECT_NEAR(shift, 0.002 * speed, 1e-9);
      } else {
        EXPECT_EQ(speed, 0.0);
      }
    }
    fresh.list->StopScroll(false);
  }
}

TEST_F(Kinetic, APullPastTheFirstRowIsHeldAtOneRowAndSnapsBack) {
  Bind(30, false);
  clock.At(1000);
  page.context.OnLButtonDown(0, vxPoint{240, 100});
  for (int i = 1; i <= 10; ++i) {
    clock.At(1000 + 30 * i);
    page.context.OnMouseMove(0, vxPoint{240, 100 + 12 * i});
  }
  EXPECT_EQ(page.list->GetPendingShift(), 40) << "at most the first row's height";
  EXPECT_EQ(page.list->GetPhase(), 3);
  page.list->Update();
  EXPECT_EQ(page.list->FirstChild()->GetRect().top, 40);
  clock.At(1400);
  page.context.OnLButtonUp(0, vxPoint{240, 220});
  page.list->Update();
  EXPECT_EQ(page.list->GetPendingShift(), 0);
  EXPECT_EQ(page.list->GetPhase(), 0);
  EXPECT_EQ(page.list->FirstChild()->GetRect().top, 0);
}

TEST_F(Kinetic, ADragWithin20MillisecondsOfAFlingingReleaseCancelsIt) {
  Bind(30, false);
  Gesture(page, clock, {{1000, 150}, {1010, 135}, {1020, 120}, {1030, 105}, {1040, 90}});
  ASSERT_EQ(page.list->GetBusy(), 1);
  clock.At(1050);
  page.context.OnLButtonDown(0, vxPoint{240, 150});
  clock.At(1055);
  page.context.OnMouseMove(0, vxPoint{240, 160});
  const auto shown = page.Shown();
  clock.At(1080);
  page.list->OnClientTimer(555);
  EXPECT_FALSE(page.list->IsAutoScroll());
  EXPECT_EQ(page.Shown(), shown);
}

TEST_F(Kinetic, AFlingPlaysInOneTimerTickAndStopsAtTheBottom) {
  Bind(30, false);
  Gesture(page, clock, {{1000, 290}, {1010, 240}, {1020, 190}, {1030, 140}, {1040, 90}});
  ASSERT_EQ(page.list->GetBusy(), 1);
  clock.At(1070);
  Clock::Running();
  EXPECT_EQ(page.list->OnClientTimer(555), 1);
  EXPECT_FALSE(page.list->IsAutoScroll());
  EXPECT_EQ(VXScrollList::RunningList(), nullptr);
  EXPECT_TRUE(page.list->RowsBelow().Empty()) << "4000 px/s runs through 30 rows of 41";
  page.list->Update();
  EXPECT_EQ(page.list->LastChild()->GetRect().bottom, 300) << "the last row ends at the bottom";
}

// A clock that never moves cannot hold the fling: it ends after its steps.
TEST_F(Kinetic, AStandingClockEndsTheFlingAfterItsSteps) {
  Bind(30, false);
  Gesture(page, clock, {{1000, 150}, {1010, 135}, {1020, 120}, {1030, 105}, {1040, 90}});
  clock.At(1070);
  EXPECT_EQ(page.list->OnClientTimer(555), 1);
  EXPECT_FALSE(page.list->IsAutoScroll());
}

// A touch posted from another thread during a fling stops it at the next
// step; the engine thread stops it itself.
TEST_F(Kinetic, ATouchFromAnotherThreadStopsTheFlingWithinOneStep) {
  vxtest::DrainQueue();
  Bind(200, false);
  Gesture(page, clock, {{1000, 150}, {1010, 135}, {1020, 120}, {1030, 105}, {1040, 90}});
  ASSERT_EQ(page.list->GetBusy(), 1);
  clock.At(1070);
  std::atomic<bool> posted{false};
  std::thread toucher([&] {
    while (VXScrollList::RunningList() == nullptr) std::this_thread::yield();
    AddSystemMessage(MOUSE_DOWN, 240, 150);
    posted = true;
  });
  page.list->OnClientTimer(555);
  toucher.join();
  EXPECT_TRUE(posted);
  EXPECT_EQ(page.list->GetBusy(), 2) << "stopped by the touch";
  EXPECT_FALSE(page.list->IsAutoScroll());
  EXPECT_FALSE(page.list->RowsBelow().Empty()) << "well before the end";
  vxtest::DrainQueue();
}

// Resetting or destroying a list whose fling runs leaves nothing behind for
// the next touch to reach.
TEST_F(Kinetic, AListResetOrDestroyedMidFlingThenATouch) {
  for (bool destroy : {false, true}) {
    vxtest::DrainQueue();
    auto* fresh = new Page(480, 300);
    fresh->Bind(new Store(30), new RowManager(40), false);
    fresh->list->Update();
    Gesture(*fresh, clock, {{1000, 150}, {1010, 135}, {1020, 120}, {1030, 105}, {1040, 90}});
    fresh->list->StartAutoScroll(1070);
    ASSERT_TRUE(fresh->list->IsAutoScroll());
    if (destroy) delete fresh;
    else fresh->list->Reset(false);
    EXPECT_EQ(VXScrollList::RunningList(), nullptr);
    AddSystemMessage(MOUSE_DOWN, 240, 150);
    vxtest::DrainQueue();
    if (!destroy) {
      EXPECT_FALSE(fresh->list->IsAutoScroll());
      delete fresh;
    }
  }
}

}  // namespace
