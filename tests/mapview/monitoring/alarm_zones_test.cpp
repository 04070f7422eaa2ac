// Alarm zones: the polygon, band and border tests on the square and the
// rectangle of known corners; "zones.dat" against an independent Python
// writer and reader of its byte table; loads that replace by name and are
// applied whole or not at all; saves through the durable replace, killed at
// each step and swept for allocation failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/storage/durable_file.h"
#include "mapview/monitoring/alarm_zones.h"
#include "mapview/workspace/neighbour_services.h"
#include "support/alloc_sweep.h"
#include "support/run_command.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
typedef VxPoint<double> P;

// Widens char by char, which is right for the ASCII names used here; a UTF-8 sequence would turn
// into several units.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A file that cannot be opened gives an empty vector, so a missing file shows up as a failed
// comparison rather than as an exception.
std::vector<unsigned char> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Truncates whatever the path held. The temporary stream is destroyed at the end of the statement,
// so the bytes are flushed before the caller loads the file.
void Put(const fs::path& p, const std::vector<unsigned char>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Low byte first by shifting, whatever the byte order of the host: 0x10000000 becomes 00 00 00 10.
void Le32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Copies the bit pattern instead of converting the value, so infinities and tiny numbers reach the
// file unchanged.
void LeDouble(std::vector<unsigned char>& out, double d) {
  uint64_t bits = 0;
  memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(bits >> (8 * i)));
}

// Callers put the zone texts in single quotes, because a shell would take their semicolons as
// command ends. The status starts at -1, so a command that never reports one fails the check. One
// line end is added to any output, which is why the expected texts end in one.
std::string PythonZones(const std::string& args) {
  int status = -1;
  std::string out = vxtest::RunCommand(std::string(VX_PYTHON " " VX_ZONES_PY " ") + args, &status);
  EXPECT_EQ(status, 0) << args;
  return out.empty() ? out : out + "\n";
}

// Keeps the points in the order given; no minimum is imposed, so zones with one point or none can
// be built for the file tests.
AlarmZone Named(const char* name, std::vector<P> points) {
  AlarmZone z;
  z.name = Wide(name).c_str();
  z.points.assign(points.begin(), points.end());
  return z;
}

// The key is taken from the zone itself, so key and name agree, and a second zone of the same name
// replaces the first.
void Hold(AlarmZoneContainer& c, const AlarmZone& z) { c.zones[z.name] = z; }

// Walks both maps in step, which works because they iterate in key order. The sizes are compared
// first, so the second iterator cannot run past its end.
bool Same(const AlarmZoneContainer& a, const AlarmZoneContainer& b) {
  if (a.zones.size() != b.zones.size()) return false;
  for (auto i = a.zones.begin(), j = b.zones.begin(); i != a.zones.end(); ++i, ++j) {
    // Key and stored name are compared separately, since a load has to fill in both.
    if (i->first != j->first || i->second.name != j->second.name) return false;
    if (i->second.points.size() != j->second.points.size()) return false;
    // Coordinates are compared exactly: the file holds all eight bytes of each double, so a round
    // trip has no rounding to forgive.
    for (size_t k = 0; k < i->second.points.size(); ++k)
      if (i->second.points[k].x != j->second.points[k].x || i->second.points[k].y != j->second.points[k].y)
        return false;
  }
  return true;
}

// ---- geometry ----

TEST(AlarmZoneGeometry, TheSquaresInsideOutsideAndBorderPoints) {
  // Centre and side length: 0.5 plus and minus half of 1.0 puts the corners at 0 and 1.
  const AlarmZone square(0.5, 0.5, 1.0);
  ASSERT_EQ(square.points.size(), 4u);
  // The order matters as well as the positions, because the border test below addresses corners
  // and edges by index.
  const P corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(square.points[i].x, corners[i].x);
    EXPECT_EQ(square.points[i].y, corners[i].y);
  }
  // The border is not treated evenly: points at half height on the left and right sides and the
  // middle of the bottom side count as inside, while the middle of the top side and the corner
  // (1,1) do not.
  const struct {
    P p;
    bool inside;
  } cases[] = {{{0.5, 0.5}, true}, {{2, 2}, false},  {{0.5, 0}, true},  {{0, 0.5}, true},
               {{1, 0.5}, true},   {{0, 0}, true},   {{0.5, 1}, false}, {{1, 1}, false}};
  for (const auto& c : cases) EXPECT_EQ(square.PointInZone(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(AlarmZoneGeometry, FewerThanThreePointsHoldNothing) {
  // The first query lies exactly on the segment and the second beside it, so neither touching nor
  // being near makes two points a zone.
  const P two[] = {{0, 0}, {10, 10}};
  EXPECT_FALSE(PointInPolygon(two, 2, P{5, 5}));
  EXPECT_FALSE(PointInPolygon(two, 2, P{5, 4}));
  // The count claims enough points here, so the null pointer has to be refused on its own account.
  EXPECT_FALSE(PointInPolygon(nullptr, 3, P{0, 0}));
}

TEST(AlarmZoneGeometry, TheEdgeBandHasSquareEndsAndAZeroLengthEdgeHasNone) {
  // A width of 1.0 reaches 0.5 to each side of the edge, hence 0.4 is on and 0.6 is off. The point
  // at 10.1 is only 0.1 past the end; a rounded end would take it in, a square one does not.
  const struct {
    P a, b, p;
    bool on;
  } cases[] = {
      {{0, 0}, {10, 0}, {5, 0.4}, true},   {{0, 0}, {10, 0}, {5, -0.4}, true},
      {{0, 0}, {10, 0}, {5, 0.6}, false},  {{0, 0}, {10, 0}, {10.1, 0}, false},
      {{3, 3}, {3, 3}, {3, 3}, false},  // no direction: no band, no division by zero
  };
  for (const auto& c : cases) EXPECT_EQ(PointOnEdge(c.a, c.b, c.p, 1.0), c.on) << c.p.x << "," << c.p.y;
}

TEST(AlarmZoneGeometry, APointOnTheBorderFindsAVertexOrIsInsertedButNotOnTheClosingEdge) {
  AlarmZone square(0.5, 0.5, 1.0);
  // The point is about 0.054 from corner (0,0) and also close to two edges. The vertex wins, so
  // nothing is inserted.
  P* vertex = square.GetPointOnBorder(P{0.05, 0.02}, 0.1);
  ASSERT_NE(vertex, nullptr);
  // The result points into the zone's own storage. The insertion that follows may move the points,
  // so this pointer is not used after it.
  EXPECT_EQ(vertex, &square.points[0]);
  EXPECT_EQ(square.points.size(), 4u);

  // The point is 0.02 below the edge from index 1 to index 2, so it is inserted between them at
  // index 2 and the old corner (1,1) moves to 3. It keeps its y of 0.98 and is not pulled onto the
  // edge at 1.0.
  P* inserted = square.GetPointOnBorder(P{0.5, 0.98}, 0.1);
  ASSERT_EQ(square.points.size(), 5u);
  EXPECT_EQ(inserted, &square.points[2]);
  EXPECT_EQ(square.points[1].y, 1.0);
  EXPECT_EQ(square.points[2].x, 0.5);
  EXPECT_EQ(square.points[2].y, 0.98);
  EXPECT_EQ(square.points[3].x, 1.0);

  // A new square, because the first now has five points. The query is as close to the bottom edge
  // as the earlier one was to the top.
  AlarmZone fresh(0.5, 0.5, 1.0);
  EXPECT_EQ(fresh.GetPointOnBorder(P{0.5, 0.02}, 0.1), nullptr);  // from (1,0) back to (0,0)
  EXPECT_EQ(fresh.points.size(), 4u);
}

TEST(AlarmZoneGeometry, TheRectangleCoversTheMiddleTwoThirdsOfItsCorners) {
  // The third argument bounds y and the fourth x. Two thirds of 6 is 4, centred on 3, which gives
  // x from 1 to 5; two thirds of 3 is 2, centred on 1.5, which gives y from 0.5 to 2.5.
  const AlarmZone r(0, 0, 3, 6);
  const P expected[] = {{5, 2.5}, {1, 2.5}, {1, 0.5}, {5, 0.5}};
  ASSERT_EQ(r.points.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(r.points[i].x, expected[i].x);
    EXPECT_DOUBLE_EQ(r.points[i].y, expected[i].y);
  }
  EXPECT_TRUE(r.name.empty());
}

// ---- the file ----

class ZonesFile : public ::testing::Test {
 protected:
  // Runs even when a failed ASSERT has left the test body, so a hook cannot carry over into the
  // next test.
  void TearDown() override { vx_set_durable_fault_hook(nullptr); }
  // Returned by value: in calls such as Path().c_str() the temporary lives until the whole call
  // has ended.
  VXString Path() const { return Wide(file.string()).c_str(); }

  vxtest::TempDir dir;
  // Must be declared after dir, whose path its initialiser uses.
  fs::path file = dir.path() / "zones.dat";
};

TEST_F(ZonesFile, AnEmptyContainerIsEightBytesAndLoadsAsNothing) {
  AlarmZoneContainer empty;
  ASSERT_TRUE(empty.SaveToFile(Path().c_str()));
  // Two little-endian 32-bit numbers: version 1 and a zone count of 0.
  EXPECT_EQ(Bytes(file), (std::vector<unsigned char>{1, 0, 0, 0, 0, 0, 0, 0}));
  AlarmZoneContainer held;
  Hold(held, AlarmZone(0.5, 0.5, 1.0));
  // Loading merges, so a valid file without zones succeeds and leaves the held one in place.
  EXPECT_TRUE(held.LoadFromFile(Path().c_str()));
  EXPECT_EQ(held.zones.size(), 1u);
}

TEST_F(ZonesFile, ForeignShortAndDamagedFilesAreRefusedAndChangeNothing) {
  const std::string good = "Home=0,0;0,1;1,1;1,0";
  PythonZones("write " + file.string() + " '" + good + "'");
  const std::vector<unsigned char> valid = Bytes(file);
  // Header 8, name length 4, four UTF-16 units 8, point count 4, and four points of 16 bytes each
  // 64: 88 in all.
  ASSERT_EQ(valid.size(), 8u + 4 + 8 + 4 + 64);

  std::vector<unsigned char> version2 = valid;
  // Changes only the low byte of the version; the rest stays valid, so nothing else can cause the
  // refusal.
  version2[0] = 2;
  std::vector<unsigned char> twoZones = {1, 0, 0, 0, 2, 0, 0, 0};  // the first whole, the second cut
  // Both records are the same "Home" zone without the file header, and the second loses the last 3
  // bytes of its final double. A loader that applied records as it read them would already have
  // replaced the held "Home".
  twoZones.insert(twoZones.end(), valid.begin() + 8, valid.end());
  twoZones.insert(twoZones.end(), valid.begin() + 8, valid.end() - 3);
  std::vector<unsigned char> longName = {1, 0, 0, 0, 1, 0, 0, 0};
  Le32(longName, 0x7FFFFFFF);
  std::vector<unsigned char> hugeCount = {1, 0, 0, 0, 1, 0, 0, 0};
  Le32(hugeCount, 1);
  hugeCount.push_back('A');
  hugeCount.push_back(0);
  Le32(hugeCount, 0x10000000);  // 16 x count is 0 in 32 bits
  std::vector<unsigned char> notANumber = {1, 0, 0, 0, 1, 0, 0, 0};
  Le32(notANumber, 1);
  notANumber.push_back('B');
  notANumber.push_back(0);
  Le32(notANumber, 3);
  // Three points whose very last y is infinite, so the check has to reach the end of the
  // coordinates.
  for (double d : {0.0, 0.0, 0.0, 1.0, 1.0, std::numeric_limits<double>::infinity()}) LeDouble(notANumber, d);
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"version 2", version2},
      {"7 bytes", std::vector<unsigned char>(valid.begin(), valid.begin() + 7)},
      {"cut inside the second record", twoZones},
      {"a name longer than the file", longName},
      {"a point count whose size overflows", hugeCount},
      {"an infinite coordinate", notANumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put(file, c.bytes);
    AlarmZoneContainer held;
    Hold(held, Named("West", {{5, 5}, {5, 6}, {6, 6}}));
    // Shares its name with the zone in the valid bytes but starts at (9,9) instead of (0,0), which
    // makes a partial load visible.
    Hold(held, Named("Home", {{9, 9}, {9, 8}, {8, 8}}));
    EXPECT_FALSE(held.LoadFromFile(Path().c_str()));
    ASSERT_EQ(held.zones.size(), 2u);
    EXPECT_EQ(held.zones[u"Home"].points[0].x, 9.0);
  }
  AlarmZoneContainer none;
  EXPECT_FALSE(none.LoadFromFile((Path() + u"x").c_str())) << "missing file";
}

TEST_F(ZonesFile, ALoadReplacesTheNamedZonesAndKeepsTheOthers) {
  PythonZones("write " + file.string() + " 'North=1,1;1,2;2,2' 'South=3,3;3,4;4,4;4,3'");
  AlarmZoneContainer held;
  // Three points here against four in the file, so the size alone shows which version survived.
  Hold(held, Named("South", {{0, 0}, {0, 1}, {1, 1}}));
  Hold(held, Named("West", {{7, 7}, {7, 8}, {8, 8}}));
  ASSERT_TRUE(held.LoadFromFile(Path().c_str()));
  ASSERT_EQ(held.zones.size(), 3u);
  EXPECT_EQ(held.zones[u"North"].points.size(), 3u);
  EXPECT_EQ(held.zones[u"North"].name, u"North");
  ASSERT_EQ(held.zones[u"South"].points.size(), 4u);
  // Index 3 exists only in the version from the file.
  EXPECT_EQ(held.zones[u"South"].points[3].x, 4.0);
  EXPECT_EQ(held.zones[u"West"].points[0].x, 7.0);
}

TEST_F(ZonesFile, ThePagingClientLoadsAndSavesItsZonesForReal) {
  PythonZones("write " + file.string() + " 'North=1,1;1,2;2,2'");
  VXPagingClient pager;
  ASSERT_TRUE(pager.LoadAlarmZones(Path().c_str()));
  ASSERT_EQ(pager.GetAlarmZones().zones.size(), 1u);
  // A single point is enough for the file, although such a zone contains nothing.
  pager.GetAlarmZones().zones[u"South"] = Named("South", {{3, 3}});
  ASSERT_TRUE(pager.GetAlarmZones().SaveToFile(Path().c_str()));
  // The leading 1 is the version and not a count: two zones follow it here and three in the next
  // test.
  EXPECT_EQ(PythonZones("read " + file.string()), "1\nNorth\t1.0 1.0 1.0 2.0 2.0 2.0\nSouth\t3.0 3.0\n");
}

TEST_F(ZonesFile, TheEnginesFileReadsBackInThePythonReaderInNameOrder) {
  AlarmZoneContainer c;
  // 1e-300 would become 0 if a coordinate passed through a float on its way to the file.
  Hold(c, Named("b", {{0.125, -2.5}, {1e-300, 3.0}}));
  Hold(c, Named("B", {{1, 2}}));
  Hold(c, Named("ba", {}));
  ASSERT_TRUE(c.SaveToFile(Path().c_str()));
  // Upper case sorts before lower case, a prefix before its extensions.
  EXPECT_EQ(PythonZones("read " + file.string()), "1\nB\t1.0 2.0\nb\t0.125 -2.5 1e-300 3.0\nba\t\n");
}

TEST_F(ZonesFile, RandomContainersRoundTripAndSaveTheSameBytesAgain) {
  // The seed is fixed, so a failing round can be repeated.
  std::mt19937 random(162);
  std::uniform_real_distribution<double> coord(-3.2, 3.2);
  for (int round = 0; round < 20; ++round) {
    AlarmZoneContainer c;
    const int zones = int(random() % 6);
    for (int z = 0; z < zones; ++z) {
      AlarmZone zone;
      // Names have 0 to 6 units from 0x20 to 0x301F, which takes in empty and non-ASCII names but
      // stays below the surrogates.
      for (unsigned i = 0, n = random() % 7; i < n; ++i) zone.name.push_back(char16_t(0x20 + random() % 0x3000));
      for (unsigned i = 0, n = random() % 9; i < n; ++i) zone.points.push_back(P{coord(random), coord(random)});
      // Two zones may draw the same name, for instance the empty one; the later replaces the
      // earlier, and the map is what gets compared.
      c.zones[zone.name] = zone;
    }
    ASSERT_TRUE(c.SaveToFile(Path().c_str()));
    const std::vector<unsigned char> first = Bytes(file);
    AlarmZoneContainer back;
    ASSERT_TRUE(back.LoadFromFile(Path().c_str()));
    EXPECT_TRUE(Same(c, back)) << round;
    // Saving what was loaded must give identical bytes, which also catches a change of order that
    // an equal container would hide.
    ASSERT_TRUE(back.SaveToFile(Path().c_str()));
    EXPECT_EQ(Bytes(file), first) << round;
  }
}

TEST_F(ZonesFile, AFailedWriteIsReportedAndKeepsTheOldFile) {
  AlarmZoneContainer old;
  Hold(old, Named("Old", {{1, 1}, {1, 2}, {2, 2}}));
  ASSERT_TRUE(old.SaveToFile(Path().c_str()));
  const std::vector<unsigned char> before = Bytes(file);
  AlarmZoneContainer fresh;
  Hold(fresh, Named("New", {{3, 3}}));
  for (VxDurableStep step : vxtest::kSaveSteps) {
    if (step == VxDurableStep::FolderSync) continue;  // the file is already in place
    // Static so that the lambda can read it without a capture. The assignment stands apart because
    // a static initialiser runs once and would keep the first step for every round.
    static VxDurableStep failing;
    failing = step;
    vx_set_durable_fault_hook([](VxDurableStep s, const vxchar*) { return s == failing; });
    EXPECT_FALSE(fresh.SaveToFile(Path().c_str())) << int(step);
    vx_set_durable_fault_hook(nullptr);
    EXPECT_EQ(Bytes(file), before) << int(step);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(ZonesFile, AKillAtEachStepOfTheSaveLeavesTheOldOrTheNewZonesWhole) {
  AlarmZoneContainer old, fresh;
  Hold(old, Named("Old", {{1, 1}, {1, 2}, {2, 2}}));
  Hold(fresh, Named("New", {{3, 3}, {3, 4}, {4, 4}, {4, 3}}));
  Hold(fresh, Named("Other", {{5, 5}}));
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    // Written anew each round, since the previous kill may have left the new zones in the file.
    ASSERT_TRUE(old.SaveToFile(Path().c_str()));
    vxtest::RunKilledAt(step, [&] { fresh.SaveToFile(Path().c_str()); });
    AlarmZoneContainer back;
    ASSERT_TRUE(back.LoadFromFile(Path().c_str()));
    // The old set has one zone and the new one two, with no name in common, so a mixture or a cut
    // file matches neither.
    EXPECT_TRUE(Same(back, old) || Same(back, fresh));
    // Relies on the order of the enum: from the folder sync on, the new file is already in place
    // and the old one is no longer acceptable.
    if (step >= VxDurableStep::FolderSync) EXPECT_TRUE(Same(back, fresh));
  }
}

TEST_F(ZonesFile, AllocationFailuresInLoadAndSaveGiveAnHonestResultAndLeaveTheContainer) {
  AlarmZoneContainer source;
  Hold(source, Named("North", {{1, 1}, {1, 2}, {2, 2}}));
  Hold(source, Named("South", {{3, 3}, {3, 4}, {4, 4}, {4, 3}}));
  ASSERT_TRUE(source.SaveToFile(Path().c_str()));
  const std::vector<unsigned char> saved = Bytes(file);

  AlarmZoneContainer held;
  bool result = false;
  // Built before the sweep, so the allocations for the path are not among those made to fail.
  const VXString path = Path();
  vxtest::AllocSweep(
      [&] {
        // Each run starts from one zone that is not in the file, whatever the run before it left
        // behind.
        held.zones.clear();
        Hold(held, Named("West", {{7, 7}}));
      },
      [&] { result = held.LoadFromFile(path.c_str()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (result) {
          // West plus the two zones from the file.
          EXPECT_EQ(held.zones.size(), 3u) << run.n;
        } else {
          // A false result is acceptable only when an allocation really was made to fail, and then
          // neither North nor South may have slipped in.
          EXPECT_TRUE(run.injected);
          ASSERT_EQ(held.zones.size(), 1u) << run.n;
          EXPECT_EQ(held.zones.begin()->first, u"West");
        }
      });

  // Needs no preparation between runs, as saving leaves the source as it was.
  vxtest::AllocSweep([] {}, [&] { result = source.SaveToFile(path.c_str()); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_TRUE(result || run.injected);
                       EXPECT_EQ(Bytes(file), saved) << run.n;  // old and new are the same bytes
                     });
}

}  // namespace
