// The warning-objects layer's panel: every shown object's icon from the
// left-top position, 5 pixels apart, inside a frame 10 pixels wider filled
// grey at half opacity and outlined in red (0x0000FF); the panel switch
// shows dynamic POI, map objects or both; the brief row holds one icon per
// category and no frame; the distances above and below the icons. Frames of
// both modes, day and night, are drawn in software and on Mesa and saved
// side by side.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../layer_fixtures.h"
#include "foundation/text/wide_runtime.h"
#include "mapview/layers/objects/warning_objects.h"
#include "objects_fixture.h"

namespace {

constexpr int kW = 240, kH = 120;
constexpr uint32_t kBackground = 0x00C8D8C0;
// Icon colours, 0x00BBGGRR, none near the red outline or the grey fill.
constexpr uint32_t kAccident = 0x0000C0FF, kLimit = 0x00FF8000, kCamera = 0x0000A000;
// Nine-point texts about 12 pixels high at 3 pixels a millimetre.
constexpr double kFontCoeff = 0.45;
const uint32_t kSpd060 = 511, kFixedCamera = 601, kAccidentCode = 701;

VX_WARNING_OBJ MapObject(uint32_t code, uint32_t kind, uint32_t serial, double distance, bool inZone,
                         double second = 0) {
  VX_WARNING_OBJ w;
  w.source = VX_WARN_SRC_MAP_POI;
  w.id = uint64_t(kind) << 48 | serial;
  w.code = code;
  w.distance = distance;
  w.secondDistance = second;
  w.state = inZone ? 4 : 0;
  return w;
}

// A dynamic POI reported at minute 600 of the day (UTC).
VX_WARNING_OBJ Dynamic(double distance) {
  VX_WARNING_OBJ w;
  w.source = VX_WARN_SRC_DYN_POI;
  w.id = uint64_t(600) << 32 | 9;
  w.code = kAccidentCode;
  w.distance = distance;
  return w;
}

void AddIcons(vxtest::PictureWorkSpace& pictures) {
  pictures.Add(u"accident", 20, 20, kAccident);
  pictures.Add(u"limit60", 20, 20, kLimit);
  pictures.Add(u"camera", 20, 20, kCamera);
}

class WarnPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pack.ok());
    AddIcons(pictures);
    // Sorted: the dynamic POI, then the map objects by id (kind 70 before 72).
    layer.ResetObjects();
    layer.SetSpeed(65);
    const VX_WARNING_OBJ objects[] = {MapObject(kFixedCamera, 72, 4, 420, false),
                                      MapObject(kSpd060, 70, 3, 180, true, 650), Dynamic(1250)};
    for (const auto& o : objects) layer.AddWarnObject(&o);
    layer.CheckChangeContent();
    settings.showWarningPanel = 3;
    layer.SetLeftTopPosition(50, 30);
  }
  void Draw(VxDevRecord& device) {
    device.FillSurface(kBackground);
    layer.Draw(&device, &settings, nullptr, nullptr);
  }
  void ExpectIcons(VxDevRecord& device, const std::vector<std::pair<int, uint32_t>>& icons) {
    for (const auto& icon : icons) EXPECT_TRUE(IconAt(device, icon.first, icon.second)) << icon.first;
  }
  // A new software record with the layer drawn on it.
  std::unique_ptr<VxDevRecord> Drawn() {
    auto device = std::make_unique<VxDevRecord>();
    EXPECT_EQ(device->Initialize(nullptr, kW, kH, 3.0, 0), 1);
    Draw(*device);
    return device;
  }
  // The icon of that colour fills the 20 x 20 square from (x, 30).
  bool IconAt(VxDevRecord& device, int x, uint32_t colour) {
    return vxtest::CountColour(device, x + 1, 31, x + 19, 49, colour) == 18 * 18;
  }

  vxtest::PackResources pack{VX_OBJECTS_PACK};
  vxtest::PictureWorkSpace pictures;
  VX_VIEW_SETTINGS settings;
  VxDrawWarnObj layer{pack.get(), nullptr};
};

TEST_F(WarnPanel, AllObjectsLineUpInsideTheFrame) {
  layer.SetViewAllObject();
  auto drawn = Drawn();
  VxDevRecord& device = *drawn;
  ExpectIcons(device, {{50, kAccident}, {75, kLimit}, {100, kCamera}});
  // The icons span (50, 30) - (120, 50); the frame (40, 20) - (130, 60).
  const uint32_t fill = vxtest::HostPixel(device, 45, 40);
  EXPECT_NE(fill, vxtest::HostPixel(device, 35, 40));
  EXPECT_EQ(vxtest::HostPixel(device, 35, 40), VxDeviceToHost(VxColorToDevice(kBackground)));
  for (int shift : {0, 8, 16}) {  // half of 0x80 over half of the background
    const int expected = (0x80 + int(kBackground >> shift & 0xFF)) / 2;
    EXPECT_NEAR(int(fill >> (16 - shift) & 0xFF), expected, 10) << shift;
  }
  EXPECT_GE(vxtest::CountColour(device, 38, 18, 132, 62, 0x0000FF), 2 * (90 + 40));
  EXPECT_EQ(vxtest::HostPixel(device, 135, 40), VxDeviceToHost(VxColorToDevice(kBackground)));
}

TEST_F(WarnPanel, ThePanelSwitchChoosesTheKindsShown) {
  layer.SetViewAllObject();
  const struct {
    uint8_t show;
    std::vector<std::pair<int, uint32_t>> icons;
  } cases[] = {{1, {{50, kAccident}}}, {2, {{50, kLimit}, {75, kCamera}}}, {0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.show));
    settings.showWarningPanel = c.show;
    auto drawn = Drawn();
    VxDevRecord& device = *drawn;
    ExpectIcons(device, c.icons);
    const int inked = kW * kH - vxtest::CountColour(device, 0, 0, kW, kH, kBackground);
    if (c.icons.empty()) { EXPECT_EQ(inked, 0); }
    else EXPECT_EQ(vxtest::CountColour(device, 52 + 25 * int(c.icons.size()), 31, kW, 49, kLimit), 0);
  }
}

TEST_F(WarnPanel, TheBriefRowHasOneIconPerCategoryAndNoFrame) {
  layer.SetViewBrief();
  auto drawn = Drawn();
  VxDevRecord& device = *drawn;
  // The speed-limit category, then the cameras; the dynamic POI has none.
  ExpectIcons(device, {{50, kLimit}, {75, kCamera}});
  EXPECT_EQ(vxtest::CountColour(device, 0, 0, kW, kH, kAccident), 0);
  EXPECT_EQ(vxtest::HostPixel(device, 45, 40), VxDeviceToHost(VxColorToDevice(kBackground)));
  layer.SetNoView();
  Draw(device);
  EXPECT_EQ(vxtest::CountColour(device, 0, 0, kW, kH, kBackground), kW * kH);
}

// The texts in the graphics tests' font library: above the sign its second
// distance, below it its distance in parentheses (in its zone); below the
// camera its distance and nothing above; above the dynamic POI its time.
TEST_F(WarnPanel, DistancesStandAboveAndBelowTheIcons) {
  vxtest::PictureWorkSpace fonts(VX_SYSTEM_VXF);
  AddIcons(fonts);
  VxDrawWarnObj texts(pack.get(), nullptr);
  texts.SetSpeed(65);
  const VX_WARNING_OBJ objects[] = {MapObject(kFixedCamera, 72, 4, 420, false),
                                    MapObject(kSpd060, 70, 3, 180, true, 650), Dynamic(1250)};
  for (const auto& o : objects) texts.AddWarnObject(&o);
  texts.CheckChangeContent();
  texts.SetLeftTopPosition(50, 40);
  texts.SetViewAllObject();
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  device.SetCoeffFont(kFontCoeff);
  device.FillSurface(kBackground);
  texts.Draw(&device, &settings, nullptr, nullptr);
  // Where the icons go: the texts widen the items, so find them.
  auto firstColumn = [&](uint32_t colour) {
    for (int x = 0; x < kW; ++x)
      if (vxtest::CountColour(device, x, 41, x + 1, 59, colour) == 18) return x - 1;
    return -1;
  };
  const int sign = firstColumn(kLimit), camera = firstColumn(kCamera), poi = firstColumn(kAccident);
  ASSERT_GE(sign, 0);
  ASSERT_GT(camera, sign);
  ASSERT_GT(sign, poi);
  const uint32_t fill = vxtest::HostPixel(device, poi - 1, 45);
  auto inked = [&](int x1, int y1, int x2, int y2) {
    return vxtest::CountWhere(device, x1, y1, x2, y2, [&](uint32_t c) { return c != fill; });
  };
  EXPECT_GT(inked(sign, 28, sign + 20, 40), 10) << "650 above the sign";
  EXPECT_GT(inked(sign, 60, sign + 20, 72), 10) << "(180) below the sign";
  EXPECT_EQ(inked(camera + 2, 28, camera + 18, 40), 0) << "nothing above the camera";
  EXPECT_GT(inked(camera, 60, camera + 20, 72), 10) << "420 below the camera";
  EXPECT_GT(inked(poi, 28, poi + 20, 40), 10) << "the time above the dynamic POI";
}

// The panel in both modes, day and night, with map objects and a dynamic
// POI, through both paths.
TEST_F(WarnPanel, FramesInSoftwareAndOnMesa) {
  vxtest::PictureWorkSpace fonts(VX_SYSTEM_VXF);
  AddIcons(fonts);
  layer.SetLeftTopPosition(50, 40);
  for (bool brief : {false, true})
    for (VX_PALETTE_TYPE palette : {VX_PALETTE_DAY, VX_PALETTE_NIGHT}) {
      const std::string name = std::string("WarnPanel_") + (brief ? "Brief" : "AllObjects") +
                               (palette == VX_PALETTE_NIGHT ? "Night" : "Day") + "_OpenGLLeftSoftwareRight";
      SCOPED_TRACE(name);
      settings.paletteType = palette;
      const uint32_t background = palette == VX_PALETTE_NIGHT ? 0x00302820 : kBackground;
      if (brief) layer.SetViewBrief();
      else layer.SetViewAllObject();
      VxDevRecord soft;
      ASSERT_EQ(soft.Initialize(nullptr, kW, kH, 3.0, 0), 1);
      soft.SetCoeffFont(kFontCoeff);
      soft.FillSurface(background);
      layer.Draw(&soft, &settings, nullptr, nullptr);
      const std::vector<uint32_t> software = vxtest::SoftwareFrame(soft, kW, kH);
      vxtest::MesaRecord gl(kW, kH, 3.0);
      ASSERT_TRUE(gl.ok());
      gl.get().SetCoeffFont(kFontCoeff);
      gl.Start(background);
      layer.Draw(&gl.get(), &settings, nullptr, nullptr);
      const uint8_t* frame = gl.Present();
      ASSERT_NE(frame, nullptr);
      const vxtest::FrameDifference d = vxtest::CompareWithSoftware(frame, software, kW, kH, name);
      // The limit sign's icon is on both frames at the same place.
      int softLimit = 0, glLimit = 0;
      const uint32_t limit = VxDeviceToHost(VxColorToDevice(kLimit));
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          softLimit += software[size_t(y) * kW + x] == limit;
          const uint8_t* p = frame + (size_t(y) * kW + x) * 4;
          glLimit += std::abs(p[0] - int(limit >> 16 & 0xFF)) < 12 && std::abs(p[1] - int(limit >> 8 & 0xFF)) < 12 &&
                     std::abs(p[2] - int(limit & 0xFF)) < 12;
        }
      EXPECT_GE(softLimit, 18 * 18);
      EXPECT_NEAR(glLimit, softLimit, 40) << "see " << d.picture;
    }
}

}  // namespace
