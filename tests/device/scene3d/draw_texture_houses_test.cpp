// The building layer in a tilted view on a software record: back faces,
// shaded walls, the opaque and the draw-once regimes, and a small tilted
// scene of houses with sky, fog, a shadow and a track saved as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "device/scene3d/draw_shadows.h"
#include "device/scene3d/draw_sky.h"
#include "device/scene3d/draw_texture.h"
#include "device/scene3d/draw_track.h"
#include "device/scene3d/software_record.h"
#include "graphics/pixel_format.h"
#include "projection/map_projection.h"
#include "support/png_file.h"

namespace {

constexpr int kW = 320, kH = 240;

struct TiltedScene {
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  VX_VIEW_OBJ_SET set;
  vx_vector<c3DObject> objects;
  VxDrawTexture houses;

  TiltedScene() {
    const tagPOINT pivot = {kW / 2, kH * 2 / 3};
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(3.0);
    const unsigned scale = 2000;
    const GEO_POINT centre = {48.0, 11.0};
    const double pitch = 55;
    projection.SetProjCamera(&scale, &centre, nullptr, &pitch);
    const cFrame screen(0, 0, kW, kH);
    EXPECT_EQ(projection.GetLean()->SetClipWindow(&screen, &screen, &settings.planeFrame), 1);
    settings.windowRight = kW;
    settings.windowBottom = kH;
    settings.clipRow = settings.planeFrame.y2 + 1000;
    settings.max3dDistance = settings.planeFrame.y2 - settings.planeFrame.y1;
    set.settings = &settings;
    set.projection = &projection;
    houses.SetObjectContainer(&objects);
  }
  // A closed square footprint of side s with its top-left corner at (x, y).
  static std::vector<tagPOINT> Square(int x, int y, int s) {
    return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
  }
  bool Add(const std::vector<tagPOINT>& ring, uint32_t colour, int metres, unsigned id) {
    const uint32_t sizes[] = {uint32_t(ring.size())};
    VX_3D_SIMPLE_POLYGON_DRAW_PARAMS house;
    house.colour = colour;
    house.partCount = 1;
    house.points = ring.data();
    house.partSizes = sizes;
    return houses.AddHouse(&set, &house, metres, 10.0, id);
  }
  void Draw(VxDevRecord* dev) {
    bool nearFirst = houses.DrawOnce() != 0;
    std::sort(objects.begin(), objects.end(), [nearFirst](const c3DObject& a, const c3DObject& b) {
      return nearFirst ? a.depthKey < b.depthKey : a.depthKey > b.depthKey;
    });
    houses.Draw(dev, &settings, &projection, nullptr);
  }
  int Walls() const {
    return int(std::count_if(houses.Records().begin(), houses.Records().end(),
                             [](const cHouseTexture& r) { return r.kind == cHouseTexture::kWall; }));
  }
};

TEST(DrawTextureHouses, WallsSeenFromBehindAreNotAdded) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  for (int reversed = 0; reversed < 2; ++reversed) {
    TiltedScene scene;
    auto ring = TiltedScene::Square(cx - 20, cy - 60, 40);
    if (reversed) std::reverse(ring.begin(), ring.end());
    auto rec = PlainRecord(kW, kH, 0xFFFFFF);
    scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
    ASSERT_TRUE(scene.Add(ring, 0x808080, 15, 1));
    // In front of the eye and centred: the near wall and the roof only.
    EXPECT_EQ(scene.Walls(), 1) << reversed;
    EXPECT_EQ(scene.objects.size(), 1u);
    EXPECT_EQ(scene.objects[0].roofCount, 1);
  }
}

TEST(DrawTextureHouses, NearerHouseCoversTheFartherInTheOpaqueRegime) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  TiltedScene scene;
  auto rec = PlainRecord(kW, kH, 0xFFFFFF);
  scene.houses.SetWallDrawParams(0, 2, false);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  auto farRing = TiltedScene::Square(cx - 20, cy - 90, 40), nearRing = TiltedScene::Square(cx - 20, cy - 40, 40);
  ASSERT_TRUE(scene.Add(nearRing, 0x0000FF, 40, 2));  // added first, drawn last
  ASSERT_TRUE(scene.Add(farRing, 0xFF0000, 40, 1));
  scene.Draw(rec.get());
  // The near house's front wall, in the middle of its bottom edge.
  tagPOINT ground{0, 0};
  const tagPOINT mid{cx, cy};
  scene.projection.GetLean()->PlaneToScreen(&mid, 0, &ground, static_cast<double*>(nullptr));
  uint16_t px = Pixel(*rec, ground.x, ground.y - 3);
  EXPECT_GT(px >> 10 & 31, 0) << std::hex << px;  // red channel of 0x0000FF
  EXPECT_EQ(px & 31, 0) << std::hex << px;
}

TEST(DrawTextureHouses, DrawOnceBlendsOnlyTheNearerTranslucentWall) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  TiltedScene scene;
  auto rec = PlainRecord(kW, kH, 0);
  scene.houses.SetWallDrawParams(0, 2, true);
  ASSERT_EQ(scene.houses.DrawOnce(), 1);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  ASSERT_TRUE(scene.Add(TiltedScene::Square(cx - 20, cy - 90, 40), 0xFF0000, 40, 1));
  ASSERT_TRUE(scene.Add(TiltedScene::Square(cx - 20, cy - 40, 40), 0x0000FF, 40, 2));
  scene.Draw(rec.get());
  tagPOINT ground{0, 0};
  const tagPOINT mid{cx, cy};
  scene.projection.GetLean()->PlaneToScreen(&mid, 0, &ground, static_cast<double*>(nullptr));
  // Black under one blend of the near wall's shaded red at 196.
  uint16_t px = Pixel(*rec, ground.x, ground.y - 3);
  EXPECT_EQ(px & 31, 0) << std::hex << px;
  EXPECT_GT(px >> 10 & 31, 0) << std::hex << px;
  EXPECT_LE(px >> 10 & 31, 31 * 24 / 32) << std::hex << px;
}

TEST(DrawTextureHouses, TiltedSceneIsSavedForReview) {
  const int cx = kW / 2, cy = kH * 2 / 3;
  TiltedScene scene;
  auto rec = PlainRecord(kW, kH, 0xB0C8B0);
  VxDrawSky sky(nullptr, nullptr);
  sky.SetColors(1);
  sky.DrawSky(rec.get(), &scene.settings, &scene.projection);
  sky.DrawFog(rec.get(), &scene.settings, &scene.projection);

  VxDrawShadows shadows(nullptr);
  shadows.StartDraw(rec.get());
  tagPOINT road[4];
  const tagPOINT plane[4] = {{cx - 120, cy + 20}, {cx + 120, cy + 20}, {cx + 120, cy + 35}, {cx - 120, cy + 35}};
  for (int i = 0; i < 4; ++i) scene.projection.GetLean()->PlaneToScreen(&plane[i], 0, &road[i], static_cast<double*>(nullptr));
  shadows.DrawShadow(road, 4);
  shadows.Draw(rec.get(), &scene.settings, &scene.projection, nullptr);

  scene.houses.SetWallDrawParams(0, 2, false);
  scene.houses.StartDraw(rec.get(), &scene.settings, &scene.projection);
  const uint32_t colours[] = {0x6080C0, 0x90A0B0, 0x4070A0, 0xA08070, 0x7090D0};
  const int at[][3] = {{-110, -80, 12}, {-50, -100, 30}, {20, -70, 20}, {70, -120, 45}, {-20, -20, 8}};
  for (unsigned i = 0; i < 5; ++i)
    scene.Add(TiltedScene::Square(cx + at[i][0], cy + at[i][1], 36), colours[i], at[i][2], i + 1);
  scene.Draw(rec.get());

  vx_vector<CTP_TrackSeg> track(1);
  for (int i = 0; i <= 20; ++i) {
    DBL_POINT screen{10.0 + 15 * i, kH - 10.0 - 3 * i};
    double lon = 0, lat = 0;
    scene.projection.ScreenToGeo(&screen, &lon, &lat);
    track[0].points.push_back(CTP_TrackPoint{lat, lon, 0});
  }
  VxDrawTrack trackLayer;
  trackLayer.SetTrack(&track);
  trackLayer.Draw(rec.get(), &scene.settings, &scene.projection, nullptr);

  std::vector<uint32_t> host(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) host[size_t(y) * kW + x] = VxDeviceToHost(Pixel(*rec, x, y));
  const std::string picture = vxtest::PicturePath("DrawTextureHouses_TiltedScene");
  EXPECT_TRUE(vxtest::WritePng(picture, kW, kH, host.data())) << picture;
  EXPECT_GT(scene.Walls(), 4);
  EXPECT_EQ(Pixel(*rec, kW / 2, 0), VxColorToDevice(0xDD850D)) << "sky on the top row";
}

}  // namespace
