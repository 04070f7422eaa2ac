// The route-point set's "routes.dat": the text it writes, a round trip
// through a second set, loading twice doubles no route, a file that cannot
// be read is never written over, a failed allocation in a load, a choice of
// route or a save changes nothing and leaks nothing, and a save killed at
// any step leaves the old file or the new one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "guidance/bookmarks/routes.h"
#include "guidance/route_set/stored_route_set.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"
#include "support/wide_text.h"

namespace {

namespace fs = std::filesystem;

// The set keeps coordinates in radians as jFL, while routes.dat holds degrees, so this factor is
// applied on the way in by Deg and divided out again in Points.
constexpr double kDeg = M_PI / 180;
jFL Deg(double lat, double lon) { return {lat * kDeg, lon * kDeg}; }

// Two stored routes as the route writer lays them out, the current one last.
const std::string kTwoRoutes =
    "1|router|65001\n"
    "#Home|1|1\n"
    "Start|43.70000000|7.40000000\n"
    "Casino|43.71000000|7.41000000\n"
    "Finish|43.72000000|7.42000000\n"
    "#[CURRENT]|0|1\n"
    "Point|43.73000000|7.43000000\n"
    "Finish|43.74000000|7.44000000\n";

// The returned path ends in a slash because the tests append "routes.dat" to it directly.
std::string Folder(const vxtest::TempDir& dir, const char* name) {
  fs::create_directories(dir.path() / name);
  return (dir.path() / name).string() + "/";
}

// Changing the folder leaves the routes in memory alone. Several tests depend on this: they load
// from one folder, switch, and save the same routes into another.
void Into(jStoredRouteSet& set, const std::string& folder) { set.SetFolder(vxtest::Wide(folder).c_str()); }

// Puts a route into one comparable line: S and F when the start and finish flags are set, a dash
// for each flag that is not, then every point in list order. Eight decimals match the file's
// precision, so rounding between degrees and radians does not show. The current route of
// kTwoRoutes has flags 0 and 1, so its line begins "-F" and its first point is a via point.
std::string Points(const jRoute* r) {
  std::string out = std::string(r->hasStart() ? "S" : "-") + (r->hasFinish() ? "F" : "-");
  char text[64];
  for (const jBookmark* b = r->getPoints(); b; b = b->nextBookmark()) {
    std::snprintf(text, sizeof text, " %.8f,%.8f", b->getCoords()[0] / kDeg, b->getCoords()[1] / kDeg);
    out += text;
  }
  return out;
}

TEST(StoredRouteFile, TheEditedPointsAreWrittenAsTheCurrentRoute) {
  vxtest::TempDir dir;
  const std::string folder = Folder(dir, "docs");
  jStoredRouteSet set(nullptr, vxtest::Wide(folder).c_str());
  // An absent file makes Load return false, just as an unreadable one does, but only the
  // unreadable one blocks a later Save.
  EXPECT_FALSE(set.Load()) << "no file yet";
  const jFL start = Deg(43.7, 7.4), via = Deg(43.71, 7.41), finish = Deg(43.72, 7.42);
  set.SetStart(&start);
  set.AddRoutePoint(&via);
  set.SetFinish(&finish);
  ASSERT_TRUE(set.Save()) << "an absent file may be written";
  // Points made by editing get the names Start, Point and Finish, and both flags read 1 because
  // both ends were set.
  EXPECT_EQ(vxtest::ReadBytes(folder + "routes.dat"),
            "1|router|65001\n#[CURRENT]|1|1\nStart|43.70000000|7.40000000\nPoint|43.71000000|7.41000000\n"
            "Finish|43.72000000|7.42000000\n");
}

TEST(StoredRouteFile, ASecondSetReadsBackWhatTheFirstSaved) {
  vxtest::TempDir dir;
  const std::string from = Folder(dir, "from"), to = Folder(dir, "to");
  vxtest::WriteBytes(from + "routes.dat", kTwoRoutes);
  // The first argument is the projection, which loading, editing and saving do not need.
  jStoredRouteSet first(nullptr, nullptr);
  Into(first, from);
  ASSERT_TRUE(first.Load());
  ASSERT_NE(first.GetCurRoute(), nullptr);
  EXPECT_EQ(Points(first.GetCurRoute()), "-F 43.73000000,7.43000000 43.74000000,7.44000000");
  // The stored route chosen, a via point added, the current route kept.
  ASSERT_TRUE(first.SetCurRoute(first.GetRoutes()));
  const jFL via = Deg(43.715, 7.415);
  // The new via point goes in before the finish and after Casino, which makes it third of the four
  // points expected below.
  ASSERT_TRUE(first.AddRoutePoint(&via));
  Into(first, to);
  ASSERT_TRUE(first.Save());
  jStoredRouteSet second(nullptr, nullptr);
  Into(second, to);
  ASSERT_TRUE(second.Load());
  const jRoute* home = second.GetRoutes();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(std::u16string(home->getName()), u"Home");
  EXPECT_EQ(Points(home), "SF 43.70000000,7.40000000 43.71000000,7.41000000 43.72000000,7.42000000");
  ASSERT_NE(second.GetCurRoute(), nullptr);
  // Compares pointers: the current route must be the very next node after Home, as it was in the
  // file, with nothing in between.
  EXPECT_EQ(home->next, second.GetCurRoute()) << "the file's order";
  EXPECT_EQ(Points(second.GetCurRoute()),
            "SF 43.70000000,7.40000000 43.71000000,7.41000000 43.71500000,7.41500000 43.72000000,7.42000000");
  // The point's own name has to survive the copy into the current route, the save and the second
  // load; a copy of coordinates alone would give "Point".
  EXPECT_EQ(std::u16string(second.GetCurRoute()->getPoints()->nextBookmark()->getName()), u"Casino");
  // Four points less the flagged start and finish leave two via points.
  EXPECT_EQ(second.GetRoutePointsNum(), 2u);
}

TEST(StoredRouteFile, LoadingTwiceDoublesNoRoute) {
  vxtest::TempDir dir;
  const std::string folder = Folder(dir, "docs");
  vxtest::WriteBytes(folder + "routes.dat", kTwoRoutes);
  jStoredRouteSet set(nullptr, vxtest::Wide(folder).c_str());
  ASSERT_TRUE(set.Load());
  const jFL moved = Deg(43.75, 7.45);
  // This edit is never saved, so the second Load has to discard it.
  set.SetFinish(&moved);
  ASSERT_TRUE(set.Load());
  EXPECT_EQ(Points(set.GetCurRoute()), "-F 43.73000000,7.43000000 43.74000000,7.44000000")
      << "the file's current route replaced the edited one";
  ASSERT_TRUE(set.Save());
  // A byte comparison also catches a doubled Home, which would show up as extra lines in the saved
  // text.
  EXPECT_EQ(vxtest::ReadBytes(folder + "routes.dat"), kTwoRoutes);
}

TEST(StoredRouteFile, AFileThatCannotBeReadIsNeverWrittenOver) {
  // The first case has a well-formed route but lacks the version line, so the header alone decides
  // that it is refused.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"no header", "#[CURRENT]|0|1\nFinish|43.74|7.44\n"}, {"empty", ""}, {"binary", "\x01\x02\x03"}};
  for (const auto& c : cases) {
    vxtest::TempDir dir;
    const std::string folder = Folder(dir, "docs");
    vxtest::WriteBytes(folder + "routes.dat", c.bytes);
    jStoredRouteSet set(nullptr, vxtest::Wide(folder).c_str());
    const jFL p = Deg(43.7, 7.4);
    // The finish is set before the load so that a failed Load has something it could wrongly
    // clear.
    set.SetFinish(&p);
    // Starts as true so that the false expected below can only come from Load itself.
    bool loaded = true;
    const std::string log = vxtest::TraceOf([&] { loaded = set.Load(); });
    EXPECT_FALSE(loaded) << c.what;
    EXPECT_NE(log.find("routes.dat"), std::string::npos) << c.what << ": " << log;
    EXPECT_NE(set.GetFinish(), nullptr) << c.what << ": the list is as it was";
    // The set holds a route worth writing, yet Save must refuse, since writing would destroy
    // contents that Load could not understand.
    EXPECT_FALSE(set.Save()) << c.what;
    EXPECT_EQ(vxtest::ReadBytes(folder + "routes.dat"), c.bytes) << c.what;
  }
}

// A folder holding the two routes, and a set made anew over it for each run.
class Swept : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::WriteBytes(folder + "routes.dat", kTwoRoutes); }
  // A new set has loaded nothing, so a route left over from an earlier run cannot hide a failure
  // in the next one.
  void Fresh() {
    set = std::make_unique<jStoredRouteSet>(nullptr, nullptr);
    Into(*set, folder);
  }
  // Declared before folder, whose initializer creates a directory inside it; members are
  // initialized in declaration order.
  vxtest::TempDir dir;
  const std::string folder = Folder(dir, "docs");
  std::unique_ptr<jStoredRouteSet> set;
};

TEST_F(Swept, EveryFailedAllocationOfALoadLeavesTheSetAsItWas) {
  bool loaded = false;
  // The three callables prepare a run, perform the step under test and check its outcome.
  vxtest::AllocSweep(
      [&] { Fresh(); },
      [&] { loaded = set->Load(); },
      [&](const vxtest::SweepRun& run) {
        // Running out of memory has to come back as a false result from Load, not as an exception.
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        if (loaded) {
          ASSERT_NE(set->GetCurRoute(), nullptr) << "at n=" << run.n;
          EXPECT_EQ(Points(set->GetCurRoute()), "-F 43.73000000,7.43000000 43.74000000,7.44000000");
        } else {
          EXPECT_EQ(set->GetRoutes(), nullptr) << "at n=" << run.n;
          // After a failed load the set is empty, so a Save that went ahead would replace both
          // stored routes with nothing.
          EXPECT_FALSE(set->Save()) << "at n=" << run.n;
        }
        set.reset();
      });
  // The flag keeps the result of the last run, so the sweep must end with a load that succeeded.
  EXPECT_TRUE(loaded);
  EXPECT_EQ(vxtest::ReadBytes(folder + "routes.dat"), kTwoRoutes);
}

TEST_F(Swept, EveryFailedAllocationOfAChoiceLeavesTheCurrentRoute) {
  bool chosen = false;
  vxtest::AllocSweep(
      [&] {
        Fresh();
        // Loading belongs to the preparation, so the step under test is the choice alone.
        ASSERT_TRUE(set->Load());
      },
      [&] { chosen = set->SetCurRoute(set->GetRoutes()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        ASSERT_NE(set->GetCurRoute(), nullptr) << "at n=" << run.n;
        // Only the complete old route or the complete copy is accepted; a half-copied route
        // matches neither string.
        EXPECT_EQ(Points(set->GetCurRoute()),
                  chosen ? "SF 43.70000000,7.40000000 43.71000000,7.41000000 43.72000000,7.42000000"
                         : "-F 43.73000000,7.43000000 43.74000000,7.44000000")
            << "at n=" << run.n;
        if (chosen) {
          EXPECT_EQ(std::u16string(set->GetCurRoute()->getPoints()->nextBookmark()->getName()), u"Casino");
        }
        set.reset();
      });
  EXPECT_TRUE(chosen);
}

TEST(StoredRouteFile, EveryFailedAllocationOfASaveLeavesTheOldFileOrTheNewOne) {
  vxtest::TempDir dir;
  const std::string from = Folder(dir, "from"), to = Folder(dir, "to");
  vxtest::WriteBytes(from + "routes.dat", kTwoRoutes);
  const std::string oldText = "1|router|65001\n#Old|0|0\nPoint|43.00000000|7.00000000\n";
  // One set serves all runs here: a save, failed or not, must leave its routes fit for the next
  // attempt, and only the target file is reset between runs.
  jStoredRouteSet set(nullptr, nullptr);
  Into(set, from);
  ASSERT_TRUE(set.Load());
  // The set never reads the file in this folder, and Save is still expected to replace it.
  Into(set, to);
  bool saved = false;
  vxtest::AllocSweep([&] { vxtest::WriteBytes(to + "routes.dat", oldText); }, [&] { saved = set.Save(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                       EXPECT_EQ(vxtest::ReadBytes(to + "routes.dat"), saved ? kTwoRoutes : oldText)
                           << "at n=" << run.n;
                     });
  EXPECT_TRUE(saved);
}

TEST(StoredRouteFile, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
  // The old text is itself a valid route file and shares only the header with the new one, so a
  // mixture of the two equals neither.
  const std::string oldText = "1|router|65001\n#Old|0|0\nPoint|43.00000000|7.00000000\n";
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    vxtest::TempDir dir;
    const std::string from = Folder(dir, "from"), to = Folder(dir, "to");
    vxtest::WriteBytes(from + "routes.dat", kTwoRoutes);
    vxtest::WriteBytes(to + "routes.dat", oldText);
    // The results of Load and Save are ignored because the run is cut short; the outcome is judged
    // from the file left behind.
    vxtest::RunKilledAt(step, [&] {
      jStoredRouteSet set(nullptr, nullptr);
      Into(set, from);
      set.Load();
      Into(set, to);
      set.Save();
    });
    const std::string now = vxtest::ReadBytes(to + "routes.dat");
    EXPECT_TRUE(now == oldText || now == kTwoRoutes) << now;
    jStoredRouteSet after(nullptr, nullptr);
    Into(after, to);
    // Whatever the interrupted save left in the folder must not stop the next set from loading.
    EXPECT_TRUE(after.Load());
  }
}

}  // namespace
