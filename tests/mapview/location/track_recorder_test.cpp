// The track recorder: lines of the day's file, the header, GPS-loss marks,
// the day boundary, reading both forms back, and GPSBabel as an outside
// reader and writer of the OziExplorer form.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "mapview/location/track_recorder.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {
namespace fs = std::filesystem;
// As the day count in the track lines this is 45658.5: days since 1899-12-30, with noon as the
// half.
const int64_t kNoon = 1735732800;  // 2025-01-01 12:00:00 UTC

// Six lines, which the tests count on when they tell fixes from header. The fifth names the file
// itself, so tests for another day or a prefix have to change it there.
const char kHeader[] =
    "OziExplorer Track Point File Version 2.1\nWGS 84\nAltitude is in Feet\nReserved 3\n"
    "0,2,255,2025_01_01_gps.plt,0,0,0,255\n0\n";

using vxtest::Wide;

class Tracks : public ::testing::Test {
 protected:
  void SetUp() override { track.SetCurPath(Wide(dir.str()).c_str()); }
  // Reads the file's raw bytes. Lines may still sit in the recorder's buffer, so most tests call
  // LogStop before they look.
  std::string Day(const char* name = "2025_01_01_gps.plt") {
    return vxtest::ReadBytes((dir.path() / name).string());
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000, kNoon};
  // Declared last and so destroyed first, while the directory it writes into still exists.
  CTrackProc track;
};

TEST_F(Tracks, WhichFixesBecomeLines) {
  ASSERT_TRUE(track.LogStart());
  // The rows run through one recorder, so their order matters. The first and second have the same
  // position, and the second is still written: a refused fix does not count as the last position.
  // The third is refused only because the second was written.
  struct Case {
    double lat, lon;
    float hdop;
    int altitude;
    bool written;
  } cases[] = {
      {55.5, 37.5, -1.5f, 100, false},   // below -1
      {55.5, 37.5, -1.0f, 100, true},
      {55.5, 37.5, 2.0f, 100, false},    // the same position again
      {0.0, 0.0, 2.0f, 100, false},
      {55.6, 37.6, 2.0f, -1000, true},  // no altitude
      {-33.25, -70.75, 2.0f, -5, true},
  };
  for (const Case& c : cases) {
    // AddCoords tells whether the fix became a line, so the refusals are checked here and the text
    // of the lines below.
    EXPECT_EQ(track.AddCoords(c.lat, c.lon, c.hdop, c.altitude, 0), c.written) << c.lat << " " << c.hdop;
  }
  ASSERT_TRUE(track.LogStop());
  // Altitudes go in as metres and are written as whole feet: 100 m is 328.08 and becomes 328, -5 m
  // is -16.4 and becomes -16. An altitude of -1000 means none and is written as -777.
  EXPECT_EQ(Day(), std::string(kHeader) +
                       "55.500000,37.500000,0,328,45658.5000000,2025-01-01,12-00-00\n"
                       "55.600000,37.600000,0,-777,45658.5000000,2025-01-01,12-00-00\n"
                       "-33.250000,-70.750000,0,-16,45658.5000000,2025-01-01,12-00-00\n");
  // A new position with a good HDOP, so only the stopped recording can be the reason for the
  // refusal.
  EXPECT_FALSE(track.AddCoords(56.0, 38.0, 1.0f, 0, 0));  // not recording
}

// Feet are clamped to what the integer field holds, never overflowed.
TEST_F(Tracks, AHugeAltitudeIsClampedInFeet) {
  ASSERT_TRUE(track.LogStart());
  // INT_MAX metres are about 7 billion feet, more than an int holds, and converting such a value
  // to int is undefined in C++. INT_MIN is clamped as well and is not taken for the "no altitude"
  // value.
  ASSERT_TRUE(track.AddCoords(55.5, 37.5, 1.0f, INT_MAX, 0));
  ASSERT_TRUE(track.AddCoords(55.6, 37.6, 1.0f, INT_MIN, 0));
  ASSERT_TRUE(track.LogStop());
  EXPECT_EQ(Day(), std::string(kHeader) +
                       "55.500000,37.500000,0,2147483647,45658.5000000,2025-01-01,12-00-00\n"
                       "55.600000,37.600000,0,-2147483648,45658.5000000,2025-01-01,12-00-00\n");
}

// A recorder killed while a line sits half-written in its buffer leaves a
// torn last line; the next run must not glue its first fix onto it.
TEST_F(Tracks, ARunAfterAKillMidLineKeepsEveryWholeFixAndTheNext) {
  const int kFixes = 7;
  // The child gets a copy of the recorder with the same directory. The parent's own recorder is
  // never started, so it can load the file later.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit skips the destructors and exit handlers, so the child can neither remove the shared
    // temp directory nor go on with the parent's tests.
    if (!track.LogStart()) _exit(1);
    // A buffer shorter than two lines makes the kill land inside a line.
    static char buffer[97];
    std::setvbuf(track.GetCurFile(), buffer, _IOFBF, sizeof buffer);
    // Each line is 61 bytes, 427 for all seven, so the buffer spills several times and the rest is
    // still in memory when the kill comes.
    for (int i = 0; i < kFixes; ++i) track.AddCoords(55.5 + i * 0.001, 37.5, 1.0f, -1000, 0);
    // SIGKILL cannot be caught, so nothing is flushed or closed: the file keeps just what had been
    // written out by then.
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that failed to start recording ends through _exit(1) and is caught here.
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string torn = Day();
  ASSERT_FALSE(torn.empty());
  // The test needs a torn line; with whole lines only, the checks below would pass without proving
  // anything.
  ASSERT_NE(torn.back(), '\n') << "the kill left whole lines only";
  // Each whole line ends in a newline, and six of them belong to the header.
  const size_t wholeFixes = size_t(std::count(torn.begin(), torn.end(), '\n')) - 6;
  ASSERT_LT(wholeFixes, size_t(kFixes));

  // A new object stands for the next run of the program: it can know of the torn line only from
  // the file.
  CTrackProc second;
  second.SetCurPath(Wide(dir.str()).c_str());
  ASSERT_TRUE(second.LogStart());
  ASSERT_TRUE(second.AddCoords(56.0, 38.0, 1.0f, -1000, 0));
  ASSERT_TRUE(second.LogStop());
  const std::string day = Day();
  // Everything up to the last newline is unchanged, and the new line begins exactly where the torn
  // one began. So the tail was cut off, not closed with a newline and left as a bad line.
  EXPECT_EQ(day.substr(0, torn.rfind('\n') + 1), torn.substr(0, torn.rfind('\n') + 1));
  EXPECT_EQ(day.substr(torn.rfind('\n') + 1), "56.000000,38.000000,0,-777,45658.5000000,2025-01-01,12-00-00\n");

  ASSERT_TRUE(track.LoadTrack(2025, 1, 1));
  ASSERT_EQ(track.GetSegments().size(), 1u);
  const auto& points = track.GetSegments()[0].points;
  // The whole fixes from before the kill and the one after it, all in one segment: the restart
  // sets no GPS-loss mark.
  ASSERT_EQ(points.size(), wholeFixes + 1);
  for (size_t i = 0; i < wholeFixes; ++i) EXPECT_DOUBLE_EQ(points[i].latitude, 55.5 + double(i) * 0.001);
  EXPECT_EQ(points.back().latitude, 56.0);
  EXPECT_EQ(points.back().longitude, 38.0);
}

TEST_F(Tracks, AppendingToTheDaysFileAddsNoHeader) {
  ASSERT_TRUE(track.LogStart());
  track.AddCoords(55.5, 37.5, 1.0f, -1000, 0);
  track.LogStop();
  // A second recorder, so the decision to leave out the header comes from the file on disk and not
  // from a flag kept in the first one.
  CTrackProc again;
  again.SetCurPath(Wide(dir.str()).c_str());
  ASSERT_TRUE(again.LogStart());
  again.AddCoords(55.7, 37.7, 1.0f, -1000, 0);
  again.LogStop();
  EXPECT_EQ(Day(), std::string(kHeader) +
                       "55.500000,37.500000,0,-777,45658.5000000,2025-01-01,12-00-00\n"
                       "55.700000,37.700000,0,-777,45658.5000000,2025-01-01,12-00-00\n");
}

TEST_F(Tracks, GpsLossMarksTheFileAndEndsTheSegment) {
  ASSERT_TRUE(track.LogStart());
  track.AddCoords(55.5, 37.5, 1.0f, 100, 0);
  vxtest::TestNow() = kNoon + 1;
  track.AddCoords(55.501, 37.5, 1.0f, 100, 0);
  vxtest::TestNow() = kNoon + 2;
  // Writes the last position once more, with 1 in the third field and the time of the loss. That
  // is why the first segment has three points from two fixes, and why it ends at 12-00-02 and not
  // at 12-00-01.
  ASSERT_TRUE(track.GPSStop());
  // Adds no point of its own: the second segment holds just the fix that follows.
  ASSERT_TRUE(track.GPSStart());
  vxtest::TestNow() = kNoon + 60;
  track.AddCoords(55.6, 37.6, 1.0f, 100, 0);
  track.LogStop();
  EXPECT_NE(Day().find("55.501000,37.500000,1,328,"), std::string::npos);

  ASSERT_TRUE(track.LoadTrack(2025, 1, 1));
  const auto& segs = track.GetSegments();
  ASSERT_EQ(segs.size(), 2u);
  ASSERT_EQ(segs[0].points.size(), 3u);
  EXPECT_EQ(segs[0].points.back().latitude, 55.501);
  // A metre is lost on the way: 100 m is written as 328 ft, which is 99.97 m and is cut to 99.
  EXPECT_EQ(segs[0].points[0].altitude, 99);  // 328 ft
  EXPECT_TRUE(segs[0].startName == u"Start - 2025-01-01,12-00-00");
  EXPECT_TRUE(segs[0].endName == u"End - 2025-01-01,12-00-02");
  ASSERT_EQ(segs[1].points.size(), 1u);
  EXPECT_TRUE(segs[1].startName == u"Start - 2025-01-01,12-01-00");
  // With a single point, the start and the end carry the same time.
  EXPECT_TRUE(segs[1].endName == u"End - 2025-01-01,12-01-00");
}

TEST_F(Tracks, ADayBoundarySplitsTheTrackIntoTwoFiles) {
  ASSERT_TRUE(track.LogStart());
  vxtest::TestNow() = kNoon + 12 * 3600 - 1;  // 23:59:59
  track.AddCoords(55.5, 37.5, 1.0f, -1000, 0);
  vxtest::TestNow() = kNoon + 12 * 3600;  // 00:00:00 the next day
  // The recorder is not restarted at midnight: this fix itself closes the old day's file and opens
  // the next one, which gets its own header.
  track.AddCoords(55.6, 37.6, 1.0f, -1000, 0);
  track.LogStop();
  // 23:59:59 is 86399/86400 of a day, hence .9999884; one second later the count is a whole 45659.
  EXPECT_EQ(Day(), std::string(kHeader) + "55.500000,37.500000,0,-777,45658.9999884,2025-01-01,23-59-59\n");
  std::string next(kHeader);
  next.replace(next.find("2025_01_01"), 10, "2025_01_02");
  EXPECT_EQ(Day("2025_01_02_gps.plt"), next + "55.600000,37.600000,0,-777,45659.0000000,2025-01-02,00-00-00\n");
}

// A monitored friend's recorder: the prefix starts the day's file name (and
// the name in its header); loading a day by date looks for the plain name.
TEST_F(Tracks, APrefixNamesTheDaysFile) {
  track.SetPrefix(u"friend_");
  EXPECT_TRUE(track.GetCurFileName() == u"friend_2025_01_01_gps.plt");
  EXPECT_TRUE(track.GetCurFilePath() == Wide(dir.str() + "/friend_2025_01_01_gps.plt"));
  ASSERT_TRUE(track.LogStart());
  track.AddCoords(55.5, 37.5, 1.0f, -1000, 0);
  ASSERT_TRUE(track.LogStop());
  std::string header(kHeader);
  // A replaced length of 0 makes this an insertion in front of the date.
  header.replace(header.find("2025_01_01"), 0, "friend_");
  EXPECT_EQ(Day("friend_2025_01_01_gps.plt"),
            header + "55.500000,37.500000,0,-777,45658.5000000,2025-01-01,12-00-00\n");
  EXPECT_FALSE(fs::exists(dir.path() / "2025_01_01_gps.plt"));
  EXPECT_FALSE(track.LoadTrack(2025, 1, 1)) << "the date names the file without the prefix";
  // Without a date the recorder loads the file it would write now, prefix included.
  ASSERT_TRUE(track.LoadTrack());
  ASSERT_EQ(track.GetSegments().size(), 1u);
  EXPECT_EQ(track.GetSegments()[0].points.size(), 1u);
  // The points of a file in radians; other extensions give none.
  const vx_vector<jFL> pts = track.ProcessTracFromFile(track.GetCurFilePath().c_str());
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_NEAR(pts[0].lat, 55.5 * M_PI / 180, 1e-12);
  EXPECT_NEAR(pts[0].lon, 37.5 * M_PI / 180, 1e-12);
  // The same bytes under another extension, so only the name can be the reason for the empty
  // result.
  fs::copy_file(dir.path() / "friend_2025_01_01_gps.plt", dir.path() / "copy.txt");
  EXPECT_TRUE(track.ProcessTracFromFile(Wide((dir.path() / "copy.txt").string()).c_str()).empty());
  // Null clears the path.
  track.SetCurPath(nullptr);
  EXPECT_TRUE(VXString(track.GetCurPath()).empty());
}

TEST_F(Tracks, ThePlainLogFormWithEvents) {
  // The log form is what a recorder with another extension writes; read it
  // back from a file made by hand.
  const std::string path = (dir.path() / "drive.log").string();
  // Lines with # are events: a start opens a segment and gives it its name, a stop ends it and
  // names the end. The position 0, 0 and the line that is no point are passed over, which leaves
  // two points and one.
  vxtest::WriteBytes(path,
                     "#user started 12:00:00\n55.500000 37.500000 1.0\n55.600000 37.600000 2.5\n"
                     "#gps stopped 12:00:05\n#gps started 12:01:00\n55.700000 37.700000 1.0\n"
                     "0.000000 0.000000 1.0\nnot a point\n");
  ASSERT_TRUE(track.LoadTrackFromFile(Wide(path).c_str()));
  const auto& segs = track.GetSegments();
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0].points.size(), 2u);
  EXPECT_TRUE(segs[0].startName == u"user started 12:00:00");
  EXPECT_TRUE(segs[0].endName == u"gps stopped 12:00:05");
  EXPECT_TRUE(segs[1].startName == u"gps started 12:01:00");
  ASSERT_EQ(segs[1].points.size(), 1u);
  // This form has no altitude column, so its points get -1000, the value for none.
  EXPECT_EQ(segs[1].points[0].altitude, -1000);
  // The same file as one flat list: the points of both segments, 2 + 1, without the events.
  EXPECT_EQ(track.ProcessTracFromFile(Wide(path).c_str()).size(), 3u);
}

TEST_F(Tracks, ShortOrDamagedFilesLoadWhatTheyHold) {
  struct Case {
    const char* what;
    std::string text;
    size_t segments, points;
  } cases[] = {
      {"fewer than six lines", "OziExplorer Track Point File Version 2.1\nWGS 84\n", 0, 0},
      {"torn last line", std::string(kHeader) + "55.5,37.5,0,10,45658.5,d,t\n55.6,37", 1, 1},
      {"an over-long line is dropped whole", std::string(kHeader) + std::string(600, '5') + ",1,0,0,1\n", 0, 0},
      {"numbers out of range or missing",
       std::string(kHeader) + "95.0,37.5,0,10,1,d,t\n55.5,,0,10,1\nnan,37,0,0,1\n55.5,37.5,0,10,45658.5\n", 1, 1},
      // An altitude far beyond any int is still a point (the height saturates).
      {"a huge altitude", std::string(kHeader) + "55.5,37.5,0," + std::string(130, '4') + ",45658.5\n", 1, 1},
  };
  for (const Case& c : cases) {
    // Every case overwrites the same file, and every load replaces the segments of the one before.
    const std::string path = (dir.path() / "x.plt").string();
    vxtest::WriteBytes(path, c.text);
    // Damage is not a failure: a file that can be opened loads as true even with nothing usable in
    // it. Only the missing file at the end gives false.
    ASSERT_TRUE(track.LoadTrackFromFile(Wide(path).c_str())) << c.what;
    ASSERT_EQ(track.GetSegments().size(), c.segments) << c.what;
    // A case may leave no segment at all, and then there is no first one to look into.
    if (c.segments) {
      EXPECT_EQ(track.GetSegments()[0].points.size(), c.points) << c.what;
    }
  }
  EXPECT_FALSE(track.LoadTrackFromFile(Wide((dir.path() / "missing.plt").string()).c_str()));
  EXPECT_EQ(track.GetSegments().size(), 1u);  // the last load's segments stay
}

TEST_F(Tracks, TheCurrentTrackContinuesTheLastSegment) {
  ASSERT_TRUE(track.LogStart());
  track.AddCoords(55.5, 37.5, 1.0f, -1000, 0);
  track.AddCoords(55.6, 37.6, 1.0f, -1000, 0);
  // Loading while recording: the lines written so far have to be in the file before it is read, or
  // the two fixes would be missing here.
  ASSERT_TRUE(track.LoadCurTrack());
  EXPECT_EQ(track.GetCurSegment().points.size(), 2u);
  // From now on a fix goes both into the file and onto the end of the loaded segment.
  track.AddCoords(55.7, 37.7, 1.0f, -1000, 0);
  EXPECT_EQ(track.GetCurSegment().points.size(), 3u);
  // The day's file was closed for the load and opened again: recording goes on.
  ASSERT_TRUE(track.LogStop());
  EXPECT_EQ(Day(), std::string(kHeader) +
                       "55.500000,37.500000,0,-777,45658.5000000,2025-01-01,12-00-00\n"
                       "55.600000,37.600000,0,-777,45658.5000000,2025-01-01,12-00-00\n"
                       "55.700000,37.700000,0,-777,45658.5000000,2025-01-01,12-00-00\n");
  double north, west, south, east, lat, lon;
  ASSERT_TRUE(track.GetTrackGeoArea(north, west, south, east));
  // The area covers what was loaded: its northern edge is 55.6 and not the 55.7 added afterwards.
  // It is given in radians, while GetFirstPoint below gives degrees.
  EXPECT_NEAR(north, 55.6 * M_PI / 180, 1e-12);
  EXPECT_NEAR(west, 37.5 * M_PI / 180, 1e-12);
  ASSERT_TRUE(track.GetFirstPoint(lat, lon));
  EXPECT_EQ(lat, 55.5);
}

// Each allocation of a load fails in turn: the load gives every segment or
// fails with the segments as they were.
TEST_F(Tracks, LoadUnderAllocationFailureIsHonest) {
  const std::string one = (dir.path() / "one.plt").string(), two = (dir.path() / "two.plt").string();
  vxtest::WriteBytes(one, std::string(kHeader) + "55.5,37.5,0,10,45658.5,d,t\n");
  // The third line carries the GPS-loss mark 1 and ends the first segment, so this file gives two
  // segments where the other gives one. The count alone then shows which load is in place.
  vxtest::WriteBytes(two, std::string(kHeader) + "55.5,37.5,0,10,45658.5,d,t\n55.6,37.6,0,10,45658.5,d,t\n"
                                                  "55.6,37.6,1,10,45658.5,d,t\n55.7,37.7,0,10,45658.5,d,t\n");
  // Converted before the sweep, so that the failing allocations are those of the load and not of
  // the test's own strings.
  const VXString wone = Wide(one), wtwo = Wide(two);
  bool result = false;
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] { ASSERT_TRUE(track.LoadTrackFromFile(wone.c_str())); },
      [&] { result = track.LoadTrackFromFile(wtwo.c_str()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // Two segments after a success and the single old one after a failure. A half-finished
        // load would show as a true result with fewer than two, or as a false one with the old
        // segment gone.
        EXPECT_EQ(track.GetSegments().size(), result ? 2u : 1u) << run.n;
      });
  EXPECT_GT(sweep.failing_runs, 0u);
  // The result left by the last run, in which the load got all its memory.
  EXPECT_TRUE(result);
}

// GPSBabel (Debian's gpsbabel) as the independent reader and writer.
struct GpxPoint {
  double lat, lon;
  std::string time;
};

// A scan for three patterns, not an XML parser: it needs lat before lon, both in double quotes.
// Each trk gives one inner list, and a time belongs to the point before it. Times ahead of the
// first track, such as the one in the metadata, are skipped.
std::vector<std::vector<GpxPoint>> ReadGpx(const std::string& text) {
  std::vector<std::vector<GpxPoint>> tracks;
  std::regex trk("<trk>|<trkpt lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\">|<time>([^<]+)</time>");
  bool inTrack = false;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), trk); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m.str(0) == "<trk>") {
      tracks.emplace_back();
      inTrack = true;
    } else if (m[1].matched && inTrack) {
      tracks.back().push_back(GpxPoint{std::stod(m.str(1)), std::stod(m.str(2)), ""});
    } else if (m[3].matched && inTrack && !tracks.back().empty()) {
      tracks.back().back().time = m.str(3);
    }
  }
  return tracks;
}

// Seconds since 1970 of "YYYY-MM-DDTHH:MM:SS[.fff]Z".
double GpxSeconds(const std::string& text) {
  // The scan puts the full year and the month from 1 into the struct, and both are brought to the
  // form timegm expects. The seconds are kept apart as a double, because tm has no fraction.
  // "2025-01-01T12:00:00Z" gives 1735732800.
  std::tm tm = {};
  double seconds = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lfZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &seconds) != 6) {
    // Some 55 years from any expected time, so a text that does not parse fails the comparison in
    // the test.
    return -1;
  }
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm reads the fields as UTC; mktime would shift them by the local time zone of the machine.
  return double(timegm(&tm)) + seconds;
}

// A missing program makes the shell return a nonzero status, and the tests that need it are then
// skipped and do not fail.
bool HaveGpsBabel() { return std::system("gpsbabel -V > /dev/null 2>&1") == 0; }

TEST_F(Tracks, GpsBabelReadsOurFilePointForPoint) {
  if (!HaveGpsBabel()) GTEST_SKIP() << "gpsbabel is not installed (scripts/setup.sh)";
  struct P {
    double lat, lon;
    int64_t t;
  } drive[] = {{55.751200, 37.618400, 0}, {55.751264, 37.618513, 1}, {55.751327, 37.618626, 2},
               {55.752000, 37.619000, 90}, {55.752100, 37.619100, 91}};
  ASSERT_TRUE(track.LogStart());
  for (int i = 0; i < 5; ++i) {
    vxtest::TestNow() = kNoon + drive[i].t;
    track.AddCoords(drive[i].lat, drive[i].lon, 1.0f, -1000, 0);
    // Marks the loss right after the third point, with the clock unmoved, so the repeated point
    // carries the same time. GPSStart is not called: the next fix is recorded without it.
    if (i == 2) track.GPSStop();
  }
  track.LogStop();
  const std::string plt = (dir.path() / "2025_01_01_gps.plt").string();
  const std::string gpx = (dir.path() / "out.gpx").string();
  ASSERT_EQ(std::system(("gpsbabel -i ozi -f '" + plt + "' -o gpx -F '" + gpx + "'").c_str()), 0);
  std::vector<GpxPoint> points;
  // Joins the tracks into one list, so points are compared in file order however GPSBabel divides
  // them.
  for (const auto& t : ReadGpx(vxtest::ReadBytes(gpx))) points.insert(points.end(), t.begin(), t.end());
  // Our GPS-loss mark repeats the last point, which GPSBabel reads as the
  // first point of a new track: six points in all.
  const int order[] = {0, 1, 2, 2, 3, 4};
  ASSERT_EQ(points.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    const P& p = drive[order[i]];
    // The drive has six decimals, just what a line holds, so nothing is lost in writing and the
    // tolerance covers only the conversion from text.
    EXPECT_NEAR(points[i].lat, p.lat, 1e-9) << i;
    EXPECT_NEAR(points[i].lon, p.lon, 1e-9) << i;
    // A day count of seven decimals holds the time to 9 ms, and GPSBabel
    // keeps whole seconds (shown with half a second added), so a time may
    // read as the second before.
    EXPECT_NEAR(GpxSeconds(points[i].time), double(kNoon + p.t), 1.0) << points[i].time;
  }
}

TEST_F(Tracks, AFileWrittenByGpsBabelReadsBackIntoTheSameSegments) {
  if (!HaveGpsBabel()) GTEST_SKIP() << "gpsbabel is not installed (scripts/setup.sh)";
  const std::string gpx = (dir.path() / "in.gpx").string();
  // Two tracks, so that the break between them must come back as a break between segments. One
  // point alone has an elevation, and the last lies south and west to test the signs.
  vxtest::WriteBytes(gpx,
                     "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
                     "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                     "<trk><name>a</name><trkseg>\n"
                     "<trkpt lat=\"55.751200\" lon=\"37.618400\"><ele>100</ele><time>2025-01-01T12:00:00Z</time></trkpt>\n"
                     "<trkpt lat=\"55.751264\" lon=\"37.618513\"><time>2025-01-01T12:00:01Z</time></trkpt>\n"
                     "<trkpt lat=\"55.751327\" lon=\"37.618626\"><time>2025-01-01T12:00:02Z</time></trkpt>\n"
                     "</trkseg></trk>\n<trk><name>b</name><trkseg>\n"
                     "<trkpt lat=\"55.752000\" lon=\"37.619000\"><time>2025-01-01T12:01:30Z</time></trkpt>\n"
                     "<trkpt lat=\"-55.752100\" lon=\"-37.619100\"><time>2025-01-01T12:01:31Z</time></trkpt>\n"
                     "</trkseg></trk>\n</gpx>\n");
  const std::string plt = (dir.path() / "babel.plt").string();
  // pack=1 makes GPSBabel write all tracks into one file, where each new track shows only as a
  // mark in the third field.
  ASSERT_EQ(std::system(("gpsbabel -i gpx -f '" + gpx + "' -o ozi,pack=1 -F '" + plt + "'").c_str()), 0);
  ASSERT_TRUE(track.LoadTrackFromFile(Wide(plt).c_str()));
  // What is expected comes from the same GPX text, so the points stand in one place only.
  const auto expected = ReadGpx(vxtest::ReadBytes(gpx));
  const auto& segs = track.GetSegments();
  ASSERT_EQ(segs.size(), expected.size());
  for (size_t s = 0; s < segs.size(); ++s) {
    ASSERT_EQ(segs[s].points.size(), expected[s].size()) << s;
    for (size_t i = 0; i < expected[s].size(); ++i) {
      EXPECT_NEAR(segs[s].points[i].latitude, expected[s][i].lat, 1e-9);
      EXPECT_NEAR(segs[s].points[i].longitude, expected[s][i].lon, 1e-9);
    }
  }
  // The elevation comes back as 100 m here, where a line of our own in whole feet gives 99. The
  // next point had no elevation and reads as -1000.
  EXPECT_EQ(segs[0].points[0].altitude, 100);
  EXPECT_EQ(segs[0].points[1].altitude, -1000);
}

}  // namespace
