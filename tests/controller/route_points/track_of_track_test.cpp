// The simulator's dense track from a track text file: two thirds between
// each pair of points, comment lines skipped, the array grown in steps of
// 3600 points over a 10,000-line file (every point as Python works it out),
// a missing file none, and every failing allocation a clean none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "controller/route_points/track_of_track.h"
#include "foundation/memory/memory_manager.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// Degrees to radians: the files hold degrees, the points come back in radians. Expected values
// built with it are compared for exact equality, so even its last digits matter.
constexpr double kRad = 0.017453292519943295;

// Owns the array that calcTrackOfTrack hands out and gives it back through jMemFree. Pass it by
// reference: a copy would free the same array twice.
struct Track {
  jFL* points = nullptr;
  unsigned count = 0;
  ~Track() { jMemFree(points); }
};

// Python writes the file and prints the points it must give.
std::vector<jFL> WriteByPython(const std::string& path, int lines) {
  std::vector<jFL> expected;
  const std::string command =
      std::string(VX_PYTHON) + " " + VX_TRACK_OF_TRACK + " " + path + " " + std::to_string(lines);
  FILE* out = popen(command.c_str(), "r");
  if (!out) return expected;
  jFL p;
  while (std::fscanf(out, "%lf %lf", &p.lat, &p.lon) == 2) expected.push_back(p);
  // pclose waits for the script to end, so the track file is complete before a test reads it. If
  // popen failed, the empty list makes the caller's size check fail.
  pclose(out);
  return expected;
}

class TrackOfTrack : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir.str() + "/" + name; }
  void Read(const std::string& path, Track& t) { t.points = calcTrackOfTrack(&t.count, vxtest::Wide(path).c_str()); }
  void ReadText(const char* name, const char* text, Track& t) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Read opens it.
    std::ofstream(Path(name)) << text;
    Read(Path(name), t);
  }
  vxtest::TempDir dir;
};

TEST_F(TrackOfTrack, TwoLinesGiveTheirPointsAndTheTwoThirdsBetween) {
  Track t;
  // Had the "#43 7 0" line been taken as a point, three points would give 7 entries instead of 4.
  ReadText("two.txt", "# start\n43.7 7.4 0\n#43 7 0\n43.73 7.43 15\n", t);
  ASSERT_NE(t.points, nullptr);
  ASSERT_EQ(t.count, 4u);
  const double a = 43.7 * kRad, b = 43.73 * kRad, c = 7.4 * kRad, d = 7.43 * kRad;
  // In degrees the latitudes are 43.7, 43.71, 43.72 and 43.73. The weighted form (2 * a + b) / 3
  // must stay as written, since another way to reach the same third may round differently and fail
  // the exact comparison.
  const jFL expected[] = {{a, c}, {(2 * a + b) / 3, (2 * c + d) / 3}, {(2 * b + a) / 3, (2 * d + c) / 3}, {b, d}};
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(t.points[i].lat, expected[i].lat) << i;
    EXPECT_EQ(t.points[i].lon, expected[i].lon) << i;
  }
}

TEST_F(TrackOfTrack, ATenThousandLineFileGrowsTheArrayAndMatchesPython) {
  const std::string path = Path("long.txt");
  const std::vector<jFL> expected = WriteByPython(path, 10000);
  // Over 20,000 points pass the 3600 step at least five times, and an empty list from a failed
  // script stops here.
  ASSERT_GT(expected.size(), 20000u);
  Track t;
  Read(path, t);
  ASSERT_NE(t.points, nullptr);
  ASSERT_EQ(t.count, expected.size());
  // Counted rather than checked one by one, so a wrong formula gives one failure and not
  // thousands.
  unsigned differ = 0;
  for (unsigned i = 0; i < t.count; ++i)
    differ += t.points[i].lat != expected[i].lat || t.points[i].lon != expected[i].lon;
  EXPECT_EQ(differ, 0u);
}

TEST_F(TrackOfTrack, NothingToReadGivesNone) {
  Track missing;
  // Starts at 7 so that the 0 expected below must have been written by the call.
  missing.count = 7;
  Read(Path("missing.txt"), missing);
  EXPECT_EQ(missing.points, nullptr);
  EXPECT_EQ(missing.count, 0u);
  EXPECT_EQ(calcTrackOfTrack(nullptr, u"x"), nullptr);
  unsigned count = 3;
  EXPECT_EQ(calcTrackOfTrack(&count, nullptr), nullptr);
  // Comments, lines that are no point and points off the globe give an
  // empty track.
  Track empty;
  // In turn: a third number missing, a latitude that is not a number, an infinite longitude, a
  // latitude above 90 and a longitude below -180.
  ReadText("comments.txt", "# only\nno numbers here\n43.7 7.4\nnan 7.4 0\n43.7 inf 0\n90.5 7 0\n43 -180.5 0\n", empty);
  EXPECT_EQ(empty.points, nullptr);
  EXPECT_EQ(empty.count, 0u);
}

TEST_F(TrackOfTrack, EveryFailingAllocationGivesACleanNone) {
  const std::string path = Path("sweep.txt");
  ASSERT_FALSE(WriteByPython(path, 4000).empty());
  Track whole;
  Read(path, whole);
  ASSERT_NE(whole.points, nullptr);
  Track t;
  // Converted ahead of the sweep, so that the swept call makes no string of its own.
  const VXString wide = vxtest::Wide(path);
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [&] {
        // Frees the result of the run before; the 99 shows that a failing call itself sets the
        // count to 0.
        jMemFree(t.points);
        t.points = nullptr;
        t.count = 99;
      },
      [&] { t.points = calcTrackOfTrack(&t.count, wide.c_str()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (run.injected) {
          EXPECT_EQ(t.points, nullptr) << run.n;
          EXPECT_EQ(t.count, 0u) << run.n;
        } else {
          ASSERT_EQ(t.count, whole.count);
          EXPECT_EQ(std::memcmp(t.points, whole.points, t.count * sizeof(jFL)), 0);
        }
      });
  EXPECT_GE(r.failing_runs, 2u) << "both growth steps fail once each";
}

}  // namespace
