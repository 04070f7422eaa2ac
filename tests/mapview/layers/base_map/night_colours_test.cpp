// The map layer's night colours: the six triples with their defaults and
// ranges, and the day-to-night turn against a reference written from the
// HLS rules over a sweep of colours.
#include <gtest/gtest.h>

#include "../hls_reference.h"
#include "../layer_fixtures.h"
#include "mapview/layers/base_map/draw_map.h"

namespace {

using vxtest::ReferenceNightColour;

struct Triple {
  double hue, lum, sat;
};

Triple Night(const VxDrawMap& map, int type) {
  Triple t{9, 9, 9};
  map.GetNightHLS(VX_TYPE_HLS_DATA(type), &t.hue, &t.lum, &t.sat);
  return t;
}

TEST(NightColours, TheSixTriplesTakeTheirDefaultsOrTheClampedCatalogValues) {
  VxDrawMap plain(nullptr, nullptr, nullptr);
  vxtest::PackResources pack(VX_TABLES_PACK);
  ASSERT_TRUE(pack.ok());
  VxDrawMap tuned(nullptr, pack.get(), nullptr);
  for (int type = 0; type < VX_HLS_NIGHT_TYPES; ++type) {
    const Triple d = Night(plain, type);
    EXPECT_EQ(d.hue, 0.0) << type;
    EXPECT_EQ(d.lum, type == VX_HLS_NIGHT_TEXT ? 0.5 : -0.5) << type;
    EXPECT_EQ(d.sat, 0.5) << type;
    const Triple t = Night(tuned, type);
    const Triple want = type == VX_HLS_NIGHT_LINE ? Triple{0.25, -0.3, 0.8}
                        : type == VX_HLS_NIGHT_TEXT ? Triple{1.0, -1.0, 0.0}  // 5, -7, -2 clamped
                                                    : d;
    EXPECT_EQ(t.hue, want.hue) << type;
    EXPECT_EQ(t.lum, want.lum) << type;
    EXPECT_EQ(t.sat, want.sat) << type;
  }
  for (int type : {-1, 6, 100}) {
    const Triple t = Night(plain, type);
    EXPECT_EQ(t.hue + t.lum + t.sat, 27.0) << "left untouched for type " << type;
  }
}

TEST(NightColours, TheTurnMatchesTheReferenceOverASweep) {
  vxtest::PackResources pack(VX_TABLES_PACK);
  ASSERT_TRUE(pack.ok());
  VxDrawMap plain(nullptr, nullptr, nullptr), tuned(nullptr, pack.get(), nullptr);
  for (VxDrawMap* map : {&plain, &tuned}) {
    for (int type = -1; type <= VX_HLS_NIGHT_TYPES; ++type) {
      // Outside 0..5 the triple is hue 0, lightness 0, saturation 1.
      Triple t{0.0, 0.0, 1.0};
      map->GetNightHLS(VX_TYPE_HLS_DATA(type), &t.hue, &t.lum, &t.sat);
      for (unsigned r = 0; r < 256; r += 51)
        for (unsigned g = 0; g < 256; g += 17)
          for (unsigned b = 0; b < 256; b += 15) {
            const unsigned c = r | g << 8 | b << 16;
            ASSERT_EQ(map->ConvDayNightRgbEx(VX_TYPE_HLS_DATA(type), c, 0), ReferenceNightColour(c, t.hue, t.lum, t.sat))
                << std::hex << c << " type " << std::dec << type;
          }
    }
  }
}

TEST(NightColours, KeptColoursAndNoColourAreNotTurned) {
  VxDrawMap map(nullptr, nullptr, nullptr);
  EXPECT_EQ(map.ConvDayNightRgbEx(VX_HLS_NIGHT_AREA, 0x123456, 1), 0x123456u) << "the day palette keeps colours";
  EXPECT_EQ(map.ConvDayNightRgbEx(VX_HLS_NIGHT_AREA, 0xFFFFFFFF, 0), 0xFFFFFFFFu);
  // Pure red moved half way to black with half its saturation: lightness 0.25, saturation 0.5,
  // so m2 = 0.375 (red 95) and m1 = 0.125 (green and blue 31).
  EXPECT_EQ(map.ConvDayNightRgbEx(VX_HLS_NIGHT_AREA, 0x0000FF, 0), 0x1F1F5Fu);
  EXPECT_EQ(map.ConvDayNightRgbEx(VX_HLS_NIGHT_TEXT, 0xFFFFFF, 0), 0xFFFFFFu);
}

}  // namespace
