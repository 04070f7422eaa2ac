// The route maker's own state: the make-route reasons' rules, the detailed
// route and rebuild flags, an empty route-point set, the state path, the two
// views of a route and their bounds, the per-map edge flags, and the
// say-new-route rule over the test clock.
#include <gtest/gtest.h>

#include <string>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/route/route_map_catalog.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

// Keeping the course does not imply stopping at the first segment: reasons 4 and 7 do only the
// former, reason 0 does both. A number outside the run, such as 100, gets false for both.
TEST(RouMakerReasons, KeepCourseAndFirstSegmentFollowTheTable) {
  // Reason: keep course anyway, first segment only.
  struct Case {
    unsigned reason;
    bool keepCourse, firstOnly;
  } cases[] = {{0, true, true},   {1, false, false}, {2, false, false}, {3, false, false},
               {4, true, false},  {5, false, false}, {6, false, false}, {7, true, false},
               {8, false, false}, {9, false, false}, {10, false, false}, {100, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(jRouMaker::keep_course_anyway(c.reason), c.keepCourse) << c.reason;
    EXPECT_EQ(jRouMaker::only_first_segment(c.reason), c.firstOnly) << c.reason;
  }
}

// The catalog is given the address of the maps, so the maps must be declared first; they are then
// also destroyed after it. Makers are locals of the test bodies and go before either.
class RouMaker : public ::testing::Test {
 protected:
  VxMapCatalog maps{nullptr};
  jRouMapCatalogAL catalog{&maps};
  jRouteParamUser params;
};

TEST_F(RouMaker, ANewMakerIsDetailedWithoutRouteOrRebuild) {
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  EXPECT_TRUE(maker.DetailedRoute());
  EXPECT_FALSE(maker.NeedFullRebuild());
  EXPECT_EQ(maker.RouteId(), 0u);
  EXPECT_TRUE(maker.StatePath().empty());
  EXPECT_TRUE(maker.RouSegContCalc()->IsEmpty());
  EXPECT_TRUE(maker.RouSegContDraw()->IsEmpty());
  // With no route the views still exist and can be asked, but the first segment is null and must
  // be checked.
  EXPECT_EQ(maker.RouSegContDraw()->GetFirstSegment(), nullptr);
}

TEST_F(RouMaker, OnlyAChangedDetailedRouteAsksForARebuild) {
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  maker.SetDetailedRoute(true);
  EXPECT_FALSE(maker.NeedFullRebuild()) << "the value it had";
  maker.SetDetailedRoute(false);
  EXPECT_FALSE(maker.DetailedRoute());
  EXPECT_TRUE(maker.NeedFullRebuild());

  // A second maker is needed because the first one's rebuild flag is already up and could not show
  // that changed parameters raise it too.
  jRouMaker other(catalog, nullptr, nullptr, params, nullptr, false);
  other.RouteParamUserChanged();
  EXPECT_TRUE(other.NeedFullRebuild());
}

TEST_F(RouMaker, ARouteSetWithoutFinishOrViaPointsIsEmpty) {
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  EXPECT_TRUE(maker.IsRouteSetEmpty()) << "no set";
  jRouteSet set(nullptr, u"routes");
  maker.SetRouteSet(&set);
  EXPECT_TRUE(maker.IsRouteSetEmpty()) << "no points";
  // The coordinates are radians, about 43.5 degrees north and 7.4 east.
  const jFL point{0.76, 0.13};
  set.SetStart(&point);
  EXPECT_TRUE(maker.IsRouteSetEmpty()) << "a start only";
  set.AddRoutePoint(&point);
  EXPECT_FALSE(maker.IsRouteSetEmpty()) << "a via point";
  // The via point goes first, so that the finish alone has to make the set non-empty.
  set.ClearRoutePoints();
  set.SetFinish(&point);
  EXPECT_FALSE(maker.IsRouteSetEmpty()) << "a finish";
}

TEST_F(RouMaker, TheStatePathIsCutTo255Characters) {
  // Of the 300 characters the first 255 stay and the last 45 are dropped, so an overlong path ends
  // up naming something else than the caller gave.
  const std::u16string longPath(300, u'a');
  jRouMaker cut(catalog, nullptr, nullptr, params, longPath.c_str(), false);
  EXPECT_EQ(cut.StatePath(), vx_wstring(255, u'a'));
  jRouMaker kept(catalog, nullptr, nullptr, params, u"/data/rmstate.bin", false);
  EXPECT_EQ(kept.StatePath(), vx_wstring(u"/data/rmstate.bin"));
}

// Sets the four values by which a piece is looked up in a route; the rest keep their defaults.
jRcOnMap Piece(unsigned segNo, unsigned segPart, unsigned map, unsigned level) {
  jRcOnMap p;
  p.segNo = segNo, p.segPart = segPart, p.mapIndex = map, p.level = level;
  return p;
}

TEST(RouMakerContainers, BothViewsWalkTheRouteAndRefusePastTheEnd) {
  jRcSegmentCont route{Piece(0, 0, 5, 1), Piece(0, 1, 5, 0), Piece(1, 0, 3, 0)};
  c_rmsc_trivial whole(route);
  c_rmsc_ptr rest;
  rest.rebuild(route);
  // The casts give both list entries the same base pointer type, without which the loop's list
  // type could not be deduced.
  for (const jRouMakerSegmentContainer* view : {static_cast<const jRouMakerSegmentContainer*>(&whole),
                                                static_cast<const jRouMakerSegmentContainer*>(&rest)}) {
    EXPECT_FALSE(view->IsEmpty());
    ASSERT_EQ(view->SegmentsCount(), 3u);
    // The views hand out addresses of the route's own pieces, not of copies, so these pointers
    // last only as long as the route keeps its pieces in place.
    EXPECT_EQ(view->GetFirstSegment(), &route.front());
    EXPECT_EQ(view->GetSegment(2), &route.back());
    const std::string log = vxtest::TraceOf([&] { EXPECT_EQ(view->GetSegment(3), nullptr); });
    EXPECT_EQ(vxtest::TagCount(log, "VIn"), 1u);
  }
  // Erasing here shortens the view's list and leaves the route alone, which is why the rebuild
  // below gets all three pieces back.
  rest.pieces().erase(rest.pieces().begin());
  EXPECT_EQ(rest.GetFirstSegment()->segPart, 1u) << "the part still to drive";
  rest.rebuild(route);
  EXPECT_EQ(rest.SegmentsCount(), 3u) << "rebuilt from the whole route";
}

TEST(RouMakerContainers, TheWholeRouteFindsAPieceByLegPartMapAndLevel) {
  // The second and fourth pieces are alike in all four values; the lookup has to return 1, the
  // first match, and not 3.
  jRcSegmentCont route{Piece(0, 0, 5, 1), Piece(0, 1, 5, 0), Piece(1, 0, 3, 0), Piece(0, 1, 5, 0)};
  c_rmsc_trivial whole(route);
  struct Case {
    jRcOnMap piece;
    int index;
  } cases[] = {{Piece(0, 0, 5, 1), 0}, {Piece(0, 1, 5, 0), 1}, {Piece(1, 0, 3, 0), 2}, {Piece(0, 0, 5, 0), -1},
               {Piece(1, 0, 4, 0), -1}, {Piece(2, 0, 3, 0), -1}, {Piece(0, 2, 5, 0), -1}};
  // The pieces asked for are separate objects outside the route, so a hit can only come from
  // comparing values, not addresses.
  for (const Case& c : cases)
    EXPECT_EQ(whole.GetIndex(&c.piece), c.index) << c.piece.segNo << "/" << c.piece.segPart << " map "
                                                  << c.piece.mapIndex << " level " << c.piece.level;
  EXPECT_EQ(whole.GetIndex(nullptr), -1);
  c_rmsc_ptr rest;
  rest.rebuild(route);
  // Even a piece taken straight from the route gives -1 here, so an index has to be asked of the
  // whole-route view.
  EXPECT_EQ(rest.GetIndex(&route.front()), -1) << "the pointer view finds nothing";
}

TEST(RouMakerEdgeSets, KeysOrderByMapThenLevelAndFlagsAreShared) {
  // The map decides before the level: 3 with level 1 comes before 5 with level 0. Equal keys must
  // not be less than each other, as ordered containers require.
  EXPECT_TRUE((CRcMapKey{3, 1} < CRcMapKey{5, 0}));
  EXPECT_TRUE((CRcMapKey{5, 0} < CRcMapKey{5, 1}));
  EXPECT_FALSE((CRcMapKey{5, 1} < CRcMapKey{5, 1}));
  EXPECT_FALSE((CRcMapKey{6, 0} < CRcMapKey{5, 1}));

  CRcMapData data;
  // Ten edges take two bytes. Edge 9 lands in byte 9 / 8 = 1 at bit 9 % 8 = 1, hence the 0x02
  // below.
  data.flags = vx_shared_ptr<jRouEdgeFlags>(new jRouEdgeFlags(10));
  // The copy is made before any flag is set, so seeing the flags through it proves that both hold
  // one flag set.
  const CRcMapData copy = data;
  data.flags.GetRef()->set(0);
  data.flags.GetRef()->set(9);
  const jRouEdgeFlags& flags = *copy.flags.GetRef();
  ASSERT_EQ(flags.bytes.size(), 2u);
  EXPECT_EQ(flags.bytes[0], 0x01) << "least significant bit first";
  EXPECT_EQ(flags.bytes[1], 0x02);
  EXPECT_TRUE(flags.test(9));
  EXPECT_FALSE(flags.test(8));
  // Edge 10 would still fit into the second byte as 0x04, so the bound has to be the edge count
  // and not the storage; the byte stays 0x02.
  const std::string log = vxtest::TraceOf([&] { data.flags.GetRef()->set(10); });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 1u) << "an edge equal to the count";
  EXPECT_EQ(flags.bytes[1], 0x02);
  EXPECT_FALSE(flags.test(10));
}

struct Announcements : jRouMakerListener {
  void OnRouMakeEventNewRouteFound() override { ++count; }
  int count = 0;
};

TEST(RouMakerSayNewRoute, AtMostOnceEveryFiveSecondsWithARouteAndTheSetting) {
  vxtest::FixedClocks clocks(100000);
  CTickDelay delay(jRouMaker::kSayNewRouteMs);
  Announcements heard;
  // The delay is over from here on, so the next two refusals come from the setting and the missing
  // route. They must not restart it either, since the third call succeeds at the same tick.
  vxtest::TestTick() += 5001;
  EXPECT_FALSE(jRouMaker::say_new_route_rule(false, false, delay, &heard)) << "switched off";
  EXPECT_FALSE(jRouMaker::say_new_route_rule(true, true, delay, &heard)) << "no route";
  EXPECT_EQ(heard.count, 0);
  EXPECT_TRUE(jRouMaker::say_new_route_rule(true, false, delay, &heard));
  EXPECT_EQ(heard.count, 1);
  vxtest::TestTick() += 5000;
  EXPECT_FALSE(jRouMaker::say_new_route_rule(true, false, delay, &heard)) << "5000 ms is not over";
  // The refused call at 5000 ms left the delay running, so one more millisecond is enough: 5001 is
  // the first value that passes.
  vxtest::TestTick() += 1;
  EXPECT_TRUE(jRouMaker::say_new_route_rule(true, false, delay, &heard));
  EXPECT_EQ(heard.count, 2);
  vxtest::TestTick() += 5001;
  EXPECT_TRUE(jRouMaker::say_new_route_rule(true, false, delay, nullptr)) << "no listener, still restarted";
  // No time has passed since the call without a listener, so this refusal shows that the call used
  // up the interval.
  EXPECT_FALSE(jRouMaker::say_new_route_rule(true, false, delay, &heard));
  EXPECT_EQ(heard.count, 2);
}

}  // namespace
