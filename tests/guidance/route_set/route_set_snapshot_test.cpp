// The route-point snapshot: a copy of a set that its source's later edits
// leave alone, its own operations, its binary form checked byte by byte and
// by a Python reader of its own, random snapshots written and read back,
// and the reads refused (a presence byte other than 0 or 1, more via points
// than the bytes hold, a cut stream), without a leak when memory runs out.
#include "guidance/route_set/route_set_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "guidance/route_set/stored_route_set.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"

namespace {

constexpr double kDeg = M_PI / 180;
jFL Deg(double lat, double lon) { return {lat * kDeg, lon * kDeg}; }

using Bytes = std::vector<unsigned char>;

// EXPECT is used because ASSERT needs a function returning void; after a failed write the bytes so
// far are still returned.
Bytes Write(const i_route_set& set) {
  VxIo::CBinStreamUCharVec out;
  EXPECT_EQ(VxIo::ToBinStream(out, set), 1);
  return Bytes(out.GetVector().begin(), out.GetVector().end());
}

// The points of a set as one comparable list: start, finish, via points.
std::vector<double> Points(const IRouteSet& set) {
  // A 1 or 0 goes before each of start and finish, so a missing point cannot be mistaken for
  // another: a set with only a finish gives 0, 1, lat, lon, 0, and an empty one 0, 0, 0.
  std::vector<double> out;
  for (const jFL* p : {set.GetStart(), set.GetFinish()}) {
    out.push_back(p ? 1 : 0);
    if (p) out.insert(out.end(), {p->lat, p->lon});
  }
  out.push_back(set.GetRoutePointsNum());
  for (unsigned i = 0; i < set.GetRoutePointsNum(); ++i)
    out.insert(out.end(), {set.GetRoutePoint(i)->lat, set.GetRoutePoint(i)->lon});
  return out;
}

// The expected list is taken before the source is edited, and the start and via points are then
// removed from the source only. A null source gives an empty snapshot.
TEST(RouteSetSnapshot, ACopyOfTheSetThatItsEditsLeaveAlone) {
  jStoredRouteSet set(nullptr, nullptr);
  const jFL start = Deg(43.72, 7.41), a = Deg(43.73, 7.42), b = Deg(43.735, 7.425), finish = Deg(43.74, 7.43);
  set.SetStart(&start);
  set.AddRoutePoint(&a);
  set.AddRoutePoint(&b);
  set.SetFinish(&finish);
  const i_route_set snapshot(&set);
  const std::vector<double> taken = Points(set);
  EXPECT_EQ(Points(snapshot), taken);
  set.SetStart(nullptr);
  set.ClearRoutePoints();
  EXPECT_EQ(Points(snapshot), taken);
  const i_route_set copy = snapshot;
  EXPECT_EQ(Points(copy), taken);
  EXPECT_EQ(Points(i_route_set(nullptr)), (std::vector<double>{0, 0, 0}));
}

// Covers which calls of the set interface a snapshot carries out and which it refuses. Start,
// finish and adding work; saving, deleting, finding by a tap and clearing do nothing.
TEST(RouteSetSnapshot, ItsOwnOperations) {
  i_route_set s;
  const jFL p = Deg(43.7, 7.4), q = Deg(43.8, 7.5);
  s.SetStart(&p);
  i_route_set shared = s;
  s.SetStart(&q);
  EXPECT_EQ(shared.GetStart()->lat, p.lat) << "a copy keeps its own start";
  s.SetStart(nullptr);
  EXPECT_EQ(s.GetStart(), nullptr);
  s.SetFinish(&q);
  EXPECT_EQ(s.GetFinish()->lon, q.lon);
  // A null point is answered with true, yet nothing is added.
  EXPECT_TRUE(s.AddRoutePoint(nullptr));
  EXPECT_EQ(s.GetRoutePointsNum(), 0u);
  EXPECT_TRUE(s.AddRoutePoint(&p));
  EXPECT_EQ(s.GetRoutePointsNum(), 1u);
  // Starts as non-null, so the null seen afterwards must come from the call. Index 1 is the first
  // one past the single via point and must leave one "VIn" entry in the trace.
  const jFL* beyond = &p;
  const std::string log = vxtest::TraceOf([&] { beyond = s.GetRoutePoint(1); });
  EXPECT_EQ(beyond, nullptr);
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 1u);
  const tagPOINT tap{1, 1};
  unsigned index = 7;
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(s.DelRoutePointByIndex(0));
  EXPECT_FALSE(s.DelRoutePoint(&tap, nullptr));
  EXPECT_EQ(s.FindRoutePoint(&tap, &index, nullptr), 0);
  s.ClearRoutePoints();
  EXPECT_EQ(s.GetRoutePointsNum(), 1u) << "a snapshot is not cleared";
}

// The form is a presence byte and, if it is 1, two doubles for the start, the same for the finish,
// then a four-byte count and 16 bytes for each via point, low byte first. An empty set takes 1 + 1
// + 4 = 6 bytes; a finish and one via point take 1 + 17 + 4 + 16 = 38.
TEST(RouteSetSnapshot, TheBytesOfTheBinaryForm) {
  i_route_set s;
  EXPECT_EQ(Write(s), (Bytes{0, 0, 0, 0, 0, 0}));
  const jFL finish{0.5, -0.25}, via{-1.0, 2.0};
  s.SetFinish(&finish);
  s.AddRoutePoint(&via);
  // 0.5 = 0x3FE0..., -0.25 = 0xBFD0..., -1 = 0xBFF0..., 2 = 0x4000...
  const Bytes expected = {0, 1, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0, 0, 0, 0xD0, 0xBF, 1, 0, 0, 0,
                          0, 0, 0, 0, 0, 0, 0xF0, 0xBF, 0, 0, 0, 0, 0, 0, 0, 0x40};
  EXPECT_EQ(Write(s), expected);
}

// Gives a start in about half of the sets, a finish in about two thirds and 0 to 20 via points, so
// the optional parts occur in all combinations.
i_route_set Random(std::mt19937& random) {
  std::uniform_real_distribution<double> lat(-M_PI / 2, M_PI / 2), lon(-M_PI, M_PI);
  i_route_set s;
  const jFL start{lat(random), lon(random)}, finish{lat(random), lon(random)};
  if (random() % 2) s.SetStart(&start);
  if (random() % 3) s.SetFinish(&finish);
  for (unsigned i = 0, n = random() % 21; i < n; ++i) {
    const jFL p{lat(random), lon(random)};
    s.AddRoutePoint(&p);
  }
  return s;
}

TEST(RouteSetSnapshot, RandomSnapshotsComeBackAsTheyWere) {
  std::mt19937 random(109);
  for (int i = 0; i < 300; ++i) {
    const i_route_set s = Random(random);
    const Bytes bytes = Write(s);
    VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
    i_route_set back;
    ASSERT_EQ(VxIo::FromBinStream(in, back), 1) << i;
    EXPECT_EQ(Points(back), Points(s)) << i;
    // Starts at 1 so that a call which leaves it untouched fails the check. Nothing may remain, as
    // a reader that stops early would misplace whatever follows.
    uint64_t left = 1;
    EXPECT_TRUE(in.GetBytesLeft(left) && left == 0) << i;
  }
}

// 17 significant digits are enough for a double to be read back from text unchanged.
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// One line per snapshot, with "-" for a missing point: a finish of 0.5, -0.25 and a via point of
// -1, 2 give "-;0.5 -0.25;-1 2 ".
std::string Expected(const i_route_set& s) {
  std::string line;
  for (const jFL* p : {s.GetStart(), s.GetFinish()}) line += (p ? Number(p->lat) + " " + Number(p->lon) : "-") + ";";
  for (unsigned i = 0; i < s.GetRoutePointsNum(); ++i)
    line += Number(s.GetRoutePoint(i)->lat) + " " + Number(s.GetRoutePoint(i)->lon) + " ";
  return line + "\n";
}

TEST(RouteSetSnapshot, APythonReaderFindsThePointsInTheBytes) {
  vxtest::TempDir dir;
  const std::string bytesPath = dir.str() + "/snapshots.bin", expectPath = dir.str() + "/expected.txt";
  std::ofstream bytes(bytesPath, std::ios::binary), expect(expectPath);
  std::mt19937 random(20261229);
  for (int i = 0; i < 100; ++i) {
    const i_route_set s = Random(random);
    const Bytes b = Write(s);
    // The snapshots follow one another with no separator or length, so the reader finds the next
    // one only by taking each apart correctly.
    bytes.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    expect << Expected(s);
  }
  // Both files must be closed before the command runs, or their last part could still sit in the
  // stream buffers.
  bytes.close();
  expect.close();
  const std::string command = std::string(VX_PYTHON) + " " + VX_SNAPSHOT_CHECK + " '" + bytesPath + "' '" +
                              expectPath + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(RouteSetSnapshot, AReadThatCannotBeTrustedFailsAndChangesNothing) {
  // A start, no finish and no via points: byte 0 is the start's presence, bytes 1 to 16 its
  // coordinates, byte 17 the finish's presence and bytes 18 to 21 the count. The two edits below
  // rely on these positions.
  const Bytes good = {1, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0, 0, 0, 0xD0, 0xBF, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes startTwo = good;
  startTwo[0] = 2;
  Bytes finishTwo = good;
  finishTwo[17] = 0xFF;
  Bytes twoIn31 = {0, 0, 2, 0, 0, 0};
  // Two via points need 32 bytes, so this is one byte short.
  twoIn31.resize(twoIn31.size() + 31);
  const Case cases[] = {
      {"a start present byte of 2", startTwo},
      {"a finish present byte of 255", finishTwo},
      {"every via count but no points", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"two via points in 31 bytes", twoIn31},
      {"a cut start", {1, 0, 0, 0}},
      {"no via count", {0, 0, 1}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    i_route_set set;
    const jFL kept = Deg(43.7, 7.4);
    // The set holds a finish beforehand, so one left alone can be told from one that was emptied.
    set.SetFinish(&kept);
    VxIo::CBinStreamReadMemBuf in(c.bytes.data(), unsigned(c.bytes.size()));
    EXPECT_EQ(VxIo::FromBinStream(in, set), 0) << c.what;
    EXPECT_FALSE(in.IsValid()) << c.what;
    EXPECT_EQ(Points(set), (std::vector<double>{0, 1, kept.lat, kept.lon, 0})) << c.what;
  }
}

// Whichever allocation fails, the read must answer 0 and leave the empty set, or answer 1 with
// every point; a half-filled set or an escaping bad_alloc is an error.
TEST(RouteSetSnapshot, EveryFailedAllocationOfAReadLeavesTheSetAsItWas) {
  std::mt19937 random(7);
  i_route_set source = Random(random);
  // Guarantees at least 30 via points, whatever the random set holds.
  for (int i = 0; i < 30; ++i) {
    const jFL p = Deg(i, i);
    source.AddRoutePoint(&p);
  }
  const Bytes bytes = Write(source);
  i_route_set set;
  int read = 0;
  vxtest::AllocSweep([&] { set = i_route_set(); },
                     [&] {
                       // A new stream for each run, because a failed read leaves its stream
                       // invalid.
                       VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
                       read = VxIo::FromBinStream(in, set);
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                       EXPECT_EQ(Points(set), read ? Points(source) : Points(i_route_set())) << "at n=" << run.n;
                     });
  // The last run must have succeeded, or the sweep would have shown failures only.
  EXPECT_EQ(read, 1);
}

}  // namespace
