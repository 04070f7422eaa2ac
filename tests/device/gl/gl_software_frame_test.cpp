// One simple scene (filled polygons, solid wide lines) drawn through OpenGL
// ES on real Mesa and by the software polygon fill: both frames are saved
// side by side as a PNG, and they may differ only on shape edges, where the
// two rasterisers' pixel rules differ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "device/frame_compare.h"
#include "device/mesa_window.h"
#include "device/gl/opengl_es.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/viewport/viewport.h"

namespace {
constexpr int kWidth = 128, kHeight = 80;
constexpr uint32_t kBack = 0x00303030;

struct Shape {
  std::vector<FLT_POINT> ring;  // screen pixels
  uint32_t colour;
};

// The area a straight wide line covers: its segment widened by half the
// width to each side.
std::vector<FLT_POINT> Band(FLT_POINT a, FLT_POINT b, float width) {
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  const float nx = -(b.y - a.y) / length * width / 2, ny = (b.x - a.x) / length * width / 2;
  return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

std::vector<uint32_t> SoftwareFrame(const std::vector<Shape>& shapes) {
  VIEWPORT* vp = CreateViewport(nullptr, kWidth, kHeight);
  EnableAntialiasing(vp, false);
  FillViewport(vp, kBack);
  for (const Shape& s : shapes) {
    ResetPolygon(vp);
    std::vector<DBL_POINT> points;
    for (const FLT_POINT& p : s.ring) points.push_back({p.x, p.y});
    AddToPolygon(vp, points.data(), int(points.size()));
    CloseContour(vp);
    NotAAFillPolygon(vp, s.colour, 0);
  }
  std::vector<uint32_t> host(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      host[size_t(y) * kWidth + x] = VxDeviceToHost(vp->pixels[y * vp->rowStride + x]);
  DeleteViewport(vp);
  return host;
}

TEST(GlAndSoftwareFrames, TheSameSceneDiffersOnlyOnEdges) {
  const EglFunctions saved = VxEglFunctions();
  VxSetEglFunctions(vxtest::HostEgl());
  ANativeWindow* window = VxHostWindow_Create(kWidth, kHeight);
  auto device = std::make_unique<OpenGLES>();
  ASSERT_EQ(device->Initialize(window, kWidth, kHeight), 1);

  const FLT_POINT lineA0{10, 66}, lineA1{118, 66}, lineB0{98, 10}, lineB1{120, 50};
  const std::vector<Shape> polygons = {
      // Rings come either way round, as the map's do: clockwise on the
      // screen, then counter-clockwise.
      {{{8, 8}, {40, 8}, {40, 40}, {8, 40}}, 0x000000FF},
      {{{54, 44}, {90, 50}, {70, 28}, {86, 10}, {50, 6}}, 0x0000FF00}};
  std::vector<Shape> scene = polygons;
  scene.push_back({Band(lineA0, lineA1, 8), 0x0000FFFF});
  scene.push_back({Band(lineB0, lineB1, 6), 0x00FF0000});

  device->Set2DCamera();
  device->Clear(kBack);
  for (const Shape& s : polygons) {
    std::vector<tagPOINT> points;
    for (const FLT_POINT& p : s.ring) points.push_back({vxlong(p.x), vxlong(p.y)});
    device->DrawColorPolygon(points.data(), int(points.size()), s.colour);
  }
  for (auto [a, b, width, colour] : {std::make_tuple(lineA0, lineA1, 8, 0x0000FFFFu),
                                     std::make_tuple(lineB0, lineB1, 6, 0x00FF0000u)}) {
    float points[4] = {a.x, a.y, b.x, b.y};
    sLineOpenGLParams line{};
    line.points = points;
    line.count = 2;
    line.width = width;
    line.colour = colour;
    device->DrawSolidWideLine2D(&line);
  }
  device->Swap();

  int frameWidth = 0, frameHeight = 0;
  const uint8_t* gl = VxHostWindow_Frame(window, &frameWidth, &frameHeight);
  ASSERT_NE(gl, nullptr);
  ASSERT_EQ(frameWidth, kWidth);
  const std::vector<uint32_t> soft = SoftwareFrame(scene);

  const vxtest::FrameDifference d =
      vxtest::CompareWithSoftware(gl, soft, kWidth, kHeight, "GlAndSoftwareFrames_OpenGLLeftSoftwareRight");
  EXPECT_EQ(d.offEdge, 0) << "pixels differing away from any edge; see " << d.picture;
  EXPECT_LT(d.differing, kWidth * kHeight / 20) << "see " << d.picture;

  device.reset();
  ANativeWindow_release(window);
  VxSetEglFunctions(saved);
}
}  // namespace
