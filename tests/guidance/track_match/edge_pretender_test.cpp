// The pretender's wait before a rival edge replaces the current one: by
// speed and rank with a route near the car, without a route, for a rival
// on the route, for the only edge that continues the current one, and
// after the rival went unseen.
#include <gtest/gtest.h>

#include "guidance/track_match/edge_pretender.h"
#include "guidance/track_match/fake_graph.h"
#include "routing/snapping/fake_chart.h"

namespace {

constexpr int kCurrent = 5;
constexpr int kRival = 7;

class Pretender : public ::testing::Test {
 protected:
  // The first second after the rival's appearance at which it is accepted,
  // seen once a second; 0 when not within a minute.
  unsigned AcceptedAfter(double speed, double rank, bool isRoute, bool notFar, bool onRoute = false) {
    return AcceptedAfter(pretender, speed, rank, isRoute, notFar, onRoute);
  }
  unsigned AcceptedAfter(c_edge_pretender& p, double speed, double rank, bool isRoute, bool notFar, bool onRoute) {
    CRtaInData in;
    in.speed = speed;
    for (unsigned s = 0; s <= 60; ++s)
      if (p.check(kRival, isRoute, onRoute, notFar, start + 1000 * s, rank, kCurrent, in)) return s;
    return 0;
  }
  vxtest::FakeChart chart;
  vxtest::ListedAdjacency graph;
  vxtest::TestChartInfo info{&chart, &graph};
  c_edge_pretender pretender{info};
  uint32_t start = 0xFFFFC000;  // the waits run across the counter's wrap
};

TEST_F(Pretender, ARivalWaitsBySpeedAndRank) {
  struct Case {
    double speed, rank;
    bool isRoute, notFar;
    unsigned seconds;
  } cases[] = {
      {5, 0.5, true, true, 11},   // 7 + 4
      {90, 4, true, true, 2},     // 0 + 0, at least 2 near the route
      {90, 4, false, true, 1},    // at its next appearance
      {40, 1.5, true, true, 4},   // 2 + 2
      {40, 1.5, true, false, 2},  // far from the current edge: rank alone
      {60, 3, true, true, 3},     // 1 + 1, made 3
      {-1e10, 0.5, true, true, 11},  // unknown speed: standing
      {20, 0.9, false, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " km/h rank " << c.rank << (c.isRoute ? " route" : "")
                                    << (c.notFar ? " near" : " far"));
    c_edge_pretender fresh{info};
    EXPECT_EQ(AcceptedAfter(fresh, c.speed, c.rank, c.isRoute, c.notFar, false), c.seconds);
    EXPECT_EQ(fresh.rival(), 0) << "forgotten once accepted";
  }
}

TEST_F(Pretender, ARivalOnTheRouteIsAcceptedAtItsNextAppearance) {
  EXPECT_EQ(AcceptedAfter(5, 0.5, true, true, true), 1u);
}

TEST_F(Pretender, TheOnlyEdgeThatContinuesTheCurrentOneIsAcceptedAtOnce) {
  graph.next[kCurrent] = {kRival};
  EXPECT_EQ(AcceptedAfter(5, 0.5, true, true), 0u);
  graph.next[kCurrent] = {kRival, 9};
  EXPECT_EQ(AcceptedAfter(5, 0.5, true, true), 11u) << "one of two waits";
}

TEST_F(Pretender, ARivalUnseenForMoreThanThreeSecondsStartsItsWaitAgain) {
  CRtaInData in;
  in.speed = 90;
  EXPECT_FALSE(pretender.check(kRival, true, false, true, start, 4, kCurrent, in));
  EXPECT_FALSE(pretender.check(kRival, true, false, true, start + 3001, 4, kCurrent, in)) << "restarted";
  EXPECT_FALSE(pretender.check(kRival, true, false, true, start + 3001 + 1999, 4, kCurrent, in));
  EXPECT_TRUE(pretender.check(kRival, true, false, true, start + 3001 + 2000, 4, kCurrent, in));
  // Seen again within 3 s the wait goes on from the first appearance.
  EXPECT_FALSE(pretender.check(kRival, true, false, true, start, 4, kCurrent, in));
  EXPECT_TRUE(pretender.check(kRival, true, false, true, start + 3000, 4, kCurrent, in));
}

TEST_F(Pretender, EdgeZeroForgetsTheRival) {
  CRtaInData in;
  in.speed = 90;
  EXPECT_FALSE(pretender.check(kRival, true, false, true, start, 4, kCurrent, in));
  EXPECT_FALSE(pretender.check(0, true, false, true, start + 1000, 4, kCurrent, in));
  EXPECT_EQ(pretender.rival(), 0);
  EXPECT_FALSE(pretender.check(kRival, true, false, true, start + 2000, 4, kCurrent, in)) << "a new rival";
}

}  // namespace
