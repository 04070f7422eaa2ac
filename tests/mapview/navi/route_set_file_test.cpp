// The route-point set's file "routes.dat": the bytes read are the bytes
// saved, only a loaded set saves, a failed allocation loads nothing and
// leaks nothing, and a save killed at any step leaves the old file or the
// new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mapview/navi/navi_neighbours.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

namespace fs = std::filesystem;

// Creates the folder under the test's temp directory and returns its path with a trailing slash,
// because the tests append "routes.dat" to it directly.
std::string Folder(const vxtest::TempDir& dir, const char* name) {
  fs::create_directories(dir.path() / name);
  return (dir.path() / name).string() + "/";
}

TEST(RouteSetFile, OnlyALoadedSetSavesAndItSavesWhatItRead) {
  vxtest::TempDir dir;
  const std::string from = Folder(dir, "from"), to = Folder(dir, "to");
  const std::string bytes(10000, 'r');
  vxtest::WriteBytes(from + "routes.dat", bytes);
  jRouteSet set(nullptr, u"");
  set.SetFolder(vxtest::Wide(to).c_str());
  EXPECT_EQ(set.Save(), 0) << "nothing loaded yet";
  EXPECT_FALSE(fs::exists(to + "routes.dat"));
  set.SetFolder(vxtest::Wide(from).c_str());
  ASSERT_EQ(set.Load(), 1);
  // Changing the folder after a load keeps the set loaded: the bytes read from one folder are
  // saved into the other, so the source file can't be mistaken for the result.
  set.SetFolder(vxtest::Wide(to).c_str());
  ASSERT_EQ(set.Save(), 1);
  EXPECT_EQ(vxtest::ReadBytes(to + "routes.dat"), bytes);
  // An absent file is an empty set: loaded, and its save writes nothing.
  const std::string empty = Folder(dir, "empty");
  // The same set still holds the 10000 bytes from before, so this load must replace them with
  // nothing; if they stayed, the save below would create the file.
  set.SetFolder(vxtest::Wide(empty).c_str());
  ASSERT_EQ(set.Load(), 1);
  EXPECT_EQ(set.Save(), 1);
  EXPECT_FALSE(fs::exists(empty + "routes.dat"));
}

TEST(RouteSetFile, EveryFailedAllocationLoadsNothing) {
  vxtest::TempDir dir;
  const std::string from = Folder(dir, "from");
  vxtest::WriteBytes(from + "routes.dat", std::string(20000, 'p'));
  jRouteSet set(nullptr, u"");
  set.SetFolder(vxtest::Wide(from).c_str());
  int loaded = 0;
  vxtest::AllocSweep([] {}, [&] { loaded = set.Load(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                       // Only a run in which an allocation really failed must end unloaded; a run
                       // that meets no failure loads normally, and the checks after the sweep
                       // expect that of the last one.
                       if (run.injected) { EXPECT_FALSE(set.IsLoaded()) << "at n=" << run.n; }
                     });
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(set.IsLoaded());
}

TEST(RouteSetFile, EveryFailedAllocationOfASaveLeavesTheOldFileOrTheNewOne) {
  vxtest::TempDir dir;
  const std::string from = Folder(dir, "from"), to = Folder(dir, "to");
  const std::string oldBytes = "old", newBytes(3000, 'n');
  vxtest::WriteBytes(from + "routes.dat", newBytes);
  jRouteSet set(nullptr, u"");
  set.SetFolder(vxtest::Wide(from).c_str());
  ASSERT_EQ(set.Load(), 1);
  set.SetFolder(vxtest::Wide(to).c_str());
  int saved = 0;
  // The old file is written again before each run, so a save that succeeded in one run can't pass
  // for the outcome of the next.
  vxtest::AllocSweep([&] { vxtest::WriteBytes(to + "routes.dat", oldBytes); }, [&] { saved = set.Save(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
                       const std::string now = vxtest::ReadBytes(to + "routes.dat");
                       // The return value must agree with the disk: 1 means all 3000 new bytes are
                       // there, 0 means the three old ones are untouched.
                       EXPECT_EQ(now, saved ? newBytes : oldBytes) << "at n=" << run.n;
                     });
  EXPECT_EQ(saved, 1);
}

TEST(RouteSetFile, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
  // The contents differ in both length and letters, so a file cut short, say at 4096 of the 5000
  // bytes, or a mix of the two equals neither.
  const std::string oldBytes = "old route points", newBytes(5000, 'n');
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    // Each step gets its own directory, so whatever a killed save leaves behind can't affect the
    // next step.
    vxtest::TempDir dir;
    const std::string from = Folder(dir, "from"), to = Folder(dir, "to");
    vxtest::WriteBytes(from + "routes.dat", newBytes);
    vxtest::WriteBytes(to + "routes.dat", oldBytes);
    vxtest::RunKilledAt(step, [&] {
      jRouteSet set(nullptr, u"");
      set.SetFolder(vxtest::Wide(from).c_str());
      set.Load();
      set.SetFolder(vxtest::Wide(to).c_str());
      set.Save();
    });
    const std::string now = vxtest::ReadBytes(to + "routes.dat");
    // The save's result isn't passed out of the killed run, so either whole content is accepted
    // here, unlike in the allocation sweep.
    EXPECT_TRUE(now == oldBytes || now == newBytes);
  }
}

}  // namespace
