// The detection front end driven by a scripted detector: what it hands the
// detector (sources, kinds, codes of the sample dictionary, distances, the
// on-route checker), the warnings it speaks and when it says them again,
// the POI selection, the warning layer fed with detection off, and the
// settings the controller reads and writes.
#include <gtest/gtest.h>

#include <memory>

#include "guidance/detection/detection_doubles.h"
#include "guidance/detection/detection_fixture.h"
#include "guidance/detection/dpoi_source.h"
#include "mapview/layers/objects/warning_objects.h"
#include "mapview/layers/poi/draw_poi.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/workspace/work_space.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {

using vxtest::Detected;
using vxtest::RecordingVoices;
using vxtest::ScriptedDetection;
using vxtest::TestTick;
using Said = std::vector<std::string>;

// Short names for the two source tags, which keep the tables of detected objects below on one
// line.
constexpr uint32_t M = VX_DETECT_TAG_MPOI, D = VX_DETECT_TAG_DPOI;

// Builds a workspace whose voices and detection come from doubles, then drives the front end fix
// by fix. Time moves only when a test advances the tick, so the repeat intervals can be checked to
// the millisecond.
class FrontEnd : public ::testing::Test {
 protected:
  FrontEnd() {
    VxNeighbourFactories make = saved;
    make.voices = [] { return static_cast<VXVoiceManager*>(new RecordingVoices()); };
    make.detection = [](VxWorkSpace* w) -> VxMakeDetection* { return new ScriptedDetection(w); };
    // The factories must be in place before the workspace is made, since the cast to
    // ScriptedDetection below holds only if the workspace got its front end from them.
    VxSetNeighbourFactories(make);
    VxSetCommandProcessor(&switches);
    ws = std::make_unique<VxWorkSpace>();
    front = static_cast<ScriptedDetection*>(ws->GetMakeDetection());
    // The dictionary the front end sees: object code, then wave and marks. Mark 0x20 lets a map
    // POI be spoken and 0x100 gives a sign its distance word, so 75 (0x120) has both and 67 (0x1)
    // neither.
    front->words = {{72, {u"CAMERA", 0x20}}, {76, {u"CAMERA2", 0x20}}, {70, {u"SIGN", 0x20}},
                    {75, {u"SIGNB", 0x120}}, {66, {u"FUEL", 0x20}},    {67, {u"NOMARK", 0x1}}};
  }
  ~FrontEnd() override {
    // The workspace goes first, while the switches and factories it was built with are still
    // installed. Left to the member destructors, it would outlive both.
    ws.reset();
    VxSetCommandProcessor(nullptr);
    VxSetNeighbourFactories(saved);
  }
  // The order matters: an approach distance set before Init is not kept, and without one no
  // detection pass runs.
  void Start() {
    front->Init(nullptr, &projection, &poiLayer, &dinPoi);
    front->SetApproachDist(1000);
  }
  // One fix 10 m north of the last, `after` ms later, with what the
  // detector reports; the waves said.
  Said Fix(uint32_t after, std::vector<VX_DETECTED_OBJ> objects, double speed = 50,
           VxDrawWarnObj* warnings = nullptr) {
    TestTick() += after;
    front->detector->next = std::move(objects);
    // The car has to move, because a fix at the same place and course does not start a pass.
    latitude += 10 / vxtest::kEarthMetresPerDegree;
    // Earlier waves are dropped so that the result holds only what this fix said.
    RecordingVoices::Played().clear();
    changed = front->ObjectApproachState(latitude, 7.42, 0, speed, &route, &projection, warnings);
    return RecordingVoices::Played();
  }
  // One row of a scripted drive: the wait in milliseconds before the fix, the objects detected at
  // it, and the exact waves expected, in order.
  struct Step {
    uint32_t after;
    std::vector<VX_DETECTED_OBJ> objects;
    Said said;
  };
  void Play(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(Fix(steps[i].after, steps[i].objects), steps[i].said) << i;
  }

  const vxchar* Folder() {
    folder = vxtest::Wide(dir.str());
    return folder.c_str();
  }

  // Initialised before the constructor body replaces the factories, so the destructor can put the
  // former ones back for the tests that follow.
  const VxNeighbourFactories saved = VxGetNeighbourFactories();
  vxtest::TempDir dir;
  std::u16string folder;
  vxtest::FixedClocks clocks;
  vxtest::WarningSwitches switches;
  std::unique_ptr<VxWorkSpace> ws;
  // Borrowed from ws, and valid only as long as the workspace lives.
  ScriptedDetection* front = nullptr;
  VxProjection projection{false};
  VxDrawPoi poiLayer{nullptr, nullptr};
  VxDrawDinPoi dinPoi{nullptr};
  vxtest::FakeRouteManager route;
  double latitude = 43.73;
  // What ObjectApproachState returned at the last Fix.
  bool changed = false;
};

TEST_F(FrontEnd, InitHandsTheDetectorItsSourcesKindsAndSignCodes) {
  // The dictionary has to be loaded before Start, because Init looks the sign codes up in it.
  ASSERT_EQ(ws->GetResources()->Initialize(vxtest::Wide(VX_SAMPLE_PACK).c_str(), Folder(), Folder()), 1);
  Start();
  VxDetector* detector = front->GetDetector();
  ASSERT_NE(detector, nullptr);
  ASSERT_EQ(detector->DataSources().size(), 2u);
  unsigned tag = 0;
  cFrame frame;
  // The first source is recognised by the tag it writes when its enumeration starts.
  detector->DataSources()[0]->OnStartEnumeration(&frame, &tag);
  EXPECT_EQ(tag, 0x4D504F49u);  // "MPOI"
  EXPECT_NE(dynamic_cast<VxDetectDateDPOI*>(detector->DataSources()[1]), nullptr);
  EXPECT_EQ(detector->DpoiSpeedObj(), vx_vector<unsigned>({2}));
  // The sample dictionary's "BUMPSP" and "DNGMHV" (tools/map_writer/map_codes.py).
  EXPECT_EQ(detector->DetWidthObj(), vx_vector<unsigned>({224, 225}));
  front->Init(nullptr, &projection, &poiLayer, &dinPoi);
  // A second Init keeps the same detector and does not add its sources again.
  EXPECT_EQ(front->GetDetector(), detector);
  EXPECT_EQ(detector->DataSources().size(), 2u);
}

TEST_F(FrontEnd, WithoutADictionaryNoSignCodes) {
  Start();
  EXPECT_TRUE(front->GetDetector()->DetWidthObj().empty());
  // The dynamic kinds do not come from the dictionary, so they are set even without one.
  EXPECT_EQ(front->GetDetector()->DpoiSpeedObj().size(), 1u);
}

TEST_F(FrontEnd, SettingsBeforeAndAfterInit) {
  EXPECT_EQ(front->GetDpoiMask(), 0u);
  EXPECT_EQ(front->GetCodirDetectAngle(), 0);
  front->SetApproachDist(700);
  // Before Init the setter has no effect and the getters answer zero.
  EXPECT_EQ(front->GetApproachDist(), 0u);
  EXPECT_FALSE(front->ObjectApproachState(43.73, 7.42, 0, 50, &route, &projection, nullptr));
  front->Init(nullptr, &projection, &poiLayer, &dinPoi);
  EXPECT_EQ(front->GetDpoiMask(), 0xFFFFFFu);
  front->SetDpoiMask(5);
  EXPECT_EQ(front->GetDpoiMask(), 5u);
  EXPECT_EQ(front->GetCodirDetectAngle(), 45);
  front->SetCodirDetectAngle(30);
  front->SetCodirDetectAngle(0);
  // An angle of 0 is ignored and the earlier 30 stays; the route detection distance below treats 0
  // the same way.
  EXPECT_EQ(front->GetCodirDetectAngle(), 30);
  front->SetApproachDist(700);
  EXPECT_EQ(front->GetApproachDist(), 700u);
  front->SetApproachDist(1500);
  // Distances above 1000 m are cut to 1000.
  EXPECT_EQ(front->GetApproachDist(), 1000u);
  EXPECT_EQ(front->GetRouteDetectionDist(), 50);
  front->SetRouteDetectionDist(80);
  front->SetRouteDetectionDist(0);
  EXPECT_EQ(front->GetRouteDetectionDist(), 80);
}

// The cases sit on both sides of each threshold. A word is used up to and including 50 m above its
// own distance, so 950 is still "in0900" while 951 is "in1000". The exceptions are "in1000", which
// reaches to 1200, and "in1500", which takes everything beyond. At 150 m and less there is no
// word.
TEST_F(FrontEnd, DistanceWords) {
  struct Case {
    double metres;
    const char16_t* word;
  } cases[] = {{5000, u"in1500"}, {1201, u"in1500"}, {1200, u"in1000"}, {951, u"in1000"}, {950, u"in0900"},
               {851, u"in0900"},  {850, u"in0800"},  {751, u"in0800"},  {750, u"in0700"}, {651, u"in0700"},
               {650, u"in0600"},  {551, u"in0600"},  {550, u"in0500"},  {451, u"in0500"}, {450, u"in0400"},
               {351, u"in0400"},  {350, u"in0300"},  {251, u"in0300"},  {250, u"in0200"}, {151, u"in0200"},
               {150, nullptr},    {100, nullptr},    {0, nullptr}};
  for (const Case& c : cases) {
    const vxchar* w = VxMakeDetectionImpl::DistanceWave(c.metres);
    // A null word is compared as "-", because a string cannot be built from a null pointer.
    EXPECT_EQ(w ? std::u16string(w) : std::u16string(u"-"), c.word ? std::u16string(c.word) : u"-") << c.metres;
  }
}

// Two limits apply together: 5 s between any two cameras and a minute for the same one. In ticks,
// camera 2 is said at 10000, camera 3 is held back at 13000 and said at 15000, exactly 5 s after
// camera 2. Being held back does not count as being said, or camera 3 would have stayed silent for
// a minute.
TEST_F(FrontEnd, CamerasAreSaidByTheirIntervalAndOnceAMinute) {
  Start();
  Play({{0, {Detected(M, 72, 1, 1000)}, {"in1000+", "CAMERA"}},
        {10000, {Detected(M, 72, 2, 100)}, {"CAMERA"}},       // 10 s later, no distance word at 100 m
        {3000, {Detected(M, 72, 3, 600)}, {}},                // within 5 s of the last camera
        {2000, {Detected(M, 72, 3, 600)}, {"in0600+", "CAMERA"}},
        {15000, {Detected(M, 72, 1, 300)}, {}},               // the first again, 30 s after it was said
        {31000, {Detected(M, 72, 1, 300)}, {"in0300+", "CAMERA"}}});  // 61 s after
}

TEST_F(FrontEnd, OnlyTheNearestDynamicPoiIsSaid) {
  Start();
  // Only one dynamic POI is spoken per fix. The one passed over is not marked as said, so it can
  // be spoken 16 s later when it has become the nearest.
  Play({{0, {Detected(D, 2, 1, 200), Detected(D, 4, 2, 500)}, {"in0200+", "appr2patrol"}},
        {16000, {Detected(D, 4, 2, 400), Detected(D, 2, 1, 500)}, {"in0400+", "appr2accident"}}});
}

TEST_F(FrontEnd, EachDynamicKindHasItsWave) {
  Start();
  // Indexed by kind. Kinds 0, 8 and 9 have no wave of their own and fall back to "approach".
  const char* waves[] = {"approach", "radars", "appr2patrol", "appr2badroad", "appr2accident", "appr2closedroad",
                         "appr2tug", "appr2danger", "approach", "approach"};
  // A new id and a 16 s gap for each kind keep the repeat limits out of play, and at 100 m there
  // is no distance word.
  for (unsigned kind = 0; kind <= 9; ++kind)
    EXPECT_EQ(Fix(16000, {Detected(D, kind, 100 + kind, 100)}), Said({waves[kind]})) << kind;
}

TEST_F(FrontEnd, SignsFollowTheirMarksAndTheRoadSignSwitch) {
  Start();
  // The interval is kept per sign code: code 75 is said only 1 s after code 70, while another
  // object of code 70 is still silent at 11 s.
  Play({{0, {Detected(M, 70, 1, 600)}, {"SIGN"}},                    // without 0x100: no distance word
        {1000, {Detected(M, 75, 2, 600)}, {"in0600+", "SIGNB"}},     // with it
        {10000, {Detected(M, 70, 3, 600)}, {}},                      // 11 s after the last "SIGN"
        {5000, {Detected(M, 70, 3, 600)}, {"SIGN"}}});               // 16 s after
  switches.signs = false;
  EXPECT_EQ(Fix(16000, {Detected(M, 70, 4, 600)}), Said());
  EXPECT_EQ(Fix(16000, {Detected(M, 75, 5, 600)}), Said());
  // The road-sign switch leaves cameras alone, and below the radar switch silences code 76 but not
  // fuel.
  EXPECT_EQ(Fix(0, {Detected(M, 72, 6, 600)}), Said({"in0600+", "CAMERA"}));
  switches.radars = false;
  EXPECT_EQ(Fix(16000, {Detected(M, 76, 7, 600)}), Said());
  EXPECT_EQ(Fix(0, {Detected(M, 66, 8, 600)}), Said({"in0600+", "FUEL"}));
}

TEST_F(FrontEnd, MapPoiNeedAnAcronymTheWarnMarkAndADistance) {
  Start();
  Play({{0, {Detected(M, 67, 1, 500)}, {}},                          // no 0x20 mark
        {0, {Detected(M, 68, 2, 500)}, {}},                          // no dictionary entry
        {0, {Detected(M, 72, 3, -1)}, {}},                           // left view
        {0, {Detected(M, 72, 4, -2)}, {}},                           // left its range
        {0, {Detected(0x41424344, 72, 5, 500)}, {}},                 // an unknown source
        {0, {Detected(M, 66, 6, 300), Detected(M, 72, 7, -3), Detected(M, 72, 8, 400)},
         {"in0300+", "FUEL", "in0400+", "CAMERA"}}});
}

TEST_F(FrontEnd, SelectionIsTheLastSignOrCameraElseTheFirstMapPoi) {
  Start();
  Fix(0, {Detected(M, 66, 1, 100), Detected(M, 72, 2, 200), Detected(M, 70, 3, 300), Detected(D, 2, 4, 400)});
  // Object 3 wins as the last sign or camera in the list. The dynamic POI after it does not count,
  // nor does the fuel POI before them.
  EXPECT_EQ(poiLayer.GetSelectedId(), Detected(M, 70, 3, 0).cookie);
  EXPECT_TRUE(changed);
  Fix(0, {Detected(M, 66, 5, 100), Detected(D, 2, 4, 400)});
  EXPECT_EQ(poiLayer.GetSelectedId(), Detected(M, 66, 5, 0).cookie);
  Fix(0, {Detected(D, 2, 4, 400), Detected(M, 66, 5, 100)});
  // Without a sign or camera, a map POI is selected only if it heads the list; here a dynamic POI
  // comes first, so the selection is dropped.
  EXPECT_EQ(poiLayer.GetSelectedId(), VX_NO_SELECTED_POI);
  EXPECT_TRUE(changed);
  Fix(0, {});
  // Nothing was selected before this fix and nothing is after it, so no change is reported.
  EXPECT_FALSE(changed);
}

TEST_F(FrontEnd, DetectionOffStillFeedsTheWarningLayer) {
  Start();
  VxDrawWarnObj warnings(nullptr, nullptr);
  VX_WARNING_OBJ w;
  w.source = M;
  w.id = Detected(M, 72, 1, 0).cookie;
  w.distance = 250;
  front->detector->warned = {w};
  // Unlike the angle and the route distance, an approach distance of 0 is accepted, and it turns
  // detection off.
  front->SetApproachDist(0);
  Fix(0, {Detected(M, 72, 1, 250)}, 50, &warnings);
  EXPECT_EQ(front->detector->passes, 0);
  ASSERT_EQ(warnings.GetObjects().size(), 1u);
  EXPECT_EQ(warnings.GetObjects()[0].distance, 250u);
  front->SetApproachDist(1000);
  TestTick() += 1000;
  front->detector->next = {};
  // The car moves by about 111 m, so only the course of -7200 can be what holds the pass back.
  front->ObjectApproachState(latitude + 1e-3, 7.42, -7200, 50, &route, &projection, &warnings);  // course unknown
  EXPECT_EQ(front->detector->passes, 0);
  EXPECT_EQ(warnings.GetObjects().size(), 1u);
}

TEST_F(FrontEnd, PassesRunOnlyWhenTheCarMovedOrTurned) {
  Start();
  Fix(0, {});
  EXPECT_EQ(front->detector->passes, 1);
  front->ObjectApproachState(latitude, 7.42, 0, 50, &route, &projection, nullptr);
  // A turn of 2 degrees on the spot is too small to start a pass, while the turn to 10 degrees
  // below is enough.
  front->ObjectApproachState(latitude, 7.42, 2, 50, &route, &projection, nullptr);
  EXPECT_EQ(front->detector->passes, 1);
  front->ObjectApproachState(latitude, 7.42, 10, 50, &route, &projection, nullptr);
  EXPECT_EQ(front->detector->passes, 2);
  Fix(0, {});
  EXPECT_EQ(front->detector->passes, 3);
}

TEST_F(FrontEnd, RouteCheckerIsPreparedOverTheLookAheadWhenARouteExists) {
  const GEO_POINT a{43.7301, 7.42};
  route.geometry.AddPart({a, vxtest::Offset(a, 0, 6000)});
  route.Car(0, 0, 0);
  route.hasEdge = true;
  route.edge.standardSpeed = 50;
  Start();
  front->SetRouteDetectionDist(80);
  Fix(0, {});
  // The detector receives the front end's own checker, and null whenever there is no route or
  // detection by route is switched off.
  EXPECT_EQ(front->detector->route, &front->GetOnRouteChecker());
  EXPECT_EQ(front->GetOnRouteChecker().GetHalfWidth(), 80);
  ASSERT_NE(front->detector->edge, nullptr);
  EXPECT_EQ(front->detector->edge->standardSpeed, 50);
  // 2000 m at 50 km/h, 4000 m above 80 km/h: one segment of 6 km reaches both.
  ASSERT_EQ(front->GetOnRouteChecker().Corridor().size(), 1u);
  route.isRoute = 0;
  Fix(0, {});
  EXPECT_EQ(front->detector->route, nullptr);
  route.isRoute = 1;
  front->SetUseDetectionByRoute(false);
  Fix(0, {});
  EXPECT_EQ(front->detector->route, nullptr);
  front->SetUseDetectionByRoute(true);
  Fix(0, {}, 81);
  EXPECT_EQ(front->detector->route, &front->GetOnRouteChecker());
}

TEST_F(FrontEnd, SpeedingIsSaidOnceAMinute) {
  // The warning layer's own speed-limit signs (the map view tests' pack).
  ASSERT_EQ(ws->GetResources()->Initialize(vxtest::Wide(VX_OBJECTS_PACK).c_str(), Folder(), Folder()), 1);
  Start();
  VxDrawWarnObj warnings(ws->GetResources(), nullptr);
  route.hasEdge = true;
  route.edge.standardSpeed = 50;
  // The layer asks again each time the car speeds up past the limit anew.
  EXPECT_EQ(Fix(0, {}, 50, &warnings), Said());
  EXPECT_EQ(Fix(1000, {}, 80, &warnings), Said({"warnhighspeed"}));
  EXPECT_EQ(Fix(5000, {}, 40, &warnings), Said());
  // Only 10 s after the warning at tick 1000, so it stays silent. The last fix comes at tick
  // 62001, 61001 ms after that warning, and is spoken again.
  EXPECT_EQ(Fix(5000, {}, 80, &warnings), Said());
  EXPECT_EQ(Fix(5000, {}, 40, &warnings), Said());
  EXPECT_EQ(Fix(46001, {}, 80, &warnings), Said({"warnhighspeed"}));
}

}  // namespace
