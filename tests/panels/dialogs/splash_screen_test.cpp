// The splash screen over data folders our splash writer made: the layout of
// each splash.cfg form and the default layout (values worked out by hand
// from the layout tables and the writer's documented values), the folder
// form and its universal fallback, the archive without its size, no
// pictures, the percent, the status lines, the button's font heights, the
// bar bounded by the screen, and the frames of every stage as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/text/font_library.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "panels/dialogs/splash_screen.h"
#include "platform/device_data.h"
#include "support/alloc_sweep.h"
#include "support/png_file.h"

namespace {

std::string Utf8(const VXString& s) {
  std::string out;
  for (vxchar c : s) out += char(c);
  return out;
}

struct Size {
  int w, h;
};

class Splash : public ::testing::Test {
 protected:
  void TearDown() override {
    VXDialog::SetBuffViewPort(nullptr);
    if (frame) DeleteViewport(frame);
    if (fonts) DeleteFontLibrary(fonts);
  }
  // A splash of the size over the named data folder, initialised.
  cSplashScreen& Make(const char* folder, Size size) {
    const std::string data = std::string(VX_SPLASH_DATA) + "/" + folder;
    SetDeviceData(size.w, size.h, "splash-test", data.c_str(), "7.3.1");
    splash = std::make_unique<cSplashScreen>(nullptr, nullptr);
    splash->SetDlgSize(size.w, size.h, false);
    EXPECT_EQ(splash->OnInitDialog(), 1);
    return *splash;
  }
  // Paints into a fresh frame of the size (with the system font when the
  // build has it).
  void Paint(Size size) {
    if (frame) DeleteViewport(frame);
    frame = CreateViewport(nullptr, size.w, size.h);
#ifdef VX_SYSTEM_VXF_U
    if (!fonts) fonts = LoadFontLibrary(VX_SYSTEM_VXF_U);
    SetViewportFontLib(frame, fonts);
#endif
    VXDialog::SetBuffViewPort(frame);
    EXPECT_EQ(splash->OnPaint(), 1);
  }
  uint32_t At(int x, int y) const { return VxDeviceToColor(GetViewportLine(frame, y)[x]); }
  void Save(const std::string& name, Size size) const {
    std::vector<uint32_t> host(size_t(size.w) * size.h);
    for (int y = 0; y < size.h; ++y)
      for (int x = 0; x < size.w; ++x) host[size_t(y) * size.w + x] = VxDeviceToHost(GetViewportLine(frame, y)[x]);
    vxtest::WritePng(vxtest::PicturePath(name), size.w, size.h, host.data());
  }

  std::unique_ptr<cSplashScreen> splash;
  VIEWPORT* frame = nullptr;
  FONT_LIBRARY* fonts = nullptr;
};

// 0x00BBGGRR within the 5 bits a channel keeps.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > 10 || d < -10) return false;
  }
  return true;
}

constexpr uint32_t kBarLight = 0x3CC81E, kBarDark = 0x1E5A0A, kButton = 0x148CF0;
constexpr Size kLandscape{800, 480}, kPortrait{480, 800};

struct Expected {
  int cx, cy, px, py, vx, vy, sx, sy, clx, cly, dx, dy, bx, by, yoff, len;
};

void ExpectLayout(const cSplashScreen& s, const Expected& e, const std::string& what) {
  const cSplashScreen::Layout& l = s.GetLayout();
  const std::vector<long> got = {l.buttonCenter.x, l.buttonCenter.y, l.percent.x, l.percent.y, l.version.x,
                                 l.version.y, l.status.x, l.status.y, l.clock.x, l.clock.y, l.date.x, l.date.y,
                                 l.barOrigin.x, l.barOrigin.y, l.barYOffset, s.GetBarLength()};
  const std::vector<long> want = {e.cx, e.cy, e.px, e.py, e.vx, e.vy, e.sx, e.sy,
                                  e.clx, e.cly, e.dx, e.dy, e.bx, e.by, e.yoff, e.len};
  EXPECT_EQ(got, want) << what;
  EXPECT_FALSE(s.HasNoPicture()) << what;
}

TEST_F(Splash, EachConfigFormGivesItsLayout) {
  // 800x480 values 40 200 20 440 140 290 300 60 680 20 680 60 260 380 500;
  // 480x800 values 140 400 16 760 240 490 16 80 360 20 360 60 40 680 400;
  // the button is 200 x 200.
  struct Case {
    const char* folder;
    Size size;
    Expected e;
  } cases[] = {
      {"full", kLandscape, {140, 300, 140, 290, 20, 440, 300, 60, 680, 20, 680, 60, 260, 380, 0, 500}},
      {"full", kPortrait, {240, 500, 240, 490, 16, 760, 16, 80, 360, 20, 360, 60, 40, 680, 0, 400}},
      {"cfg4", kLandscape, {140, 300, 140, 300, 20, 440, 20, 440, 10000, 10000, 10000, 10000, 0, 300, 0, 800}},
      {"cfg6", kLandscape, {140, 300, 140, 290, 20, 440, 20, 440, 10000, 10000, 10000, 10000, 0, 300, 0, 800}},
      {"cfg12", kPortrait, {240, 500, 240, 490, 16, 760, 16, 80, 360, 20, 360, 60, 0, 500, 0, 480}},
      // The default layout: from the background's size and the screen's.
      {"cfg3", kLandscape, {150, 388, 150, 388, 12, 441, 12, 441, 10000, 10000, 10000, 10000, 0, 388, 3, 800}},
      {"lf", kLandscape, {150, 388, 150, 388, 12, 441, 12, 441, 10000, 10000, 10000, 10000, 0, 388, 3, 800}},
      {"nocfg", kPortrait, {140, 705, 140, 705, 12, 745, 12, 745, 10000, 10000, 10000, 10000, 0, 705, 3, 480}},
      // 200 000 lines more: the first 15 are read, from a bounded prefix.
      {"long", kLandscape, {140, 300, 140, 290, 20, 440, 300, 60, 680, 20, 680, 60, 260, 380, 0, 500}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.folder) + " " + std::to_string(c.size.w) + "x" + std::to_string(c.size.h);
    ExpectLayout(Make(c.folder, c.size), c.e, what);
    Paint(c.size);
    Save("splash_layout_" + what, c.size);
  }
}

TEST_F(Splash, TheFolderFormFallsBackToTheUniversalFolder) {
  // The size folder is 480x800; the universal one holds the 800x480 set.
  cSplashScreen& sized = Make("folders", kPortrait);
  ExpectLayout(sized, {240, 500, 240, 490, 16, 760, 16, 80, 360, 20, 360, 60, 40, 680, 0, 400}, "480x800");
  EXPECT_EQ(GetBmpWidth(sized.GetBackground()), 480);
  cSplashScreen& uni = Make("folders", kLandscape);
  ExpectLayout(uni, {140, 300, 140, 290, 20, 440, 300, 60, 680, 20, 680, 60, 260, 380, 0, 500}, "uni");
  EXPECT_EQ(GetBmpWidth(uni.GetBackground()), 800);
  Paint(kLandscape);
  Save("splash_universal_800x480", kLandscape);
}

TEST_F(Splash, WithoutItsBackgroundTheScreenHasNoPictures) {
  // An archive without this size is not followed by the folders beside it.
  EXPECT_TRUE(Make("only800", kPortrait).HasNoPicture());
  EXPECT_FALSE(Make("only800", kLandscape).HasNoPicture());
  cSplashScreen& none = Make("none", kLandscape);
  EXPECT_TRUE(none.HasNoPicture());
  for (int i = 0; i < 9; ++i) none.AddPercent(11);
  Paint(kLandscape);
  Save("splash_no_pictures", kLandscape);
  // The chequered bar below the band starts with a red cell.
  const int y = int(480 * 0.3) + int(480 * 0.16) + int(480 * 0.04) + int(480 * 0.03) / 2;
  int red = 0;
  for (int x = 0; x < 800; ++x) red += Near(At(x, y), 0x0000FF);
  EXPECT_GT(red, 0);
  EXPECT_EQ(At(5, 5), VxDeviceToColor(0));
}

TEST_F(Splash, PercentStopsAt99AndTheNewestFourLinesShow) {
  cSplashScreen& s = Make("full", kLandscape);
  EXPECT_EQ(s.GetPercent(), 0);
  std::vector<int> percents;
  for (int i = 1; i <= 11; ++i) {
    s.AddPercent(11);
    percents.push_back(s.GetPercent());
  }
  EXPECT_EQ(percents, (std::vector<int>{11, 22, 33, 44, 55, 66, 77, 88, 99, 99, 99}));
  s.SetText(nullptr);
  EXPECT_TRUE(s.ShownLines().empty());
  s.SetText(u"one");
  s.SetText(u"two");
  std::vector<std::string> shown;
  for (const VXString& l : s.ShownLines()) shown.push_back(Utf8(l));
  EXPECT_EQ(shown, (std::vector<std::string>{"two", "one 100%"}));
  for (const vxchar* t : {u"three", u"four", u"five", u"six"}) s.SetText(t);
  shown.clear();
  for (const VXString& l : s.ShownLines()) shown.push_back(Utf8(l));
  EXPECT_EQ(shown, (std::vector<std::string>{"six", "five 100%", "four 100%", "three 100%"}));
}

TEST_F(Splash, TheButtonsHeightGivesTheFontHeights) {
  cSplashScreen& big = Make("full", kLandscape);
  EXPECT_EQ(big.BigFontHeight(), 65);  // 81, capped
  EXPECT_EQ(big.SmallFontHeight(), 34);
  cSplashScreen& small = Make("button64", kLandscape);
  EXPECT_EQ(small.BigFontHeight(), 26);
  EXPECT_EQ(small.SmallFontHeight(), 11);
  cSplashScreen& none = Make("none", kLandscape);
  EXPECT_EQ(none.BigFontHeight(), 40);
  EXPECT_EQ(none.SmallFontHeight(), 16);
}

// Every stage's frame, for both sizes; the bar covers its share of the
// length in whole pieces of 8 pixels, and the masked button shows its disc.
TEST_F(Splash, FramesOfEveryStage) {
  for (Size size : {kLandscape, kPortrait}) {
    cSplashScreen& s = Make("full", size);
    const bool land = size.w == 800;
    const int bx = land ? 260 : 40, by = land ? 380 : 680, len = land ? 500 : 400;
    const int cx = land ? 140 : 240, cy = land ? 300 : 500;
    for (int stage = 1; stage <= 10; ++stage) {
      s.AddPercent(11);
      VXString text;
      text.Format(u"Stage %d", stage);
      s.SetText(text.c_str());
      Paint(size);
      const std::string what = std::to_string(size.w) + "x" + std::to_string(size.h) + "_stage_" + std::to_string(stage);
      Save("splash_" + what, size);
      const int covered = int(len / 100.0 * s.GetPercent());
      const int pieces = (covered + 7) / 8;
      const int last = bx + pieces * 8 - 1;
      EXPECT_TRUE(Near(At(bx, by), kBarLight)) << what;
      EXPECT_TRUE(Near(At(last, by), kBarDark)) << what;
      EXPECT_FALSE(Near(At(last + 1, by), kBarLight)) << what;
      EXPECT_TRUE(Near(At(cx - 60, cy), kButton)) << what;
      EXPECT_FALSE(Near(At(cx - 98, cy - 98), kButton)) << what;
    }
  }
}

TEST_F(Splash, TheBarStopsAtTheRightEdgeAndANegativeLengthDrawsNothing) {
  cSplashScreen& huge = Make("hugebar", kLandscape);
  EXPECT_EQ(huge.GetBarLength(), 2000000000);
  for (int i = 0; i < 9; ++i) huge.AddPercent(11);
  Paint(kLandscape);
  EXPECT_TRUE(Near(At(799, 380), kBarDark) || Near(At(799, 380), kBarLight));
  cSplashScreen& negative = Make("negbar", kLandscape);
  for (int i = 0; i < 9; ++i) negative.AddPercent(11);
  Paint(kLandscape);
  EXPECT_FALSE(Near(At(262, 380), kBarLight));
}

TEST_F(Splash, EntriesAreReadOnlyWhileTheArchiveIsOpen) {
  unsigned size = 7;
  EXPECT_EQ(Make("full", kLandscape).OpenFile(u"800x480/bg.bmp", size), nullptr);
  EXPECT_EQ(size, 7u);
}

TEST_F(Splash, OutOfMemoryItLoadsOrShowsNoPictures) {
  const std::string data = std::string(VX_SPLASH_DATA) + "/full";
  SetDeviceData(800, 480, "splash-test", data.c_str(), "7.3.1");
  std::unique_ptr<cSplashScreen> s;
  vxtest::AllocSweep([&] { s.reset(); },
                     [&] {
                       s = std::make_unique<cSplashScreen>(nullptr, nullptr);
                       s->SetDlgSize(800, 480, false);
                       EXPECT_EQ(s->OnInitDialog(), 1);
                     },
                     [&](const vxtest::SweepRun& run) {
                       if (!s) return;  // the constructor ran out
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (!s->HasNoPicture()) EXPECT_GT(GetBmpWidth(s->GetBackground()), 0) << run.n;
                     });
  s.reset();
}

}  // namespace
