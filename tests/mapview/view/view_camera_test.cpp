// The map view's camera: the scale and pitch tables and their steps, setting
// and moving the camera under the tick seam (step counts, targets, the
// shorter turn, the interrupt flag from another thread), zoom and tilt
// steps, the held zoom button, the keys, the field of view, the screen
// centre and the location block.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <thread>
#include <vector>

#include "foundation/geometry/direction_tool.h"
#include "view_fixture.h"

namespace {

using vxtest::kMonaco;
using vxtest::RecordingView;
using vxtest::TestTick;
using vxtest::ViewWorld;

// All bits set stands for "none": the end of a table, a step that does not exist, or a frame drawn
// without a separate content scale.
const unsigned kNone = 0xFFFFFFFF;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    vxtest::Attach(view, world);
    // Drops whatever attaching the view recorded, so each test counts frames and reasons from
    // zero.
    view.Forget();
  }
  // GetCamera fills only the parts whose pointer is given, so the other three can be null.
  unsigned Scale() {
    unsigned s = 0;
    view.GetCamera(&s, nullptr, nullptr, nullptr);
    return s;
  }
  double Pitch() {
    double p = 0;
    view.GetCamera(nullptr, nullptr, nullptr, &p);
    return p;
  }
  // Writes to the projection directly, past the checks of SetCamera and without drawing. That lets
  // tests start from states a checked call refuses, such as scale 30000000.
  void Put(unsigned scale, double pitch, double rotation = 0) {
    view.GetProjection()->SetProjCamera(&scale, &kMonaco, &rotation, &pitch);
    view.Forget();
  }
  // The largest scale offered is never below the overview's 10000000, even if the catalog's own
  // maximum is smaller.
  unsigned CatalogLargest() {
    const unsigned m = world.doc.GetCatalog()->GetMaxScale();
    return std::max(m, 10000000u);
  }

  // The view is built on world.ws, so `world` has to be declared first; members are destroyed in
  // reverse order, and the view goes before its world.
  ViewWorld world{VX_CAMERA_PACK};
  RecordingView view{&world.ws};
};

// ---- tables and steps ----

TEST_F(CameraTest, TheTablesAndNamedScalesComeFromTheCatalog) {
  using Z = VxView::VxZoomLean;
  const unsigned scales[] = {5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000, 20000000};
  ASSERT_EQ(Z::GetScaleCount(), 11u);
  for (unsigned i = 0; i < 11; ++i) EXPECT_EQ(Z::GetScale(i), scales[i]);
  // Asking for one entry past the count gives the terminator, so a caller may walk the table
  // without knowing its length.
  EXPECT_EQ(Z::GetScale(11), kNone) << "terminator";
  const unsigned pitches[] = {0, 15, 30, 45, 60};
  ASSERT_EQ(Z::GetPitchCount(), 5u);
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(Z::GetPitch(i), pitches[i]);
  EXPECT_EQ(Z::GetPitch(5), kNone);
  // Named scales are a list of their own and need not be table entries: 30000 lies between 20000
  // and 50000.
  const unsigned named[] = {30000, 100000, 500000, 1000000, 5000000};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(view.GetNamedScale(VX_NAMED_SCALES(i)), named[i]);
  Z* z = view.GetZoomLean();
  EXPECT_EQ(z->GetScaleZeroPitch(), 75000u);
  EXPECT_EQ(z->GetOverview(), 10000000u);
  EXPECT_EQ(z->GetMinPercentScale(), 0.2);
  EXPECT_EQ(z->GetMaxPercentScale(), 5.0);
  // The largest scale is the smaller of two limits, the catalog's reach and the last table entry.
  EXPECT_EQ(z->GetMaxScale(), std::min(CatalogLargest(), 20000000u));
}

// Scales are denominators, so "out" means a larger number. A step goes to the nearest entry
// strictly beyond the current scale: from 7000, which is not in the table, out is 10000 and in is
// 5000.
TEST_F(CameraTest, ScaleStepsWalkTheTable) {
  const VxView::VxZoomLean* z = view.GetZoomLean();
  struct Case {
    unsigned scale, out, in;
  } cases[] = {
      {3000, 5000, kNone},   // below the first: out to it, nothing further in
      {5000, 10000, kNone},  // the first manual scale
      {7000, 10000, 5000},
      {10000, 20000, 5000},
      {5000000, 20000000, 2000000},
      {20000000, kNone, 5000000},  // the last entry and beyond the largest shown
      {30000000, kNone, 20000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(z->GetScaleStepOut(c.scale), c.out) << c.scale;
    EXPECT_EQ(z->GetScaleStepIn(c.scale), c.in) << c.scale;
  }
}

TEST_F(CameraTest, PitchStepsWalkTheTable) {
  const VxView::VxZoomLean* z = view.GetZoomLean();
  struct Case {
    double pitch;
    unsigned out, in;
  } cases[] = {{0, kNone, 15}, {15, 0, 30}, {20.7, 15, 30}, {59, 45, 60}, {60, 45, kNone}, {70, kNone, kNone}};
  for (const Case& c : cases) {
    EXPECT_EQ(z->GetInclineStepOut(c.pitch), c.out) << c.pitch;
    EXPECT_EQ(z->GetInclineStepIn(c.pitch), c.in) << c.pitch;
  }
  // The marker for no pitch must not be taken for a large angle that could be stepped down.
  Put(10000, VX_NO_PITCH);
  EXPECT_EQ(view.CanInclineOut(), 0) << "the absent pitch";
}

// With no scale table, the two step queries return none and the zoom calls must do nothing, while
// the largest scale falls back to the overview's 10000000.
TEST(CameraEmptyTable, WithoutScalesThereAreNoStepsAndTheLargestIsTheOverview) {
  ViewWorld world(VX_TABLES_PACK, false);
  ASSERT_TRUE(world.ok);
  RecordingView view(&world.ws);
  vxtest::Attach(view, world, false);
  view.Forget();
  const VxView::VxZoomLean* z = view.GetZoomLean();
  EXPECT_EQ(z->GetScaleCount(), 0u);
  EXPECT_EQ(z->GetMaxScale(), 10000000u);
  EXPECT_EQ(z->GetScaleStepIn(10000), kNone);
  EXPECT_EQ(z->GetScaleStepOut(10000), kNone);
  EXPECT_EQ(view.CanZoomIn(), 0);
  EXPECT_EQ(view.CanZoomOut(), 0);
  // Called although CanZoomIn said no: the calls check for themselves and draw no frame.
  view.ZoomIn();
  view.ZoomOut();
  EXPECT_TRUE(view.frames.empty());
  EXPECT_EQ(z->GetPitchCount(), 1u) << "pitch 0 alone";
}

// ---- setting the camera ----

TEST_F(CameraTest, SetCameraChecksOnlyWithACentre) {
  // The first argument asks for the scale and atlas checks, but they run only when a centre is
  // passed as well. A scale of 1 is therefore accepted alone and refused further down with a
  // centre.
  unsigned tiny = 1;
  EXPECT_EQ(view.SetCamera(1, &tiny, nullptr, nullptr, nullptr), 1) << "no centre, no scale test";
  EXPECT_EQ(Scale(), 1u);
  double steep = 80;
  // A pitch of 80 passes here because no centre comes with it; the same value with a centre is
  // refused below, even with the check flag at 0.
  EXPECT_EQ(view.SetCamera(0, nullptr, nullptr, nullptr, &steep), 1);
  GEO_POINT centre = kMonaco;
  unsigned scale = 20000;
  double pitch = 30;
  EXPECT_EQ(view.SetCamera(1, &scale, &centre, nullptr, &pitch), 1);
  EXPECT_EQ(Scale(), 20000u);
  EXPECT_EQ(view.SetCamera(1, &tiny, &centre, nullptr, nullptr), 0) << "below the first manual scale";
  unsigned huge = 30000000;
  EXPECT_EQ(view.SetCamera(1, &huge, &centre, nullptr, nullptr), 0) << "beyond the largest";
  EXPECT_EQ(view.SetCamera(0, &huge, &centre, nullptr, nullptr), 1) << "unchecked";
  EXPECT_EQ(view.SetCamera(0, nullptr, &centre, nullptr, &steep), 0) << "the pitch is tested unchecked too";
  // The flag decides for a place outside the atlas: refused with 1, accepted with 0.
  GEO_POINT paris{48.85, 2.35};
  EXPECT_EQ(view.SetCamera(1, nullptr, &paris, nullptr, nullptr), 0) << "outside the atlas";
  EXPECT_EQ(view.SetCamera(0, nullptr, &paris, nullptr, nullptr), 1);
  // Kept for last, since the view has no document from here on. Even an unchecked centre then
  // fails.
  view.SetDocument(nullptr);
  EXPECT_EQ(view.SetCamera(0, nullptr, &centre, nullptr, nullptr), 0) << "a centre needs the atlas";
}

// ---- moves ----

TEST_F(CameraTest, AMoveShorterThanThreeStepsSetsTheTargetAtOnce) {
  unsigned target = 20000;
  // 500 / (500 / 2 + 1) = 1 step.
  EXPECT_EQ(view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 500, kNone, 0, &target, nullptr, nullptr, nullptr), 1);
  // One step is too few to animate, so there is no fast frame, only the final one in full detail
  // at the target.
  ASSERT_EQ(view.frames.size(), 1u);
  EXPECT_EQ(view.frames[0].detail, VX_DRAW_FULL);
  EXPECT_EQ(view.frames[0].scale, 20000u);
}

// The frames a move draws, from the rules: n = duration / (T1 / 2 + 1)
// steps (30 at most, then duration / 30 ms each, else T1); after each frame
// the move ends when the time is over or fewer than 2 steps are left.
TEST_F(CameraTest, StepCountsFollowTheLevelOneFrameTime) {
  // t1 is the frame time the view expects and frameMs what each frame really takes on the test
  // clock. `during` counts the moving frames, without the final full one. For 100 ms: 1000 / 51 =
  // 19 steps, and (1000 - 100k) / 100 - 1 first drops below 2 at k = 8.
  struct Case {
    unsigned t1, frameMs, duration;
    size_t during;
  } cases[] = {
      {40, 40, 500, 10},    // 23 steps of 40 ms: left (500 - 40k) / 40 - 1 < 2 at k = 10
      {100, 100, 1000, 8},  // 19 steps of 100 ms
      {4, 16, 500, 29},     // 166 steps cut to 30 of 16 ms
      {40, 600, 500, 1},    // one frame longer than the whole move
  };
  for (const Case& c : cases) {
    Put(10000, 0);
    // This sets only the estimate used to plan the steps; the clock itself moves by frameMs, so
    // the two can be made to disagree, as in the last case.
    view.SetFrameTime(1, c.t1);
    view.frameMs = c.frameMs;
    unsigned target = 200000;
    EXPECT_EQ(view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, c.duration, 7777, 0, &target, nullptr, nullptr, nullptr), 1);
    // Has to be an ASSERT, because the loop below indexes the frames by the expected count.
    ASSERT_EQ(view.frames.size(), c.during + 1) << c.t1 << " " << c.frameMs;
    for (size_t i = 0; i < c.during; ++i) {
      EXPECT_EQ(view.frames[i].detail, VX_DRAW_FAST);
      // The content scale given to MoveCamera applies to the moving frames alone; the final frame
      // is drawn without one.
      EXPECT_EQ(view.frames[i].drawScale, 7777u);
      EXPECT_GT(view.frames[i].scale, i ? view.frames[i - 1].scale : 10000u) << "every step moves on";
    }
    EXPECT_EQ(view.frames.back().detail, VX_DRAW_FULL);
    EXPECT_EQ(view.frames.back().drawScale, kNone);
    EXPECT_EQ(view.frames.back().scale, 200000u);
  }
}

// Changes all four camera parts in one move. The centre may be off by one unit of the integer map
// coordinates, while scale, rotation and pitch must arrive at the values given.
TEST_F(CameraTest, EveryMoveEndsAtItsTarget) {
  view.SetFrameTime(1, 20);
  view.frameMs = 20;
  unsigned scale = 50000;
  GEO_POINT centre{43.7301, 7.4102};
  double rotation = 123.5, pitch = 15;
  ASSERT_EQ(view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 400, kNone, 0, &scale, &centre, &rotation, &pitch), 1);
  ASSERT_GT(view.frames.size(), 3u);
  const auto& end = view.frames.back();
  EXPECT_EQ(end.scale, 50000u);
  EXPECT_LE(vxtest::Near(end.centre.lat, centre.lat), vxtest::kUnitDegrees);
  EXPECT_LE(vxtest::Near(end.centre.lon, centre.lon), vxtest::kUnitDegrees);
  EXPECT_DOUBLE_EQ(end.rotation, 123.5);
  EXPECT_DOUBLE_EQ(end.pitch, 15);
}

// From 350 to 10 is 20 degrees forward or 340 back. Each frame's turn since 350 is brought into a
// signed difference, so a rotation of 5 counts as 15, and it has to stay between 0 and 20; a turn
// the long way would come out negative.
TEST_F(CameraTest, ATurnFrom350To10GoesThroughNorth) {
  Put(10000, 0, 350);
  view.SetFrameTime(1, 20);
  view.frameMs = 20;
  double rotation = 10;
  ASSERT_EQ(view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 400, kNone, 0, nullptr, nullptr, &rotation, nullptr), 1);
  ASSERT_GT(view.frames.size(), 3u);
  bool crossed = false;
  for (const auto& f : view.frames) {
    const double past350 = cDirectTool::NormDelta(f.rotation - 350);
    EXPECT_GE(past350, 0) << f.rotation;
    EXPECT_LE(past350, 20.0 + 1e-9) << f.rotation;
    crossed = crossed || f.rotation < 180;
  }
  EXPECT_TRUE(crossed);
  EXPECT_DOUBLE_EQ(view.frames.back().rotation, 10);
}

// A non-zero fifth argument replaces the computed step count. With a frame time of 0 the usual
// rule would give 100 / (0 / 2 + 1) = 100 steps. The clock still advances 1 ms a frame, so the
// move can run out of time.
TEST_F(CameraTest, AnExplicitStepCountSurvivesAZeroFrameTime) {
  view.SetFrameTime(1, 0);
  view.frameMs = 1;
  unsigned target = 20000;
  EXPECT_EQ(view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 100, kNone, 5, &target, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(view.frames.back().scale, 20000u);
}

TEST_F(CameraTest, AMoveToACentreOutsideTheAtlasIsRefused) {
  GEO_POINT paris{48.85, 2.35};
  EXPECT_EQ(view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 400, kNone, 0, nullptr, &paris, nullptr, nullptr), 0);
  // The refusal comes before any drawing, so the user sees no half-made move.
  EXPECT_TRUE(view.frames.empty());
}

// With a frozen clock the move would go on for ever; only the flag, set on
// another thread once three frames are drawn, ends it.
TEST_F(CameraTest, TheInterruptFlagFromAnotherThreadEndsAMoveAtItsTarget) {
  view.SetFrameTime(1, 20);
  view.frameMs = 0;
  // The poster thread touches only the atomic frame counter and the interrupt flag. The frames
  // vector belongs to the test thread, which reads it after the join.
  std::thread poster([this] {
    while (view.rendered.load(std::memory_order_acquire) < 3) std::this_thread::yield();
    view.SetInterrupt(1);
  });
  unsigned target = 100000;
  const int result = view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 400, kNone, 0, &target, nullptr, nullptr, nullptr);
  poster.join();
  // An interrupted move returns 0, yet it does not stop half way: it jumps to the target and draws
  // the full frame there.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(view.frames.back().detail, VX_DRAW_FULL);
  EXPECT_EQ(view.frames.back().scale, 100000u);
}

// The scale at the start decides, measured against the flat scale of 75000. From 100000 the pitch
// of 30 drops to 0; from 50000 it stays, although the target of 200000 lies above the limit. No
// pitch is passed in either move.
TEST_F(CameraTest, ZoomingOutOfATiltedViewAboveTheFlatScaleFlattensIt) {
  Put(100000, 30);
  unsigned target = 200000;
  view.SetFrameTime(1, 20);
  view.frameMs = 20;
  view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 400, kNone, 0, &target, nullptr, nullptr, nullptr);
  EXPECT_EQ(Pitch(), 0);
  Put(50000, 30);
  view.MoveCamera(VX_DRAW_FAST, VX_DRAW_FULL, 400, kNone, 0, &target, nullptr, nullptr, nullptr);
  EXPECT_EQ(Pitch(), 30) << "below the flat scale the pitch stays";
}

TEST_F(CameraTest, MoveCameraExTravelsHighBetweenFarPoints) {
  view.SetFrameTime(1, 20);
  view.frameMs = 20;
  GEO_POINT far{43.7250, 7.4450};  // some 2 km away: many screens at 1:10000... on this device
  // The start and target scales are both 10000, so any larger scale among the frames comes from
  // the way the journey itself is made.
  unsigned scale = 10000;
  ASSERT_EQ(view.MoveCameraEx(900, &scale, &far, nullptr, nullptr), 1);
  unsigned highest = 0;
  for (const auto& f : view.frames) highest = std::max(highest, f.scale);
  EXPECT_GT(highest, 10000u);
  EXPECT_EQ(view.frames.back().scale, 10000u);
  EXPECT_LE(vxtest::Near(view.frames.back().centre.lat, far.lat), vxtest::kUnitDegrees);
  // The journey must come back down and finish like a plain move, with a full frame at the
  // requested centre.
  EXPECT_EQ(view.frames.back().detail, VX_DRAW_FULL);
}

// ---- zoom and tilt steps ----

TEST_F(CameraTest, AtTheFirstManualScaleThereIsNoZoomIn) {
  Put(5000, 0);
  EXPECT_EQ(view.CanZoomIn(), 0);
  // ZoomIn is called even though CanZoomIn refused: it must neither draw nor report a camera
  // change.
  view.ZoomIn();
  EXPECT_TRUE(view.frames.empty());
  EXPECT_TRUE(view.reasons.empty());
  EXPECT_EQ(view.CanZoomOut(), 1);
}

// While a zoom step runs, the content is that of the larger of the two scales. Going in from 10000
// to 5000 this is the starting 10000, and going out to 20000 it is the target.
TEST_F(CameraTest, ZoomStepsDrawTheCoarserContent) {
  view.SetFrameTime(1, 20);
  view.frameMs = 20;
  Put(10000, 12);
  view.ZoomIn();
  EXPECT_EQ(Scale(), 5000u);
  EXPECT_EQ(view.frames.front().drawScale, 10000u) << "the current scale";
  // A zoom step also stores the current pitch as the remembered one, here the 12 set by Put.
  EXPECT_EQ(view.GetRememberedPitch(), 12);
  EXPECT_EQ(view.reasons, std::vector<unsigned>{VX_CAMERA_ZOOM});
  Put(10000, 0);
  view.ZoomOut();
  EXPECT_EQ(Scale(), 20000u);
  EXPECT_EQ(view.frames.front().drawScale, 20000u) << "the target";
}

// The zoom buttons over the sample pack's scales: every scale of its table
// in, every one back out, then nothing further either way.
TEST(CameraSamplePack, ZoomButtonsStepThroughEveryScaleAndBack) {
  const std::vector<unsigned> table = {500,    1000,   2000,    5000,    10000,   20000,   50000,
                                       100000, 200000, 500000, 1000000, 2000000, 5000000, 10000000};
  ViewWorld world(VX_SAMPLE_PACK);
  ASSERT_TRUE(world.ok);
  RecordingView view(&world.ws);
  vxtest::Attach(view, world);
  // A long frame time keeps the step count low, by the rule duration / (T1 / 2 + 1).
  view.SetFrameTime(1, 200);  // a few frames a step: each draws Monaco
  view.frameMs = 200;
  auto scale = [&view] {
    unsigned s = 0;
    view.GetCamera(&s, nullptr, nullptr, nullptr);
    return s;
  };
  unsigned first = table.front();
  double flat = 0;
  // Sets the first scale and a flat view directly, with no move, so that the walk begins exactly
  // on the first table entry.
  view.GetProjection()->SetProjCamera(&first, &kMonaco, nullptr, &flat);
  std::vector<unsigned> out{scale()}, back;
  // The loop relies on CanZoomOut alone, so it also proves that the query and the step agree about
  // where the table ends.
  while (view.CanZoomOut()) {
    view.ZoomOut();
    out.push_back(scale());
    // Bounds the loop: a step that failed to advance would keep CanZoomOut true for ever.
    ASSERT_LE(out.size(), table.size()) << "a zoom out that never ends";
  }
  EXPECT_EQ(out, table);
  back.push_back(scale());
  while (view.CanZoomIn()) {
    view.ZoomIn();
    back.push_back(scale());
    ASSERT_LE(back.size(), table.size()) << "a zoom in that never ends";
  }
  // The way back must visit the same scales in reverse; a skipped or repeated entry shows up as a
  // difference.
  EXPECT_EQ(back, std::vector<unsigned>(table.rbegin(), table.rend()));
  EXPECT_EQ(view.CanZoomIn(), 0);
  EXPECT_EQ(view.CanZoomOut(), 1);
}

// Below the flat scale, tilting and zooming are coupled at pitch 0: reaching flat also steps the
// scale out, and leaving flat steps it in. Between two tilted pitches only the angle changes.
TEST_F(CameraTest, InclineStepsAndTheRememberedPitch) {
  view.SetFrameTime(1, 20);
  view.frameMs = 20;
  Put(10000, 70);
  EXPECT_EQ(view.CanInclineOut(), 0);
  view.InclineOut();
  EXPECT_TRUE(view.frames.empty()) << "above every pitch";
  Put(10000, 15);
  // From 15 the next pitch down is 0, so the scale goes along from 10000 to 20000.
  view.InclineOut();
  EXPECT_EQ(Pitch(), 0);
  EXPECT_EQ(Scale(), 20000u) << "flat: the scale steps out too";
  EXPECT_EQ(view.GetRememberedPitch(), 0);
  EXPECT_EQ(view.reasons, std::vector<unsigned>{VX_CAMERA_TILT});
  Put(10000, 0);
  view.InclineIn();
  EXPECT_EQ(Pitch(), 15);
  EXPECT_EQ(Scale(), 5000u) << "from flat the scale steps in too";
  EXPECT_EQ(view.GetRememberedPitch(), 15);
  Put(200000, 30);
  // A marker value. The scale of 200000 is above the flat scale of 75000, where a tilt step must
  // leave the remembered pitch alone.
  view.SetRememberedPitch(7);
  view.InclineIn();
  EXPECT_EQ(Pitch(), 45);
  EXPECT_EQ(Scale(), 200000u);
  EXPECT_EQ(view.GetRememberedPitch(), 7) << "not remembered above the flat scale";
}

// ---- the held zoom button ----

class LongZoomTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // Replaces the pause between held zoom steps by an advance of the test clock, so the tests
    // take no real time.
    VxSetViewSleep([](unsigned ms) { TestTick() += ms; });
  }
  // The sleep function is global, so it is restored after each test, or later ones would go on
  // using the test clock.
  void TearDown() override { VxSetViewSleep(nullptr); }
};

// The factor is 1.3 up to a frame time of 50 ms, 2.5 from 300 ms, and linear in between: 175 ms is
// half way and gives 1.9, so 10000 becomes 19000. Slower devices take larger steps.
TEST_F(LongZoomTest, TheStepFactorFollowsTheMidScaleFrameTime) {
  struct Case {
    unsigned t4;
    double factor;
  } cases[] = {{20, 1.3}, {50, 1.3}, {175, 1.3 + (2.5 - 1.3) * 125 / 250}, {300, 2.5}, {700, 2.5}};
  for (const Case& c : cases) {
    Put(10000, 0);
    view.SetFrameTime(4, c.t4);
    // ZoomStart keeps stepping until it is interrupted or reaches an end, so the flag raised in
    // the first frame leaves exactly one step to measure.
    view.onFrame = [this](size_t n) {
      if (n == 1) view.SetInterrupt(1);
    };
    view.ZoomStart(0);
    ASSERT_EQ(view.frames.size(), 1u) << c.t4;
    EXPECT_EQ(view.frames[0].scale, unsigned(10000 * c.factor)) << c.t4;
    EXPECT_EQ(view.frames[0].detail, VX_DRAW_FAST);
    // The content drawn is that of the next table scale outwards: a frame at 19000 shows what
    // belongs to 20000.
    EXPECT_EQ(view.frames[0].drawScale, view.GetZoomLean()->GetScaleStepOut(view.frames[0].scale));
    EXPECT_EQ(view.reasons.back(), unsigned(VX_CAMERA_LONG_ZOOM));
    EXPECT_EQ(view.GetViewSettings()->zoomSettled, 1);
  }
}

TEST_F(LongZoomTest, ZoomStopsAtTheTableEndsAndTheLargestScale) {
  view.SetFrameTime(4, 300);
  Put(10000, 0);
  // Argument 1 zooms in and 0 zooms out. One step in from 10000 would give 4000, which is cut to
  // 5000, the first entry.
  view.ZoomStart(1);
  ASSERT_FALSE(view.frames.empty());
  EXPECT_EQ(view.frames.back().scale, 5000u) << "stopped at the first manual scale";
  EXPECT_EQ(view.frames[0].scale, 5000u) << "10000 / 2.5 is cut to the first";
  const unsigned largest = view.GetZoomLean()->GetMaxScale();
  // From a third of the largest scale, the first step of 2.5 reaches five sixths of it and the
  // second is cut to the limit, hence at least two frames.
  Put(largest / 3, 0);
  view.ZoomStart(0);
  ASSERT_GE(view.frames.size(), 2u);
  EXPECT_EQ(view.frames.back().scale, largest);
  view.Forget();
  // The held zoom draws in fast detail only; ZoomStop adds the one full frame and reports an
  // ordinary zoom instead of a long one.
  view.ZoomStop();
  ASSERT_EQ(view.frames.size(), 1u);
  EXPECT_EQ(view.frames[0].detail, VX_DRAW_FULL);
  EXPECT_EQ(view.reasons, std::vector<unsigned>{VX_CAMERA_ZOOM});
}

TEST_F(LongZoomTest, ATiltedViewIsFlattenedFirst) {
  view.SetFrameTime(1, 20);
  view.SetFrameTime(4, 300);
  view.frameMs = 20;
  Put(100000, 30);
  // Raises the flag only at a fast frame of the zoom itself. The flattening move draws with
  // another detail, so it runs to its end undisturbed.
  view.onFrame = [this](size_t) {
    if (view.frames.back().detail == VX_DRAW_FAST) view.SetInterrupt(1);
  };
  view.ZoomStart(0);
  // Counts the leading frames of the flattening move; the frame at this index is then its closing
  // full one, and the zoom frames follow.
  size_t flattening = 0;
  while (view.frames[flattening].detail == VX_DRAW_FAST_3D) ++flattening;
  EXPECT_GT(flattening, 1u);
  EXPECT_EQ(view.frames[flattening].detail, VX_DRAW_FULL) << "the flattening move's last frame";
  EXPECT_EQ(view.frames[flattening].pitch, 0);
  EXPECT_EQ(view.frames.back().pitch, 0);
  // One zoom step from the starting scale: 100000 * 2.5. Flattening changed the pitch and left the
  // scale alone.
  EXPECT_EQ(view.frames.back().scale, 250000u);
}

// ---- keys ----

TEST_F(CameraTest, KeysPanZoomTurnAndTilt) {
  view.SetFrameTime(1, 20);
  view.frameMs = 20;
  // dx and dy are the pixels a key pans by, a quarter of the 480 x 800 view each way. Keys 5 and 6
  // zoom one step and flatten, 7 and 8 turn by 10 degrees across north, and 9 and 10 tilt by 2,
  // held within 0 and 75: from 1 to 0 and from 74 to 75.
  struct Case {
    int action, dx, dy;
    unsigned scale;
    double rotation, pitch;  // before
    unsigned toScale;
    double toRotation, toPitch;
  } cases[] = {
      {1, 120, 0, 10000, 0, 0, 10000, 0, 0},   {2, -120, 0, 10000, 0, 0, 10000, 0, 0},
      {3, 0, -200, 10000, 0, 0, 10000, 0, 0},  {4, 0, 200, 10000, 0, 0, 10000, 0, 0},
      {5, 0, 0, 10000, 0, 20, 5000, 0, 0},     {6, 0, 0, 10000, 0, 20, 20000, 0, 0},
      {7, 0, 0, 10000, 355, 0, 10000, 5, 0},   {8, 0, 0, 10000, 5, 0, 10000, 355, 0},
      {9, 0, 0, 10000, 0, 1, 10000, 0, 0},     {9, 0, 0, 10000, 0, 30, 10000, 0, 28},
      {10, 0, 0, 10000, 0, 74, 10000, 0, 75},  {10, 0, 0, 10000, 0, 30, 10000, 0, 32},
  };
  for (const Case& c : cases) {
    Put(c.scale, c.pitch, c.rotation);
    const tagPOINT centre = view.GetProjection()->GetScreenGeo();
    tagPOINT geo;
    // The expected new centre is looked up before the key is pressed, because afterwards the same
    // pixel lies over another place.
    ASSERT_TRUE(view.GetProjection()->ScreenToGeo3D(centre.x + c.dx, centre.y + c.dy, &geo));
    EXPECT_EQ(view.KeyDown(c.action), 1) << c.action;
    unsigned s = 0;
    GEO_POINT at{0, 0};
    double r = 0, p = 0;
    view.GetCamera(&s, &at, &r, &p);
    EXPECT_EQ(s, c.toScale) << c.action;
    EXPECT_NEAR(r, c.toRotation, 1e-9) << c.action;
    EXPECT_NEAR(p, c.toPitch, 1e-9) << c.action;
    EXPECT_LE(vxtest::Near(at.lat, geo.y * vxtest::kUnitDegrees), 2 * vxtest::kUnitDegrees) << c.action;
    EXPECT_LE(vxtest::Near(at.lon, geo.x * vxtest::kUnitDegrees), 2 * vxtest::kUnitDegrees) << c.action;
    EXPECT_EQ(view.frames.back().detail, VX_DRAW_FULL) << c.action;
  }
  // Actions with no key behind them return 0, where a handled one returns 1.
  for (int action : {0, 11, 14}) EXPECT_EQ(view.KeyDown(action), 0);
}

// ---- devices, rectangles, the screen centre ----

TEST(CameraFieldOfView, FollowsTheAspect) {
  struct Case {
    double aspect, fov;
  } cases[] = {{0.5, 20}, {0.525, 20}, {1.0, 20 + 40 / 1.1416666666666666 * 0.475}, {5.0 / 3, 60}, {2.0, 60}};
  // Linear between the aspects 0.525 and 5/3 and constant outside them. At 1.0 it is 20 + 40 *
  // 0.475 / 1.14167, about 36.6 degrees.
  for (const Case& c : cases) EXPECT_NEAR(VxFovOfAspect(c.aspect), c.fov, 1e-9) << c.aspect;
  for (const Case& c : cases) {
    // A height of 1200 makes each width a whole number of pixels, such as 630 for 0.525, so
    // rounding does not disturb the aspect being tested.
    ViewWorld world(VX_CAMERA_PACK, false, unsigned(std::lround(1200 * c.aspect)), 1200);
    ASSERT_TRUE(world.ok);
    VxView view(&world.ws);
    view.SetCommonOutputDevice(&world.device);
    EXPECT_NEAR(view.GetProjection()->GetLean()->m_fov, c.fov, 1e-9) << c.aspect;
    tagSIZE size;
    view.GetViewSize(&size);
    EXPECT_EQ(view.GetViewRect().right, size.cx);
    EXPECT_EQ(view.GetViewRect().bottom, 1200);
  }
}

TEST_F(CameraTest, TheScreenCentreMovesWithoutMovingTheMap) {
  tagPOINT p{100, 650};
  tagPOINT before;
  // Notes which place lies under the pixel before it becomes the screen centre; the same pixel
  // must show that place afterwards, within two map units.
  ASSERT_TRUE(view.GetProjection()->ScreenToGeo3D(&p, &before));
  view.MoveProjCenter(p);
  EXPECT_EQ(view.GetProjection()->GetScreenGeo().x, 100);
  EXPECT_EQ(view.GetProjection()->GetScreenGeo().y, 650);
  tagPOINT after;
  ASSERT_TRUE(view.GetProjection()->ScreenToGeo3D(&p, &after));
  EXPECT_LE(std::abs(after.x - before.x), 2);
  EXPECT_LE(std::abs(after.y - before.y), 2);
  // x = 0 is on the border of the view, so the request is ignored and the earlier centre stays.
  view.MoveProjCenter({0, 10});
  EXPECT_EQ(view.GetProjection()->GetScreenGeo().x, 100) << "on the edge: not strictly inside";
  // Reaches past the 480 x 800 device on three sides. Those sides are clipped to it, and only the
  // top of 20, which lies inside, is kept.
  const tagRECT wide{-10, 20, 900, 900};
  view.SetViewRect(&wide, 1);
  const tagRECT r = view.GetViewRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 480);
  EXPECT_EQ(r.bottom, 800);
  view.ResetViewRect();
  EXPECT_EQ(view.GetViewRect().top, 0);
  // Resetting the rectangle also puts the screen centre back in the middle, 480 / 2 and 800 / 2,
  // undoing MoveProjCenter.
  EXPECT_EQ(view.GetProjection()->GetScreenGeo().x, 240);
  EXPECT_EQ(view.GetProjection()->GetScreenGeo().y, 400);
}

TEST_F(CameraTest, DevicesAndScreenSize) {
  VxDevRecord other;
  // The width matches and the height does not, which is enough for a refusal: a map output device
  // must have the size of the view's own.
  ASSERT_EQ(other.Initialize(&world.ws, 480, 600, 4.0, 0), 1);
  EXPECT_EQ(view.SetMapOutputDevice(&other), 0) << "another size";
  VxDevRecord same;
  ASSERT_EQ(same.Initialize(&world.ws, 480, 800, 4.0, 0), 1);
  EXPECT_EQ(view.SetMapOutputDevice(&same), 1);
  EXPECT_EQ(view.SetScreenInInchs(1.0), 0) << "the device refuses";
  EXPECT_EQ(view.SetScreenInInchs(5.0), 1);
  EXPECT_NEAR(view.GetScreenInInchs(), 5.0, 1e-9);
  VxView bare(&world.ws);
  // With no device there is no size to report, and the result is the all-ones unsigned value as a
  // double, so callers must not treat it as inches.
  EXPECT_EQ(bare.GetScreenInInchs(), 4294967295.0);
  EXPECT_EQ(bare.SetMapOutputDevice(&same), 0);
  // Starts at 1 by 1 so that the zero checked below has to be written by the call.
  tagSIZE size{1, 1};
  bare.GetViewSize(&size);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(bare.Get3DModelsEnum(), nullptr);
  VxPoiFrameEnum* pois = nullptr;
  EXPECT_NE(bare.GetMapPoiFrameEnum(&pois), nullptr);
  // The getters both fill the pointer passed in and return the same object, so either form may be
  // used.
  EXPECT_EQ(pois, bare.GetMapPoiFrameEnum());
  VxProjection* out = nullptr;
  EXPECT_EQ(bare.GetProjection(&out), out);
}

// ---- the location block ----

TEST_F(CameraTest, TheLocationBlock) {
  const GEO_POINT car{43.73, 7.42}, route{43.731, 7.421};
  view.SetCarLocation(VX_LOCATION_CURRENT, &car, &route, 3.5);
  // Null points leave the earlier ones in place; only the kind and the value are replaced.
  view.SetCarLocation(VX_LOCATION_CURRENT_FLAGGED, nullptr, nullptr, 4.5);
  VX_LOCATION_TYPE kind = VX_NO_LOCATION;
  GEO_POINT c{0, 0}, r{0, 0};
  view.GetCarLocation(&kind, &c, &r, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(kind, VX_LOCATION_CURRENT_FLAGGED);
  EXPECT_EQ(c.lat, car.lat) << "points not given are kept";
  EXPECT_EQ(r.lon, route.lon);
  EXPECT_EQ(view.GetViewSettings()->carValue, 4.5);
  // Setting no location clears both points to DBL_MAX, even though valid points are passed along
  // with it.
  view.SetCarLocation(VX_NO_LOCATION, &car, &route, 0);
  view.GetCarLocation(&kind, &c, &r, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(c.lat, DBL_MAX);
  EXPECT_EQ(c.lon, DBL_MAX);
  EXPECT_EQ(r.lat, DBL_MAX);
  EXPECT_EQ(r.lon, DBL_MAX);
  // A negative distance means there is none and is stored as DBL_MAX; the second distance is kept
  // as given.
  view.SetCarDistToManuvers(-1.0, 250.0);
  view.SetCarCourse(90);
  view.SetCarSpeed(50);
  double next = 0, after = 0, course = 0, speed = 0;
  view.GetCarLocation(nullptr, nullptr, nullptr, &course, &speed, &next, &after);
  EXPECT_EQ(next, DBL_MAX);
  EXPECT_EQ(after, 250.0);
  EXPECT_EQ(course, 90);
  EXPECT_EQ(speed, 50);
  const GEO_POINT gps{43.7, 7.4};
  // The GPS position has fields of its own beside the car's, so the two can differ.
  view.SetGpsLocation(VX_LOCATION_CURRENT, &gps, 30, 45, 7);
  const VX_VIEW_SETTINGS* s = view.GetViewSettings();
  EXPECT_EQ(s->gpsKind, VX_LOCATION_CURRENT);
  EXPECT_EQ(s->gpsPoint.lat, 43.7);
  EXPECT_EQ(s->gpsSpeed, 30);
  EXPECT_EQ(s->gpsCourse, 45);
  EXPECT_EQ(s->gpsState, 7);
  cFilter* filter = nullptr;
  EXPECT_EQ(view.GetMetricFilter(&filter), &view.GetViewSettings()->zoneFilter);
  EXPECT_EQ(filter, &view.GetViewSettings()->zoneFilter);
}

TEST_F(CameraTest, FullyRedrawnAfterAFullFrameOnly) {
  // Attaching the view in SetUp does not count as a full redraw.
  EXPECT_EQ(view.WasFullyRedrawn(), 0) << "nothing drawn yet";
  view.Render(VX_DRAW_FULL, 1, kNone);
  EXPECT_EQ(view.WasFullyRedrawn(), 1);
  // The state describes the latest frame: a fast frame after a full one clears it again.
  view.Render(VX_DRAW_FAST, 1, kNone);
  EXPECT_EQ(view.WasFullyRedrawn(), 0);
  // A catalog change draws by itself, in full detail, with no call to Render from the test.
  view.CatalogChanged();
  EXPECT_EQ(view.frames.back().detail, VX_DRAW_FULL);
}

}  // namespace
