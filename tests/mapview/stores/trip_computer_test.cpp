// The trip computer: what a sample adds, the three counter sets across a
// restart, "roadcomp.dat" through the durable replace (killed at every step),
// and the sample drive through the process manager against an independent
// haversine sum.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/storage/durable_file.h"
#include "mapview/stores/trip_computer.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {

using vxtest::Wide;

// The first sample only seeds the chain, and the standing one at 100 ms adds nothing yet still
// becomes the last position. So the sample at 1100 ms counts from there: 0.001 degree and 1100 -
// 100 = 1000 ms, not the 0.002 degree since the start.
TEST(TripComputer, WhatASampleAdds) {
  VXRoadComputer c;
  c.consumption = 8.0;
  c.AddVal(0, 55.0, 37.0, 0.0);
  c.AddVal(100, 55.001, 37.0, 0.0);  // not moved yet: nothing counted
  EXPECT_EQ(c.distance[0], 0.0);
  c.AddVal(1100, 55.002, 37.0, 20.0);
  // 6.37e6 * 0.001 * pi / 180
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(c.distance[i], 111.177, 0.001);
    EXPECT_NEAR(c.time[i], 1.0, 1e-12);
    // Distance is in metres and consumption is per 100 km, hence the division by 100000: 111.177 m
    // at 8.0 uses about 0.0089.
    EXPECT_NEAR(c.fuel[i], 111.177 * 8.0 / 100000.0, 1e-7);
  }
  // The speed is 0 here, but the computer has already seen motion. The 0.0001 degree of longitude
  // is worth about 6.4 m at latitude 55, well past the bound below.
  c.AddVal(1200, 55.002, 37.0001, 0.0);  // moving once is enough: drift counts
  EXPECT_GT(c.distance[0], 111.18);
  EXPECT_EQ(c.maxSpeed, 20.0);
}

// A coordinate of exactly 0.0 means no position. Such a sample adds nothing itself, and since it
// is still stored as the last one, the sample after it has nothing to measure from and adds
// nothing either.
TEST(TripComputer, AZeroCoordinateBreaksTheChainForOneSample) {
  VXRoadComputer c;
  c.AddVal(0, 0.001, 37.0, 10.0);
  c.AddVal(1000, 0.0, 37.0, 10.0);  // on the equator
  c.AddVal(2000, 0.001, 37.0, 10.0);
  EXPECT_EQ(c.distance[0], 0.0);
  c.AddVal(3000, 0.002, 0.0, 10.0);  // on the prime meridian
  EXPECT_EQ(c.distance[0], 0.0);
  // The zero is stored, not skipped, which is why the sample at 4000 ms only restarts the chain
  // and the one at 5000 ms is the first to count.
  EXPECT_EQ(c.lastLongitude, 0.0);
  c.AddVal(4000, 0.003, 1.0, 10.0);
  EXPECT_EQ(c.distance[0], 0.0);
  c.AddVal(5000, 0.004, 1.0, 10.0);
  EXPECT_NEAR(c.distance[0], 111.177, 0.001);
  // The time follows the same rule as the distance: of the five seconds passed, only the last is
  // counted.
  EXPECT_NEAR(c.time[0], 1.0, 1e-12);
}

class RoadCompFile : public ::testing::Test {
 protected:
  // Makes the temporary folder the device's data folder, so InitRoadComp, which takes no path,
  // reads the same file that Path() names.
  void SetUp() override { SetDeviceData(800, 480, "uniq:0", dir.str().c_str(), "test"); }
  std::string Path() const { return dir.str() + "/roadcomp.dat"; }
  vxtest::TempDir dir;
};

// The order is fuelPrice, reserved, consumption, then the pairs [0] and [2] of distance, time and
// fuel. Index 1 belongs to the current run and is never written.
TEST_F(RoadCompFile, NineValuesOnOneLine) {
  VXRoadComputer c;
  c.fuelPrice = 1.5;
  c.reserved = 2.25;
  c.consumption = 7.0;
  c.distance[0] = 1000.0;
  // A marker: were the middle set saved, a 5.000000 would turn up between 1000.000000 and
  // 250.500000.
  c.distance[1] = 5.0;
  c.distance[2] = 250.5;
  c.time[0] = 60.0;
  c.time[2] = 30.0;
  c.fuel[0] = 0.07;
  c.fuel[2] = 0.0175;
  ASSERT_EQ(c.SaveToFile(Wide(Path()).c_str()), 1);
  EXPECT_EQ(vxtest::ReadBytes(Path()),
            "1.500000 2.250000 7.000000 1000.000000 250.500000 60.000000 30.000000 0.070000 0.017500");
  // The folder is listed to show that the save's temporary has been renamed away and nothing else
  // is left beside the data file.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"roadcomp.dat"});
}

TEST_F(RoadCompFile, TheTotalAndTripSetsSurviveARestartAndTheResetTakesTheTripOnly) {
  VXRoadComputer before;
  before.consumption = 10.0;
  before.AddVal(0, 55.0, 37.0, 30.0);
  before.AddVal(1000, 55.001, 37.0, 30.0);
  ASSERT_EQ(before.SaveToFile(Wide(Path()).c_str()), 1);

  VXRoadComputer after;
  ASSERT_EQ(after.LoadFromFile(Wide(Path()).c_str()), 1);
  EXPECT_EQ(after.consumption, 10.0);
  // The file keeps six decimals, so a reloaded value can be off by half a millionth; exact
  // equality would be too strict here.
  EXPECT_NEAR(after.distance[0], before.distance[0], 1e-6);
  EXPECT_EQ(after.distance[1], 0.0);
  EXPECT_NEAR(after.distance[2], before.distance[2], 1e-6);
  EXPECT_NEAR(after.fuel[2], before.fuel[2], 1e-6);
  after.ResetTrip();
  // None of the three can be negative after this drive, so a sum of exactly zero means each of
  // them is zero.
  EXPECT_EQ(after.distance[2] + after.time[2] + after.fuel[2], 0.0);
  EXPECT_NEAR(after.distance[0], before.distance[0], 1e-6);
  EXPECT_EQ(after.consumption, 10.0);
}

// A missing file gives 0 and changes nothing. A file that exists gives 1 even if it is short or
// partly unreadable, and each usable value is taken by its place in the line.
TEST_F(RoadCompFile, MissingShortOrDamagedFiles) {
  VXRoadComputer c;
  c.fuelPrice = 9.0;
  EXPECT_EQ(c.LoadFromFile(Wide(Path()).c_str()), 0);
  EXPECT_EQ(c.fuelPrice, 9.0);
  // Four values reach as far as distance[0], the fourth place; the counters after it have no text
  // to read.
  vxtest::WriteBytes(Path(), "1.25 2 3 4");
  EXPECT_EQ(c.LoadFromFile(Wide(Path()).c_str()), 1);
  EXPECT_EQ(c.fuelPrice, 1.25);
  EXPECT_EQ(c.distance[0], 4.0);
  EXPECT_EQ(c.distance[2], 0.0);
  // The places still count when a value is rejected: nan stands for fuelPrice, inf for reserved,
  // and 5 is still read as consumption.
  vxtest::WriteBytes(Path(), "nan inf 5 junk");
  EXPECT_EQ(c.LoadFromFile(Wide(Path()).c_str()), 1);
  EXPECT_EQ(c.fuelPrice, 1.25);  // not a finite number: kept
  EXPECT_EQ(c.consumption, 5.0);
}

// The child saves new values and is killed at one step of the durable
// replace; the file then holds the old values, the new ones, or (first save
// only) nothing, and never a torn line.
VxDurableStep g_killAt;
// SIGKILL cannot be caught, so no clean-up code runs in the child. Returning false lets the other
// steps proceed; true would make the step fail instead, as AFailedSaveKeepsTheOldFile does.
bool KillAt(VxDurableStep step, const vxchar*) {
  if (step == g_killAt) raise(SIGKILL);
  return false;
}

TEST_F(RoadCompFile, ASaveKilledAtAnyStepLeavesOldOrNewValues) {
  const VxDurableStep steps[] = {VxDurableStep::Open, VxDurableStep::Write, VxDurableStep::Sync,
                                 VxDurableStep::Rename, VxDurableStep::FolderSync};
  for (bool hadOldFile : {true, false}) {
    for (VxDurableStep step : steps) {
      SCOPED_TRACE(testing::Message() << "old file " << hadOldFile << " step " << int(step));
      // Each of the ten runs starts from an empty folder, or a file left by the run before would
      // pass for this run's result.
      std::filesystem::remove_all(dir.path());
      std::filesystem::create_directories(dir.path());
      VXRoadComputer old;
      old.fuelPrice = 1.0;
      if (hadOldFile) {
        ASSERT_EQ(old.SaveToFile(Wide(Path()).c_str()), 1);
      }
      // The hook and g_killAt are set in the child only, so the parent's own saves and loads run
      // without them.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        VXRoadComputer fresh;
        fresh.fuelPrice = 2.0;
        g_killAt = step;
        vx_set_durable_fault_hook(KillAt);
        fresh.SaveToFile(Wide(Path()).c_str());
        // Reached only if the kill never came. _exit leaves without running destructors, which
        // would otherwise remove the parent's temporary folder, and the normal exit then fails the
        // WIFSIGNALED check.
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status));
      VXRoadComputer read;
      const int found = read.LoadFromFile(Wide(Path()).c_str());
      // The folder sync comes after the rename, so a child killed there has already put the new
      // file in place.
      const bool committed = step == VxDurableStep::FolderSync;
      if (!found) {
        // Finding no file is acceptable only on a first save that was killed before the rename
        // took effect.
        EXPECT_FALSE(hadOldFile || committed);
      } else {
        // With an old file, a kill at Rename must still read 1.0 and a kill at FolderSync 2.0.
        // Without one, a file that is found can only hold 2.0.
        EXPECT_EQ(read.fuelPrice, committed ? 2.0 : (hadOldFile ? 1.0 : 2.0));
        EXPECT_EQ(read.reserved, 0.0);
      }
    }
  }
}

TEST_F(RoadCompFile, AFailedSaveKeepsTheOldFile) {
  VXRoadComputer old;
  old.fuelPrice = 1.0;
  ASSERT_EQ(old.SaveToFile(Wide(Path()).c_str()), 1);
  const std::string before = vxtest::ReadBytes(Path());
  // Returning true makes the write step report failure, so SaveToFile gives up in an orderly way,
  // unlike the killed child above.
  vx_set_durable_fault_hook([](VxDurableStep step, const vxchar*) { return step == VxDurableStep::Write; });
  VXRoadComputer fresh;
  fresh.fuelPrice = 2.0;
  EXPECT_EQ(fresh.SaveToFile(Wide(Path()).c_str()), 0);
  // The hook is global to the process and would break later saves. The check before this line is
  // an EXPECT, so a failure there still gets here.
  vx_set_durable_fault_hook(nullptr);
  EXPECT_EQ(vxtest::ReadBytes(Path()), before);
}

// The temporary holds nine complete values, yet the load does not adopt them: without the rename
// the save was never committed. It reports no file and deletes the leftover.
TEST_F(RoadCompFile, ALoneTemporaryIsAnUnfinishedSaveAndIsDropped) {
  vxtest::WriteBytes(dir.str() + "/roadcomp._dat", "1 2 3 4 5 6 7 8 9");
  VXRoadComputer c;
  EXPECT_EQ(c.LoadFromFile(Wide(Path()).c_str()), 0);
  EXPECT_EQ(c.fuelPrice, 0.0);
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/roadcomp._dat"));
}

// Each allocation of a save, then of a load, fails in turn: the call reports
// what happened, the old file survives a failed save, and a failed load
// leaves the values as they were.
TEST_F(RoadCompFile, SaveAndLoadUnderAllocationFailureAreHonest) {
  const std::string old = "1.000000 0 0 0 0 0 0 0 0";
  // Built once, outside the swept calls, so that the failures hit the save and the load and not
  // this conversion.
  const VXString path = Wide(Path());
  VXRoadComputer fresh;
  fresh.fuelPrice = 2.0;
  int result = 0;
  vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] { vxtest::WriteBytes(Path(), old); }, [&] { result = fresh.SaveToFile(path.c_str()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        EXPECT_FALSE(std::filesystem::exists(dir.str() + "/roadcomp._dat")) << run.n;
        // Nine characters cover the first value and its space, enough to tell the two files apart.
        // The returned result must agree with what is on disk.
        EXPECT_EQ(vxtest::ReadBytes(Path()).substr(0, 9), result ? "2.000000 " : old.substr(0, 9)) << run.n;
      });
  // Proves that failures really were injected; without a failing run the checks above would say
  // little.
  EXPECT_GT(sweep.failing_runs, 0u);
  EXPECT_EQ(result, 1);

  // The last save of the sweep succeeded, so the file now holds 2.0, which is what a successful
  // load must give.
  VXRoadComputer read;
  sweep = vxtest::AllocSweep(
      [&] { read.fuelPrice = 5.0; }, [&] { result = read.LoadFromFile(path.c_str()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        EXPECT_EQ(read.fuelPrice, result ? 2.0 : 5.0) << run.n;
      });
  EXPECT_GT(sweep.failing_runs, 0u);
  EXPECT_EQ(result, 1);
}

// The controller's car data: the sample drive's fix of the moment.
struct Drive : CVxCommand {
  struct Fix {
    double lat, lon, kmh;
  };
  std::vector<Fix> fixes;
  size_t current = 0;
  VXProcessManager* manager = nullptr;
  VXProcessManager* GetProcessManager() override { return manager; }
  // Hands out the fix that the test picked through `current` before the tick; `fixes` must not be
  // empty and `current` must be in range.
  bool GetLastCarData(double& lat, double& lon, double& speed) override {
    lat = fixes[current].lat;
    lon = fixes[current].lon;
    speed = fixes[current].kmh;
    return true;
  }
};

double Haversine(const Drive::Fix& a, const Drive::Fix& b) {
  const double r = 6371000.0, k = M_PI / 180.0;
  const double dLat = (b.lat - a.lat) * k, dLon = (b.lon - a.lon) * k;
  const double h = std::pow(std::sin(dLat / 2), 2) +
                   std::cos(a.lat * k) * std::cos(b.lat * k) * std::pow(std::sin(dLon / 2), 2);
  return 2 * r * std::asin(std::sqrt(h));
}

TEST_F(RoadCompFile, TheSampleDriveAgainstAHaversineSum) {
  Drive drive;
  std::ifstream csv(VX_SOURCE_DIR "/tests/shell/data/straight_track.csv");
  std::string line;
  std::getline(csv, line);  // header
  while (std::getline(csv, line)) {
    double v[5];
    // Commas become spaces so that the stream operator splits the fields; columns 0, 1 and 3 are
    // latitude, longitude and speed.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream(line) >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
    drive.fixes.push_back({v[0], v[1], v[3]});
  }
  // Also stops the test when the track cannot be opened, before fixes.size() - 1 wraps round on an
  // empty list.
  ASSERT_EQ(drive.fixes.size(), 150u);
  double expected = 0.0;
  for (size_t i = 1; i < drive.fixes.size(); ++i) expected += Haversine(drive.fixes[i - 1], drive.fixes[i]);

  vxtest::FixedClocks clocks(5000000);
  // Must be written before InitRoadComp, which takes the consumption of 8.0 and the price of 2.0
  // from it; all counters start at zero.
  vxtest::WriteBytes(Path(), "2.0 0 8.0 0 0 0 0 0 0");
  VxSetCommandProcessor(&drive);
  VXProcessManager manager;
  drive.manager = &manager;
  GetCommandProcessor()->InitRoadComp();
  VXRoadComputer& c = *GetRoadComputer();
  EXPECT_EQ(c.consumption, 8.0);
  // The host timer's 20 ms; the car stands at the last fix for its last second.
  for (uint32_t ms = 0; ms <= 150000; ms += 20) {
    // Each fix is held for 50 ticks. At 150000 ms the index would be 150, one past the end, so it
    // is clamped to 149.
    drive.current = std::min<size_t>(ms / 1000, drive.fixes.size() - 1);
    vxtest::TestTick() = 5000000 + ms;
    manager.TimerFunc(vxtest::TestTick());
  }
  // The processor pointer is global and `drive` is local to this test, so it is taken back before
  // `drive` goes away.
  VxSetCommandProcessor(nullptr);
  for (int i = 0; i < 3; ++i) {
    // All three sets started from zero and saw the same samples, so they must agree with the same
    // sum.
    EXPECT_NEAR(c.distance[i], expected, expected * 0.005) << i;
    EXPECT_GE(c.time[i], 149.0) << i;
    EXPECT_LE(c.time[i], 150.0) << i;
    EXPECT_NEAR(c.fuel[i], c.distance[i] * 8.0 / 100000.0, 1e-9) << i;
  }
  EXPECT_EQ(c.maxSpeed, 36.0);
  // Empties the file first, so the values read back below can only come from the save that
  // CloseRoadComp makes.
  vxtest::WriteBytes(Path(), "");
  GetCommandProcessor()->CloseRoadComp();
  VXRoadComputer restarted;
  restarted.LoadFromFile(Wide(Path()).c_str());
  EXPECT_NEAR(restarted.distance[0], c.distance[0], 1e-5);
  EXPECT_EQ(restarted.fuelPrice, 2.0);
}

// Driving across the 180th meridian, eastwards and westwards, counts the
// short way over the line, as the haversine sum of the same fixes does.
TEST(TripComputer, ADriveAcrossTheAntimeridianCountsTheShortWay) {
  for (const double step : {0.001, -0.001}) {
    std::vector<Drive::Fix> fixes;
    for (int i = 0; i <= 60; ++i) {
      double lon = (step > 0 ? 179.97 : -179.97) + i * step;
      // Keeps longitudes within -180 to 180: going east, 179.97 + 0.031 = 180.001 becomes
      // -179.999, so two neighbouring fixes differ by nearly 360 degrees in number.
      if (lon > 180.0) lon -= 360.0;
      if (lon <= -180.0) lon += 360.0;
      fixes.push_back({65.5 + i * 0.0001, lon, 50.0});
    }
    double expected = 0.0;
    for (size_t i = 1; i < fixes.size(); ++i) expected += Haversine(fixes[i - 1], fixes[i]);
    VXRoadComputer c;
    for (size_t i = 0; i < fixes.size(); ++i) c.AddVal(int(i * 1000), fixes[i].lat, fixes[i].lon, fixes[i].kmh);
    EXPECT_NEAR(c.distance[0], expected, expected * 0.005) << step;
    // The true way is about 2.8 km: 0.06 degree of longitude at latitude 65.5 is some 2770 m, and
    // 0.006 degree of latitude some 670 m. One step counted the long way round would add thousands
    // of kilometres.
    EXPECT_LT(c.distance[0], 3000.0) << step;
  }
}

}  // namespace
