// The route maker's points and cuts: when two points are the same for
// reusing a cut, what clearing a yard keeps, the chosen yard result and its
// bounds, and what each cut constructor sets.
#include <gtest/gtest.h>

#include "guidance/route_maker/route_maker_points.h"
#include "support/trace_log.h"

namespace {

// Both map numbers default to 4, so cases that name no map differ in place or course alone. Angles
// are in degrees, and a course left out is the unset value.
jRouMakerPoint Point(double lat, double lon, double course = vx_unit::kUnset, unsigned map = 4, unsigned own = 4) {
  jRouMakerPoint p;
  p.position = cGeoPoint(lat, lon);
  p.course = vx_unit::c_angle(course);
  p.mapIndex = map;
  p.ownMapIndex = own;
  return p;
}

TEST(RouMakerPoint, EqualDataWantsTheSameCoursesMapsAndPlace) {
  const double kUnset = vx_unit::kUnset;
  // The limit for the same place lies between 1e-8 and 2e-8 degrees and holds for latitude and
  // longitude separately. A course of 1080 still counts as set, while 1081 and -2000 both count as
  // none and so match each other.
  struct Case {
    const char* what;
    jRouMakerPoint a, b;
    bool equal;
  } cases[] = {
      {"1e-8 degrees apart, no courses", Point(43.7, 7.4), Point(43.7 + 1e-8, 7.4 - 1e-8), true},
      {"2e-8 degrees apart in latitude", Point(43.7, 7.4), Point(43.7 + 2e-8, 7.4), false},
      {"2e-8 degrees apart in longitude", Point(43.7, 7.4), Point(43.7, 7.4 + 2e-8), false},
      {"one course set", Point(43.7, 7.4, 90), Point(43.7, 7.4), false},
      {"the other course set", Point(43.7, 7.4), Point(43.7, 7.4, 0), false},
      {"equal courses", Point(43.7, 7.4, 90), Point(43.7, 7.4, 90), true},
      {"courses a little apart", Point(43.7, 7.4, 90), Point(43.7, 7.4, 90.000001), false},
      {"courses beyond the window are none", Point(43.7, 7.4, 1081), Point(43.7, 7.4, -2000), true},
      {"a course at the window's edge is set", Point(43.7, 7.4, 1080), Point(43.7, 7.4, kUnset), false},
      {"DBL_MAX is no course", Point(43.7, 7.4, DBL_MAX), Point(43.7, 7.4, kUnset), true},
      {"other map", Point(43.7, 7.4, kUnset, 4, 4), Point(43.7, 7.4, kUnset, 5, 4), false},
      {"other own map", Point(43.7, 7.4, kUnset, 4, 4), Point(43.7, 7.4, kUnset, 4, 5), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.equal_data(c.b), c.equal) << c.what;
    // The comparison is a member call, so a rule that looked at only one side's course would show
    // up in one of the two orders.
    EXPECT_EQ(c.b.equal_data(c.a), c.equal) << c.what << " (turned round)";
  }
}

TEST(RouMakerYard, ClearingKeepsTheDistanceAndTheChoice) {
  jRouMakerYardResInfo yard;
  yard.inYard = true;
  yard.level = 1;
  yard.distToYard = vx_unit::c_dist(3);
  yard.results.resize(2);
  yard.exits.resize(2);
  yard.chosen = 1;
  yard.clear();
  EXPECT_FALSE(yard.inYard);
  EXPECT_EQ(yard.level, 0xFFFFFFFFu);
  EXPECT_TRUE(yard.results.empty());
  EXPECT_TRUE(yard.exits.empty());
  EXPECT_EQ(yard.distToYard.value, 3);
  // The index outlives the results it pointed into: it stays 1 with no results left, so it has to
  // be checked against their number before use.
  EXPECT_EQ(yard.chosen, 1u);
}

TEST(RouMakerYard, TheChosenResultIsNullWhenNoneOrPastTheResults) {
  jRouMakerYardResInfo yard;
  yard.results.resize(2);
  // Only the second result gets map 9, so reading 9 back shows that the index picks that one.
  yard.results[1].mapIndex = 9;
  std::string log = vxtest::TraceOf([&] { EXPECT_EQ(yard.chosen_result(), nullptr); });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 0u) << "none chosen is no fault";
  yard.chosen = 1;
  ASSERT_NE(yard.chosen_result(), nullptr);
  EXPECT_EQ(yard.chosen_result()->mapIndex, 9u);
  // An index equal to the number of results is already out of range. It gives null like no choice
  // at all, but leaves one trace entry, which tells the two apart.
  yard.chosen = 2;
  log = vxtest::TraceOf([&] { EXPECT_EQ(yard.chosen_result(), nullptr); });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 1u);
}

TEST(RouMakerCut, EachConstructorSetsItsFields) {
  const jRouMakerCut plain;
  EXPECT_EQ(plain.mapIndex, 0xFFFFFFFFu);
  EXPECT_EQ(plain.start.position.lat, DBL_MAX);
  EXPECT_EQ(plain.finish.position.lon, DBL_MAX);
  EXPECT_EQ(plain.jamStamp[0], 0);
  EXPECT_EQ(plain.jamStamp[1], 0);

  // The points carry map 4 and the cut is given 2, so the cut's map comes from the last argument
  // and not from its ends.
  const jRouMakerCut between(Point(1, 2), Point(3, 4), 6, 2);
  EXPECT_EQ(between.start.position.lat, 1);
  EXPECT_EQ(between.finish.position.lon, 4);
  EXPECT_EQ(between.result.segNo, 6u);
  EXPECT_EQ(between.mapIndex, 2u);

  jRcOnMap piece;
  piece.mapIndex = 7;
  piece.segNo = 3;
  piece.edges.assign({5, -8});
  const jRouMakerCut fromPiece(piece);
  EXPECT_EQ(fromPiece.mapIndex, 7u);
  EXPECT_EQ(fromPiece.result.segNo, 3u);
  EXPECT_EQ(fromPiece.result.edges.size(), 2u);
  // The ends stay unset even though the piece names map 7; only the cut's own map and its result
  // are filled.
  EXPECT_EQ(fromPiece.start.mapIndex, 0xFFFFFFFFu);
}

}  // namespace
