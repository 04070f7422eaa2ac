// The sample drive replayed through the host's GPS entry point into the
// work space's location store: the position between fixes on straight legs,
// outliers of a jittered copy, and a GPS thread flooding the store while the
// engine thread reads it.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mapview/location/location_store.h"
#include "platform/view_services.h"
#include "support/test_clocks.h"

extern "C" void Java_trevalo_zolvek_nav_Trevalo_OnNativeGPS(JNIEnv*, jobject, jdouble latitude,
                                                           jdouble longitude, jdouble course,
                                                           jdouble speed, jint time, jint state,
                                                           jint, jint, jint altitude, jint flags);

namespace {
const uint32_t kStart = 3000000;
const double kMetresPerDegree = 111111.11111111111;

struct Row {
  double lat, lon, course, kmh;
  int outlier;
};

std::vector<Row> ReadDrive(const std::string& path) {
  std::vector<Row> rows;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    for (char& c : line) {
      if (c == ',') c = ' ';
    }
    std::istringstream f(line);
    Row r{0, 0, 0, 0, 0};
    double time;
    f >> r.lat >> r.lon >> r.course >> r.kmh >> time >> r.outlier;
    rows.push_back(r);
  }
  return rows;
}

double Metres(double lat1, double lon1, double lat2, double lon2) {
  const double north = (lat2 - lat1) * kMetresPerDegree;
  const double east = (lon2 - lon1) * kMetresPerDegree * std::cos(lat1 * M_PI / 180.0);
  return std::hypot(north, east);
}

// A work space with its own store, which the entry point reaches.
struct StoreWorkSpace : IVxWorkSpaceServices {
  VxLocation location{nullptr};
  IVxLocationStore* GetLocation() override { return &location; }
};

class GpsReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    VxSetWorkSpaceServices(&workSpace);
    Location().SetByRouteMode(0);  // a fresh run
  }
  void TearDown() override { VxSetWorkSpaceServices(nullptr); }
  // Fix k of a drive, one second apart, as the host hands it over (m/s).
  void Deliver(const Row& r, int k) {
    vxtest::TestTick() = kStart + 1000 * k;
    Java_trevalo_zolvek_nav_Trevalo_OnNativeGPS(nullptr, nullptr, r.lat, r.lon, r.course, r.kmh / 3.6,
                                                1000 + 1000 * k, 2, 0, 0, 150, 0x10);
  }
  VX_LOCATION_DATA At(int k, int ms) {
    vxtest::TestTick() = kStart + 1000 * k + ms;
    VX_LOCATION_DATA out;
    EXPECT_TRUE(Location().GetExtrapolatedLocation(out, nullptr));
    return out;
  }

  VxLocation& Location() { return workSpace.location; }

  StoreWorkSpace workSpace;
  vxtest::FixedClocks clocks{kStart};
};

TEST_F(GpsReplay, BetweenFixesOnStraightLegsTheCarIsWithinAMetreOfTheLine) {
  const std::vector<Row> drive = ReadDrive(VX_SOURCE_DIR "/tests/shell/data/straight_track.csv");
  ASSERT_EQ(drive.size(), 150u);
  int checked = 0;
  for (size_t k = 0; k + 1 < drive.size(); ++k) {
    Deliver(drive[k], int(k));
    const bool straight = k >= 1 && drive[k - 1].course == drive[k].course && drive[k + 1].course == drive[k].course;
    if (!straight) continue;
    for (int ms = 100; ms < 1000; ms += 200) {
      const VX_LOCATION_DATA p = At(int(k), ms);
      const double f = ms / 1000.0;
      const double lat = drive[k].lat + (drive[k + 1].lat - drive[k].lat) * f;
      const double lon = drive[k].lon + (drive[k + 1].lon - drive[k].lon) * f;
      EXPECT_LT(Metres(lat, lon, p.latitude, p.longitude), 1.0) << "fix " << k << " +" << ms << " ms";
      EXPECT_NEAR(p.speed, 36.0, 0.5);
      ++checked;
    }
  }
  EXPECT_GT(checked, 600);
  EXPECT_EQ(Location().GetFixCount(), 149u);
}

TEST_F(GpsReplay, OutliersOfAJitteredDriveNeverMoveTheCar) {
  const std::vector<Row> truth = ReadDrive(VX_SOURCE_DIR "/tests/shell/data/straight_track.csv");
  const std::vector<Row> jittered = ReadDrive(VX_SOURCE_DIR "/tests/shell/data/jittered_track.csv");
  ASSERT_EQ(jittered.size(), truth.size());
  int jumps = 0, spikes = 0;
  double worst = 0.0;
  for (size_t k = 0; k + 1 < jittered.size(); ++k) {
    Deliver(jittered[k], int(k));
    jumps += jittered[k].outlier == 1;
    spikes += jittered[k].outlier == 2;
    if (k == 0) continue;
    for (int ms = 100; ms < 1000; ms += 200) {
      const VX_LOCATION_DATA p = At(int(k), ms);
      const double f = ms / 1000.0;
      const double lat = truth[k].lat + (truth[k + 1].lat - truth[k].lat) * f;
      const double lon = truth[k].lon + (truth[k + 1].lon - truth[k].lon) * f;
      worst = std::max(worst, Metres(lat, lon, p.latitude, p.longitude));
    }
  }
  // Jumps are 300 m or more; the car lags at most the two seconds a jump
  // takes to be refuted (20 m), and corners add the overshoot of 0.9 s.
  EXPECT_LT(worst, 30.0);
  ASSERT_EQ(jumps, 5);
  ASSERT_EQ(spikes, 2);
  // A jump and the fix after it (a jump back) are not counted; a speed spike
  // is dropped alone.
  EXPECT_EQ(Location().GetFixCount(), 149u - 2 * jumps - spikes);
}

// Host GPS threads deliver fixes while the engine thread reads positions and
// switches the route simulator: everything shared goes through the store's
// lock (run under ThreadSanitizer too).
TEST_F(GpsReplay, AGpsFloodBesideTheEngineThread) {
  std::atomic<bool> stop{false};
  std::atomic<int> delivered{0};
  std::vector<std::thread> hosts;
  for (int t = 0; t < 3; ++t) {
    hosts.emplace_back([t, &stop, &delivered] {
      for (int i = 0; !stop.load(); ++i) {
        const double lat = 55.0 + (i % 1000) * 1e-5;
        Java_trevalo_zolvek_nav_Trevalo_OnNativeGPS(nullptr, nullptr, lat, 37.0 + t * 1e-6, 45.0, 10.0,
                                                    1000 + i * 100, i % 50 == 0 ? -1 : 2, 0, 0, 150, 0x10);
        ++delivered;
      }
    });
  }
  for (int i = 0; i < 2000 || delivered.load() < 30000; ++i) {
    VX_LOCATION_DATA out;
    VX_LOCATION_DATA* last = nullptr;
    Location().GetExtrapolatedLocation(out, &last);
    if (i % 500 == 499) {
      Location().SetByRouteMode(1);
      Location().SetRouteLocation(55.0, 37.0, 30.0, 0.0, 1, 0);
      Location().SetByRouteMode(0);
    }
  }
  stop = true;
  for (std::thread& h : hosts) h.join();
  // Whether a position was usable during the flood depends on how the three
  // threads' fixes interleave (their times run apart), so that is not the
  // check: after it, the store must still take a fresh drive and give the car.
  Location().SetByRouteMode(0);
  const std::vector<Row> drive = ReadDrive(std::string(VX_SOURCE_DIR) + "/tests/shell/data/straight_track.csv");
  ASSERT_GE(drive.size(), 3u);
  for (int k = 0; k < 3; ++k) Deliver(drive[size_t(k)], 10000 + k);
  vxtest::TestTick() = kStart + 1000 * (10000 + 2) + 300;
  VX_LOCATION_DATA out;
  EXPECT_TRUE(Location().GetExtrapolatedLocation(out, nullptr));
}

}  // namespace
