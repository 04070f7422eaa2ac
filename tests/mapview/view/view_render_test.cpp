// The map view's frame pipeline with a counting map layer: the detail
// levels and the cached map image, the frames that draw nothing, and the
// frame times with the budgets the animations take from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "device/record/dev_record.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/poi/draw_poi.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "view_fixture.h"

namespace {

using vxtest::TestTick;

// Paints the whole device in its colour, calls the view back before its
// texts as the map layer does, and takes frameMs on the test clock.
class CountingMap : public VxDrawMap {
 public:
  CountingMap(VxView* view, VxDraw3DScene* scene) : VxDrawMap(view, nullptr, scene), view(view), scene(scene) {}
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) override {
    levels.push_back(settings->detailLevel);
    device->FillSurface(colour);
    if (!roof.empty()) scene->AddRoof(projection, roof.data(), unsigned(roof.size()), roofColour, 10, 0xFFFFFFFFu);
    view->DrawBeforeTexts();
    view->DrawAfterTexts();
    TestTick() += frameMs;
  }
  std::vector<int> levels;
  unsigned colour = 0x0000FF;
  unsigned frameMs = 0;
  std::vector<tagPOINT> roof;  // plane points of a roof added on its own
  unsigned roofColour = 0x00FF00;
  VxView* view;
  VxDraw3DScene* scene;
};

class CountingPoi : public VxDrawPoi {
 public:
  CountingPoi() : VxDrawPoi(nullptr, nullptr) {}
  void Draw(VxDevRecord*, VX_VIEW_SETTINGS* settings, VxProjection*, cMaskMap*) override {
    levels.push_back(settings->detailLevel);
  }
  std::vector<int> levels;
};

class PipelineView : public VxView {
 public:
  explicit PipelineView(VxWorkSpace* ws) : VxView(ws) {
    delete m_drawMap;
    m_drawMap = map = new CountingMap(this, m_scene);
    delete m_drawPoi;
    m_drawPoi = poi = new CountingPoi();
  }
  CountingPoi* poi;
  void DrawAfterMaps() override { ++afterMaps; }
  void SetFrameTime(int i, unsigned ms) { m_frameTimes[i] = ms; }
  CountingMap* map;
  int afterMaps = 0;
};

class Pipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    ASSERT_EQ(mapDevice.Initialize(&world.ws, 480, 800, 4.0, 0), 1);
    vxtest::Attach(view, world, false);
    ASSERT_EQ(view.SetMapOutputDevice(&mapDevice), 1);
  }
  static uint16_t At(VxDevRecord& d, int x, int y) {
    const VIEWPORT* vp = d.GetViewport();
    return vp->pixels[size_t(y) * vp->width + x];
  }
  uint16_t Device(unsigned colour) { return internal_colorToDevice(world.device.GetViewport(), colour); }
  std::vector<unsigned> Times() {
    std::vector<unsigned> t;
    for (int i = 1; i < VxView::kFrameTimes; ++i) t.push_back(view.GetFrameTime(i));
    return t;
  }

  vxtest::ViewWorld world{VX_SAMPLE_PACK, false};
  VxDevRecord mapDevice;
  PipelineView view{&world.ws};
};

TEST_F(Pipeline, LevelZeroDrawsOnceIntoTheCacheAndThenOnlyCopies) {
  view.Render(VX_DRAW_REUSE, 0, 0xFFFFFFFF);
  ASSERT_EQ(view.map->levels, (std::vector<int>{VX_DRAW_FULL})) << "an invalid cache is drawn as a full frame";
  EXPECT_EQ(view.IsMapImageValid(), 1);
  EXPECT_EQ(view.GetLastDrawnLevel(), VX_DRAW_REUSE);
  EXPECT_EQ(At(mapDevice, 100, 100), Device(0x0000FF)) << "the map device holds the frame";

  world.device.FillSurface(0x00FF00);
  view.map->colour = 0xFF0000;
  view.Render(VX_DRAW_REUSE, 0, 0xFFFFFFFF);
  EXPECT_EQ(view.map->levels.size(), 1u) << "a valid cache is only copied";
  EXPECT_EQ(At(world.device, 100, 100), Device(0x0000FF));
  EXPECT_EQ(view.afterMaps, 2);
}

TEST_F(Pipeline, FastFramesInvalidateTheCacheAndFullFramesRefreshIt) {
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  EXPECT_EQ(view.IsMapImageValid(), 1);
  view.Render(VX_DRAW_FAST, 0, 0xFFFFFFFF);
  EXPECT_EQ(view.IsMapImageValid(), 0);
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  view.map->colour = 0xFF0000;
  view.Render(VX_DRAW_FAST_3D, 0, 0xFFFFFFFF);
  EXPECT_EQ(view.IsMapImageValid(), 0);
  EXPECT_EQ(At(mapDevice, 10, 10), Device(0x0000FF)) << "only full frames reach the map device";
  view.Render(VX_DRAW_REUSE, 0, 0xFFFFFFFF);
  EXPECT_EQ(view.map->levels,
            (std::vector<int>{VX_DRAW_FULL, VX_DRAW_FAST, VX_DRAW_FULL, VX_DRAW_FAST_3D, VX_DRAW_FULL}));
  EXPECT_EQ(At(mapDevice, 10, 10), Device(0xFF0000));
}

TEST_F(Pipeline, TheOpenGLPathDrawsLevelZeroWholeAndCachesNothing) {
  VX_VIEW_SETTINGS* s = view.GetViewSettings();
  s->openGlDrawing = 1;
  s->perspective4 = 1;
  ASSERT_TRUE(view.IsOpenGLPath());
  view.Render(VX_DRAW_REUSE, 0, 0xFFFFFFFF);
  view.Render(VX_DRAW_REUSE, 0, 0xFFFFFFFF);
  EXPECT_EQ(view.map->levels, (std::vector<int>{VX_DRAW_FULL, VX_DRAW_FULL}));
  EXPECT_EQ(view.GetLastDrawnLevel(), VX_DRAW_FULL);
  EXPECT_EQ(At(mapDevice, 10, 10), 0) << "nothing copied into the map device";
  view.SetSearchMode(1);
  EXPECT_FALSE(view.IsOpenGLPath()) << "a search dialog turns the OpenGL path off";
}

TEST_F(Pipeline, ThePoiLayerDrawsInFullFramesOutsideSearchMode) {
  for (VX_DRAW_DETAILES level : {VX_DRAW_FAST, VX_DRAW_FAST_3D, VX_DRAW_FULL, VX_DRAW_REUSE, VX_DRAW_REUSE})
    view.Render(level, 0, 0xFFFFFFFF);
  EXPECT_EQ(view.poi->levels, (std::vector<int>{VX_DRAW_FULL})) << "the cached level-0 frame draws nothing";
  view.ResetMapDevice();
  view.Render(VX_DRAW_REUSE, 0, 0xFFFFFFFF);
  EXPECT_EQ(view.poi->levels, (std::vector<int>{VX_DRAW_FULL, VX_DRAW_FULL})) << "an invalid cache is drawn full";
  view.SetSearchMode(1);
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  EXPECT_EQ(view.poi->levels.size(), 2u);
  EXPECT_EQ(view.map->levels.size(), 5u) << "the map is drawn in search mode";
}

TEST_F(Pipeline, FramesThatDrawNothing) {
  view.Render(VX_DRAW_DETAILES(0xFFFFFFFF), 1, 0xFFFFFFFF);
  EXPECT_TRUE(view.map->levels.empty());
  EXPECT_EQ(view.afterMaps, 0);
  EXPECT_EQ(view.GetLastDrawnLevel(), -1);
  EXPECT_EQ(Times(), (std::vector<unsigned>{500, 500, 500, 500}));

  const tagRECT empty{100, 0, 100, 800};
  view.SetViewRect(&empty, 0);
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  EXPECT_TRUE(view.map->levels.empty()) << "a zero-width view draws no map";
  EXPECT_EQ(view.afterMaps, 1) << "but runs the after-map hook";
}

TEST_F(Pipeline, AFastFrameIsDrawnWithThe3DStagesWhenFullFramesTakeNineMsAtMost) {
  for (unsigned t3 : {9u, 10u}) {
    view.SetFrameTime(3, t3);
    view.map->levels.clear();
    view.Render(VX_DRAW_FAST, 0, 0xFFFFFFFF);
    const int expected = t3 <= 9 ? VX_DRAW_FAST_3D : VX_DRAW_FAST;
    EXPECT_EQ(view.map->levels, std::vector<int>{expected}) << t3;
    EXPECT_EQ(view.GetLastDrawnLevel(), expected) << t3;
  }
}

TEST_F(Pipeline, ARoofAddedOnItsOwnIsDrawnInFullFramesOfATiltedView) {
  double pitch = 40;
  view.GetProjection()->SetProjCamera(nullptr, nullptr, nullptr, &pitch);
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);  // the clip window of the tilted camera
  VxProjection::VxLean* lean = view.GetProjection()->GetLean();
  for (tagPOINT screen : {tagPOINT{200, 560}, tagPOINT{280, 560}, tagPOINT{280, 640}, tagPOINT{200, 640}}) {
    tagPOINT plane;
    ASSERT_TRUE(lean->ScreenToPlane(screen.x, screen.y, &plane));
    view.map->roof.push_back(plane);
  }
  auto roofPixels = [&] {
    const VIEWPORT* vp = world.device.GetViewport();
    return std::count(vp->pixels, vp->pixels + size_t(vp->width) * vp->height, Device(0x00FF00));
  };
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  EXPECT_GT(roofPixels(), 2000);
  view.Render(VX_DRAW_FAST, 0, 0xFFFFFFFF);
  EXPECT_EQ(roofPixels(), 0) << "fast frames draw nothing of the scene";
}

// Expected values by the budget rule, worked by hand from all 500: a frame
// of dt ms leaves b = max(T + T/2, floor) when b < dt, else dt + 1, with dt
// at least 30; level 2 and 3 frames also set the other times.
TEST_F(Pipeline, FrameTimesFollowTheBudgetRule) {
  struct Frame {
    VX_DRAW_DETAILES level;
    unsigned ms, scale;
    unsigned t1, t2, t3, t4;
  } frames[] = {
      // 750 >= 40: T1 = 41; T4 was never set, so it takes T1.
      {VX_DRAW_FAST, 40, 10000, 41, 500, 500, 41},
      // max(61, 50) = 61 < 100: T1 = 61; outside the middle scales T4 stays.
      {VX_DRAW_FAST, 100, 10000, 61, 500, 500, 41},
      // max(91, 50) < 100: T1 = 91; at a middle scale T4 = 41/2 + 91/2.
      {VX_DRAW_FAST, 100, 500000, 91, 500, 500, 65},
      // 750 >= 200: T3 = 201, T1 = 201/2 + 1, T2 = T3.
      {VX_DRAW_FULL, 200, 10000, 101, 201, 201, 65},
      // dt is at least 30: T2 = 31, then T1 = 201/2 + 1 and T3 = T2.
      {VX_DRAW_FAST_3D, 5, 10000, 101, 31, 31, 65},
      // max(46, 80) = 80 < 300: T3 = 80.
      {VX_DRAW_FULL, 300, 10000, 41, 80, 80, 65},
      // The floor of fast frames: max(61, 50) = 61 < 70.
      {VX_DRAW_FAST, 70, 1000000, 61, 80, 80, 62},
  };
  TestTick() = 0xFFFFFFF0u;  // the first frame crosses the tick counter's wrap
  for (const Frame& f : frames) {
    view.map->frameMs = f.ms;
    view.Render(f.level, 0, f.scale);
    EXPECT_EQ(Times(), (std::vector<unsigned>{f.t1, f.t2, f.t3, f.t4})) << f.level << " " << f.ms << " " << f.scale;
  }
}

TEST_F(Pipeline, ACopiedFrameLeavesTheFrameTimes) {
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  const std::vector<unsigned> before = Times();
  view.map->frameMs = 400;
  view.Render(VX_DRAW_REUSE, 0, 0xFFFFFFFF);
  EXPECT_EQ(Times(), before);
}

}  // namespace
