// The detection front end with the real detector and POI source driven
// along a route on Monaco (the writer's map with zones from the tests'
// listing, our route writer's shortest path; data (c) OpenStreetMap
// contributors, ODbL 1.0), over the sample resource pack, with and without
// the route checker. Each sign or camera is warned once, from no farther
// than its warning distance, at the distance the test measures along the
// route to it, and its warning ends once the car has passed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "guidance/detection/detection_fixture.h"
#include "guidance/detection/make_detection.h"
#include "guidance/detection/poi_world.h"
#include "mapdata/catalog/map_catalog.h"
#include "search/search_index.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/layers/objects/warning_objects.h"
#include "mapview/layers/poi/draw_poi.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/workspace/work_space.h"
#include "resources/resource_catalog.h"
#include "device/record/dev_record.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "support/font_workspace.h"
#include "support/png_file.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {

using vxtest::FakeRouteManager;

constexpr double kApproach = 1000;
constexpr double kStep = 5;  // metres between fixes

// Keeps what every pass reported and warned of.
class RecordingDetector : public VxDetector {
 public:
  struct Pass {
    std::vector<VX_DETECTED_OBJ> results;
    std::vector<VX_WARNING_OBJ> warnings;
  };
  std::vector<Pass> passes;
  int MakeDetection(const cPoint* position, double course, double speed, VxIsRoute* route,
                    VX_DETECTED_OBJ** objects) override {
    const int n = VxDetector::MakeDetection(position, course, speed, route, objects);
    Pass p;
    p.results.assign(*objects, *objects + n);
    VX_WARNING_OBJ* w = nullptr;
    const int m = GetWarnObects(&w);
    p.warnings.assign(w, w + m);
    passes.push_back(p);
    return n;
  }
};

class Detection : public VxMakeDetectionImpl {
 public:
  using VxMakeDetectionImpl::VxMakeDetectionImpl;
  RecordingDetector* detector = nullptr;

 protected:
  VxDetector* NewDetector() override { return detector = new RecordingDetector(); }
};

bool IsSignOrCamera(uint64_t cookie) {
  const unsigned layer = unsigned(cookie >> 48);
  return layer == 70 || layer == 72 || layer == 75 || layer == 76;
}

class DetectionDrive : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    VxNeighbourFactories make = VxGetNeighbourFactories();
    make.detection = [](VxWorkSpace* w) -> VxMakeDetection* { return new Detection(w); };
    VxSetNeighbourFactories(make);
    ASSERT_NO_FATAL_FAILURE(world.Open(VX_SAMPLE_PACK, VX_CAMERAS_MAP));
    front = static_cast<Detection*>(world.ws->GetMakeDetection());
    front->Init(nullptr, &projection, &poiLayer, &dinPoi);
    front->GetPoiEnum()->SetMapCatalog(world.catalog.get());
    front->SetApproachDist(unsigned(kApproach));
    front->SetUseDetectionByRoute(GetParam());
    points = vxtest::ReadRoutePoints(VX_MONACO_ROUTE);
    ASSERT_GT(points.size(), 100u);
    route.geometry.AddPart(points);
    at.push_back(0);
    for (size_t i = 1; i < points.size(); ++i) at.push_back(at.back() + vxtest::FlatMetres(points[i - 1], points[i]));
  }
  void TearDown() override {
    world.Close();
    VxSetNeighbourFactories(saved);
  }
  static GEO_POINT Geo(const cPoint& p) { return GEO_POINT{p.y * 360.0 / 4294967296.0, p.x * 360.0 / 4294967296.0}; }
  // Drives the route; the car's distance from the start at every pass.
  // `after` is called after each pass.
  std::vector<double> Drive(VxDrawWarnObj* warnings = nullptr, std::function<void()> after = nullptr) {
    std::vector<double> driven;
    for (double s = 0; s < at.back(); s += kStep) {
      size_t i = 0;
      while (i + 2 < points.size() && at[i + 1] <= s) ++i;
      const double f = (s - at[i]) / (at[i + 1] - at[i]);
      route.Car(0, unsigned(i), f);
      const GEO_POINT car{points[i].lat + (points[i + 1].lat - points[i].lat) * f,
                          points[i].lon + (points[i + 1].lon - points[i].lon) * f};
      route.state.data.carPos.point = car;
      const double k = std::cos(car.lat * M_PI / 180);
      const double course = std::fmod(
          std::atan2((points[i + 1].lon - points[i].lon) * k, points[i + 1].lat - points[i].lat) * 180 / M_PI + 360, 360);
      const size_t before = front->detector->passes.size();
      front->ObjectApproachState(car.lat, car.lon, course, 30, &route, &projection, warnings);
      if (front->detector->passes.size() == before) continue;
      driven.push_back(s);
      cars.push_back(car);
      // Where the route checker of this pass places each started object.
      std::map<uint64_t, double> along;
      for (const VX_WARNING_OBJ& w : front->detector->passes.back().warnings) {
        tagPOINT p{w.reference.x, w.reference.y};
        double d = 0;
        bool ahead = false;
        if (GetParam() && front->GetOnRouteChecker().IsOnRoute(int64_t(w.id), &p, &d, nullptr, nullptr, &ahead))
          along[w.id] = d;
      }
      checked.push_back(along);
      if (after) after();
    }
    return driven;
  }

  const VxNeighbourFactories saved = VxGetNeighbourFactories();
  vxtest::FixedClocks clocks;
  vxtest::PoiWorld world;
  Detection* front = nullptr;
  VxProjection projection{false};
  VxDrawPoi poiLayer{nullptr, nullptr};
  VxDrawDinPoi dinPoi{nullptr};
  FakeRouteManager route;
  std::vector<GEO_POINT> points;
  std::vector<double> at;
  std::vector<GEO_POINT> cars;  // the car at each pass
  std::vector<std::map<uint64_t, double>> checked;
};

// The warning distance of a sign or camera at 30 km/h by the sample pack's
// marks and the listing: a crossing's grows with speed (201 m), a camera
// without a zone warns from the approach distance, other signs from their
// zone's length or 50 m.
double WarningDistance(const VX_WARNING_OBJ& w) {
  if (unsigned(w.id >> 48) == 72) return kApproach;
  return w.code == 223 ? 201 : 60;
}

TEST_P(DetectionDrive, EachSignAndCameraIsWarnedOnceAtItsDistance) {
  const bool onRoute = GetParam();
  const std::vector<double> driven = Drive();
  const std::vector<RecordingDetector::Pass>& passes = front->detector->passes;
  ASSERT_EQ(driven.size(), passes.size());
  ASSERT_GT(passes.size(), 100u);
  // Per object: the runs of passes it was warned in, and the passes that
  // started a warning of it.
  std::map<uint64_t, std::vector<std::pair<size_t, size_t>>> runs;
  std::map<uint64_t, std::vector<size_t>> starts;
  unsigned measured = 0;
  for (size_t n = 0; n < passes.size(); ++n) {
    for (const VX_WARNING_OBJ& w : passes[n].warnings) {
      if (!IsSignOrCamera(w.id)) continue;
      auto& r = runs[w.id];
      if (r.empty() || r.back().second + 1 != n) r.push_back({n, n});
      r.back().second = n;
    }
    for (size_t k = 0; k < passes[n].results.size(); ++k) {
      const VX_DETECTED_OBJ& o = passes[n].results[k];
      if (!IsSignOrCamera(o.cookie) || o.distance == VX_DETECTED_OBJ::kOutOfView ||
          o.distance == VX_DETECTED_OBJ::kOutOfRange)
        continue;
      starts[o.cookie].push_back(n);
      if (k != 0 || o.distance < 0) continue;
      // The nearest start carries its distance: where the route checker
      // places it, else the straight distance; within its warning distance.
      const VX_WARNING_OBJ* w = nullptr;
      for (const VX_WARNING_OBJ& x : passes[n].warnings)
        if (x.id == o.cookie) w = &x;
      ASSERT_NE(w, nullptr) << "a started object is warned of";
      const double expected = onRoute ? checked[n].at(o.cookie) : vxtest::FlatMetres(cars[n], Geo(w->reference));
      EXPECT_NEAR(o.distance, expected, 2) << std::hex << o.cookie << " at " << std::dec << driven[n];
      EXPECT_LE(o.distance, WarningDistance(*w) + 1) << std::hex << o.cookie;
      ++measured;
    }
  }
  EXPECT_GE(runs.size(), 2u) << "the route passes warned signs";
  EXPECT_GE(measured, 2u);
  for (const auto& r : runs) {
    SCOPED_TRACE(testing::Message() << std::hex << r.first);
    // Each warning raised by one start result in its first pass, and over
    // before the drive ends.
    const std::vector<size_t>& s = starts[r.first];
    ASSERT_EQ(s.size(), r.second.size());
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i], r.second[i].first);
    if (driven[r.second.back().second] < at.back() - 300) {
      EXPECT_LT(r.second.back().second + 1, passes.size());
    }
  }
}

// The real warning layer fed by the front end at every fix draws the
// warnings of the pass into the viewport: something while there are any,
// nothing while there are none. Frames of four passes are saved side by
// side as a PNG.
TEST_P(DetectionDrive, TheWarningLayerDrawsTheWarnings) {
  constexpr int kW = 320, kH = 80;
  constexpr uint32_t kBackground = 0x00C8D8C0;
  vxtest::FontWorkSpace fonts(VX_SYSTEM_VXF);
  ASSERT_NE(fonts.library, nullptr);
  VxDrawWarnObj layer(world.ws->GetResources(), front->GetPoiEnum());
  layer.SetViewAllObject();
  layer.SetLeftTopPosition(12, 24);
  VX_VIEW_SETTINGS settings;
  settings.showWarningPanel = 3;
  settings.currentScale = 2000;
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  device.SetCoeffFont(0.6);
  const uint32_t background = VxDeviceToHost(VxColorToDevice(kBackground));
  std::vector<std::vector<uint32_t>> frames;
  unsigned drawnWith = 0, emptyWithout = 0, without = 0;
  size_t lastSaved = 0;
  Drive(&layer, [&] {
    device.FillSurface(kBackground);
    layer.Draw(&device, &settings, nullptr, nullptr);
    std::vector<uint32_t> frame(size_t(kW) * kH);
    int inked = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        frame[size_t(y) * kW + x] = VxDeviceToHost(GetViewportLine(device.GetViewport(), y)[x]);
        inked += frame[size_t(y) * kW + x] != background;
      }
    const size_t n = front->detector->passes.size();
    const size_t warnings = front->detector->passes.back().warnings.size();
    if (warnings) {
      drawnWith += inked > 40;
      if (frames.size() < 4 && (frames.empty() || n > lastSaved + 20)) {
        frames.push_back(frame);
        lastSaved = n;
      }
    } else {
      ++without;
      emptyWithout += inked == 0;
    }
  });
  ASSERT_GE(frames.size(), 2u);
  EXPECT_GT(drawnWith, 10u);
  EXPECT_EQ(emptyWithout, without);
  // Four frames in a row, each the pass's warning panel.
  const int w = kW * int(frames.size());
  std::vector<uint32_t> strip(size_t(w) * kH);
  for (size_t f = 0; f < frames.size(); ++f)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) strip[size_t(y) * w + f * kW + x] = frames[f][size_t(y) * kW + x];
  const std::string path =
      vxtest::PicturePath(std::string("DetectionDrive_Warnings_") + (GetParam() ? "OnRoute" : "Geometric"));
  EXPECT_TRUE(vxtest::WritePng(path, w, kH, strip.data(), "Data (c) OpenStreetMap contributors, ODbL 1.0"));
}

INSTANTIATE_TEST_SUITE_P(RouteChecker, DetectionDrive, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "OnRoute" : "Geometric"; });

}  // namespace
