// The passages the analyser times on straight streets of about 2200, 500,
// 240 and 120 m (track_match/data/timing_roads.osm): the least stretch, the
// percents and the end moved back, the few-percent rule, intermediate
// records, and the jam question of a car that stands.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "guidance/support/match_map.h"
#include "guidance/track_match/rta_manager.h"
#include "platform/command_interface.h"
#include "support/trace_log.h"

namespace {

enum EStreet { k2200, k500, k240, k120 };

struct AskCounter : CVxCommand {
  void OnJamSuspicion() override { ++asked; }
  int asked = 0;
};

// tick, ticks and the controller's count outlive Make, so a test that makes several managers keeps
// one rising clock. ticks holds the fixes sent by At only, which lets front() and back() serve as
// the expected start and end of a timed stretch.
class TravelTimes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(map.Open(false));
    jCtxChartBase& chart = *map.road.chart;
    mpu = chart.MetersInMapUnit();
    for (int s = 0; s < 4; ++s) {
      const cGeoPoint middle(43.70 + 0.005 * s, 7.4001);
      edge[s] = map.Directed(middle, 90);
      jCcPnts pts(chart, unsigned(std::abs(edge[s])));
      // At interpolates along one straight line, which holds only while the edge has no inner
      // points.
      ASSERT_EQ(pts.count(), 2u);
      // The edge may be stored in either direction, so its ends are sorted by x to make metres
      // count from the west.
      const bool eastwards = pts[0].x < pts[1].x;
      west[s] = cDblPoint{double(pts[eastwards ? 0 : 1].x), double(pts[eastwards ? 0 : 1].y)};
      east[s] = cDblPoint{double(pts[eastwards ? 1 : 0].x), double(pts[eastwards ? 1 : 0].y)};
      metres[s] = std::hypot(east[s].x - west[s].x, east[s].y - west[s].y) * mpu;
    }
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override { VxSetCommandProcessor(nullptr); }
  CRtaManager& Make(bool trace = false) {
    rta = std::make_unique<CRtaManager>(map.charts, vx_unit::c_dist(10), trace);
    return *rta;
  }
  // A fix `at` metres along the street from its west end, `step` ms after the last.
  void At(int street, double at, double kmh, uint32_t step = 1000) {
    // f is not limited to 0..1: a negative `at` puts the fix on the street's line before its west
    // end.
    const double f = at / metres[street];
    const cDblPoint p{west[street].x + f * (east[street].x - west[street].x),
                      west[street].y + f * (east[street].y - west[street].y)};
    // map2geo gives radians, and the factor 180/pi turns them into the degrees cGeoPoint takes.
    jFL g{0, 0};
    map.road.chart->map2geo(p.x, p.y, &g);
    rta->NewPosition(vxtest::Fix(cGeoPoint(g.lat * 57.29577951308232, g.lon * 57.29577951308232), 90, kmh,
                                 tick += step));
    ticks.push_back(tick);
  }
  // From `from` to `to` metres, one fix a second, the last one at `to`.
  void Drive(int street, double from, double to, double kmh) {
    // n is the number of steps, so n + 1 fixes are sent. From -6 to 251 m at 36 km/h is 25.7 s,
    // rounded to 26 steps of about 9.9 m, while the reported speed stays 36. The distance must
    // round to at least one step, as n divides below.
    const unsigned n = unsigned(std::lround((to - from) / (kmh / 3.6)));
    for (unsigned i = 0; i <= n; ++i) At(street, from + (to - from) * i / n, kmh);
  }
  void Stand(int street, double at, unsigned seconds) {
    for (unsigned s = 0; s < seconds; ++s) At(street, at, 0);
  }
  // The stop's tick is not put into ticks, so ticks.back() remains the last driven or standing
  // fix, where a final record is expected to end.
  void Stop() {
    CRtaInData in = vxtest::Fix(cGeoPoint(43.7, 7.4), 90, 0, tick += 1000);
    in.stop = 1;
    rta->NewPosition(in);
  }
  // Reading empties the manager's queue, so a second call returns only the records made since the
  // first.
  std::vector<CRtaResData> Results() {
    std::vector<CRtaResData> out;
    CRtaResData r;
    while (rta->GetResData(r)) out.push_back(r);
    return out;
  }

  vxtest::MatchMap map{{"timing_roads", 140}};
  AskCounter controller;
  std::unique_ptr<CRtaManager> rta;
  double mpu = 0;
  int edge[4] = {};
  cDblPoint west[4], east[4];
  double metres[4] = {};
  // Starting away from 0 makes a stretch wrongly timed from tick zero differ from ticks.front().
  uint32_t tick = 70000;
  std::vector<uint32_t> ticks;
};

TEST(RtaPercent, APositionAlongTheEdgeIsItsPercentPlusAHalfRoundedAwayFromZero) {
  // For example, -7.5 of 500 is -1.5 percent, and with the half added -1. A quotient too large for
  // an int is held at INT32_MAX or INT32_MIN.
  struct Case {
    double v, length;
    int percent;
  } cases[] = {{0, 500, 1}, {500, 500, 101}, {250, 500, 51}, {-5, 500, -1}, {-7.5, 500, -1}, {-12.5, 500, -2},
               {1e300, 1e-300, INT32_MAX}, {-1e300, 1e-300, INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(CRtaManagerImpl::percent(c.v, c.length), c.percent) << c.v;
  const std::string log = vxtest::TraceOf([] { CRtaManagerImpl::percent(1e300, 1); });
  EXPECT_EQ(vxtest::TagCount(log, "MBe"), 1u);
}

// The first two cases cover 40 percent of the street, so only the time decides. The last two take
// 5 s, so only the length does.
TEST_F(TravelTimes, AStretchUnderThreeQuartersOfASecondOrFivePercentGivesNoRecord) {
  struct Case {
    EStreet street;
    double from, to;
    uint32_t ms;
    bool record;
  } cases[] = {
      {k500, 100, 300, 749, false}, {k500, 100, 300, 750, true},
      {k2200, 100, 205, 5000, false},  // 4.8 %
      {k2200, 100, 215, 5000, true},   // 5.2 %, 115 m
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " m in " << c.ms << " ms");
    Make();
    At(c.street, c.from, 40);
    At(c.street, c.to, 40, c.ms);
    Stop();
    EXPECT_EQ(Results().size(), c.record ? 1u : 0u);
  }
}

TEST(RtaStretch, AStretchBeyondTheEdgeIsCutToItWithItsTicksInProportion) {
  struct Case {
    int st, fn;
    uint32_t start, end;
    int wantSt, wantFn;
    uint32_t wantStart, wantEnd;
  } cases[] = {
      {1, 101, 1000, 101000, 1, 100, 1000, 100000},  // 0 to L: the end moved back a hundredth
      {-1, 51, 0, 52000, 0, 51, 1000, 52000},
      {-3, 103, 0, 106000, 0, 100, 3000, 103000},
      {5, 60, 7, 9, 5, 60, 7, 9},
      {-1, 101, 0xFFFFF000, 0xFFFFF000 + 102000, 0, 100, 0xFFFFF000 + 1000, 0xFFFFF000 + 101000},  // across the wrap
      {-1, 101, 0, 0x7FFFFFFF, 0, 100, 0x7FFFFFFF / 102, 0x7FFFFFFF - (0x7FFFFFFF - 0x7FFFFFFF / 102) / 101},
  };
  for (const Case& c : cases) {
    int st = c.st, fn = c.fn;
    uint32_t start = c.start, end = c.end;
    // The arguments are changed in place. From -3 to 103 in 106000 ms is 1000 ms a percent, so the
    // start moves to 3000 and the end to 103000. The start is cut first and the end from what
    // remains, hence the divisors 102 and then 101 in the last case.
    CRtaManagerImpl::clip_stretch(st, fn, start, end);
    EXPECT_EQ(st, c.wantSt) << c.st << ".." << c.fn;
    EXPECT_EQ(fn, c.wantFn) << c.st << ".." << c.fn;
    EXPECT_EQ(start, c.wantStart) << c.st << ".." << c.fn;
    EXPECT_EQ(end, c.wantEnd) << c.st << ".." << c.fn;
  }
}

TEST_F(TravelTimes, AStretchFromBeforeTheEdgeStartsAtItsStart) {
  Make();
  Drive(k500, -6, 251, 36);
  Stop();
  const auto r = Results();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].start_percent, 0);
  EXPECT_EQ(r[0].end_percent, 51);
  const uint32_t first = ticks.front(), last = ticks.back();
  EXPECT_EQ(r[0].start, first + (last - first) / 52) << "percents -1 to 51";
  EXPECT_EQ(r[0].end, last);
}

// Both drives cover a quarter of their street, 60 m of 240 and 30 m of 120, so the percents agree
// and only the metres differ. The trace shows the same 26 to 51 for both, with ok:1 or ok:0 as the
// outcome.
TEST_F(TravelTimes, AQuarterOfAnEdgeIsQueuedOnlyFromFortyMetres) {
  struct Case {
    EStreet street;
    double from, to;
    bool queued;
  } cases[] = {{k240, 61, 121, true}, {k120, 30.5, 60.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to - c.from << " m");
    const std::string log = vxtest::TraceOf([&] {
      Make(true);
      Drive(c.street, c.from, c.to, 21.6);
      Stop();
    });
    const auto r = Results();
    ASSERT_EQ(r.size(), c.queued ? 1u : 0u);
    if (c.queued) {
      EXPECT_EQ(r[0].end_percent - r[0].start_percent, 25);
    }
    EXPECT_EQ(vxtest::TagCount(log, c.queued ? " ok:1 " : " ok:0 "), 1u) << "[" << log << "]";
    EXPECT_EQ(vxtest::TagCount(log, "st 26% fn 51%"), 1u) << "[" << log << "]";
  }
}

TEST_F(TravelTimes, ALongEdgeGivesARecordEveryTwoMinutes) {
  Make();
  // 2180 m at 15 km/h is 523 steps, or 524 fixes. Four records take 121 fixes each, and the
  // remaining 40 make the fifth when the car stops.
  Drive(k2200, 10, 2190, 15);
  Stop();
  const auto r = Results();
  ASSERT_EQ(r.size(), 5u);
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    EXPECT_EQ(r[i].end - r[i].start, 120000u) << i;
    EXPECT_EQ(r[i + 1].start, r[i].end + 1000) << "the next stretch starts at the next fix";
  }
  EXPECT_EQ(r.back().end_percent, 100);
}

TEST_F(TravelTimes, AStopRightAfterAnIntermediateRecordTimesNothingFromTickZero) {
  Make();
  Drive(k2200, 10, 10 + 120 * 15 / 3.6, 15);  // the 121st fix makes the record
  Stop();  // before any position captures again
  const auto r = Results();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].start, ticks.front());
  EXPECT_EQ(r[0].end, ticks.back());
}

TEST_F(TravelTimes, AShortEdgeGivesNoIntermediateRecordPastFourFifths) {
  Make();
  At(k500, 5, 20);  // arms
  Drive(k500, 6.25, 495, 4.5);
  Stop();
  const auto r = Results();
  // At 1.25 m/s the car is at 155 m (31 %) after 120 s and at about 306 m (61 %) after 241 s.
  // After 362 s it is at 457.5 m, over 91 %, so that stretch runs on to the stop.
  ASSERT_EQ(r.size(), 3u) << "at 120 and 241 s, none at 362 s, and the final one";
  EXPECT_LT(r[0].end_percent, 80);
  EXPECT_LT(r[1].end_percent, 80);
  EXPECT_EQ(r[2].end, ticks.back());
  EXPECT_EQ(r[2].start, r[1].end + 1000);
}

TEST_F(TravelTimes, StandingAsksOnceAnHourAndAYesIsQueuedAndTimingResumes) {
  Make();
  Drive(k2200, 100, 290, 36);
  // The first standing fix starts the count, so 181 fixes span exactly 180 s and the next one
  // passes the limit.
  Stand(k2200, 300, 181);
  EXPECT_EQ(controller.asked, 0) << "180 s are not more than 180 s";
  Stand(k2200, 300, 1);
  EXPECT_EQ(controller.asked, 1);
  Stand(k2200, 300, 3598);
  EXPECT_EQ(controller.asked, 1);
  // The 3598 fixes above end 3598 s after the first question. These three reach 3601 s.
  Stand(k2200, 300, 3);
  EXPECT_EQ(controller.asked, 2) << "an hour after the first question";
  EXPECT_TRUE(Results().empty()) << "no record while the question is open";
  rta->AnswerJamSuspicion(true);
  auto r = Results();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].edge, edge[k2200]);
  EXPECT_TRUE(r[0].is_jam_answer());
  EXPECT_EQ(r[0].value, 0u);
  Drive(k2200, 310, 600, 36);
  Stop();
  r = Results();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].start, ticks.front()) << "the stretch with the jam is timed, once the car moved on 50 m";
  EXPECT_EQ(r[1].start, r[0].end + 1000);
  EXPECT_EQ(r[1].end, ticks.back());
}

// Standing for 199 s would be long enough for the question, but a drive at 10 km/h does not arm
// it.
TEST_F(TravelTimes, BeforeTheCarFirstDroveFastNoQuestionIsAsked) {
  Make();
  Drive(k2200, 100, 200, 10);
  Stand(k2200, 205, 200);
  EXPECT_EQ(controller.asked, 0);
  EXPECT_FALSE(rta->Impl().CurEdgeInfo().pin(c_pin_slow).is_set());
}

TEST_F(TravelTimes, ANoKeepsTheEdgesRecordsBackUntilANewCurrentEdge) {
  Make();
  Drive(k2200, 100, 290, 36);
  Stand(k2200, 300, 183);
  ASSERT_EQ(controller.asked, 1);
  rta->AnswerJamSuspicion(false);
  Drive(k2200, 310, 600, 36);
  Stop();
  EXPECT_TRUE(Results().empty());
  // The street is the same, but the stop ended the earlier passage. The refusal belongs to that
  // passage, not to the edge's number.
  Drive(k2200, 700, 900, 36);
  Stop();
  const auto r = Results();
  ASSERT_EQ(r.size(), 1u) << "a new current edge";
  EXPECT_FALSE(r[0].is_jam_answer());
}

TEST_F(TravelTimes, WithoutAControllerTheEdgeIsStillSuspected) {
  VxSetCommandProcessor(nullptr);
  Make();
  Drive(k2200, 100, 290, 36);
  Stand(k2200, 300, 183);
  // Without a controller nobody is asked, yet the suspicion has to be stored, or the answer given
  // below would have no edge to apply to.
  EXPECT_EQ(rta->Impl().CurEdgeInfo().suspected, uint32_t(edge[k2200]));
  rta->AnswerJamSuspicion(true);
  EXPECT_EQ(Results().size(), 1u);
}

}  // namespace
