// The 3-D scene's depth order: houses of a street grid, of random heights,
// under random tilted cameras, drawn solid by stage 1, against a z-buffer
// picture the test paints from the projection itself (each face's depth
// interpolated as 1/d across the screen), compared pixel for pixel away
// from face edges. Houses ordered by their roofs' depth fail it: a tall
// house comes forward past a lower one in front of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "device/scene3d/screen_polygon.h"
#include "mapview/layers/scene/scene_fixture.h"

namespace {

using vxtest::TiltedSceneView;

struct Face {
  std::vector<DBL_POINT> ring;  // screen points
  double a = 0, b = 0, c = 0;   // 1/depth = a x + b y + c
  uint32_t colour = 0;
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;  // grown by the edge margin
};

struct Box {
  std::vector<tagPOINT> footprint;
  int heightPixels;
  uint32_t colour;
};

bool Inside(const std::vector<DBL_POINT>& r, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
    if ((r[i].y > y) != (r[j].y > y) && x < r[j].x + (y - r[j].y) * (r[i].x - r[j].x) / (r[i].y - r[j].y)) in = !in;
  return in;
}

double SegmentDistance(const DBL_POINT& p, const DBL_POINT& q, double x, double y) {
  const double dx = q.x - p.x, dy = q.y - p.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((x - p.x) * dx + (y - p.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x + t * dx - x, p.y + t * dy - y);
}

// The face through three of its corners, each with its plane point and height.
Face MakeFace(const VxProjection::VxLean* lean, const std::vector<std::pair<tagPOINT, int>>& corners, uint32_t colour) {
  Face f;
  f.colour = colour;
  std::vector<double> inv;
  for (const auto& [p, h] : corners) {
    DBL_POINT s{0, 0};
    double d = 0;
    EXPECT_TRUE(lean->PlaneToScreen(double(p.x), double(p.y), double(h), &s, &d));
    f.ring.push_back(s);
    inv.push_back(1.0 / d);
    f.left = std::min(f.left, s.x - 2), f.right = std::max(f.right, s.x + 2);
    f.top = std::min(f.top, s.y - 2), f.bottom = std::max(f.bottom, s.y + 2);
  }
  // Three corners that span the face solve the affine 1/d.
  const DBL_POINT &p0 = f.ring[0], &p1 = f.ring[1], &p2 = f.ring[2];
  const double det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  if (std::fabs(det) < 1e-9) return f;
  f.a = ((inv[1] - inv[0]) * (p2.y - p0.y) - (inv[2] - inv[0]) * (p1.y - p0.y)) / det;
  f.b = ((p1.x - p0.x) * (inv[2] - inv[0]) - (p2.x - p0.x) * (inv[1] - inv[0])) / det;
  f.c = inv[0] - f.a * p0.x - f.b * p0.y;
  return f;
}

std::vector<Face> Faces(const VxProjection::VxLean* lean, const Box& box) {
  std::vector<Face> faces;
  const std::vector<tagPOINT>& r = box.footprint;
  std::vector<std::pair<tagPOINT, int>> roof;
  for (size_t i = 0; i + 1 < r.size(); ++i) roof.push_back({r[i], box.heightPixels});
  faces.push_back(MakeFace(lean, roof, box.colour));
  const double sign = IsContourReversed(r.data(), unsigned(r.size())) ? -1.0 : 1.0;
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    double view = 0, light = 0;
    EXPECT_TRUE(lean->ScalarViewLight(&r[i], &r[i + 1], &view, &light));
    const uint32_t colour = ApplyLight(box.colour, int(std::trunc(light * sign * -50.0)));
    faces.push_back(MakeFace(lean, {{r[i], 0}, {r[i + 1], 0}, {r[i + 1], box.heightPixels}, {r[i], box.heightPixels}},
                             colour));
  }
  return faces;
}

// The z-buffer picture's pixels; kSkip where a face edge passes within two pixels.
constexpr uint32_t kSkip = 0xFFFFFFFFu, kGround = 0x00203020;

std::vector<uint32_t> ZBuffer(const std::vector<Face>& faces, int w, int h) {
  std::vector<uint32_t> out(size_t(w) * h, kGround);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      double best = 0;
      bool edge = false;
      for (const Face& f : faces) {
        if (cx < f.left || cx > f.right || cy < f.top || cy > f.bottom) continue;
        for (size_t i = 0, j = f.ring.size() - 1; i < f.ring.size() && !edge; j = i++)
          edge = SegmentDistance(f.ring[j], f.ring[i], cx, cy) < 2.0;
        if (edge) break;
        if (!Inside(f.ring, cx, cy)) continue;
        const double inv = f.a * cx + f.b * cy + f.c;
        if (inv > best) best = inv, out[size_t(y) * w + x] = f.colour;
      }
      if (edge) out[size_t(y) * w + x] = kSkip;
    }
  return out;
}

TEST(SceneDepth, SolidHousesOfAStreetGridMatchAZBuffer) {
  std::mt19937 random(53);
  for (int camera = 0; camera < 16; ++camera) {
    const double pitch = std::uniform_real_distribution<double>(35, 60)(random);
    const double rotation = std::uniform_real_distribution<double>(0, 360)(random);
    TiltedSceneView v(pitch, rotation, 2000, kGround);
    v.scene.SetDrawSolid();
    std::vector<Box> boxes;
    std::vector<Face> faces;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 6; ++col) {
        const unsigned metres = std::uniform_int_distribution<unsigned>(4, 30)(random);
        Box box{TiltedSceneView::Square(40 + 42 * col, 40 + 36 * row, 22), 0,
                uint32_t(0x300000 + 0x2000 * row + 0x28 * col + 0x40)};
        box.heightPixels = int(std::trunc(v.projection.MetersToScreen(metres)));
        v.AddHouse(box.footprint, box.colour, metres);
        for (const Face& f : Faces(v.lean(), box)) faces.push_back(f);
      }
    ASSERT_EQ(v.scene.Objects().size(), 30u);
    v.scene.DrawStage1(v.device.get(), &v.settings, &v.projection, nullptr);
    const std::vector<uint32_t> expected = ZBuffer(faces, TiltedSceneView::kW, TiltedSceneView::kH);
    int compared = 0, wrong = 0;
    for (int y = 0; y < TiltedSceneView::kH; ++y)
      for (int x = 0; x < TiltedSceneView::kW; ++x) {
        const uint32_t e = expected[size_t(y) * TiltedSceneView::kW + x];
        if (e == kSkip) continue;
        ++compared;
        if (v.Pixel(x, y) != v.Device(e)) {
          if (wrong < 5) ADD_FAILURE() << "camera " << camera << " pixel " << x << ',' << y;
          ++wrong;
        }
      }
    EXPECT_EQ(wrong, 0) << "camera " << camera << " pitch " << pitch << " rotation " << rotation;
    EXPECT_GT(compared, TiltedSceneView::kW * TiltedSceneView::kH / 3);
  }
}

}  // namespace
