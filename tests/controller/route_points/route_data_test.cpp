// The route data the paging client sends: answered only when it changed,
// with the names of unmoved points kept without a new address search, the
// arrival within four minutes counting as unchanged, the car or the start
// as the position; the records read back by Python's struct as the
// 280-byte layout; and the nearest address joined from texts of any length.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "controller/route_points/route_fakes.h"
#include "platform/route_point.h"

namespace {

using vxtest::RoutePointsView;
constexpr double kRad = 0.017453292519943295, kDeg = 57.29577951308232;
const jFL kStart{43.7308 * kRad, 7.4197 * kRad}, kFinish{43.7350 * kRad, 7.4220 * kRad};
const jFL kVia1{43.7320 * kRad, 7.4200 * kRad}, kVia2{43.7330 * kRad, 7.4210 * kRad};
// 2026-12-28 12:00 UTC as a day number.
constexpr double kNoonDay = 1798459200.0 / 86400 + 25569;

int g_searches = 0;
size_t g_streetLength = 0;  // 0: a short street name

// "Street <microdegrees of latitude>", "Monaco", "98000".
bool Address(jFL point, double far, double near, VXString texts[3]) {
  ++g_searches;
  if (far != 1000 || near != 100) return false;
  std::string street = "Street " + std::to_string(long(point.lat * kDeg * 1e6 + 0.5));
  if (g_streetLength) street.resize(g_streetLength, 'x');
  texts[0] = vxtest::Wide(street);
  texts[1] = u"Monaco";
  texts[2] = u"98000";
  return true;
}

std::u16string Name(const VXRoutePoint& p) { return std::u16string(p.name); }
std::u16string NameOf(const jFL& p) {
  return vxtest::Wide("Street " + std::to_string(long(p.lat * kDeg * 1e6 + 0.5)) + ",Monaco,98000").c_str();
}

class RouteData : public RoutePointsView {
 protected:
  void SetUp() override {
    vxtest::NextRoutes().withState = true;
    vxtest::NextRoutes().seconds = 600;
    RoutePointsView::SetUp();
    g_searches = 0;
    g_streetLength = 0;
    VxDialogRunTable().nearestAddress = Address;
  }
  void FourPoints() {
    ASSERT_TRUE(controller.OnSetStart(kStart.lat, kStart.lon));
    ASSERT_TRUE(controller.OnSetRoutePoint(kVia1.lat, kVia1.lon));
    ASSERT_TRUE(controller.OnSetRoutePoint(kVia2.lat, kVia2.lon));
    ASSERT_TRUE(controller.OnSetFinish(kFinish.lat, kFinish.lon));
  }
  int Get() { return controller.GetData(points, lat, lon, flags, value, nullptr); }

  vx_vector<VXRoutePoint> points;
  double lat = 0, lon = 0, value = -1;
  unsigned flags = 0;
};

TEST_F(RouteData, AnsweredWhenChangedAndUnmovedPointsKeepTheirNames) {
  EXPECT_EQ(Get(), 0) << "no start";
  EXPECT_EQ(flags & 2u, 0u);
  FourPoints();
  ASSERT_EQ(Get(), 1);
  EXPECT_EQ(g_searches, 3);
  EXPECT_EQ(flags, 2u) << "no car: the start is the position";
  EXPECT_DOUBLE_EQ(lat, kStart.lat * kDeg);
  EXPECT_DOUBLE_EQ(lon, kStart.lon * kDeg);
  ASSERT_EQ(points.size(), 3u);
  const jFL expected[] = {kVia1, kVia2, kFinish};
  for (unsigned i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(points[i].latitude, expected[i].lat);
    EXPECT_EQ(points[i].longitude, expected[i].lon);
    EXPECT_EQ(Name(points[i]), NameOf(expected[i]));
  }
  EXPECT_EQ(points[0].time, 0.0);
  EXPECT_NEAR(points[2].time, kNoonDay + 600.0 / 86400, 1e-9);

  EXPECT_EQ(Get(), 0) << "the same route";
  EXPECT_EQ(g_searches, 3);
  // The first via point goes: the others keep their names unasked.
  controller.OnDelStopover();
  ASSERT_EQ(Get(), 1);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(Name(points[0]), NameOf(kVia2));
  EXPECT_EQ(g_searches, 3);
  // A new point is searched.
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia1.lat, kVia1.lon));
  ASSERT_EQ(Get(), 1);
  EXPECT_EQ(g_searches, 4);
  EXPECT_EQ(Name(points[1]), NameOf(kVia1));
}

// The arrival moves with the clock: 3 minutes later it is the same, 5
// minutes later it changed.
TEST_F(RouteData, ArrivalsWithinFourMinutesAreTheSame) {
  FourPoints();
  ASSERT_EQ(Get(), 1);
  const int64_t noon = vxtest::TestNow();
  vxtest::TestNow() = noon + 180;
  EXPECT_EQ(Get(), 0);
  vxtest::TestNow() = noon + 300;
  EXPECT_EQ(Get(), 1);
  EXPECT_NEAR(points.back().time, kNoonDay + 900.0 / 86400, 1e-9);
  EXPECT_EQ(g_searches, 3);
}

TEST_F(RouteData, TheCarIsThePositionWhenTheViewHasOne) {
  FourPoints();
  const GEO_POINT car{43.7401, 7.4302};
  view->SetCarLocation(VX_LOCATION_CURRENT, &car, &car, 0);
  view->SetCarSpeed(36.5);
  flags = 1;
  ASSERT_EQ(Get(), 1);
  EXPECT_EQ(flags, 1u | 2u | 4u);
  EXPECT_EQ(lat, car.lat);
  EXPECT_EQ(lon, car.lon);
  EXPECT_EQ(value, 36.5);
  // Lost again: the flag clears and the start is the position.
  view->SetCarLocation(VX_NO_LOCATION, &car, &car, 0);
  Get();
  EXPECT_EQ(flags, 1u | 2u);
  EXPECT_DOUBLE_EQ(lat, kStart.lat * kDeg);
}

// Without a finish the last record is the start's, with the arrival time.
TEST_F(RouteData, WithoutAFinishTheLastRecordIsTheStart) {
  ASSERT_TRUE(controller.OnSetStart(kStart.lat, kStart.lon));
  ASSERT_EQ(Get(), 1);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].latitude, kStart.lat);
  EXPECT_NEAR(points[0].time, kNoonDay + 600.0 / 86400, 1e-9);
}

std::vector<std::string> ReadByPython(const std::string& path) {
  std::vector<std::string> lines;
  const std::string command = std::string(VX_PYTHON) + " " + VX_READ_ROUTE_POINTS + " " + path;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return lines;
  char line[2048];
  while (std::fgets(line, sizeof line, out)) lines.emplace_back(line, std::strcspn(line, "\n"));
  pclose(out);
  return lines;
}

TEST_F(RouteData, RecordsAreThe280ByteLayoutPythonReads) {
  FourPoints();
  g_streetLength = 300;  // cut to 127 units in the record
  ASSERT_EQ(Get(), 1);
  const std::string path = dir.str() + "/route.bin";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (const VXRoutePoint& p : points) {
      uint8_t wire[VXRoutePoint::kWireBytes];
      p.ToWire(wire);
      ASSERT_EQ(std::fwrite(wire, 1, sizeof wire, f), sizeof wire);
    }
    std::fclose(f);
  }
  const std::vector<std::string> lines = ReadByPython(path);
  ASSERT_EQ(lines.size(), 3u);
  const jFL expected[] = {kVia1, kVia2, kFinish};
  for (unsigned i = 0; i < 3; ++i) {
    SCOPED_TRACE(lines[i]);
    std::istringstream in(lines[i]);
    std::string latText, lonText, timeText, clean, name;
    in >> latText >> lonText >> timeText >> clean;
    std::getline(in, name);
    EXPECT_EQ(std::strtod(latText.c_str(), nullptr), expected[i].lat);
    EXPECT_EQ(std::strtod(lonText.c_str(), nullptr), expected[i].lon);
    EXPECT_EQ(std::strtod(timeText.c_str(), nullptr), points[i].time);
    EXPECT_EQ(clean, "clean");
    EXPECT_EQ(name.size(), 1u + 127u);
    EXPECT_EQ(name.compare(1, 7, "Street "), 0);
  }
  EXPECT_EQ(std::strtod(lines[0].substr(lines[0].find(' ', lines[0].find(' ') + 1) + 1).c_str(), nullptr), 0.0);
}

// The three texts may be of any length; the parts mask picks them.
TEST_F(RouteData, TheNearestAddressIsJoinedFromTextsOfAnyLength) {
  g_streetLength = 5000;
  const std::u16string street = vxtest::Wide("Street " + std::to_string(long(kVia1.lat * kDeg * 1e6 + 0.5))).c_str();
  std::u16string longStreet = street;
  longStreet.resize(5000, u'x');
  const struct {
    unsigned parts;
    std::u16string text;
  } cases[] = {{7, longStreet + u",Monaco,98000"}, {1, longStreet + u",,"}, {2, u",Monaco,"},
               {4, u",,98000"}, {0, u",,"}, {6, u",Monaco,98000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parts);
    VXString out = u"old";
    ASSERT_TRUE(controller.GetNearestAddress(kVia1.lat, kVia1.lon, c.parts, out));
    EXPECT_EQ(std::u16string(out.c_str()), c.text);
  }
  VxDialogRunTable().nearestAddress = nullptr;
  VXString out = u"old";
  EXPECT_FALSE(controller.GetNearestAddress(kVia1.lat, kVia1.lon, 7, out));
  EXPECT_EQ(std::u16string(out.c_str()), u"old");
}

}  // namespace
