// The trip computer page's nine texts after the Monaco drive
// (host/demo/data/sample_track.csv) fed to the trip computer: the run's
// distance against the test's own haversine sum, the average speed, "0.0"
// for a set without driving time, fuel with its cost; refreshed through
// the run table without a parent. Map data © OpenStreetMap contributors,
// ODbL 1.0.
#include "panels/dialogs/trip_computer_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "mapview/stores/trip_computer.h"
#include "platform/dialog_runs.h"
#include "support/wide_text.h"

namespace {

std::string Text(const char* key) {
  return guitest::Utf8(GetLangManager()->GetString(vxtest::Wide(std::string("@") + key).c_str()).c_str());
}

double Haversine(double lat1, double lon1, double lat2, double lon2) {
  const double r = 3.141592653589793 / 180, R = 6.37e6;
  const double a = std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
                   std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
  return 2 * R * std::asin(std::sqrt(a));
}

TEST(TripComputerPage, TheNineTextsAfterTheMonacoDrive) {
  guitest::OpenPack pack;
  guitest::LoadDialogPages(pack);
  VXRoadComputer& computer = *GetRoadComputer();
  computer = VXRoadComputer();
  computer.consumption = 8.0;
  computer.fuelPrice = 50.0;
  std::ifstream csv(VX_SAMPLE_TRACK);
  std::string line;
  std::getline(csv, line);
  double metres = 0, seconds = 0, lastLat = 0, lastLon = 0, lastTime = 0;
  bool first = true;
  while (std::getline(csv, line)) {
    double lat, lon, course, speed, time;
    if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf", &lat, &lon, &course, &speed, &time) != 5) continue;
    if (!first) {
      metres += Haversine(lastLat, lastLon, lat, lon);
      seconds += time - lastTime;
    }
    computer.AddVal(int((time - 1735732800) * 1000), lat, lon, speed);
    lastLat = lat, lastLon = lon, lastTime = time, first = false;
  }
  ASSERT_GT(metres, 1000);
  // The total without driving time, the trip reset to fuel only.
  computer.distance[VXRoadComputer::kTotal] = 12345;
  computer.time[VXRoadComputer::kTotal] = 0;
  computer.fuel[VXRoadComputer::kTotal] = 0;
  computer.distance[VXRoadComputer::kTrip] = 0;
  computer.time[VXRoadComputer::kTrip] = 0;
  computer.fuel[VXRoadComputer::kTrip] = 2.5;
  VxRegisterTripCompPage();
  ASSERT_NE(VxDialogRunTable().tripComp, nullptr);
  EXPECT_EQ(VxDialogRunTable().tripComp(nullptr), 1);

  EXPECT_NEAR(std::atof(Text("roadcomp_item_1_1").c_str()), metres / 1000, 0.0051);
  EXPECT_NEAR(std::atof(Text("roadcomp_item_2_1").c_str()), metres / seconds * 3.6, 0.051);
  EXPECT_EQ(Text("roadcomp_item_1_2"), "0.00");
  EXPECT_EQ(Text("roadcomp_item_1_3"), "12.35");
  EXPECT_EQ(Text("roadcomp_item_2_2"), "0.0");
  EXPECT_EQ(Text("roadcomp_item_2_3"), "0.0");
  char fuel[64];
  const double litres = metres * 8.0 / 100000.0;
  std::snprintf(fuel, sizeof fuel, "%.1f(%.0f)", litres, litres * 50);
  EXPECT_EQ(Text("roadcomp_item_3_1"), fuel) << "from the haversine distance";
  EXPECT_EQ(Text("roadcomp_item_3_2"), "2.5(125)");
  EXPECT_EQ(Text("roadcomp_item_3_3"), "0.0(0)");
  VxDialogRunTable() = VxDialogRuns();
}

}  // namespace
