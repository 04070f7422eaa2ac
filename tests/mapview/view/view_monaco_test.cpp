// Monaco through the map view's own frames: full and fast frames, flat and
// tilted, by day and by night, with the sample resource pack and language
// pack; each is drawn twice alike, a tilted one shows the pack's sky above
// the horizon, and a level-0 frame copies the full frame back. The pictures
// are left for review under the test temporary folder
// (pictures/view_monaco_*.png, "Data (c) OpenStreetMap contributors, ODbL 1.0").
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../layers/map_frame_fixture.h"
#include "graphics/frame_picture.h"
#include "graphics/viewport/pixel_format.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/layers/base_map/draw_map.h"

namespace {

using vxtest::MapWorld;

// The centre of the map's record frame.
GEO_POINT MapCentre(VxMapCatalog* catalog) {
  const cFrame& f = catalog->GetRecord(0)->frame;
  const double k = 360.0 / 4294967296.0;
  return {(double(f.y1) + f.y2) / 2 * k, (double(f.x1) + f.x2) / 2 * k};
}

std::vector<uint16_t> Pixels(VxDevRecord& d) {
  const VIEWPORT* vp = d.GetViewport();
  return std::vector<uint16_t>(vp->pixels, vp->pixels + size_t(vp->width) * vp->height);
}

class ViewMonaco : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    ASSERT_EQ(mapDevice.Initialize(&world.ws, vxtest::kFrameWidth, vxtest::kFrameHeight, 4.0, 0), 1);
    ASSERT_EQ(world.view->SetMapOutputDevice(&mapDevice), 1);
    centre = MapCentre(world.doc.GetCatalog());
    // A horizon near enough to be on the screen of a tilted view.
    world.view->GetProjection()->GetLean()->SetArtifHorizMet(50);
    world.view->GetProjection()->GetLean()->SetArtifHorizPics(200);
  }
  // The camera and palette of a frame; a tilted camera is drawn once first,
  // so its clip window is that of the camera.
  std::vector<uint16_t> Render(unsigned scale, double pitch, VX_DRAW_DETAILES level, VX_PALETTE_TYPE palette) {
    VxView& view = *world.view;
    double rotation = 0;
    view.GetProjection()->SetProjCamera(&scale, &centre, &rotation, &pitch);
    view.GetViewSettings()->paletteType = palette;
    view.Render(level, 0, 0xFFFFFFFF);
    view.Render(level, 0, 0xFFFFFFFF);
    return Pixels(world.device);
  }

  MapWorld world{VX_MONACO_DRAW_MAP};
  VxDevRecord mapDevice;
  GEO_POINT centre{0, 0};
};

TEST_F(ViewMonaco, FramesOfBothLevelsFlatAndTiltedByDayAndNight) {
  const std::string note = vxtest::PicturePath("view_monaco");
  std::ofstream(note.substr(0, note.size() - 4) + ".txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
  const struct {
    const char* name;
    double pitch;
    VX_DRAW_DETAILES level;
    VX_PALETTE_TYPE palette;
  } frames[] = {
      {"flat_level3_day", 0, VX_DRAW_FULL, VX_PALETTE_DAY},
      {"flat_level1_night", 0, VX_DRAW_FAST, VX_PALETTE_NIGHT},
      {"tilted_level3_night", 60, VX_DRAW_FULL, VX_PALETTE_NIGHT},
      {"tilted_level1_day", 60, VX_DRAW_FAST, VX_PALETTE_DAY},
  };
  for (const auto& f : frames) {
    const std::vector<uint16_t> first = Render(6000, f.pitch, f.level, f.palette);
    EXPECT_EQ(world.view->GetLastDrawnLevel(), f.level) << f.name;
    EXPECT_EQ(world.view->GetViewSettings()->mainMapIndex, 0) << f.name;
    world.view->Render(f.level, 0, 0xFFFFFFFF);
    EXPECT_EQ(Pixels(world.device), first) << f.name << ": drawn the same twice";
    vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath(std::string("view_monaco_") + f.name));
    const VX_VIEW_SETTINGS* s = world.view->GetViewSettings();
    const uint16_t background = internal_colorToDevice(world.device.GetViewport(), s->backgroundColour);
    if (f.pitch == 0) continue;
    // Above the horizon the sky picture shows, not the map's background.
    const int horizon = int(world.view->GetProjection()->GetLean()->GetScreenHorizont());
    ASSERT_GT(horizon, 2) << f.name;
    size_t sky = 0;
    for (unsigned x = 0; x < vxtest::kFrameWidth; ++x)
      sky += first[size_t(horizon - 2) * vxtest::kFrameWidth + x] != background;
    EXPECT_EQ(sky, size_t(vxtest::kFrameWidth)) << f.name;
  }
}

TEST_F(ViewMonaco, ALevelZeroFrameAfterAFullOneCopiesIt) {
  const std::vector<uint16_t> full = Render(6000, 0, VX_DRAW_FULL, VX_PALETTE_DAY);
  world.device.FillSurface(0);
  world.view->Render(VX_DRAW_REUSE, 0, 0xFFFFFFFF);
  EXPECT_EQ(Pixels(world.device), full) << "the bottom row too";
}

// A view whose coverage borders are on, over the world's device and map.
class BorderView : public VxView {
 public:
  explicit BorderView(VxWorkSpace* ws) : VxView(ws) {}
  void SetBorders(int on) { m_mapBorders = on; }
};

TEST_F(ViewMonaco, WithBordersOnEachMapsNameIsWrittenAtItsOverviewPosition) {
  BorderView view(&world.ws);
  view.SetCommonOutputDevice(&world.device);
  view.SetDocument(&world.doc);
  VxMapCatalog* catalog = world.doc.GetCatalog();
  GEO_POINT at{0, 0};
  uint32_t overviewScale = 0;
  ASSERT_TRUE(catalog->GetOverviewPosition(0, &at, &overviewScale));
  unsigned scale = 6000;
  double zero = 0;
  view.GetProjection()->SetProjCamera(&scale, &at, &zero, &zero);
  // By the map's scale: up to 299999 0x0000FF (red in the low byte), to
  // 999999 0xFF0000, to 9999999 0xFF00FF, to 49999999 0xFFFF00, then black.
  const uint32_t s = catalog->GetMapScale(0);
  const uint32_t colour = s <= 299999 ? 0xFF0000 : s <= 999999 ? 0x0000FF : s <= 9999999 ? 0xFF00FF
                          : s <= 49999999 ? 0x00FFFF : 0;
  const uint16_t device = internal_colorToDevice(world.device.GetViewport(), colour);
  tagPOINT centre;
  ASSERT_TRUE(view.GetProjection()->GeoToScreen3D(at, &centre));
  auto nameColoured = [&] {
    const std::vector<uint16_t> px = Pixels(world.device);
    size_t n = 0;
    for (int y = std::max(0, int(centre.y) - 30); y < std::min(int(vxtest::kFrameHeight), int(centre.y) + 30); ++y)
      for (int x = std::max(0, int(centre.x) - 100); x < std::min(int(vxtest::kFrameWidth), int(centre.x) + 100); ++x)
        n += px[size_t(y) * vxtest::kFrameWidth + x] == device;
    return n;
  };
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  const size_t without = nameColoured();
  view.SetBorders(1);
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  EXPECT_GT(nameColoured(), without + 10) << "the map's name, in its scale's colour";
  view.SetSearchMode(1);
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  EXPECT_EQ(nameColoured(), without) << "search mode draws no borders";
}

}  // namespace
