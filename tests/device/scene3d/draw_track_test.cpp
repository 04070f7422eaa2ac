// The track layer in the flat view on a software record: steps within the
// line width accumulate, and a piece after a gap starts at its own clipped
// start; through OpenGL ES (real Mesa) the line is twice as wide.
#include <gtest/gtest.h>

#include <vector>

#include "device/scene3d/draw_track.h"
#include "device/scene3d/software_record.h"
#include "graphics/viewport/pixel_format.h"
#include "projection/map_projection.h"
#include "support/mesa_stand_in.h"

namespace {

constexpr unsigned kBackground = 0xFFFFFF;

struct Scene {
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  Scene() {
    const unsigned scale = 100000;
    const GEO_POINT centre = {48.0, 11.0};
    projection.SetProjCamera(&scale, &centre, nullptr, nullptr);
    const tagPOINT pivot = {50, 30};
    projection.SetScreenGeo(&pivot);
    settings.planeFrame = cFrame(0, 0, 99, 59);
  }
  // A track point that the flat view puts on screen pixel (x, y), taken at
  // the pixel's centre so that rounding cannot move it.
  CTP_TrackPoint At(double x, double y) const {
    DBL_POINT screen{x + 0.5, y + 0.5};
    double lon = 0, lat = 0;
    projection.ScreenToGeo(&screen, &lon, &lat);
    return CTP_TrackPoint{lat, lon, 0};
  }
  // Where the layer draws that point.
  tagPOINT Screen(double x, double y) const {
    CTP_TrackPoint t = At(x, y);
    DBL_POINT plane{0, 0};
    projection.GeoToPlane(t.latitude, t.longitude, &plane);
    tagPOINT s{0, 0};
    projection.GetLean()->PlaneToScreen(&plane, 0, &s, static_cast<double*>(nullptr));
    return s;
  }
  CTP_TrackSeg Segment(const std::vector<DBL_POINT>& points) const {
    CTP_TrackSeg seg;
    for (const DBL_POINT& p : points) seg.points.push_back(At(p.x, p.y));
    return seg;
  }
};

int Changed(VxDevRecord& r) {
  int n = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) n += Pixel(r, x, y) != VxColorToDevice(kBackground);
  return n;
}

bool Drawn(VxDevRecord& r, int x, int y) { return Pixel(r, x, y) != VxColorToDevice(kBackground); }
bool DrawnBetween(VxDevRecord& r, tagPOINT a, tagPOINT b) { return Drawn(r, (a.x + b.x) / 2, (a.y + b.y) / 2); }

TEST(DrawTrack, StepsWithinTheWidthDrawNothingUntilOneLeavesIt) {
  Scene scene;
  auto rec = PlainRecord(100, 60, kBackground);  // 3 px/mm: width 1
  VxDrawTrack track;
  CTP_TrackSeg seg = scene.Segment({{10, 10}, {11, 10}, {10, 11}, {11, 11}});
  track.SetSegment(&seg);
  track.Draw(rec.get(), &scene.settings, &scene.projection, nullptr);
  EXPECT_EQ(Changed(*rec), 0);
  seg.points.push_back(scene.At(40, 30));
  track.Draw(rec.get(), &scene.settings, &scene.projection, nullptr);
  EXPECT_TRUE(DrawnBetween(*rec, scene.Screen(10, 10), scene.Screen(40, 30)));
  EXPECT_TRUE(DrawnBetween(*rec, scene.Screen(10, 10), scene.Screen(10, 10)));
  EXPECT_FALSE(Drawn(*rec, 10, 25));
}

TEST(DrawTrack, APieceAfterAGapStartsAtItsOwnClippedStart) {
  Scene scene;
  auto rec = PlainRecord(100, 60, kBackground);
  VxDrawTrack track;
  vx_vector<CTP_TrackSeg> segments;
  segments.push_back(scene.Segment({{10, 10}, {90, 10}, {200, 10}, {200, 50}, {50, 50}}));
  track.SetTrack(&segments);
  track.Draw(rec.get(), &scene.settings, &scene.projection, nullptr);
  EXPECT_TRUE(DrawnBetween(*rec, scene.Screen(10, 10), scene.Screen(90, 10)));
  EXPECT_TRUE(DrawnBetween(*rec, scene.Screen(50, 50), tagPOINT{99, scene.Screen(50, 50).y}));
  EXPECT_FALSE(Drawn(*rec, 70, 30));  // never joined to the last drawn point
  track.SetTrack(nullptr);
  auto blank = PlainRecord(100, 60, kBackground);
  track.Draw(blank.get(), &scene.settings, &scene.projection, nullptr);
  EXPECT_EQ(Changed(*blank), 0);
}

// Rows of column x where isLine holds.
template <class IsLine>
int Thickness(int x, int height, IsLine isLine) {
  int rows = 0;
  for (int y = 0; y < height; ++y) rows += isLine(x, y);
  return rows;
}

TEST(DrawTrack, ThroughOpenGLTheLineIsTwiceAsWide) {
  Scene scene;
  CTP_TrackSeg seg = scene.Segment({{10, 30}, {90, 30}});
  VxDrawTrack track;
  track.SetSegment(&seg);

  VxDevRecord software;
  ASSERT_EQ(software.Initialize(nullptr, 100, 60, 10.0, 0), 1);  // 10 px/mm: width 4
  software.FillSurface(kBackground);
  track.Draw(&software, &scene.settings, &scene.projection, nullptr);
  const int thin = Thickness(50, 60, [&](int x, int y) { return Drawn(software, x, y); });

  vxtest::MesaStandIn window(100, 60);
  {
    VxDevRecord gl;
    ASSERT_EQ(gl.Initialize(nullptr, 100, 60, 10.0, 1), 1);
    ASSERT_TRUE(gl.GetOpenGL().IsInitialized());
    gl.GetOpenGL().SetEnabled(1);
    gl.GetOpenGL().Clear(kBackground);
    gl.GetOpenGL().Set2DCamera();
    track.Draw(&gl, &scene.settings, &scene.projection, nullptr);
    gl.GetOpenGL().Swap();
    const uint8_t* clear = vxtest::FramePixel(window.Window(), 50, 0);
    const int wide = Thickness(50, 60, [&](int x, int y) {
      const uint8_t* p = vxtest::FramePixel(window.Window(), x, y);
      return p[0] != clear[0] || p[1] != clear[1] || p[2] != clear[2];
    });
    EXPECT_EQ(thin, 4);
    EXPECT_EQ(wide, 2 * thin);
  }
}

}  // namespace
