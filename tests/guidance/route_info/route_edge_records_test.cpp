// The route edge records: the values of new records, the edge index of a
// piece (an edge met twice keeps its first position), the links within a
// published record and the text form of every manoeuvre kind.
#include "guidance/route_info/route_edge_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using u16 = std::u16string;

// A null pointer becomes the text (none), so a null output compares like a string and no u16string
// is built from null.
u16 Text(const vxchar* s) { return s ? u16(s) : u16(u"(none)"); }

TEST(RouteEdgeRecords, NewRecordsAreUnset) {
  const CRsEdgeInfo e;
  EXPECT_EQ(e.index, 0u);
  // A new record holds -1e10 in its distances and times; is_valid is false for that value, which
  // tells unset from a true 0.
  EXPECT_EQ(e.dist_to_maneuver.value, -1e10);
  EXPECT_EQ(e.dist_to_end.value, -1e10);
  EXPECT_EQ(e.time_to_end.value, -1e10);
  EXPECT_EQ(e.length.value, -1e10);
  EXPECT_EQ(e.time.value, -1e10);
  EXPECT_FALSE(e.time.is_valid());
  EXPECT_EQ(e.maneuver_index, 0u);
  EXPECT_EQ(e.next, nullptr);
  EXPECT_EQ(e.prev, nullptr);
  EXPECT_TRUE(e.branches.empty());
  EXPECT_EQ(e.turn.kind, 0u);
  EXPECT_EQ(e.turn.announce, 1);
  EXPECT_EQ(e.turn.left, 0);
  EXPECT_FALSE(e.turn.angle.is_valid());
  const CRsEdgeAttr& a = e.attr;
  EXPECT_FALSE(a.start_dir.is_valid());
  EXPECT_FALSE(a.end_dir.is_valid());
  EXPECT_FALSE(a.turn_angle.is_valid());
  EXPECT_FALSE(a.signed_turn_angle.is_valid());
  EXPECT_EQ(a.enterable, 1);
  EXPECT_EQ(a.branch_enterable, 0);
  EXPECT_EQ(a.two_way, 0);
  EXPECT_EQ(a.name_index, -1);
}

TEST(RouteEdgeRecords, IndexFindsTheFirstOfAnEdgeMetTwice) {
  // A route that loops back onto its own way runs edge 10 twice.
  const int route[] = {10, -4, 7, 22, 10, 5};
  vx_vector<CRsEdgeInfo> edges(6);
  for (unsigned i = 0; i < 6; ++i) {
    edges[i].index = i;
    edges[i].attr.edge = route[i];
  }
  CRsInfoData data;
  // The vector is moved in, so edges must not be read after this call. The links are checked on
  // the stored records, since they hold the addresses of those.
  data.SetEdges(std::move(edges));
  struct Case {
    int edge;
    // The sign belongs to the key: -4 is found but 4 is not, and 10 is found but -10 is not. 99
    // and -99 lie beyond both ends of the ids, while 0 falls between two of them.
    int want;
  } cases[] = {{10, 0}, {-4, 1}, {7, 2}, {22, 3}, {5, 5}, {4, -1}, {-10, -1}, {0, -1}, {99, -1}, {-99, -1}};
  for (const Case& c : cases) EXPECT_EQ(data.FindEdgeIndex(c.edge), c.want) << c.edge;

  const vx_vector<CRsEdgeIndex>& index = data.Index();
  ASSERT_EQ(index.size(), 6u);
  // Ordered by signed edge id the entries run -4, 5, 7, 10, 10, 22, which puts the two visits to
  // edge 10 at places 3 and 4.
  EXPECT_EQ(index[3].edge, 10);
  EXPECT_EQ(index[3].index, 0);  // route order kept among equal ids
  EXPECT_EQ(index[4].edge, 10);
  EXPECT_EQ(index[4].index, 4);

  const vx_vector<CRsEdgeInfo>& stored = data.Edges();
  EXPECT_EQ(stored[0].prev, nullptr);
  EXPECT_EQ(stored[5].next, nullptr);
  for (unsigned i = 0; i + 1 < 6; ++i) {
    EXPECT_EQ(stored[i].next, &stored[i + 1]);
    EXPECT_EQ(stored[i + 1].prev, &stored[i]);
  }
}

TEST(RouteEdgeRecords, TurnTextOfEveryKind) {
  struct Case {
    uint32_t kind;
    // The side does not simply follow this flag. Kind 5 names the opposite side, so left set gives
    // right; kind 8 names a side when the flag is set and none when it is clear; kinds 1 and 6
    // give none even with it set.
    bool left;
    const char16_t* name;
    const char16_t* side;
  } cases[] = {
      {0, true, u"(none)", u"(none)"},     {1, true, u"Center", u"(none)"},   {2, false, u"Turn", u"right"},
      {2, true, u"Turn", u"left"},         {3, true, u"SharpTurn", u"left"},  {4, false, u"Keep", u"right"},
      {5, true, u"Keep", u"right"},        {5, false, u"Keep", u"left"},      {6, true, u"UTurn", u"(none)"},
      {7, false, u"UTurnAsap", u"(none)"}, {8, false, u"Circle", u"(none)"},  {8, true, u"Circle", u"left"},
      {9, false, u"Finish", u"(none)"},    {10, false, u"Entry", u"(none)"},  {11, true, u"Spec", u"(none)"},
      {12, true, u"(none)", u"(none)"},
  };
  for (const Case& c : cases) {
    CRsEdgeTurn t;
    t.kind = c.kind;
    t.left = c.left;
    // The outputs start with text, and distance with 7, so that a null or 0 afterwards proves a
    // write. The value kept in soon must survive, because that output is left alone while
    // soon_next is clear.
    const vxchar *name = u"x", *side = u"x", *m1, *m2, *m3, *m4, *soon = u"kept", *oneway = u"x";
    unsigned distance = 7;
    EdgeTurn2String(t, name, side, m1, m2, m3, m4, soon, oneway, distance);
    EXPECT_EQ(Text(name), c.name) << c.kind;
    EXPECT_EQ(Text(side), c.side) << c.kind << " " << c.left;
    EXPECT_EQ(Text(soon), u"kept");  // the soon-next flag is clear
    EXPECT_EQ(Text(oneway), u"(none)");
    EXPECT_EQ(distance, 0u);
    EXPECT_EQ(m1, nullptr);
  }
}

TEST(RouteEdgeRecords, TurnTextOfFlagsMarkersAndDistance) {
  struct Case {
    // With soon_next set, immediately decides first: doubleTurn changes the text from
    // ImmediatelyTurn to DoubleTurn, but without immediately it has no effect and the text stays
    // SoonNext.
    uint8_t immediately, doubleTurn;
    const char16_t* soon;
  } cases[] = {{0, 0, u"SoonNext"}, {1, 0, u"ImmediatelyTurn"}, {1, 1, u"DoubleTurn"}, {0, 1, u"SoonNext"}};
  for (const Case& c : cases) {
    CRsEdgeTurn t;
    t.kind = 2;
    t.soon_next = 1;
    t.immediately = c.immediately;
    t.double_turn = c.doubleTurn;
    t.one_way = 1;
    t.announce_dist = 400;
    t.marker_road = 5;
    t.marker_target = 27;
    // Marker 0 means no text: m3 goes in as x and must come back null.
    t.marker_following = 0;
    t.marker_landmark = 14;
    const vxchar *name, *side, *m1, *m2, *m3 = u"x", *m4, *soon = nullptr, *oneway = nullptr;
    unsigned distance = 0;
    EdgeTurn2String(t, name, side, m1, m2, m3, m4, soon, oneway, distance);
    EXPECT_EQ(Text(soon), c.soon);
    EXPECT_EQ(Text(oneway), u"oneway");
    EXPECT_EQ(distance, 400u);
    EXPECT_EQ(Text(m1), u"bridge");
    EXPECT_EQ(Text(m2), u"magistral");
    EXPECT_EQ(m3, nullptr);
    EXPECT_EQ(Text(m4), u"railway-cross");
  }
}

}  // namespace
