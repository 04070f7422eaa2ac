// The extension cells' live indicators: which class names reach a drawer,
// the scale's labels, the battery and phone glyphs, and each indicator
// drawn into a software viewport and on the OpenGL ES device on Mesa,
// probed at the pixels the cases fix and left as PNG; the rectangle store.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cstring>

#include "gui/draw_frames.h"
#include "gui/images/image_container.h"
#include "gui/system_fonts.h"
#include "panels/map/ext_drawer.h"
#include "panels/map/ext_rect_store.h"
#include "panels/map/solid_bitmap.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"

namespace {

// The controller state the indicators read, as a test sets it.
class IndicatorState : public CVxCommand {
 public:
  // Registers itself as the one global command processor, and the destructor sets that to null
  // instead of restoring the previous one. The newest object therefore answers the drawer, and
  // once it is gone an older one no longer does.
  IndicatorState() { VxSetCommandProcessor(this); }
  ~IndicatorState() override { VxSetCommandProcessor(nullptr); }
  bool GetAutoZoom() override { return autoZoom; }
  bool GetCurScale(unsigned& s) override {
    s = scale;
    return true;
  }
  // Keeps the end points of the last call for the ruler test and returns a preset length, so the
  // label depends on no map.
  double CalcLenMetersByScreen(int x1, int y1, int x2, int y2) override {
    asked = {x1, y1, x2, y2};
    return metres;
  }
  double GetLastHDOP() override { return hdop; }
  int IsNoFix() override { return noFix; }
  int GetJamState() override { return jam; }
  int GetGPCount() override { return satellites; }
  bool GetPlaySounds() override { return sound; }
  // A negative battery means that the level is unknown: the call returns false but still writes
  // the negative level.
  bool GetPowerState(int& level, bool& charging) override {
    level = battery, charging = false;
    return battery >= 0;
  }
  // Unlike the battery, an unknown phone level leaves the caller's variable untouched.
  bool GetPhoneLineState(int& level) override {
    if (phone >= 0) level = phone;
    return phone >= 0;
  }

  bool autoZoom = false, sound = true;
  unsigned scale = 0;
  double metres = 0, hdop = 0;
  int noFix = 0, jam = 0, satellites = 0, battery = -1, phone = -1;
  std::vector<int> asked;
};

// Colours 0x00BBGGRR that five bits per channel keep.
const uint32_t kBack = 0x000000, kRed = 0x0000F8, kGreen = 0x00F800, kBlue = 0xF80000, kWhite = 0xF8F8F8,
               kYellow = 0x00F8F8;
// The frame is larger than every cell drawn here, so pixels painted outside a cell can be seen as
// well.
const int kW = 240, kH = 100;

// The name must equal the key or continue it with an underscore, even with nothing after it:
// "scale_" matches, "scalex" does not. Case counts, and a null on either side is no match.
TEST(ExtClassNames, AKeyMatchesItselfOrItselfWithAnUnderscoredSuffix) {
  const struct {
    const vxchar* name;
    bool same;
  } cases[] = {{u"scale", true},   {u"scale_x", true}, {u"scale_", true}, {u"scalex", false},
               {u"Scale", false},  {u"scal", false},   {u"", false},      {nullptr, false}};
  for (const auto& c : cases) EXPECT_EQ(VXExtDrawer::IsSameClass(c.name, u"scale"), c.same);
  EXPECT_FALSE(VXExtDrawer::IsSameClass(u"scale", nullptr));
  EXPECT_TRUE(VXExtDrawer::IsSameClass(u"compass_big_2", u"compass"));
}

// Ruler lengths up to 1 m and kilometres below ten keep one decimal, the rest are whole: 1 gives
// "1.0 m", 1.2 gives "1 m", 9999 gives "10.0 km". Halves round up, so 250.5 gives 251 and 12500
// gives 13; printf's rounding to even would give 250 and 12.
TEST(ExtScaleLabels, NumericGroupsInThreesAndTheRulerPicksItsUnit) {
  const struct {
    unsigned scale;
    const char* text;
  } numeric[] = {{1000000, "1 : 1 000 000"}, {500, "1 : 500"}, {25000, "1 : 25 000"}, {0, "1 : 0"}, {1000, "1 : 1 000"}};
  for (const auto& c : numeric) EXPECT_EQ(VXExtDrawer::NumericScaleText(c.scale).GetAString(), c.text);
  const struct {
    double metres;
    const char* text;
  } ruler[] = {{0.5, "0.5 m"}, {1, "1.0 m"},      {1.2, "1 m"},     {250.4, "250 m"},  {250.5, "251 m"},
               {1500, "1.5 km"}, {9999, "10.0 km"}, {12345, "12 km"}, {12500, "13 km"}};
  for (const auto& c : ruler) EXPECT_EQ(VXExtDrawer::RulerText(c.metres).GetAString(), c.text) << c.metres;
}

// The two scales differ at their edges. The battery changes glyph at 20, 40, 60 and 80, and an
// unknown level looks like the lowest. The phone has a glyph of its own for 0 and keeps the next
// one through 20, so 20 is already u'w' for the battery but still u'c' for the phone. An unknown,
// negative phone level gives 0, no glyph.
TEST(ExtGlyphs, BatteryAndPhoneThresholds) {
  const struct {
    bool known;
    int value;
    vxchar power, phone;
  } cases[] = {{true, 19, u'x', u'c'}, {true, 20, u'w', u'c'}, {true, 21, u'w', u'd'}, {true, 39, u'w', u'd'},
               {true, 40, u'v', u'e'}, {true, 59, u'v', u'e'}, {true, 60, u'u', u'f'}, {true, 79, u'u', u'f'},
               {true, 80, u't', u'g'}, {true, 0, u'x', u'b'},  {true, 1, u'x', u'c'},  {false, -1, u'x', 0},
               {false, 50, u'x', u'b'}};
  for (const auto& c : cases) {
    EXPECT_EQ(VXExtDrawer::PowerGlyph(c.known, c.value), c.power) << c.value;
    EXPECT_EQ(VXExtDrawer::PhoneGlyph(c.known, c.value), c.phone) << c.value;
  }
}

TEST(ExtRectStore, TheSecondReportWinsAndClearForgetsEveryName) {
  VXExtRectContainer store;
  store.AddRect(u"Map", vxRect{0, 0, 10, 10});
  store.AddRect(u"Map", vxRect{5, 6, 70, 80});
  store.AddRect(static_cast<const vxchar*>(nullptr), vxRect{1, 1, 2, 2});
  const vxRect* map = store.GetRect(u"Map");
  // The next line dereferences the pointer, so the test has to stop here if the name was not
  // found.
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->left == 5 && map->top == 6 && map->right == 70 && map->bottom == 80);
  EXPECT_EQ(store.GetRect(u"map"), nullptr) << "names keep their case";
  EXPECT_NE(store.GetRect(u""), nullptr) << "a null name is the empty one";
  store.Clear();
  EXPECT_EQ(store.GetRect(u"Map"), nullptr);
  // Repeated calls must return the same shared store; the checks above use a local one and leave
  // it alone.
  EXPECT_EQ(GetExtRectContainer(), GetExtRectContainer());
}

struct Probe {
  int x, y;
  uint32_t colour;
};

// One indicator case: the state, the class drawn into the cell, the pixels
// that must hold, and whether anything at all is drawn.
struct Case {
  // Also part of the PNG's file name, so two cases with the same name would overwrite each other's
  // picture.
  const char* name;
  const vxchar* cls;
  vxRect cell;
  // Run on a newly built state just before drawing; whatever it leaves alone keeps its default.
  std::function<void(IndicatorState&)> state;
  std::vector<Probe> probes;
  bool draws;
};

// The HDOP cell: centre 160, five bars of 20 pixels at 21-pixel steps
// left of it, the bottom at 80; bar 0 rises 50 pixels, bar 1 40.
const vxRect kBars{110, 20, 210, 80};
// The progress row: five blocks of 15 from x = 25 at 20-pixel steps.
const vxRect kRow{20, 20, 120, 40};
// 110 wide: six slots, the sixth from 110 to 125 past the cell's right.
const vxRect kWideRow{10, 50, 120, 70};

// The table is shared by the software and the OpenGL test, so a probe has to hold on both devices.
// Cases without probes check only whether anything is drawn.
std::vector<Case> Cases() {
  // The returned lambda copies h and noFix, so it stays valid after this helper has returned.
  auto hdop = [](double h, int noFix) { return [=](IndicatorState& s) { s.hdop = h, s.noFix = noFix; }; };
  // Of the five blocks, 50 percent fills two: x = 50 lies in the second and is red, x = 72 in the
  // third and stays background. 150 looks like 100, and -20 draws nothing, like 0.
  auto percent = [](int p) { return [=](IndicatorState& s) { s.SetProgressBarPercent(p); }; };
  // Bar 0 spans about x 139 to 159 and bar 1 118 to 138, so x = 150 and 128 probe their insides.
  // HDOP 1 fills both, 3 leaves bar 0 hollow, and 12 leaves both hollow. While searching, the
  // outline is red instead of green. The probe at x = 66 hits bar 4, well left of the cell's edge
  // at 110: the bars are not clipped to the cell.
  return {
      {"scale_ruler", u"scale_x", {20, 20, 120, 70}, [](IndicatorState& s) { s.SetScaleView(1), s.metres = 250.4; },
       {{70, 70, kGreen}, {20, 67, kGreen}}, true},
      {"scale_glued", u"scalex", {20, 20, 120, 70}, [](IndicatorState& s) { s.SetScaleView(1); }, {}, false},
      {"scale_off", u"scale", {20, 20, 120, 70}, [](IndicatorState& s) { s.SetScaleView(0); }, {}, false},
      {"scale_numeric", u"scale", {20, 20, 220, 70}, [](IndicatorState& s) { s.SetScaleView(2), s.scale = 1000000; },
       {{70, 70, kBack}}, true},
      // Bar 0 hollow (its inside shows the outline colour), the rest filled.
      {"hdop_3", u"HDOP", kBars, hdop(3.0, 0),
       {{140, 55, kGreen}, {150, 55, kWhite}, {128, 60, kGreen}, {66, 76, kGreen}}, true},
      {"hdop_12", u"HDOP", kBars, hdop(12, 0), {{150, 55, kWhite}, {128, 60, kWhite}, {119, 60, kGreen}}, true},
      {"hdop_1", u"HDOP", kBars, hdop(1.0, 0), {{150, 55, kGreen}, {128, 60, kGreen}}, true},
      {"hdop_searching", u"HDOP", kBars, hdop(-0.5, 1), {{150, 55, kWhite}, {140, 55, kRed}}, true},
      {"hdop_nofix", u"HDOP", kBars, hdop(-1.5, 2), {{128, 60, kBack}}, true},
      {"hdop_none", u"HDOP", kBars, hdop(-3, 0), {}, false},
      {"progress_0", u"ProgressBar", kRow, percent(0), {}, false},
      {"progress_50", u"ProgressBar", kRow, percent(50), {{50, 30, kRed}, {72, 30, kBack}}, true},
      {"progress_100", u"ProgressBar", kRow, percent(100), {{30, 30, kRed}, {112, 30, kRed}, {42, 30, kBack}}, true},
      {"progress_150", u"ProgressBar", kRow, percent(150), {{112, 30, kRed}}, true},
      {"progress_150_wide", u"ProgressBar", kWideRow, percent(150), {{98, 60, kRed}, {117, 60, kBack}}, true},
      {"progress_below", u"ProgressBar", kRow, percent(-20), {}, false},
      {"inet_6", u"InetState", {20, 20, 60, 60}, [](IndicatorState& s) { s.jam = 6; }, {{40, 40, kGreen}, {40, 22, kBlue}},
       true},
      {"inet_0", u"InetState", {20, 20, 60, 60}, [](IndicatorState& s) { s.jam = 0; }, {}, false},
      {"phone_none", u"PhoneState", {20, 20, 80, 80}, [](IndicatorState& s) { s.phone = -1; }, {}, false},
      {"phone_20", u"PhoneState", {20, 20, 80, 80}, [](IndicatorState& s) { s.phone = 20; }, {}, true},
      {"battery_19", u"PowerState", {20, 20, 80, 80}, [](IndicatorState& s) { s.battery = 19; }, {}, true},
      {"unknown_class", u"nosuchclass", {20, 20, 80, 80}, [](IndicatorState&) {}, {}, false},
  };
}

class ExtDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(350, 200, nullptr, nullptr, nullptr);  // font sizes at their written size
    // Each colour property has a different colour, so a probe tells which one painted the pixel.
    // They are written as RRGGBB, the reverse of the constants above: bordercolor #0000F8 is
    // kBlue, 0xF80000.
    const std::vector<std::pair<const vxchar*, const vxchar*>> style = {
        {u"bgcolor", u"#F80000"}, {u"bgcolor2", u"#00F800"}, {u"textcolor", u"#F8F800"},
        {u"textdecoration", u"W"}, {u"widetextbg", u"#F8F8F8"}, {u"bordercolor", u"#0000F8"}, {u"border", u"4"},
        {u"fontsize", u"12"}};
    // The class "scalex" gets a style too, so its case draws nothing because the name does not
    // match and not because a style is absent.
    for (const vxchar* name : {u"scale", u"scale_x", u"scalex", u"HDOP", u"InetState"}) guitest::AddClass(name, style);
    // The glyph cells large enough that the thinnest bar shows on both devices.
    for (const vxchar* name : {u"PhoneState", u"PowerState"})
      guitest::AddClass(name, {{u"textcolor", u"#F8F800"}, {u"fontsize", u"40"}});
    // The progress blocks are the class's own background, one plain fill.
    guitest::AddClass(u"ProgressBar", {{u"bgcolor", u"#F80000"}});
  }
  // The class map is global; without this the styles would carry over into later tests.
  void TearDown() override { CLayoutCellClass::ClearClassMap(); }

  // Every probe, and whether the frame differs from the background.
  template <class Frame>
  void Check(const char* device, const Case& c, Frame& frame) {
    // Probes allow a difference of 24, while the scan below counts anything beyond 4 as drawn. It
    // covers the whole frame, so a stray pixel outside the cell also fails a case that should draw
    // nothing.
    for (const Probe& p : c.probes)
      EXPECT_TRUE(guitest::Near(frame.At(p.x, p.y), p.colour, 24))
          << device << " " << c.name << " at " << p.x << "," << p.y << ": " << std::hex << frame.At(p.x, p.y);
    bool drawn = false;
    for (int y = 0; y < kH && !drawn; ++y)
      for (int x = 0; x < kW && !drawn; ++x) drawn = !guitest::Near(frame.At(x, y), kBack, 4);
    EXPECT_EQ(drawn, c.draws) << device << " " << c.name;
  }

  // Answers the drawer only until a test builds another IndicatorState, so a test that wants this
  // one must not create a second.
  IndicatorState state;
};

TEST_F(ExtDrawing, EachIndicatorInSoftware) {
  for (const Case& c : Cases()) {
    // A new state for each case keeps settings such as the scale view or the progress percent from
    // reaching the next one.
    IndicatorState fresh;
    c.state(fresh);
    guitest::SoftwareFrame frame(kW, kH, kBack);
    // Built on the frame's viewport and declared after the frame, so the fonts are destroyed
    // first.
    guitest::SystemFonts fonts(frame.Port().vp);
    ASSERT_TRUE(fonts.Ok());
    GetExtDrawer()->Draw(frame.Port(), c.cell, c.cls);
    frame.Save(std::string("ext_soft_") + c.name + ".png");
    Check("software", c, frame);
  }
}

TEST_F(ExtDrawing, EachIndicatorOnOpenGL) {
  // One device frame and one set of fonts serve all the cases, so Begin() has to repaint the
  // background each time, and the pixels are read after End().
  guitest::GLFrame frame(kW, kH);
  ASSERT_TRUE(frame.Ok());
  guitest::SystemFonts fonts(frame.Port().vp);
  for (const Case& c : Cases()) {
    IndicatorState fresh;
    c.state(fresh);
    frame.Begin(kBack);
    GetExtDrawer()->Draw(frame.Port(), c.cell, c.cls);
    frame.End();
    frame.Save(std::string("ext_gl_") + c.name + ".png");
    Check("OpenGL", c, frame);
  }
}

// The glyph a level draws, as the frame's pixels.
std::vector<uint32_t> GlyphFrame(const vxchar* cls, std::function<void(IndicatorState&)> set) {
  // Needs the class styles that the ExtDrawing fixture registers, so call it from those tests. The
  // cell is the same for every call, so two results differ only through the state.
  IndicatorState state;
  set(state);
  guitest::SoftwareFrame frame(kW, kH, kBack);
  guitest::SystemFonts fonts(frame.Port().vp);
  GetExtDrawer()->Draw(frame.Port(), vxRect{20, 10, 120, 90}, cls);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) pixels.push_back(frame.At(x, y));
  return pixels;
}

TEST_F(ExtDrawing, BatteryAndPhoneGlyphsChangeAtTheirThresholds) {
  const auto battery = [](int level) { return [=](IndicatorState& s) { s.battery = level; }; };
  const auto phone = [](int level) { return [=](IndicatorState& s) { s.phone = level; }; };
  // Checks the thresholds of the glyph table in real pixels, on both sides of an edge: 19 against
  // 20 for the battery, 20 against 21 for the phone.
  EXPECT_NE(GlyphFrame(u"PowerState", battery(19)), GlyphFrame(u"PowerState", battery(20)));
  EXPECT_EQ(GlyphFrame(u"PowerState", battery(20)), GlyphFrame(u"PowerState", battery(39)));
  EXPECT_EQ(GlyphFrame(u"PowerState", battery(19)), GlyphFrame(u"PowerState", battery(-1))) << "unknown shows empty";
  EXPECT_EQ(GlyphFrame(u"PhoneState", phone(1)), GlyphFrame(u"PhoneState", phone(20)));
  EXPECT_NE(GlyphFrame(u"PhoneState", phone(20)), GlyphFrame(u"PhoneState", phone(21)));
}

using paneltest::Solid;

// The sound cell shows the on or off picture at its corner, nothing when
// the picture is missing; the satellite cell its picture with the count
// beside it.
TEST_F(ExtDrawing, PicturesAtTheCellsCorner) {
  CImageContainer* images = GetImageContainer();
  // The name is resolved first, because the bitmap has to be stored under the name the container
  // makes of "@sound_on". No picture is registered for sound off, which gives the case that leaves
  // the corner black.
  const VXString on = images->_internal_get_name(u"@sound_on", nullptr, nullptr, false, nullptr);
  // These colours are 16-bit 5-6-5 values: 0x07E0 is pure green and 0xF800 pure red, matching
  // kGreen and kRed within the tolerance of 8.
  images->AddImageInfo(on.c_str(), Solid(12, 10, 0x07E0));
  images->AddImageInfo(u"satellites/us.bmp", Solid(16, 16, 0xF800));
  guitest::AddClass(u"SoundState", {});
  guitest::AddClass(u"satellitesgp", {{u"fontsize", u"12"}});
  const struct {
    bool sound;
    const vxchar* cls;
    uint32_t corner;
  } cases[] = {{true, u"SoundState", kGreen}, {false, u"SoundState", kBack}, {true, u"satellitesgp", kRed}};
  for (const auto& c : cases) {
    IndicatorState fresh;
    fresh.sound = c.sound;
    fresh.satellites = 7;
    guitest::SoftwareFrame frame(kW, kH, kBack);
    guitest::SystemFonts fonts(frame.Port().vp);
    GetExtDrawer()->Draw(frame.Port(), vxRect{30, 20, 90, 60}, c.cls);
    // The cell starts at (30, 20), so this probes one pixel inside its corner and the next check
    // one pixel left of it.
    EXPECT_TRUE(guitest::Near(frame.At(31, 21), c.corner, 8)) << std::hex << frame.At(31, 21);
    EXPECT_TRUE(guitest::Near(frame.At(29, 21), kBack, 4)) << "nothing left of the cell";
  }
}

TEST_F(ExtDrawing, TheRulerMeasuresOneCellWidthAlongItsMiddle) {
  state.SetScaleView(1);
  guitest::SoftwareFrame frame(kW, kH, kBack);
  GetExtDrawer()->Draw(frame.Port(), vxRect{20, 20, 120, 70}, u"scale");
  // The cell runs from x 20 to 120, so the measured line starts at its centre, 70, and goes one
  // width of 100 to the right, to 170, beyond the cell. Its height, 67, is three pixels above the
  // bottom edge at 70.
  EXPECT_EQ(state.asked, (std::vector<int>{70, 67, 170, 67}));
}

}  // namespace
