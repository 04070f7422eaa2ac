// Real frames of the map layer: the Monaco and West-Oakland maps of our
// writer in their drawing form (classic and block cells) with the sample
// resource pack, by day and night, flat and tilted, at street, town and
// region scales and detail levels 1 and 3 (six frames between them). Each
// frame is drawn twice and must come out the same; the pictures are left
// for review under the test temporary folder (pictures/map_frames_*.png,
// "Data (c) OpenStreetMap contributors, ODbL 1.0").
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../map_frame_fixture.h"
#include "graphics/frame_picture.h"

namespace {

using vxtest::FrameSetting;
using vxtest::MapWorld;

// The centre of the map's record frame.
GEO_POINT MapCentre(VxMapCatalog* catalog) {
  const cFrame& f = catalog->GetRecord(0)->frame;
  const double k = 360.0 / 4294967296.0;
  return {(double(f.y1) + f.y2) / 2 * k, (double(f.x1) + f.x2) / 2 * k};
}

size_t Distinct(const std::vector<uint16_t>& px) {
  std::vector<bool> seen(65536);
  size_t n = 0;
  for (uint16_t p : px) n += !seen[p], seen[p] = true;
  return n;
}

struct Named {
  const char* name;
  FrameSetting setting;
};

// Six frames that take every scale, tilt, detail level and palette, each
// value with both values of every other dimension but one.
std::vector<Named> Frames(GEO_POINT centre) {
  const struct {
    const char* name;
    unsigned scale;
    double pitch;
    VX_DRAW_DETAILES detail;
    VX_PALETTE_TYPE palette;
  } frames[] = {
      {"street_flat_detail3_day", 4000, 0, VX_DRAW_FULL, VX_PALETTE_DAY},
      {"street_tilted_detail1_night", 4000, 50, VX_DRAW_FAST, VX_PALETTE_NIGHT},
      {"town_flat_detail1_day", 25000, 0, VX_DRAW_FAST, VX_PALETTE_DAY},
      {"town_tilted_detail3_night", 25000, 50, VX_DRAW_FULL, VX_PALETTE_NIGHT},
      {"region_flat_detail3_night", 200000, 0, VX_DRAW_FULL, VX_PALETTE_NIGHT},
      {"region_tilted_detail1_day", 200000, 50, VX_DRAW_FAST, VX_PALETTE_DAY},
  };
  std::vector<Named> out;
  for (const auto& f : frames) {
    FrameSetting setting;
    setting.scale = f.scale, setting.centre = centre, setting.pitch = f.pitch, setting.detail = f.detail;
    setting.palette = f.palette;
    out.push_back({f.name, setting});
  }
  return out;
}

class MapFrames : public ::testing::TestWithParam<const char*> {};

TEST_P(MapFrames, EveryFrameIsDrawnAndDrawsTheSameTwice) {
  MapWorld world(GetParam());
  ASSERT_TRUE(world.ok);
  const GEO_POINT centre = MapCentre(world.doc.GetCatalog());
  const std::string map = std::filesystem::path(GetParam()).stem().string();
  const std::string note = vxtest::PicturePath("map_frames_" + map);
  std::ofstream(note.substr(0, note.size() - 4) + ".txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
  for (const Named& n : Frames(centre)) {
    // The texts drawer keeps the texts of the frame before at the same scale
    // and palette, so the frame is drawn once to settle and then twice.
    world.Draw(n.setting);
    const std::vector<uint16_t> first = world.Draw(n.setting);
    const std::vector<uint16_t> second = world.Draw(n.setting);
    EXPECT_EQ(first, second) << n.name;
    vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath("map_frames_" + map + "_" + n.name));
    // Flat street and town frames show the background and several kinds of object.
    if (n.setting.scale < 100000 && n.setting.pitch == 0) {
      EXPECT_GT(Distinct(first), 3u) << n.name;
    }
    EXPECT_EQ(world.view->GetViewSettings()->mainMapIndex, 0) << n.name;
    EXPECT_EQ(world.layer->GetMainMapInView(), 0u) << n.name;  // the only map holds the centre
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, MapFrames, ::testing::Values(VX_MONACO_DRAW_MAP, VX_WO_DRAW_MAP, VX_WO_DRAW_BLOCK_MAP),
                         [](const auto& info) { return std::filesystem::path(info.param).stem().string(); });

}  // namespace
