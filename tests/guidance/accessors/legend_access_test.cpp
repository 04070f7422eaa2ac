// The route legend as the route screens read it: one part per piece the
// drawing view gives (a missing piece skipped, a piece without a legend an
// empty part), the part records and the bounds of the item reads.
#include "guidance/accessors/legend_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guidance/route_info/route_piece.h"
#include "guidance/route_maker/route_maker.h"
#include "guidance/route_maker/segment_containers.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

using vxtest::TagCount;
using vxtest::TraceOf;

// A view in which some indexes give no piece.
class GappedParts : public jRouMakerSegmentContainer {
 public:
  // Holds the pointers only; the pieces must outlive the view.
  explicit GappedParts(std::vector<const jRcOnMap*> pieces) : m_pieces(std::move(pieces)) {}
  bool IsEmpty() const override { return m_pieces.empty(); }
  // Null entries are counted as well, so the count can be larger than the number of parts a legend
  // makes of the view.
  unsigned SegmentsCount() const override { return unsigned(m_pieces.size()); }
  const jRcOnMap* GetFirstSegment() const override { return m_pieces.empty() ? nullptr : m_pieces[0]; }
  // Null means either a gap at i or an index past the end; a reader has to go by SegmentsCount to
  // reach the pieces behind a gap.
  const jRcOnMap* GetSegment(unsigned i) const override { return i < m_pieces.size() ? m_pieces[i] : nullptr; }
  int GetIndex(const jRcOnMap*) const override { return -1; }

 private:
  std::vector<const jRcOnMap*> m_pieces;
};

class LegendAccess : public ::testing::Test {
 protected:
  LegendAccess() : clocks(1000000, 1798340400), map(VX_ROAD_MAPS "/west_oakland.vxmap") {}
  void SetUp() override {
    ASSERT_TRUE(map.ok());
    oneEdge = map.Piece({5});
    // The two kinds differ, so that an exchange of start and finish shows in the part record.
    oneEdge.startKind = 1;
    oneEdge.finishKind = 0;
    noEdges = map.Piece({});
    // Set field by field, so that no converter is attached: no legend.
    noLegend.edges = {5};
    // Catalog and map index are set although the piece has no legend, so the empty record expected
    // for it cannot come from their absence.
    noLegend.SetMapCatalog(&map.catalog());
    noLegend.mapIndex = map.index();
  }

  vxtest::FixedClocks clocks;
  route_piece::Map map;
  jRcOnMap oneEdge, noEdges, noLegend;
};

TEST_F(LegendAccess, OnePartPerPieceAMissingPieceSkipped) {
  // The gap shifts the numbers behind it: entry 2 of the view becomes part 1 and entry 3 becomes
  // part 2.
  GappedParts parts({&oneEdge, nullptr, &noEdges, &noLegend});
  jRouAccLegend legend(parts);
  ASSERT_EQ(legend.GetPartsCount(), 3u);
  struct Case {
    unsigned part;
    CRouLegPartInfo info;
  };
  // One edge gives four items and no edges still gives three. The piece without a legend gives
  // none, with 0xFFFFFFFF as its map index and 0 as its id, although its own mapIndex is set.
  for (const Case& c : {Case{0, {1, 0, 4, map.index(), 121}}, Case{1, {0, 0, 3, map.index(), 121}},
                        Case{2, {0, 0, 0, 0xFFFFFFFF, 0}}}) {
    // Filled with 9, so a zero in the expected record must have been written by the call.
    CRouLegPartInfo got{9, 9, 9, 9, 9};
    ASSERT_TRUE(legend.GetPartInfo(c.part, got)) << c.part;
    EXPECT_EQ(got.startKind, c.info.startKind) << c.part;
    EXPECT_EQ(got.finishKind, c.info.finishKind) << c.part;
    EXPECT_EQ(got.items, c.info.items) << c.part;
    EXPECT_EQ(got.mapIndex, c.info.mapIndex) << c.part;
    EXPECT_EQ(got.uniqueId, c.info.uniqueId) << c.part;
  }
  CRouLegPartInfo got;
  const std::string log = TraceOf([&] { EXPECT_FALSE(legend.GetPartInfo(3, got)); });
  EXPECT_EQ(TagCount(log, "VIn"), 1u);
}

TEST_F(LegendAccess, ItemReadsStayInsideThePart) {
  GappedParts parts({&oneEdge, &noLegend});
  jRouAccLegend legend(parts);
  ASSERT_EQ(legend.GetPartsCount(), 2u);
  struct Case {
    unsigned part, first, count;
    bool ok;
  };
  // A check on first + count alone would let two rows through in 32 bits: 3 + 0xFFFFFFFF wraps to
  // 2 and 0xFFFFFFFF + 2 wraps to 1, both within the four items. Asking for nothing is accepted in
  // an existing part, even an empty one, but not in a missing part.
  const Case cases[] = {
      {1, 0, 0, true},            // an empty part, nothing asked
      {1, 0, 1, false},
      {0, 0, 0, true},
      {0, 0, 4, true},
      {0, 3, 1, true},
      {0, 3, 2, false},           // one past the four items
      {0, 4, 1, false},
      {0, 3, 0xFFFFFFFF, false},  // would wrap back into the items
      {0, 0xFFFFFFFF, 2, false},
      {2, 0, 0, false},           // no such part
  };
  for (const Case& c : cases) {
    // Four entries hold the largest read that succeeds here; the kind 99 marks those not written.
    std::vector<CRouLegItem> out(4);
    for (CRouLegItem& it : out) it.kind = 99;
    bool ok = false;
    const std::string log = TraceOf([&] { ok = legend.GetPartItems(c.part, c.first, c.count, out.data()); });
    EXPECT_EQ(ok, c.ok) << c.part << " " << c.first << " " << c.count;
    // A refused read traces VIn once and a good one traces nothing, including the good reads of
    // zero items.
    EXPECT_EQ(TagCount(log, "VIn"), c.ok ? 0u : 1u) << c.part << " " << c.first << " " << c.count;
    if (!ok || c.count == 0) {
      EXPECT_EQ(out[0].kind, 99u) << "nothing copied";
    }
  }
  std::vector<CRouLegItem> out(4);
  ASSERT_TRUE(legend.GetPartItems(0, 0, 4, out.data()));
  // The four kinds differ, so the order is checked too, and the single read at offset 3 below must
  // give the last of them, 2.
  const uint32_t kinds[] = {1, 3, 4, 2};
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(out[i].kind, kinds[i]) << i;
  CRouLegItem last;
  ASSERT_TRUE(legend.GetPartItems(0, 3, 1, &last));
  EXPECT_EQ(last.kind, 2u);
}

TEST_F(LegendAccess, TheLegendIsMadeOnceAndANullMakerGivesNone) {
  // The route holds its own copy of oneEdge, so clearing it below leaves the fixture's piece as it
  // was.
  jRcSegmentCont route{oneEdge};
  c_rmsc_trivial parts(route);
  jRouAccLegend legend(parts);
  // Edges and results are both emptied after the legend was made; a legend read live could no
  // longer give the four items of the one edge.
  route.front().edges.clear();
  route.front().resData.clear();
  CRouLegPartInfo info;
  ASSERT_TRUE(legend.GetPartInfo(0, info));
  EXPECT_EQ(info.items, 4u) << "the route changed after the legend was made";

  // The cast selects the constructor that takes a maker pointer.
  jRouAccLegend none(static_cast<const jRouMaker*>(nullptr));
  EXPECT_EQ(none.GetPartsCount(), 0u);
  VxMapCatalog maps(nullptr);
  jRouMapCatalogAL catalog(&maps);
  jRouteParamUser params;
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  // A maker that has no route gives no parts, just as the null one does.
  EXPECT_EQ(jRouAccLegend(&maker).GetPartsCount(), 0u);
}

}  // namespace
