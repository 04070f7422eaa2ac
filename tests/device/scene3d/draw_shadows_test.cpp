// The shadow and sky layers on a software device record: span bits, the
// once-only darkening, the window's untouched border columns, the even-odd
// notch, and the sky and fog against the horizon row and the palette.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "device/record/dev_record.h"
#include "device/scene3d/software_record.h"
#include "device/scene3d/draw_shadows.h"
#include "device/scene3d/draw_sky.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "projection/map_projection.h"

namespace {

// Checks the shadow mask and the sky and fog layers by drawing into a small record of one plain
// colour and reading back mask bytes or 16-bit pixels of five bits a channel. A shadow test calls
// StartDraw, marks rings in the mask and then calls Draw, which darkens the marked pixels of the
// record in one pass. The sky tests set the horizon row by hand, choose the colours with SetColors
// before drawing, and paint the record green first so that an untouched pixel can be told apart.
constexpr uint16_t kWhite = 0x7FFF;

std::unique_ptr<VxDevRecord> WhiteRecord(unsigned w, unsigned h) { return PlainRecord(w, h, 0xFFFFFF); }

// The shadow tests pass the width and height as right and bottom, the sky tests the last column
// and row: 40 against 39 for a record 40 wide.
VX_VIEW_SETTINGS Window(int l, int t, int r, int b) {
  VX_VIEW_SETTINGS s;
  s.windowLeft = l, s.windowTop = t, s.windowRight = r, s.windowBottom = b;
  return s;
}

// The blend of the device: black at alpha 64 over white.
uint16_t Shaded() { return internal_alphaBlendValue(kWhite, 0, 64); }

TEST(DrawShadows, SpanSetsOnlyItsOwnBits) {
  auto rec = WhiteRecord(32, 4);
  VxDrawShadows shadows(nullptr);
  shadows.StartDraw(rec.get());
  // The ring touches rows 0 and 1, but only row 1 is marked: the fill leaves out the top row of a
  // ring and takes its bottom row.
  const tagPOINT ring[] = {{3, 0}, {12, 0}, {12, 1}, {3, 1}};
  EXPECT_EQ(shadows.DrawConvexShadow(ring, 4, nullptr, nullptr), 1);
  const VxBitBuffer& m = shadows.Mask();
  const uint8_t* row1 = m.m_bytes.data() + m.m_rowBytes;
  // Bits run from the lowest up: column c is bit c & 7 of byte c >> 3, so columns 3 to 7 give 8 +
  // 16 + 32 + 64 + 128 = 0xF8.
  EXPECT_EQ(row1[0], 0xF8);  // columns 3 to 7
  EXPECT_EQ(row1[1], 0x1F);  // columns 8 to 12
  for (size_t i = 0; i < m.m_bytes.size(); ++i)
    if (i != m.m_rowBytes && i != m.m_rowBytes + 1) {
      EXPECT_EQ(m.m_bytes[i], 0) << i;
    }
}

TEST(DrawShadows, OverlappingShadowsDarkenOnce) {
  auto rec = WhiteRecord(40, 20);
  VxDrawShadows shadows(nullptr);
  shadows.StartDraw(rec.get());
  const tagPOINT a[] = {{6, 2}, {24, 2}, {24, 12}, {6, 12}}, b[] = {{16, 6}, {34, 6}, {34, 16}, {16, 16}};
  shadows.DrawShadow(a, 4);
  shadows.DrawShadow(b, 4);
  auto settings = Window(0, 0, 40, 20);
  shadows.Draw(rec.get(), &settings, nullptr, nullptr);
  // The four probes lie in a alone, in both rings, in b alone and in neither. Blending ring by
  // ring would leave the second one darker than Shaded.
  EXPECT_EQ(Pixel(*rec, 10, 5), Shaded());
  EXPECT_EQ(Pixel(*rec, 20, 10), Shaded());
  EXPECT_EQ(Pixel(*rec, 30, 14), Shaded());
  EXPECT_EQ(Pixel(*rec, 30, 4), kWhite);
}

TEST(DrawShadows, FrameWithoutShadowsAndFlatShadowsLeaveTheScreen) {
  auto rec = WhiteRecord(16, 8);
  VxDrawShadows shadows(nullptr);
  shadows.StartDraw(rec.get());
  // With all four points on row 3 there is no row below the top one, so nothing is marked.
  const tagPOINT flat[] = {{0, 3}, {9, 3}, {14, 3}, {4, 3}};
  shadows.DrawShadow(flat, 4);
  const tagPOINT below[] = {{0, 20}, {9, 20}, {9, 30}, {0, 30}};
  shadows.DrawShadow(below, 4);
  EXPECT_EQ(shadows.DrawCustomShadow(below, 4, nullptr, nullptr), 0);
  // A value of 1 means that nothing waits to be darkened: neither the flat ring nor the one below
  // the 8 rows has counted.
  EXPECT_EQ(shadows.Mask().m_changed, 1);
  auto settings = Window(0, 0, 16, 8);
  const tagPOINT all[] = {{-5, -5}, {30, -5}, {30, 30}, {-5, 30}};
  // Marked after the check: the flag alone keeps Draw from darkening.
  shadows.DrawCustomShadow(all, 4, nullptr, nullptr);
  shadows.Draw(rec.get(), &settings, nullptr, nullptr);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(*rec, x, y), kWhite);
}

TEST(DrawShadows, WholeWindowShadowKeepsFiveColumnsEachSide) {
  for (int custom = 0; custom < 2; ++custom) {
    auto rec = WhiteRecord(40, 10);
    VxDrawShadows shadows(nullptr);
    shadows.StartDraw(rec.get());
    const tagPOINT all[] = {{-5, -5}, {50, -5}, {50, 30}, {-5, 30}};
    if (custom)
      shadows.DrawShadow(all, 4);
    else
      EXPECT_EQ(shadows.DrawCustomShadow(all, 4, nullptr, nullptr), 1);
    // DrawCustomShadow called directly leaves the flag at 1. Going through DrawShadow turns it to
    // 0, and only then does Draw darken.
    EXPECT_EQ(shadows.Mask().m_changed, custom ? 0 : 1);
    auto settings = Window(0, 0, 40, 10);
    shadows.Draw(rec.get(), &settings, nullptr, nullptr);
    if (!custom) continue;
    // The ring covers all 40 columns, yet 0 to 4 and 35 to 39 stay white, which leaves 30 dark
    // ones.
    for (int x = 0; x < 40; ++x) EXPECT_EQ(Pixel(*rec, x, 4), x >= 5 && x <= 34 ? Shaded() : kWhite) << x;
  }
}

TEST(DrawShadows, UShadowKeepsItsNotchLight) {
  auto rec = WhiteRecord(40, 40);
  VxDrawShadows shadows(nullptr);
  shadows.StartDraw(rec.get());
  const tagPOINT u[] = {{5, 5}, {15, 5}, {15, 25}, {25, 25}, {25, 5}, {35, 5}, {35, 35}, {5, 35}};
  shadows.DrawShadow(u, 8);
  auto settings = Window(0, 0, 40, 40);
  shadows.Draw(rec.get(), &settings, nullptr, nullptr);
  // Row 15 crosses the ring at 5, 15, 25 and 35, and pairing the crossings fills 5 to 15 and 25 to
  // 35. Row 30 lies below the notch and crosses only at 5 and 35.
  EXPECT_EQ(Pixel(*rec, 10, 15), Shaded());
  EXPECT_EQ(Pixel(*rec, 30, 15), Shaded());
  EXPECT_EQ(Pixel(*rec, 20, 15), kWhite);
  EXPECT_EQ(Pixel(*rec, 20, 30), Shaded());
}

// A tilted projection whose horizon lies on the given screen row.
std::unique_ptr<VxProjection> HorizonAt(int row) {
  auto p = std::make_unique<VxProjection>(false);
  p->GetLean()->m_tilted = 1;
  p->GetLean()->m_screenHorizon = row;
  return p;
}

// Allows one step of 31 in each channel, so that rounding in the gradient does not fail the test.
bool Near(uint16_t pixel, uint32_t colour) {
  uint16_t want = VxColorToDevice(colour);
  for (int shift : {0, 5, 10})
    if (std::abs(int(pixel >> shift & 31) - int(want >> shift & 31)) > 1) return false;
  return true;
}

TEST(DrawSky, GradientRunsFromTheTopRowToTheHorizon) {
  struct Case {
    int day;
    uint32_t top, bottom;
  } cases[] = {{1, 0xDD850D, 0xFDE6B0}, {0, 0x808080, 0x404040}};
  for (const Case& c : cases) {
    auto rec = WhiteRecord(40, 30);
    rec->FillSurface(0x00FF00);
    VxDrawSky sky(nullptr, nullptr);
    sky.SetColors(c.day);
    EXPECT_EQ(sky.SkyTop(), c.top);
    auto settings = Window(0, 0, 39, 29);
    auto proj = HorizonAt(10);  // H + 1 - T = 11, odd: the horizon row is the last
    sky.DrawSky(rec.get(), &settings, proj.get());
    EXPECT_TRUE(Near(Pixel(*rec, 20, 0), c.top)) << c.day;
    EXPECT_TRUE(Near(Pixel(*rec, 20, 10), c.bottom)) << c.day;
    EXPECT_EQ(Pixel(*rec, 20, 12), VxColorToDevice(0x00FF00)) << c.day;
  }
}

TEST(DrawSky, NoSkyAtOrAboveTheTopRowButFogWhileTheHorizonIsNear) {
  struct Case {
    int horizon;
    bool sky, fog;
  } cases[] = {{5, false, true}, {-1, false, false}, {24, true, true}, {0, false, true}};
  for (const Case& c : cases) {
    auto settings = Window(0, 5, 39, 29);
    settings.fogColour = 0x0000FF;
    auto proj = HorizonAt(c.horizon);
    auto rec = WhiteRecord(40, 30);
    rec->FillSurface(0x00FF00);
    VxDrawSky sky(nullptr, nullptr);
    sky.SetColors(1);
    sky.DrawSky(rec.get(), &settings, proj.get());
    EXPECT_EQ(Pixel(*rec, 20, 5) != VxColorToDevice(0x00FF00), c.sky) << c.horizon;
    // The fog gets a green record of its own, so that sky pixels cannot pass for fog.
    auto fogged = WhiteRecord(40, 30);
    fogged->FillSurface(0x00FF00);
    sky.DrawFog(fogged.get(), &settings, proj.get());
    // The probe lies two rows below the horizon. For horizon 0 that is row 2, above the window's
    // top row 5, and fog is still expected there.
    int row = c.horizon < 0 ? 0 : c.horizon + 2;
    EXPECT_EQ(Pixel(*fogged, 20, row) != VxColorToDevice(0x00FF00), c.fog) << c.horizon;
  }
}

}  // namespace
