// The warnings spoken as the car drives a route on Monaco: the POI map of
// the Monaco extract with its signs and cameras (our map writer; data (c)
// OpenStreetMap contributors, ODbL 1.0), the sample resource pack's sign
// dictionary, the sample voice pack and the host's command stream. A
// stand-in detector reports each sign or camera the real on-route checker
// places ahead within the approach distance once; the front end finds its
// acronym through the POI enumerator and the dictionary and speaks it. The
// test's own list of the warned signs near the route, with their places
// along it, says what may be said and what must be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "guidance/detection/detection_fixture.h"
#include "guidance/detection/make_detection.h"
#include "guidance/voice/voice_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/layers/poi/draw_poi.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/workspace/work_space.h"
#include "platform/command_interface.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {

using vxtest::FakeRouteManager;
using vxtest::TestTick;

constexpr double kApproach = 1000;
constexpr double kSpeed = 30;  // km/h, one fix a second

std::vector<std::string>& Sent() {
  static std::vector<std::string> sent;
  return sent;
}

// Reports each map sign or camera once, when the route test first places it
// ahead within the approach distance; nearest first.
class RouteDetector : public VxDetector {
 public:
  VxPoiFrameEnum* poi = nullptr;
  std::set<uint64_t> reported;
  std::vector<VX_DETECTED_OBJ> results;
  int MakeDetection(const cPoint* position, double course, double, VxIsRoute* route,
                    VX_DETECTED_OBJ** objects) override {
    StartPass(position, course);
    results.clear();
    cFrame frame(position, GetDetectionDistance(), DBL_MAX);
    CPoiFrameObject o;
    if (route && poi && poi->InitByGeoFrame(&frame, nullptr, nullptr) > 0) {
      while (poi->GetNextObject(&o)) {
        const unsigned layer = o.GetMapProp();
        if (layer != 70 && layer != 72) continue;
        tagPOINT p;
        o.GetCoords(&p);
        double distance = 0;
        bool ahead = false;
        const uint64_t cookie = o.GetIndPoiObj();
        if (reported.count(cookie) || !route->IsOnRoute(int64_t(cookie), &p, &distance, nullptr, nullptr, &ahead) ||
            !ahead || distance > GetDetectionDistance())
          continue;
        reported.insert(cookie);
        VX_DETECTED_OBJ d;
        d.source = VX_DETECT_TAG_MPOI, d.cookie = cookie, d.distance = distance, d.code = o.GetObjCode();
        results.push_back(d);
      }
    }
    std::sort(results.begin(), results.end(),
              [](const VX_DETECTED_OBJ& a, const VX_DETECTED_OBJ& b) { return a.distance < b.distance; });
    *objects = results.empty() ? nullptr : results.data();
    return int(results.size());
  }
};

class Detection : public VxMakeDetectionImpl {
 public:
  using VxMakeDetectionImpl::VxMakeDetectionImpl;
  RouteDetector* detector = nullptr;

 protected:
  VxDetector* NewDetector() override { return detector = new RouteDetector(); }
};

struct Switches : CVxCommand {
  bool GetVolume(int& volume) override {
    volume = 5;
    return true;
  }
  bool GetWarnRadars(bool) override { return true; }
  bool GetWarnRoadSigns(bool) override { return true; }
};

// A warned sign or camera of the map with its place along the route.
struct NearSign {
  std::string wave;  // the acronym, as the voice pack names it
  bool distanceWord;
  double along;    // metres from the route's start to its foot
  double lateral;  // metres from the route line
};

class SpokenWarnings : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterVoicePacks({[](unsigned) -> const vxchar* { return u"en"; },
                     [](const char* text) { Sent().push_back(text); }});
    VxRegisterDetection();
    VxNeighbourFactories make = VxGetNeighbourFactories();
    make.detection = [](VxWorkSpace* w) -> VxMakeDetection* { return new Detection(w); };
    VxSetNeighbourFactories(make);
    VxSetCommandProcessor(&switches);
    ws = std::make_unique<VxWorkSpace>();
    const std::string folder = dir.str();
    ASSERT_EQ(ws->GetResources()->Initialize(vxtest::Wide(VX_SAMPLE_PACK).c_str(), vxtest::Wide(folder).c_str(),
                                             vxtest::Wide(folder).c_str()),
              1);
    voices = ws->GetVoiceManager();
    voices->SetFolder(vxtest::Wide(std::string(VX_VOICE_PACKS) + "/voice/").c_str());
    ASSERT_EQ(voices->MakeVoicePackList(nullptr), 1);
    voices->SetCurVoicePackName(u"sample");
    const std::filesystem::path map = dir.path() / "monaco.vxmap";
    std::filesystem::copy_file(VX_POI_MAP, map);
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    catalog->SetResources(ws->GetResources());
    ASSERT_EQ(catalog->AddMap(vxtest::Wide(map.string()).c_str()), 0);
    front = static_cast<Detection*>(ws->GetMakeDetection());
    front->Init(nullptr, &projection, &poiLayer, &dinPoi);
    front->GetPoiEnum()->SetMapCatalog(catalog.get());
    front->detector->poi = front->GetPoiEnum();
    front->SetApproachDist(unsigned(kApproach));
    points = vxtest::ReadRoutePoints(VX_MONACO_ROUTE);
    ASSERT_GT(points.size(), 100u);
    route.geometry.AddPart(points);
    at.push_back(0);
    for (size_t i = 1; i < points.size(); ++i) at.push_back(at.back() + vxtest::FlatMetres(points[i - 1], points[i]));
  }
  void TearDown() override {
    ws.reset();
    catalog.reset();
    VxSetCommandProcessor(nullptr);
    VxSetNeighbourFactories(saved);
    VxSetVoiceLinks({});
  }
  // The signs and cameras of the map whose dictionary entries are warned of,
  // within 60 m of the route, by the test's own projection onto it.
  std::vector<NearSign> SignsNearTheRoute() {
    std::vector<NearSign> out;
    VxDictionary* signs = nullptr;
    EXPECT_EQ(ws->GetResources()->GetDictionary(u"TrafficSign", &signs), 1);
    VxPoiFrameEnum everything(nullptr);
    everything.SetMapCatalog(catalog.get());
    const cFrame all(-2147483647, -2147483647, 2147483647, 2147483647);
    EXPECT_GT(everything.InitByGeoFrame(&all, nullptr, nullptr), 0);
    CPoiFrameObject o;
    while (everything.GetNextObject(&o)) {
      if (o.GetMapProp() != 70 && o.GetMapProp() != 72) continue;
      const int ind = signs->GetIndByObjCode(o.GetObjCode());
      if (ind < 0 || !(signs->GetStatusMarks(ind) & 0x20)) continue;
      tagPOINT p;
      o.GetCoords(&p);
      const GEO_POINT g{p.y * 360.0 / 4294967296.0, p.x * 360.0 / 4294967296.0};
      NearSign best{"", false, 0, DBL_MAX};
      for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double k = std::cos(points[i].lat * M_PI / 180), m = vxtest::kEarthMetresPerDegree;
        const double ex = (points[i + 1].lon - points[i].lon) * k * m, ey = (points[i + 1].lat - points[i].lat) * m;
        const double px = (g.lon - points[i].lon) * k * m, py = (g.lat - points[i].lat) * m;
        const double len2 = ex * ex + ey * ey;
        const double t = len2 > 0 ? std::clamp((px * ex + py * ey) / len2, 0.0, 1.0) : 0;
        const double d = std::hypot(px - t * ex, py - t * ey);
        if (d < best.lateral) best.lateral = d, best.along = at[i] + t * std::sqrt(len2);
      }
      if (best.lateral > 60) continue;
      std::string acronym;
      for (const vxchar* c = signs->GetAcronByInd(ind); c && *c; ++c) acronym += char(std::tolower(char(*c)));
      best.wave = acronym;
      best.distanceWord = o.GetMapProp() == 72 || (signs->GetStatusMarks(ind) & 0x100);
      out.push_back(best);
    }
    std::sort(out.begin(), out.end(), [](const NearSign& a, const NearSign& b) { return a.along < b.along; });
    return out;
  }

  const VxNeighbourFactories saved = VxGetNeighbourFactories();
  vxtest::FixedClocks clocks;
  vxtest::TempDir dir;
  Switches switches;
  std::unique_ptr<VxWorkSpace> ws;
  std::unique_ptr<VxMapCatalog> catalog;
  VXVoiceManager* voices = nullptr;
  Detection* front = nullptr;
  VxProjection projection{false};
  VxDrawPoi poiLayer{nullptr, nullptr};
  VxDrawDinPoi dinPoi{nullptr};
  FakeRouteManager route;
  std::vector<GEO_POINT> points;
  std::vector<double> at;  // flat metres from the start to each point
};

// The wave a command names: the file's name before ".en.wav", and whether
// it was queued.
std::string WaveOf(const std::string& command, bool* queued) {
  *queued = !command.empty() && command.back() == '*';
  const std::string path = *queued ? command.substr(0, command.size() - 1) : command;
  const size_t slash = path.rfind('/');
  const std::string file = path.substr(slash + 1);
  return file.substr(0, file.find('.'));
}

TEST_F(SpokenWarnings, SignsAndCamerasAheadAreSpokenOnTheCommandStream) {
  const std::vector<NearSign> near = SignsNearTheRoute();
  ASSERT_GE(near.size(), 2u) << "the route passes warned signs";
  struct Said {
    double s;  // where the car was
    std::vector<std::string> commands;
  };
  std::vector<Said> said;
  const double step = kSpeed / 3.6;
  for (double s = 0; s < at.back(); s += step) {
    size_t i = 0;
    while (i + 2 < points.size() && at[i + 1] <= s) ++i;
    const double f = (s - at[i]) / (at[i + 1] - at[i]);
    route.Car(0, unsigned(i), f);
    const GEO_POINT car{points[i].lat + (points[i + 1].lat - points[i].lat) * f,
                        points[i].lon + (points[i + 1].lon - points[i].lon) * f};
    const double k = std::cos(car.lat * M_PI / 180);
    const double course = std::fmod(std::atan2((points[i + 1].lon - points[i].lon) * k, points[i + 1].lat - points[i].lat) *
                                        180 / M_PI + 360, 360);
    Sent().clear();
    TestTick() += 1000;
    front->ObjectApproachState(car.lat, car.lon, course, kSpeed, &route, &projection, nullptr);
    if (!Sent().empty()) said.push_back({s, Sent()});
  }
  ASSERT_FALSE(said.empty());
  unsigned announcements = 0;
  for (const Said& fix : said) {
    bool pendingWord = false;
    for (const std::string& command : fix.commands) {
      // Every command names a file of the sample pack.
      const std::string path = command.back() == '*' ? command.substr(0, command.size() - 1) : command;
      EXPECT_TRUE(std::filesystem::is_regular_file(path)) << command;
      EXPECT_EQ(path.rfind(std::string(VX_VOICE_PACKS) + "/voice/en/sample/", 0), 0u) << path;
      bool queued = false;
      const std::string wave = WaveOf(command, &queued);
      if (queued) {
        EXPECT_EQ(wave.rfind("in", 0), 0u) << "only distance words are queued: " << command;
        EXPECT_FALSE(pendingWord) << "one distance word a warning";
        pendingWord = true;
        continue;
      }
      // The acronym ends the sequence: a warned sign of that acronym lies
      // ahead of the car within the approach distance, one that takes a
      // distance word where one was said (none closer than 150 m).
      ++announcements;
      bool ahead = false, fits = false;
      for (const NearSign& n : near) {
        if (n.wave != wave || n.along < fix.s - 1 || n.along > fix.s + kApproach + 10) continue;
        ahead = true;
        const double d = n.along - fix.s;
        fits |= pendingWord ? n.distanceWord && d > 140 : !n.distanceWord || d < 160;
      }
      EXPECT_TRUE(ahead) << wave << " said at " << fix.s;
      EXPECT_TRUE(fits) << wave << (pendingWord ? " with" : " without") << " a distance word at " << fix.s;
      pendingWord = false;
    }
    EXPECT_FALSE(pendingWord) << "a distance word is followed by its sign";
  }
  // The first warned sign on the route (well inside the corridor) is the
  // first thing said, at the first fix, with its distance word.
  const auto first = std::find_if(near.begin(), near.end(), [](const NearSign& n) { return n.lateral < 40; });
  ASSERT_NE(first, near.end());
  ASSERT_LT(first->along, kApproach) << "the drive starts within reach of it";
  EXPECT_EQ(said.front().s, 0);
  bool queued = false;
  EXPECT_EQ(WaveOf(said.front().commands.back(), &queued), first->wave);
  EXPECT_GE(announcements, 2u);
}

}  // namespace
