// The hazard detector on hand-placed objects around a car in Monaco heading
// north: cameras warned once from their warning distance and ended when
// they leave the sector, the keep limits by speed, two-direction signs
// under their speed limit, POI in the car's view by speed, the change test
// and an allocation sweep over a pass. Distances by hand from the metre
// offsets.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "guidance/detection/detector.h"
#include "mapdata/road_graph/rou_edge_info.h"
#include "support/alloc_sweep.h"

namespace {

constexpr double kUnits = VxDetector::kUnitsPerMetre;

struct Placed {
  uint64_t cookie;
  cPoint point;
  VX_DETECT_ADV_DATA adv;
};

// Hands the detector its objects inside the frame.
class ListSource : public VxDetectDataSource {
 public:
  std::vector<Placed> objects;
  bool OnStartEnumeration(cFrame* f, unsigned* tag) override {
    *tag = VX_DETECT_TAG_MPOI;
    frame = *f;
    next = 0;
    return true;
  }
  bool OnGetNextData(cPoint* point, double* direction, double* angle, uint64_t* cookie) override {
    while (next < objects.size() && !Inside(objects[next].point)) ++next;
    if (next >= objects.size()) return false;
    current = objects[next++];
    *point = current.point;
    *direction = DBL_MAX;
    *angle = DBL_MAX;
    *cookie = current.cookie;
    return true;
  }
  void* GetAdvData() override { return &current.adv; }

 private:
  bool Inside(const cPoint& p) const { return p.x >= frame.x1 && p.x <= frame.x2 && p.y >= frame.y1 && p.y <= frame.y2; }
  cFrame frame;
  size_t next = 0;
  Placed current;
};

uint64_t Cookie(unsigned layer, unsigned n) { return uint64_t(layer) << 48 | n; }

class Detector : public ::testing::Test {
 protected:
  void SetUp() override {
    car.x = vx_geo_units(7.4246);
    car.y = vx_geo_units(43.7384);
    k = std::cos(car.y * kRadiansPerGeoUnit);
    detector.SetDetectionDistances(0, 1000);
    detector.AddDataSource(&source);
  }
  // The point `north` and `east` metres from the car's start.
  cPoint At(double north, double east) const {
    cPoint p;
    p.x = car.x + int32_t(std::lround(east * kUnits / k));
    p.y = car.y + int32_t(std::lround(north * kUnits));
    return p;
  }
  VX_DETECT_ADV_DATA Camera(int32_t d1, int32_t dir1 = -720, int32_t dir2 = -720, uint16_t limit = 0) {
    VX_DETECT_ADV_DATA a;
    a.flags = (d1 != -1 ? 2 : 0) | (dir1 != -720 ? 1 : 0) | (dir2 != -720 ? 4 : 0);
    a.distance1 = d1;
    a.direction1 = dir1;
    a.direction2 = dir2;
    a.speed = limit;
    a.code = 1;
    a.valid = a.flags != 0;
    return a;
  }
  std::vector<VX_DETECTED_OBJ> Pass(double north, double course, double speed) {
    const cPoint p = At(north, 0);
    VX_DETECTED_OBJ* out = nullptr;
    const int n = detector.MakeDetection(&p, course, speed, nullptr, &out);
    return std::vector<VX_DETECTED_OBJ>(out, out + n);
  }
  // A detector of its own over the same source, and one pass of it from the
  // car's start.
  std::unique_ptr<VxDetector> Fresh(double max) {
    std::unique_ptr<VxDetector> d(new VxDetector());
    d->SetDetectionDistances(0, max);
    d->AddDataSource(&source);
    return d;
  }
  int PassFromStart(VxDetector& d, double speed, VX_DETECTED_OBJ*& out) {
    const cPoint p = At(0, 0);
    return d.MakeDetection(&p, 0, speed, nullptr, &out);
  }
  std::vector<VX_WARNING_OBJ> Warnings() {
    VX_WARNING_OBJ* w = nullptr;
    const int n = detector.GetWarnObects(&w);
    return std::vector<VX_WARNING_OBJ>(w, w + n);
  }

  cPoint car;
  double k = 1;
  ListSource source;
  VxDetector detector;
};

TEST_F(Detector, ACameraIsWarnedOnceAndEndedWhenItLeavesTheSector) {
  source.objects = {{Cookie(72, 1), At(150, 0), Camera(300)}};
  // A step is a pass at a car position with its course; each expects the
  // results, the warnings and the candidates left.
  const struct {
    double north, course;
    std::vector<double> results;
    size_t warnings, candidates;
  } steps[] = {
      {0, 0, {150}, 1, 1},   // the warning starts: -3 given the distance
      {10, 0, {}, 1, 1},     // silence while in view
      {20, 2, {}, 1, 1},
      {20, 90, {-1}, 0, 0},  // out of the sector: ended and dropped
      {20, 90, {}, 0, 1},    // met again, not in view
  };
  for (const auto& s : steps) {
    const std::vector<VX_DETECTED_OBJ> r = Pass(s.north, s.course, 50);
    std::vector<double> got;
    for (const VX_DETECTED_OBJ& o : r) got.push_back(std::round(o.distance * 10) / 10);
    EXPECT_EQ(got, s.results) << s.north << " " << s.course;
    EXPECT_EQ(Warnings().size(), s.warnings) << s.north << " " << s.course;
    EXPECT_EQ(detector.Candidates().size(), s.candidates) << s.north << " " << s.course;
  }
}

TEST_F(Detector, Above80KmhTheWarningDistanceAndTheKeepLimitDouble) {
  detector.SetDetectionDistances(0, 500);
  const struct {
    double speed;
    bool warned, kept;
  } cases[] = {{50, false, false}, {80, false, false}, {100, true, true}};
  for (const auto& c : cases) {
    std::unique_ptr<VxDetector> d = Fresh(500);
    source.objects = {{Cookie(76, 2), At(300, 0), Camera(200)}};
    VX_DETECTED_OBJ* out = nullptr;
    const int n = PassFromStart(*d, c.speed, out);
    EXPECT_EQ(n, c.warned ? 1 : 0) << c.speed;
    if (n) {
      EXPECT_NEAR(out[0].distance, 300, 0.5);
    }
    EXPECT_EQ(d->Candidates().size(), c.kept ? 1u : 0u) << c.speed;
  }
}

TEST_F(Detector, ATwoDirectionSignIsSilentBelowItsSpeedLimit) {
  source.objects = {{Cookie(70, 3), At(200, 0), Camera(-1, 180, 0, 60)}};
  EXPECT_TRUE(Pass(0, 0, 50).empty());
  EXPECT_TRUE(Warnings().empty());
  const std::vector<VX_DETECTED_OBJ> r = Pass(5, 0, 70);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NEAR(r[0].distance, 195, 0.5);
  EXPECT_EQ(Warnings().size(), 1u);
}

TEST_F(Detector, APoiAsideIsInTheCarsViewOnlyAtLowSpeed) {
  const struct {
    double speed;
    bool seen;
  } cases[] = {{95, false}, {50, true}, {61, true}};
  for (const auto& c : cases) {
    std::unique_ptr<VxDetector> d = Fresh(1000);
    source.objects = {{Cookie(10, 4), At(60, 40), VX_DETECT_ADV_DATA()}};
    VX_DETECTED_OBJ* out = nullptr;
    const int n = PassFromStart(*d, c.speed, out);
    ASSERT_EQ(n, c.seen ? 1 : 0) << c.speed;
    if (n) {
      EXPECT_NEAR(out[0].distance, std::hypot(60, 40), 0.05);
    }
    // Reported once while it stays a candidate.
    EXPECT_EQ(PassFromStart(*d, c.speed, out), 0) << c.speed;
  }
}

TEST_F(Detector, APassStartsOnlyAfterMovingOrTurning) {
  Pass(0, 10, 50);
  const struct {
    double north, east, course;
    bool change;
  } cases[] = {{0, 0, 10, false}, {4, 0, 12, false}, {0, 4.9, 7.5, false}, {6, 0, 10, true},
               {0, 0, 13.5, true}, {0, 0, 6, true},  {0, 5.1, 10, true}};
  for (const auto& c : cases) {
    const cPoint p = At(c.north, c.east);
    EXPECT_EQ(detector.IsChangeCondition(&p, c.course), c.change) << c.north << " " << c.east << " " << c.course;
  }
  detector.SetDetectionDistances(0, 900);
  const cPoint here = At(0, 0);
  EXPECT_TRUE(detector.IsChangeCondition(&here, 10));
}

TEST_F(Detector, SignWarningsOfAnotherRouteEdgeGo) {
  source.objects = {{Cookie(70, 5), At(40, 0), Camera(-1)}, {Cookie(72, 6), At(100, 0), Camera(300)}};
  CRouEdgeInfo edge;
  edge.fe = 17;
  detector.SetCurrRouteEdgeInfo(&edge);
  ASSERT_EQ(Pass(0, 0, 50).size(), 2u);
  ASSERT_EQ(Warnings().size(), 2u);
  CRouEdgeInfo next;
  next.fe = 18;
  detector.SetCurrRouteEdgeInfo(&next);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0].id, Cookie(72, 6));
  detector.ResetDetectedObj();
  EXPECT_TRUE(Warnings().empty());
  EXPECT_TRUE(detector.Candidates().empty());
}

TEST_F(Detector, APassedSignAppliesOverItsLengthBehindTheCar) {
  // Facing south, the car driving north against it: warned from 100 m,
  // applying over 120 m behind it.
  VX_DETECT_ADV_DATA sign = Camera(100, 180);
  sign.distance2 = 120;
  sign.flags |= 8;
  source.objects = {{Cookie(70, 7), At(60, 0), sign}};
  const struct {
    double north;
    std::vector<double> results;
    int warningState;  // -1: no warning
    double distance;
  } steps[] = {
      {0, {60}, 0, 60},      // started: -3 given the distance
      {40, {}, 0, 20},       // ahead, still against it
      {70, {}, 5, 10},       // passed: left behind and applying
      {100, {}, 5, 40},      // the distance driven since
      {160, {}, 5, 100},
      {200, {}, -1, 0},      // over its length: ended
  };
  for (const auto& s : steps) {
    const std::vector<VX_DETECTED_OBJ> r = Pass(s.north, 0, 50);
    std::vector<double> got;
    for (const VX_DETECTED_OBJ& o : r) got.push_back(std::round(o.distance));
    EXPECT_EQ(got, s.results) << s.north;
    const std::vector<VX_WARNING_OBJ> w = Warnings();
    ASSERT_EQ(w.size(), s.warningState < 0 ? 0u : 1u) << s.north;
    if (w.empty()) continue;
    EXPECT_EQ(w[0].state, s.warningState) << s.north;
    EXPECT_NEAR(w[0].distance, s.distance, 0.5) << s.north;
    EXPECT_EQ(w[0].secondDistance, 120);
  }
  EXPECT_TRUE(detector.Candidates().empty());
}

TEST_F(Detector, ACameraNeverWarnedIsForgottenOnceFarBehind) {
  // Facing north like the car: never warned; its block's flags its state.
  source.objects = {{Cookie(72, 8), At(100, 0), Camera(300, 0)}};
  EXPECT_TRUE(Pass(0, 0, 50).empty());
  ASSERT_EQ(detector.Candidates().size(), 1u);
  for (double north = 100; north <= 1600; north += 100) EXPECT_TRUE(Pass(north, 0, 50).empty()) << north;
  EXPECT_TRUE(detector.Candidates().empty());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(Detector, TwoDetectorsKeepTheirOwnCandidates) {
  ListSource other;
  // The same cookie in both: each detector has its own.
  other.objects = {{Cookie(72, 9), At(120, 0), Camera(300)}, {Cookie(72, 1), At(130, 0), Camera(300)}};
  source.objects = {{Cookie(72, 1), At(150, 0), Camera(300)}};
  std::unique_ptr<VxDetector> second(new VxDetector());
  second->SetDetectionDistances(0, 1000);
  second->AddDataSource(&other);
  for (double north : {0.0, 10.0, 20.0}) {
    VX_DETECTED_OBJ* out = nullptr;
    const cPoint p = At(north, 0);
    const int n = second->MakeDetection(&p, 0, 50, nullptr, &out);
    EXPECT_EQ(n, north == 0 ? 2 : 0);
    EXPECT_EQ(Pass(north, 0, 50).size(), north == 0 ? 1u : 0u);
    EXPECT_EQ(second->Candidates().size(), 2u);
    EXPECT_EQ(detector.Candidates().size(), 1u);
  }
}

TEST_F(Detector, AFailedPassReportsNothingAndTheNextIsWhole) {
  source.objects = {{Cookie(72, 1), At(150, 0), Camera(300)}, {Cookie(10, 2), At(80, 10), VX_DETECT_ADV_DATA()},
                    {Cookie(72, 3), At(400, 0), Camera(600)}};
  std::unique_ptr<VxDetector> d;
  const cPoint next = At(1, 0);
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] { d = Fresh(1000); },
      [&] {
        VX_DETECTED_OBJ* out = nullptr;
        const int n = PassFromStart(*d, 50, out);
        if (vx_allocation_failure_injected()) {
          EXPECT_EQ(n, 0);
        }
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc);
        // A clean pass after the failed one: every object a candidate once,
        // the POI reported if the failed pass did not get to it.
        VX_DETECTED_OBJ* out = nullptr;
        const int n = d->MakeDetection(&next, 0, 50, nullptr, &out);
        EXPECT_LE(n, 3) << run.n;
        EXPECT_EQ(d->Candidates().size(), 3u) << run.n;
        VX_WARNING_OBJ* w = nullptr;
        EXPECT_EQ(d->GetWarnObects(&w), 3) << run.n;
      });
  EXPECT_GT(sweep.failing_runs, 3u);
}

}  // namespace
