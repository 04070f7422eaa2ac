// What every index shares: the identity record and its comparison, the
// stored search record, the index file name, lane numbering through the
// forwarding adaptor, and the two adjacency helpers.
#include "routing/index/ndx_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the shared index pieces against values written out by hand. The record tests write a
// struct to a memory stream, compare the bytes, read them back and then retry with one byte
// missing, which must fail. The index tests wrap TableGraph in TRgNdxOwn and call it through
// jRgNdxBase, so calls pass through the adaptor to a plain table of turns. The turn loop keeps its
// position in the graph itself: turnloop_start must succeed before the turnloop_cur_ methods are
// used, and a second start discards the first loop.
std::string Bytes(VxIo::CBinStreamUCharVec& s) { return std::string(s.GetVector().begin(), s.GetVector().end()); }

TEST(NdxIdentity, TwelveBytesInFieldOrder) {
  jRgNdxIdentityData d;
  // The values spell the bytes 1 to 12 in stored order, low byte first, so a swapped field or a
  // wrong width shows up as a misplaced byte.
  d.uniqueId = 0x04030201;
  d.version = 0x0605;
  d.subversion = 0x0807;
  d.extra = 0x0C0B0A09;
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(VxIo::ToBinStream(out, d));
  // The escapes are octal: \10 is 8 and \14 is 12.
  EXPECT_EQ(Bytes(out), std::string("\1\2\3\4\5\6\7\10\11\12\13\14", 12));
  VxIo::CBinStreamReadMemBuf in(out.GetVector().data(), 12);
  jRgNdxIdentityData back;
  ASSERT_TRUE(VxIo::FromBinStream(in, back));
  EXPECT_EQ(back.uniqueId, d.uniqueId);
  EXPECT_EQ(back.version, d.version);
  EXPECT_EQ(back.subversion, d.subversion);
  EXPECT_EQ(back.extra, d.extra);
  VxIo::CBinStreamReadMemBuf cut(out.GetVector().data(), 11);
  EXPECT_FALSE(VxIo::FromBinStream(cut, back));
}

TEST(NdxIdentity, Comparison) {
  struct Case {
    uint32_t id;
    uint16_t version, sub;
    uint32_t extra;
    bool withExtra, withoutExtra;
  };
  // Against id 5, version 2, subversion 1, extra 9.
  const Case cases[] = {{5, 2, 1, 9, true, true},  {5, 2, 7, 9, true, true},  {6, 2, 1, 9, false, false},
                        {5, 3, 1, 9, false, false}, {5, 2, 1, 0, true, true}, {5, 2, 1, 8, false, true}};
  jRgNdxIdentityData expected;
  expected.uniqueId = 5;
  expected.version = 2;
  expected.subversion = 1;
  expected.extra = 9;
  // Id and version must agree, a different subversion is ignored, and extra counts only when the
  // second argument is true. The row with 8 against 9 therefore fails with it and passes without,
  // while a file extra of 0 passes both ways.
  for (const Case& c : cases) {
    jRgNdxIdentityData file;
    file.uniqueId = c.id;
    file.version = c.version;
    file.subversion = c.sub;
    file.extra = c.extra;
    EXPECT_EQ(file.Matches(expected, true), c.withExtra) << c.id << " " << c.version << " " << c.extra;
    EXPECT_EQ(file.Matches(expected, false), c.withoutExtra) << c.id << " " << c.version << " " << c.extra;
  }
  // The reverse of the table's row with extra 0: here the expected side holds the zero.
  jRgNdxIdentityData any = expected;
  any.extra = 0;
  jRgNdxIdentityData file = expected;
  file.extra = 77;
  EXPECT_TRUE(file.Matches(any, true)) << "an expected extra of 0 takes any";
}

TEST(RouResData, FortyBytesInFieldOrder) {
  jRouResData r;
  r.edge = -3;
  r.fe = 0x7FFFF;
  r.length = 1000;
  r.covered = 400;
  r.speed = 13.5;
  r.time = 74.0625;
  r.weight = 4740;
  r.reserved = 0xAABBCCDD;
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(VxIo::ToBinStream(out, r));
  // The explicit lengths are needed because the literals contain zero bytes, which would otherwise
  // end the string. Low byte first, -3 is FD FF FF FF, 1000 is E8 03 and 400 is 90 01.
  std::string expected("\xFD\xFF\xFF\xFF\xFF\xFF\x07\x00\xE8\x03\x00\x00\x90\x01\x00\x00", 16);
  double speed = 13.5, time = 74.0625;
  expected.append(reinterpret_cast<const char*>(&speed), 8);  // little-endian host
  expected.append(reinterpret_cast<const char*>(&time), 8);
  expected.append("\x84\x12\x00\x00\xDD\xCC\xBB\xAA", 8);
  EXPECT_EQ(Bytes(out), expected);
  VxIo::CBinStreamReadMemBuf in(out.GetVector().data(), kRouResDataSize);
  jRouResData back;
  ASSERT_TRUE(VxIo::FromBinStream(in, back));
  EXPECT_EQ(back.edge, -3);
  EXPECT_EQ(back.fe, 0x7FFFFu);
  EXPECT_EQ(back.covered, 400u);
  EXPECT_EQ(back.speed, 13.5);
  EXPECT_EQ(back.time, 74.0625);
  EXPECT_EQ(back.weight, 4740u);
  EXPECT_EQ(back.reserved, 0xAABBCCDDu);
  VxIo::CBinStreamReadMemBuf cut(out.GetVector().data(), kRouResDataSize - 1);
  EXPECT_FALSE(VxIo::FromBinStream(cut, back));
}

TEST(NdxFileName, ExtensionReplaced) {
  vxchar out[64];
  // Only the part from the last dot on is replaced, so the dot inside the name stays.
  ASSERT_TRUE(makeNdxFileName(u"/maps/west.oakland.vxmap", u".nxi", out, 64));
  EXPECT_EQ(std::u16string(out), u"/maps/west.oakland.nxi");
  ASSERT_TRUE(makeNdxFileName(u"/maps/plain", u".nxi", out, 64));
  EXPECT_EQ(std::u16string(out), u"/maps/plain.nxi");
  EXPECT_FALSE(makeNdxFileName(nullptr, u".nxi", out, 64)) << "no map path";
  EXPECT_FALSE(makeNdxFileName(u"", u".nxi", out, 64));
  // The result has 14 characters and needs one more place for the terminator, so 14 is refused and
  // 15 is just enough.
  EXPECT_FALSE(makeNdxFileName(u"/maps/west.vxmap", u".nxi", out, 14)) << "does not fit";
  EXPECT_TRUE(makeNdxFileName(u"/maps/west.vxmap", u".nxi", out, 15));
}

// A small lane graph as a data object: turns per lane from a table, lane = edge + n.
struct TableGraph {
  // Both from and to are lanes, not edges. Rows with the same from must stand next to each other,
  // since a turn loop walks one unbroken run.
  struct Turn {
    unsigned from, to;
    bool noTurn;
  };
  unsigned n = 4;
  std::vector<Turn> turns;
  std::vector<unsigned> bound, closed;
  // Half-open row range of the running turn loop: at is the current turn, end the row after the
  // last one.
  size_t at = 0, end = 0;
  // Copies the rows, so changes made through the index do not reach the caller's vector.
  explicit TableGraph(std::vector<Turn>& source) : turns(source) {}

  bool load(VxIo::CBinStream&, const jRgNdxLoaderParameters&, const jRgNdxIdentityData&, const vxchar*) { return true; }
  bool save(VxIo::CBinStream&, const jRgNdxIdentityData&) { return true; }
  void syncronize() {}
  unsigned edge2lane(int e) const { return unsigned(e + int(n)); }
  int lane2edge(unsigned lane) const { return int(lane) - int(n); }
  unsigned lane2absedge(unsigned lane) const { return unsigned(std::abs(lane2edge(lane))); }
  unsigned getAmEdge() const { return n; }
  unsigned getLnkTot() const { return unsigned(turns.size()); }
  unsigned getEdgeLength(unsigned e) const { return e * 10; }
  unsigned roundEdgeLength(unsigned l) const { return l; }
  bool isLaneOpen(unsigned lane) const { return !Has(closed, lane); }
  bool isNastyLane(unsigned) const { return false; }
  bool isBoundLane(unsigned lane) const { return Has(bound, lane); }
  unsigned getTurnLength() const { return 108; }
  // Finds the lane's first row, then extends end over the run. In AdjacencyHelpers lane 5 gives
  // rows 0 to 2; lane 3 has no row, so at and end both stop at 4 and the result is false.
  bool turnloop_start(unsigned lane, bool) {
    at = 0;
    while (at < turns.size() && turns[at].from != lane) ++at;
    end = at;
    while (end < turns.size() && turns[end].from == lane) ++end;
    return at < end;
  }
  // Once this returns false, at equals end and may lie past the table, so the current turn must
  // not be read.
  bool turnloop_next() { return ++at < end; }
  int turnloop_cur_turn() const { return int(at); }
  unsigned turnloop_cur_lane() const { return turns[at].to; }
  int turnloop_cur_angle() const { return 0; }
  bool turnloop_cur_noturn() const { return turns[at].noTurn; }
  void turnloop_cur_set_noturn(bool v) { turns[at].noTurn = v; }
  bool reload(VxIo::CBinStream&, const jRgNdxLoaderParameters&, const jRgNdxIdentityData&, const vxchar*) { return true; }
  static bool Has(const std::vector<unsigned>& v, unsigned x) {
    for (unsigned y : v) if (y == x) return true;
    return false;
  }
};

using TableIndex = TRgNdxOwn<TableGraph, std::vector<TableGraph::Turn>>;

TEST(NdxBase, LanesOfSignedEdges) {
  std::vector<TableGraph::Turn> none;
  TableIndex index(none);
  jRgNdxBase& base = index;
  const int n = int(base.getAmEdge());
  // Lanes mirror around n: with n = 4, edge 3 is lane 7 and edge -3 is lane 1.
  for (int e = 1; e < n; ++e) {
    EXPECT_EQ(base.edge2lane(e), unsigned(n + e));
    EXPECT_EQ(base.edge2lane(-e), unsigned(n - e));
    EXPECT_NE(base.edge2lane(e), 0u);
    EXPECT_NE(base.edge2lane(-e), unsigned(n)) << "lanes 0 and n name no direction";
    EXPECT_EQ(base.lane2edge(base.edge2lane(-e)), -e);
    EXPECT_EQ(base.lane2absedge(base.edge2lane(-e)), unsigned(e));
  }
}

TEST(NdxBase, AdjacencyHelpers) {
  // n = 4: lane 5 = +1, 6 = +2, 7 = +3, 3 = -1, 2 = -2, 1 = -3.
  std::vector<TableGraph::Turn> turns = {{5, 1, false}, {5, 6, true}, {5, 7, false}, {6, 3, false}};
  TableIndex index(turns);
  index.data().closed = {7};
  index.data().bound = {6};
  jRgNdxBase& base = index;
  EXPECT_TRUE(is_edges_agjacent(base, 1, 2));
  EXPECT_TRUE(is_edges_agjacent(base, 1, -3));
  EXPECT_TRUE(is_edges_agjacent(base, 1, 3)) << "closed or forbidden, the turn is there";
  EXPECT_FALSE(is_edges_agjacent(base, 1, -1));
  EXPECT_FALSE(is_edges_agjacent(base, -1, 1)) << "a lane without turns";
  vx_vector<int> out;
  get_agjacent_edges(base, 1, out);
  // Lane 5 leads to lanes 1, 6 and 7. Lane 7 is closed and drops out; lane 6 stays although its
  // turn is forbidden and the lane itself is bound. The result follows table order.
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{-3, 2})) << "open targets only";
  out.clear();
  // Lane 6 does have an open target, lane 3, so the empty result comes from the source lane being
  // bound.
  get_agjacent_edges(base, 2, out);
  EXPECT_TRUE(out.empty()) << "a bound lane";
  get_agjacent_edges(base, -2, out);
  EXPECT_TRUE(out.empty()) << "no turns";
  ASSERT_TRUE(base.turnloop_start(5, false));
  // Steps to the second row of lane 5, the one with noTurn set.
  ASSERT_TRUE(base.turnloop_next());
  EXPECT_TRUE(base.turnloop_cur_noturn());
  base.turnloop_cur_set_noturn(false);
  EXPECT_FALSE(turns[1].noTurn == index.data().turns[1].noTurn) << "the index owns its own copy";
  EXPECT_FALSE(index.data().turns[1].noTurn);
}

}  // namespace
