// The parsed-line drawer over a polyline source and raised-piece sink of the
// test's own: layers from the description or the object's values, the
// marked layer, border style, the four-layer railway strike, night colours,
// hairlines plain and offset, the band limit, dashes, raised pieces, and
// each polyline read once per object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/alloc_fault.h"
#include "graphics/frame_picture.h"
#include "mapview/draw/parsed_line_draw.h"
#include "mapview/draw/raster_fixture.h"
#include "mapview/layers/base_map/draw_map.h"

namespace {

using vxtest::RasterCanvas;

// One object: a single part in screen (= plane) pixels, levels optional.
class FakeSource : public VxLinePolylineSource {
 public:
  explicit FakeSource(std::vector<DBL_POINT> pts, bool withLevels = false) : m_levelled(withLevels) {
    for (const DBL_POINT& p : pts) {
      m_screen.push_back({vxlong(p.x), vxlong(p.y)});
      m_real.push_back({float(p.x), float(p.y)});
      m_eighths.push_back({vxlong(p.x * 8), vxlong(p.y * 8)});
      m_levels.push_back(withLevels ? 3 : 0);
    }
    m_sizes[0] = uint32_t(pts.size());
  }
  int GetScreenPolyline(uint32_t* points, uint32_t* parts, const tagPOINT** xy, const uint32_t** sizes) override {
    ++screenReads;
    *points = uint32_t(m_screen.size()), *parts = 1, *xy = m_screen.data(), *sizes = m_sizes;
    return 1;
  }
  int GetRealPolyline(uint32_t* points, uint32_t* parts, const FLT_POINT** xy, const uint32_t** sizes) override {
    ++realReads;
    *points = uint32_t(m_real.size()), *parts = 1, *xy = m_real.data(), *sizes = m_sizes;
    return 1;
  }
  bool HasLevels() override { return m_levelled; }
  int GetLevelPolyline(uint32_t* points, uint32_t* parts, const tagPOINT** xy, const uint32_t** sizes,
                       const int** levels) override {
    ++levelReads;
    *points = uint32_t(m_eighths.size()), *parts = 1, *xy = m_eighths.data(), *sizes = m_sizes;
    *levels = m_levels.data();
    return 1;
  }
  int screenReads = 0, realReads = 0, levelReads = 0;

 private:
  bool m_levelled;
  std::vector<tagPOINT> m_screen, m_eighths;
  std::vector<FLT_POINT> m_real;
  std::vector<int> m_levels;
  uint32_t m_sizes[1] = {0};
};

struct RaisedCall {
  unsigned count;
  int divisor;
  unsigned long colour;
  int priority;
  unsigned width;
  bool shadow;
  int type;
};

class FakeSink : public VxRaisedPieceSink {
 public:
  void AddRoadAcc(VxProjection*, const tagPOINT*, unsigned count, const int* levels, int divisor,
                  unsigned long colour, double zOffset, int priority, unsigned halfWidth, bool shadow,
                  int type) override {
    EXPECT_NE(levels, nullptr);
    EXPECT_EQ(zOffset, 0.0);
    calls.push_back({count, divisor, colour, priority, halfWidth, shadow, type});
  }
  std::vector<RaisedCall> calls;
};

struct Scene {
  RasterCanvas canvas;
  FakeSource source;
  FakeSink sink;
  VxParsedLineDrawer drawer{&source, &sink};
  VX_PARSED_LINE_VIEW view;

  explicit Scene(std::vector<DBL_POINT> pts, bool levels = false, int w = 300, int h = 200, double pitch = 0)
      : canvas(w, h, pitch), source(std::move(pts), levels) {
    view.roadPixelUnit = 0.1;  // ten width units a pixel
    view.tilted = pitch > 0;
    drawer.SetView(view);
  }
  void Draw(const char16_t* text, int style = -1, int colour = -1, int width = -1, int offset = -1) {
    drawer.DrawParsedNameLine(canvas.set, text, style, colour, width, offset);
  }
  // Covered rows in one column.
  int Thickness(int x) const {
    int n = 0;
    for (int y = 0; y < canvas.vp()->height; ++y) n += canvas.Covered(x, y);
    return n;
  }
};

const std::vector<DBL_POINT> kLine = {{20, 100}, {280, 100}};

TEST(ParsedLine, BandFromTheShortForm) {
  Scene s(kLine);
  s.Draw(u"#rFF0000 w150");  // 150 units: 15 pixels, red
  EXPECT_EQ(s.canvas.At(150, 100), s.canvas.Device(0x0000FF));
  EXPECT_NEAR(s.Thickness(150), 15, 1);
  EXPECT_FALSE(s.canvas.Covered(15, 100));  // no caps
  EXPECT_EQ(s.source.realReads, 1);
}

TEST(ParsedLine, WithoutADescriptionTheObjectsValuesMakeOneLayer) {
  Scene s(kLine);
  s.Draw(nullptr, -1, -1, 100, -1);  // no colour: nothing
  EXPECT_EQ(s.canvas.CoveredCount(), 0);
  s.Draw(nullptr, -1, 0x00FF00, 100, -5);  // negative offset taken as 0
  EXPECT_EQ(s.canvas.At(150, 100), s.canvas.Device(0x00FF00));
  EXPECT_NEAR(s.Thickness(150), 10, 1);
  Scene none(kLine);
  none.Draw(u"r00FF00;w100");  // not a description: no layers
  none.Draw(u"#fArial:10;s109");
  EXPECT_EQ(none.canvas.CoveredCount(), 0);
}

TEST(ParsedLine, TheMarkedLayerTakesTheObjectsValues) {
  Scene s(kLine);
  s.Draw(u"#r000000;w200#r0000FF;w40;*", -1, 0x00FF00, 80, -1);
  EXPECT_NEAR(s.Thickness(150), 20, 1);
  EXPECT_EQ(s.canvas.At(150, 100), s.canvas.Device(0x00FF00));  // the marked layer on top, 8 pixels
  EXPECT_EQ(s.canvas.At(150, 93), s.canvas.Device(0x000000));
}

TEST(ParsedLine, BorderStyleOutlinesOneLayerFortyUnitsNarrower) {
  for (int width : {30, 41}) {  // under 2 pixels once 40 units are taken off: nothing
    Scene s(kLine);
    s.Draw(nullptr, 1, 0x000000, width, 0);
    EXPECT_EQ(s.canvas.CoveredCount(), 0) << width;
  }
  Scene s(kLine);
  s.Draw(nullptr, 1, 0x000000, 140, 0);  // outline of a band of 10 pixels
  EXPECT_TRUE(s.canvas.Covered(150, 95));
  EXPECT_TRUE(s.canvas.Covered(150, 105));
  EXPECT_FALSE(s.canvas.Covered(150, 100));
  // Two layers: no border style.
  Scene two(kLine);
  two.Draw(u"#r000000;w140#r0000FF;w20", 1);
  EXPECT_TRUE(two.canvas.Covered(150, 100));
}

TEST(ParsedLine, NoBandIsWiderThanAThousandPixels) {
  Scene s({{600, 20}, {600, 60}}, false, 1400, 80);
  s.Draw(u"#r000000;w50000");  // 5000 pixels asked
  int covered = 0;
  for (int x = 0; x < 1400; ++x) covered += s.canvas.Covered(x, 40);
  EXPECT_NEAR(covered, 1000, 1);
}

TEST(ParsedLine, HairlinesPlainAndOffset) {
  Scene s({{20, 50}, {150, 50}, {150, 150}});
  s.Draw(u"#r000000;w10");  // one pixel
  EXPECT_TRUE(s.canvas.Covered(80, 50));
  EXPECT_TRUE(s.canvas.Covered(150, 120));
  EXPECT_FALSE(s.canvas.Covered(80, 51));
  EXPECT_EQ(s.source.screenReads, 1);
  Scene o({{20, 50}, {150, 50}, {150, 150}});
  o.Draw(u"#r000000;w10;y50");  // 50 units: 5 pixels to the right of travel
  EXPECT_TRUE(o.canvas.Covered(80, 55));
  EXPECT_FALSE(o.canvas.Covered(80, 50));
  EXPECT_TRUE(o.canvas.Covered(145, 120));  // met inside the corner at (145, 55)
  EXPECT_EQ(o.source.realReads, 1);
  // A band's offset is not applied.
  Scene b(kLine);
  b.Draw(u"#r000000;w60;y200");
  EXPECT_TRUE(b.canvas.Covered(150, 100));
}

TEST(ParsedLine, FourLayerRailwayBecomesAStrikeUnderItsDashes) {
  // Dark base 30, light dashes 20 of 40:40, two light side lines: drawn as
  // a light strike of 50 with dark dashes of 20.
  Scene s(kLine);
  s.Draw(u"#r404040;w300#rC0C0C0;w200;p400:400#rC0C0C0;y150#rC0C0C0;y-150");
  const uint16_t light = s.canvas.Device(0xC0C0C0), dark = s.canvas.Device(0x404040);
  EXPECT_EQ(s.canvas.At(40, 100), dark);    // first dash from 20 to 60
  EXPECT_EQ(s.canvas.At(80, 100), light);   // gap: the strike shows
  EXPECT_EQ(s.canvas.At(120, 100), dark);
  EXPECT_EQ(s.canvas.At(40, 91), dark);     // dashes 20 wide
  EXPECT_EQ(s.canvas.At(40, 85), light);    // the strike 50 wide...
  EXPECT_EQ(s.canvas.At(40, 124), s.canvas.background);  // ...so nothing beyond 25
  // The same in the tilted view, with strike bands on the plane.
  Scene t(kLine, false, 300, 200, 60);
  t.Draw(u"#r404040;w300#rC0C0C0;w200;p400:400#rC0C0C0;y150#rC0C0C0;y-150");
  EXPECT_GT(t.canvas.CoveredCount(), 1000);
  vxtest::SaveFrame(s.canvas.vp(), vxtest::PicturePath("parsed_railway_flat"));
  vxtest::SaveFrame(t.canvas.vp(), vxtest::PicturePath("parsed_railway_tilted"));
}

uint32_t Swap(void* context, uint32_t colour) {
  ++*static_cast<int*>(context);
  return colour ^ 0xFFFFFF;
}

TEST(ParsedLine, NightPaletteConvertsEachLayerColour) {
  int calls = 0;
  Scene day(kLine);
  day.view.nightLineColour = Swap;
  day.view.nightContext = &calls;
  day.drawer.SetView(day.view);
  day.Draw(u"#r00FF00;w100");
  EXPECT_EQ(day.canvas.At(150, 100), day.canvas.Device(0x00FF00));
  EXPECT_EQ(calls, 0);
  Scene night(kLine);
  night.view = day.view;
  night.view.palette = 2;
  night.drawer.SetView(night.view);
  night.Draw(u"#r00FF00;w100#r0000FF;w40");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(night.canvas.At(150, 100), night.canvas.Device(0x00FFFF));
  EXPECT_EQ(night.canvas.At(150, 96), night.canvas.Device(0xFF00FF));
}

TEST(ParsedLine, DashedLayer) {
  Scene s(kLine);
  s.Draw(u"#r000000;w40;p300:200");  // 4 pixels, 30 drawn, 20 gap
  EXPECT_TRUE(s.canvas.Covered(35, 100));
  EXPECT_FALSE(s.canvas.Covered(60, 100));
  EXPECT_TRUE(s.canvas.Covered(85, 100));
}

TEST(ParsedLine, LevelledLinesAreRaisedInTheTilted3DMode) {
  Scene s(kLine, true, 300, 200, 60);
  s.view.raised3D = true;
  s.drawer.SetView(s.view);
  s.Draw(u"#r0000FF;w80#r00FF00;w40", 2);
  ASSERT_EQ(s.sink.calls.size(), 2u);  // each band layer, one part each
  EXPECT_EQ(s.sink.calls[0].count, 2u);
  EXPECT_EQ(s.sink.calls[0].divisor, 10);
  EXPECT_EQ(s.sink.calls[0].colour, 0xFF0000u);
  EXPECT_EQ(s.sink.calls[0].priority, 16);  // style 2 x 8 + 8 x 0 / 1
  EXPECT_EQ(s.sink.calls[0].width, 8u);
  EXPECT_TRUE(s.sink.calls[0].shadow);
  EXPECT_EQ(s.sink.calls[0].type, 8);
  EXPECT_EQ(s.sink.calls[1].width, 4u);
  EXPECT_EQ(s.source.levelReads, 1);
  EXPECT_EQ(s.source.realReads, 0);
  EXPECT_EQ(s.canvas.CoveredCount(), 0);
  // Flat, or without levels: drawn, nothing raised.
  Scene flat(kLine, true);
  flat.view.raised3D = true;
  flat.drawer.SetView(flat.view);
  flat.Draw(u"#r0000FF;w80");
  EXPECT_TRUE(flat.sink.calls.empty());
  EXPECT_GT(flat.canvas.CoveredCount(), 0);
}

TEST(ParsedLine, AFailedAllocationSkipsTheLayer) {
  Scene s(kLine);
  vx_fail_allocation_after(1);  // the layer's working buffer
  s.Draw(u"#r000000;w100");
  EXPECT_TRUE(vx_allocation_failure_injected());
  vx_fail_allocation_after(0);
  EXPECT_EQ(s.canvas.CoveredCount(), 0);
  s.Draw(u"#r000000;w100");
  EXPECT_GT(s.canvas.CoveredCount(), 0);
}

// The map layer's member: the frame's settings give the road pixel unit,
// the tilt and the palette; night colours are the layer's line triple.
TEST(ParsedLine, TheMapLayerDrawsThroughItsConnectedParts) {
  Scene s(kLine);
  VxDrawMap map(nullptr, nullptr, nullptr);
  VX_VIEW_SETTINGS settings;
  settings.roadPixelUnit = 0.2;
  s.canvas.set.settings = &settings;
  map.DrawParsedNameLine(s.canvas.set, u"#r00FF00;w100", -1, -1, -1, -1);
  EXPECT_EQ(s.canvas.CoveredCount(), 0);  // no polyline source connected yet
  map.SetParsedLineParts(&s.source, &s.sink);
  map.DrawParsedNameLine(s.canvas.set, u"#r00FF00;w100", -1, -1, -1, -1);
  EXPECT_NEAR(s.Thickness(150), 20, 1);
  EXPECT_EQ(s.canvas.At(150, 100), s.canvas.Device(0x00FF00));
  settings.paletteType = VX_PALETTE_NIGHT;
  map.DrawParsedNameLine(s.canvas.set, u"#r00FF00;w100", -1, -1, -1, -1);
  EXPECT_EQ(s.canvas.At(150, 100), s.canvas.Device(map.ConvDayNightRgbEx(VX_HLS_NIGHT_LINE, 0x00FF00, 0)));
  EXPECT_NE(map.ConvDayNightRgbEx(VX_HLS_NIGHT_LINE, 0x00FF00, 0), 0x00FF00u);
}

}  // namespace
