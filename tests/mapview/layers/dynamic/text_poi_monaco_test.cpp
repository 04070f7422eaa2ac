// The text POI layer drawn over the map layer's frame of Monaco (our map
// writer's drawing form of the OpenStreetMap extract) on the sample pack's
// "TextDPoi" presentation: events of several ages on the demo drive's
// streets, each framed in the label border colour; a selected one's
// information box until its time is up; the users' texts as plain clock
// texts past their variant's scales; the night palette. Each frame is saved
// as PNG for review.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../map_frame_fixture.h"
#include "../objects/objects_fixture.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "support/le_bytes.h"
#include "support/png_file.h"
#include "support/test_clocks.h"

namespace {

const char* kOdbl = "Data (c) OpenStreetMap contributors, ODbL 1.0";
constexpr int kW = int(vxtest::kFrameWidth), kH = int(vxtest::kFrameHeight);
// The layer's label border, 0x00BBGGRR: pure red.
constexpr uint32_t kBorder = 0x000000FF;
constexpr int64_t kNow = 1735732800;  // 2025-01-01 12:00 UTC
constexpr double kUnitsPerDegree = 16777216.0 / 180.0;

struct Event {
  GEO_POINT at;
  uint8_t type;
  int64_t ageSeconds;
  std::u16string text;
};

// Points of the demo's drive (a shortest path over the extract's roads).
std::vector<GEO_POINT> DrivePoints(std::initializer_list<int> rows) {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/host/demo/data/sample_track.csv");
  std::vector<GEO_POINT> all;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream s(line);
    GEO_POINT p{0, 0};
    char comma = 0;
    s >> p.lat >> comma >> p.lon;
    all.push_back(p);
  }
  std::vector<GEO_POINT> out;
  for (int r : rows) out.push_back(all.at(size_t(r)));
  return out;
}

// The server's square block: one group per event, in the block's units.
int Import(VxDrawDinTextPoi& layer, const std::vector<Event>& events) {
  vxtest::Bytes heads, points;
  uint32_t key = 100;
  for (const Event& e : events) {
    heads.insert(heads.end(), {0, e.type, 1, 0, 0, 0, 0, 0});
    vxtest::PutU32(heads, key++);
    vxtest::PutU32(points, uint32_t(int32_t(e.at.lat * kUnitsPerDegree)));
    vxtest::PutU32(points, uint32_t(int32_t(e.at.lon * kUnitsPerDegree)));
    vxtest::PutU32(points, uint32_t(kNow - e.ageSeconds));
    vxtest::PutU32(points, uint32_t(e.text.size()));
    for (char16_t u : e.text) points.insert(points.end(), {uint8_t(u), uint8_t(u >> 8)});
  }
  return layer.AddSquareFromBinary(heads.data(), unsigned(events.size()), points.data(), unsigned(events.size()),
                                   unsigned(points.size()));
}

class TextPoiOverMonaco : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    const std::vector<GEO_POINT> drive = DrivePoints({48, 59, 70, 80, 200});
    events = {{drive[0], 0, 45 * 60, u"Road works until May"},
              {drive[1], 0, 3 * 3600 + 40 * 60, u"Accident, the left lane is closed for the whole morning"},
              {drive[2], 0, 2 * 86400, u"Police check"},
              {drive[3], 1, 10 * 60, u"Market day"}};
    far = drive[4];
    frame.centre = GEO_POINT{(drive[0].lat + drive[3].lat) / 2, (drive[0].lon + drive[3].lon) / 2};
    frame.scale = 15000;
    ASSERT_EQ(1, Import(layer, events));
  }

  // The map, then the layer; the events' screen points, all on the screen.
  std::vector<tagPOINT> DrawFrame() {
    world.Draw(frame);
    layer.Draw(&world.device, Settings(), Projection(), nullptr);
    return ScreenPoints();
  }
  std::vector<tagPOINT> ScreenPoints() {
    std::vector<tagPOINT> out;
    for (const Event& e : events) {
      tagPOINT s{0, 0};
      EXPECT_TRUE(Projection()->GeoToScreen3D(e.at, &s));
      EXPECT_TRUE(s.x > 60 && s.x < kW - 60 && s.y > 60 && s.y < kH - 20) << s.x << "," << s.y;
      out.push_back(s);
    }
    return out;
  }
  // Border pixels of the frame around an event's text, centred on it.
  int Border(const tagPOINT& s) { return vxtest::CountColour(world.device, s.x - 120, s.y - 40, s.x + 120, s.y + 25, kBorder); }
  void Save(const char* name) {
    const std::vector<uint32_t> pixels = vxtest::SoftwareFrame(world.device, kW, kH);
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(name), kW, kH, pixels.data(), kOdbl));
  }
  VX_VIEW_SETTINGS* Settings() { return world.view->GetViewSettings(); }
  VxProjection* Projection() { return world.view->GetProjection(); }

  vxtest::FixedClocks clocks{1000000, kNow};
  vxtest::MapWorld world{VX_MONACO_DRAW_MAP};
  VxDrawDinTextPoi layer{world.ws.GetResources()};
  vxtest::FrameSetting frame;
  std::vector<Event> events;
  GEO_POINT far{0, 0};  // a point of the drive farther east
};

TEST_F(TextPoiOverMonaco, EveryEventIsFramedAtItsPoint) {
  const std::vector<tagPOINT> at = DrawFrame();
  Save("TextPoiOverMonaco_Day");
  for (size_t i = 0; i < at.size(); ++i) EXPECT_GT(Border(at[i]), 40) << i;
}

TEST_F(TextPoiOverMonaco, PastTheUsersVariantTheirTextsArePlainClockTexts) {
  frame.scale = 50000;  // beyond 1:20,000 only type 1 keeps its variant
  // The note moves away, so that its frame stays clear of the others.
  events[3].at = far;
  frame.centre = GEO_POINT{(events[0].at.lat + far.lat) / 2, (events[0].at.lon + far.lon) / 2};
  ASSERT_EQ(1, Import(layer, events));
  // Dark pixels above the first event, without the layer and with it.
  const auto dark = [](uint32_t c) { return (c >> 16 & 0xFF) < 80 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) < 80; };
  world.Draw(frame);
  const std::vector<tagPOINT> at = ScreenPoints();
  const int mapOnly = vxtest::CountWhere(world.device, at[0].x - 30, at[0].y - 80, at[0].x + 40, at[0].y, dark);
  layer.Draw(&world.device, Settings(), Projection(), nullptr);
  Save("TextPoiOverMonaco_PlainClockTexts");
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Border(at[i]), 0) << i;
  EXPECT_GT(Border(at[3]), 40) << "the server's note is framed at this scale";
  EXPECT_GT(vxtest::CountWhere(world.device, at[0].x - 30, at[0].y - 80, at[0].x + 40, at[0].y, dark), mapOnly + 20)
      << "the clock text 11:15";
}

TEST_F(TextPoiOverMonaco, AtNightTheFramesStay) {
  frame.palette = VX_PALETTE_NIGHT;
  const std::vector<tagPOINT> at = DrawFrame();
  Save("TextPoiOverMonaco_Night");
  for (size_t i = 0; i < at.size(); ++i) EXPECT_GT(Border(at[i]), 40) << i;
  // The texts take the presentation's light night colour.
  const auto light = [](uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200; };
  EXPECT_GT(vxtest::CountWhere(world.device, at[0].x - 80, at[0].y - 40, at[0].x + 80, at[0].y + 20, light), 10);
}

TEST_F(TextPoiOverMonaco, TheSelectedEventsBoxStaysForThirtySeconds) {
  DrawFrame();
  ASSERT_TRUE(layer.SelectNearest(events[1].at.lat, events[1].at.lon, 0.02));
  ASSERT_TRUE(layer.IsSelectionShown());
  cFrame screen(0, 0, kW, kH);
  // On a map without the layer, only the box is drawn.
  world.Draw(frame);
  layer.DrawInfoPoi(&world.device, Settings(), Projection(), &screen);
  Save("TextPoiOverMonaco_InformationBox");
  const std::vector<tagPOINT> at = ScreenPoints();
  EXPECT_GT(Border(at[1]), 40);
  EXPECT_EQ(Border(at[0]), 0);
  EXPECT_TRUE(layer.IsSelectionShown());
  vxtest::AdvanceTick(&vxtest::TestTick(), 30001);
  world.Draw(frame);
  layer.DrawInfoPoi(&world.device, Settings(), Projection(), &screen);
  EXPECT_EQ(Border(at[1]), 0);
  EXPECT_FALSE(layer.IsSelectionShown());
}

// A tap selects the nearest event within size x 5 pixels; outside the
// presentation's scales a tap selects nothing.
TEST_F(TextPoiOverMonaco, ATapSelectsTheEventUnderIt) {
  const std::vector<tagPOINT> at = DrawFrame();
  layer.SelectNearest(Projection(), Settings(), 4.0, at[2].x + 5, at[2].y);
  ASSERT_TRUE(layer.IsSelectionShown());
  EXPECT_EQ(layer.Selection().text, u"Police check");
  layer.SelectNearest(Projection(), Settings(), 4.0, at[2].x + 5, at[2].y);
  EXPECT_FALSE(layer.IsSelectionShown()) << "the second tap hides it";
  frame.scale = 500000;
  world.Draw(frame);
  const std::vector<tagPOINT> far = ScreenPoints();
  layer.SelectNearest(Projection(), Settings(), 4.0, far[2].x, far[2].y);
  EXPECT_FALSE(layer.IsSelectionShown());
}

// A point's owner text is a framed label 55 pixels above it with its label
// flag 1, a bare "." with 0; selecting the point toggles between the two.
TEST_F(TextPoiOverMonaco, AnOwnerTextIsAFramedLabelAboveThePoint) {
  const cDObj first = layer.Points().at(0).begin()->second[0];
  ASSERT_EQ(1, layer.SetOwner(0, first.lat, first.lon, u"Owner text"));
  const tagPOINT at = DrawFrame()[0];
  Save("TextPoiOverMonaco_OwnerLabel");
  const auto above = [&] { return vxtest::CountColour(world.device, at.x - 80, at.y - 130, at.x + 80, at.y - 30, kBorder); };
  EXPECT_GT(above(), 40) << at.x << "," << at.y;
  ASSERT_TRUE(layer.SearchItems(first.lat, first.lon, 0.005));
  layer.SelectPoiByIdx(0);
  DrawFrame();
  EXPECT_EQ(above(), 0) << "a dot, not framed";
}

}  // namespace
