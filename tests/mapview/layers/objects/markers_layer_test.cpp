// The markers layer: each marker's label is its name, else its text; the
// pole stands only in the tilted view and only under a label, as high as
// 15 mm times the tilt over 90 degrees; the box is white inside a magenta
// border; markers off the clip rectangle are skipped. A tilted view over
// Monaco with poles is drawn in software and on Mesa and saved side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapview/layers/objects/markers_layer.h"
#include "mapview/stores/markers_store.h"
#include "objects_fixture.h"
#include "platform/text_translator.h"
#include "projection/map_projection.h"

namespace {

constexpr int kW = 240, kH = 180;
constexpr uint32_t kBackground = 0x00505050, kWhite = 0xFFFFFF;
constexpr GEO_POINT kCentre{43.7384, 7.4246};

// The labels the layer asked to translate; the translation is empty, so no
// text is drawn over the boxes and poles.
std::vector<std::u16string> g_labels;
void RecordLabel(vxchar* buffer, unsigned, const vxchar* text) {
  g_labels.emplace_back(text);
  buffer[0] = 0;
}

class MarkerView : public ::testing::Test {
 protected:
  void SetUp() override {
    g_labels.clear();
    VxSetTextTranslator(RecordLabel);
  }
  void TearDown() override { VxSetTextTranslator(nullptr); }

  // 3 pixels a millimetre at 1:5000, the camera's point at (120, 120).
  void Open(VxDevRecord& device, double pitch) {
    device.FillSurface(kBackground);
    vxtest::AimCamera(projection, tagPOINT{kW / 2, 120}, 5000, kCentre, pitch);
    const cFrame screen{0, 0, kW, kH};
    settings.widenedRect = cFrame(-30, -30, kW + 30, kH + 30);
    settings.tilted = pitch > 0;
    if (settings.tilted) {
      ASSERT_TRUE(projection.GetLean()->SetClipWindow(&screen, &settings.widenedRect, &settings.planeFrame));
    } else {
      settings.planeFrame = settings.widenedRect;
    }
  }
  // Where the layer puts a marker.
  tagPOINT Screen(const GEO_POINT& g) {
    tagPOINT p{0, 0};
    EXPECT_TRUE(settings.tilted ? projection.GeoToScreen3D(g, &p) : projection.GeoToPlane(g, &p));
    return p;
  }

  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  VXMarkersStore store{u"markers"};
};

TEST_F(MarkerView, TheLabelIsTheNameElseTheText) {
  const struct {
    const char16_t *name, *text;
    std::vector<std::u16string> labels;
  } cases[] = {{u"Casino", u"Place du Casino", {u"Casino"}},
               {u"", u"Place du Casino", {u"Place du Casino"}},
               {u"", u"", {}}};
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  for (const auto& c : cases) {
    g_labels.clear();
    store.ClearMarkers();
    store.AddMarker(&kCentre, c.name, false, c.text);
    Open(device, 0);
    VxDrawMarkers(&store).Draw(&device, &settings, &projection, nullptr);
    EXPECT_EQ(g_labels, c.labels);
  }
}

TEST_F(MarkerView, ThePoleGrowsWithTheTilt) {
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  EXPECT_EQ(VxDrawMarkers::BoxHalf(&device), 6);  // 2 mm at 3 px/mm
  const struct {
    double pitch;
    int pole;
  } cases[] = {{0, 0}, {30, 15}, {45, 22}, {60, 30}};  // 45 px (15 mm) x tilt / 90, truncated
  for (const auto& c : cases) {
    Open(device, c.pitch);
    EXPECT_EQ(VxDrawMarkers::PoleHeight(&device, &settings, &projection), c.pole) << c.pitch;
  }
}

TEST_F(MarkerView, APoleStandsOnlyUnderALabelInTheTiltedView) {
  const struct {
    double pitch;
    const char16_t* name;
    bool pole;
  } cases[] = {{0, u"Casino", false}, {45, u"Casino", true}, {45, u"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pitch << " " << (c.name[0] ? "named" : "unnamed"));
    VxDevRecord device;
    ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
    store.ClearMarkers();
    store.AddMarker(&kCentre, c.name, false, u"");
    Open(device, c.pitch);
    VxDrawMarkers(&store).Draw(&device, &settings, &projection, nullptr);
    const tagPOINT p = Screen(kCentre);
    const int h = 6;
    // The box: white inside, a magenta border.
    EXPECT_EQ(vxtest::CountColour(device, p.x, p.y, p.x + 1, p.y + 1, kWhite), 1);
    EXPECT_GT(vxtest::CountWhere(device, p.x - h - 1, p.y - h - 1, p.x + h + 2, p.y + h + 2, vxtest::Magentaish), 2 * h);
    // At 45 degrees the pole runs from (x + 3, y - 3) to (x + 11, y - 22),
    // above the box from its top row up.
    const int above = vxtest::CountWhere(device, p.x - 2, p.y - 30, p.x + 16, p.y - h - 1, vxtest::Magentaish);
    if (c.pole) {
      EXPECT_GE(above, 12);
      EXPECT_EQ(vxtest::CountWhere(device, p.x + 9, p.y - 24, p.x + 14, p.y - 20, vxtest::Magentaish) > 0, true)
          << "the pole reaches 22 pixels up";
      EXPECT_EQ(vxtest::CountWhere(device, p.x - 2, p.y - 40, p.x + 20, p.y - 24, vxtest::Magentaish), 0);
    } else {
      EXPECT_EQ(above, 0);
    }
  }
}

TEST_F(MarkerView, MarkersOffTheClipRectangleAreSkipped) {
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  for (double pitch : {0.0, 45.0}) {
    Open(device, pitch);
    store.ClearMarkers();
    // 1:5000 at 3 px/mm is 0.6 px a metre: a kilometre east is far off.
    const GEO_POINT east{kCentre.lat, kCentre.lon + 0.0125};
    store.AddMarker(&east, u"Far", false, u"");
    g_labels.clear();
    VxDrawMarkers(&store).Draw(&device, &settings, &projection, nullptr);
    EXPECT_TRUE(g_labels.empty()) << pitch;
    EXPECT_EQ(vxtest::CountWhere(device, 0, 0, kW, kH, vxtest::Magentaish), 0) << pitch;
  }
}

TEST_F(MarkerView, NothingWithoutStoreOrProjection) {
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  Open(device, 0);
  store.AddMarker(&kCentre, u"Casino", false, u"");
  VxDrawMarkers(nullptr).Draw(&device, &settings, &projection, nullptr);
  VxDrawMarkers(&store).Draw(&device, &settings, nullptr, nullptr);
  VxDrawMarkers(&store).Draw(&device, nullptr, &projection, nullptr);
  EXPECT_EQ(vxtest::CountWhere(device, 0, 0, kW, kH, vxtest::Magentaish), 0);
}

// Places of Monaco with their names, in a view tilted by 45 degrees, through
// both paths; the labels come from the graphics tests' font library.
TEST_F(MarkerView, TiltedMonacoFramesInSoftwareAndOnMesa) {
  VxSetTextTranslator(nullptr);
  vxtest::PictureWorkSpace fonts(VX_SYSTEM_VXF);
  const vxtest::MarkerPlace places[] = {{{43.7384, 7.4246}, u"Casino", u""},
                                        {{43.7392, 7.4232}, u"", u"Opera"},
                                        {{43.7388, 7.4262}, u"Terrasses", u""},
                                        {{43.7398, 7.4255}, u"", u""}};
  vxtest::AddPlaces(store, places);
  settings.markerScale = 0.5;
  VxDevRecord soft;
  ASSERT_EQ(soft.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  Open(soft, 45);
  VxDrawMarkers(&store).Draw(&soft, &settings, &projection, nullptr);
  const std::vector<uint32_t> software = vxtest::SoftwareFrame(soft, kW, kH);
  for (const auto& p : places) {
    const tagPOINT s = Screen(p.at);
    EXPECT_GT(vxtest::CountWhere(soft, s.x - 7, s.y - 7, s.x + 8, s.y + 8, vxtest::Magentaish), 0);
  }

  vxtest::MesaRecord gl(kW, kH, 3.0);
  ASSERT_TRUE(gl.ok());
  gl.Start(kBackground);
  VxDrawMarkers(&store).Draw(&gl.get(), &settings, &projection, nullptr);
  const uint8_t* frame = gl.Present();
  ASSERT_NE(frame, nullptr);
  const vxtest::FrameDifference d =
      vxtest::CompareWithSoftware(frame, software, kW, kH, "MarkerView_TiltedMonaco_OpenGLLeftSoftwareRight");
  for (const auto& p : places) {
    const tagPOINT s = Screen(p.at);
    const uint8_t* px = frame + (size_t(s.y) * kW + s.x) * 4;
    EXPECT_GT(px[0] + px[1] + px[2], 600) << "a white box centre on Mesa too; see " << d.picture;
  }
}

}  // namespace
