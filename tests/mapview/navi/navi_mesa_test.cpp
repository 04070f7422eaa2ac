// The navigation view on Mesa (llvmpipe): the demo's drive on Monaco's
// streets fed to the location store fix by fix, and the OpenGL frames the
// view swaps onto a stand-in window as the car moves, the camera following
// it; the frames are left as PNG for review.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../layers/map_frame_fixture.h"
#include "device/gl/egl_functions.h"
#include "device/mesa_window.h"
#include "device/record/work_space_link.h"
#include "mapview/location_store.h"
#include "mapview/navi/navi_view.h"
#include "support/png_file.h"
#include "support/test_clocks.h"

namespace {

// Each frame takes 30 ms on the test clock, so the camera animations of
// car following, which run until their time is up, come to an end.
class TickingNaviView : public VxNaviView {
 public:
  using VxNaviView::VxNaviView;
  void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) override {
    vxtest::TestTick() += 30;
    VxNaviView::Render(detail, updateDevice, scale);
  }
};

constexpr const char* kAttribution = "Data (c) OpenStreetMap contributors, ODbL 1.0";
constexpr int kW = int(vxtest::kFrameWidth), kH = int(vxtest::kFrameHeight);

struct Fix {
  double lat, lon, course, kmh;
};

std::vector<Fix> Drive() {
  std::ifstream in(VX_SOURCE_DIR "/host/demo/data/sample_track.csv");
  std::string line;
  std::getline(in, line);
  std::vector<Fix> out;
  while (std::getline(in, line)) {
    for (char& c : line) c = c == ',' ? ' ' : c;
    Fix f{};
    std::istringstream(line) >> f.lat >> f.lon >> f.course >> f.kmh;
    out.push_back(f);
  }
  return out;
}

class NaviMesa : public ::testing::Test {
 protected:
  NaviMesa() : world(VX_MONACO_DRAW_BLOCK_MAP) {}
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    saved = VxEglFunctions();
    VxSetEglFunctions(vxtest::HostEgl());
    Window() = VxHostWindow_Create(kW, kH);
    VxSetDevNativeWindow([] { return static_cast<void*>(Window()); }, [] {});
    ASSERT_EQ(world.device.Initialize(&world.ws, vxtest::kFrameWidth, vxtest::kFrameHeight, 4.0, 1), 1);
    ASSERT_TRUE(world.device.GetOpenGL().IsInitialized());
  }
  void TearDown() override {
    world.device.ClearOpenGLData();
    world.device.GetOpenGL().Close();
    VxSetDevNativeWindow(nullptr, nullptr);
    ANativeWindow_release(Window());
    Window() = nullptr;
    VxSetEglFunctions(saved);
  }
  static ANativeWindow*& Window() {
    static ANativeWindow* w = nullptr;
    return w;
  }
  // The window's last presented frame as 0x00RRGGBB.
  static std::vector<uint32_t> Presented() {
    std::vector<uint32_t> frame(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = vxtest::FramePixel(Window(), x, y);
        frame[size_t(y) * kW + x] = p ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : 0;
      }
    return frame;
  }

  vxtest::FixedClocks clocks;
  vxtest::MapWorld world;
  EglFunctions saved;
};

TEST_F(NaviMesa, TheCarMovesOnTheMonacoMapWithTheCameraFollowing) {
  const std::vector<Fix> drive = Drive();
  ASSERT_GT(drive.size(), 200u);
  TickingNaviView view(&world.ws);
  view.SetDocument(&world.doc);
  view.SetCommonOutputDevice(&world.device);
  ASSERT_EQ(view.GetViewSettings()->openGlDrawing, 1);
  unsigned scale = 6000;
  const GEO_POINT start{drive[0].lat, drive[0].lon};
  const double zero = 0;
  view.GetProjection()->SetProjCamera(&scale, &start, &zero, &zero);
  VxLocation* store = world.ws.GetLocation(nullptr);
  ASSERT_NE(store, nullptr);
  std::vector<std::vector<uint32_t>> frames;
  for (size_t k = 0; k <= 160; ++k) {
    const Fix& f = drive[k];
    // HDOP 1, the fix time in ms, the course valid.
    store->SetMeasuredLocation(f.lat, f.lon, f.kmh / 3.6, f.course, 0, 1, uint32_t(1000 * (k + 1)), 0, 0, 0, 16);
    vxtest::TestTick() += 1000;
    if (k % 80 != 0 || k == 0) continue;
    view.OnClientTimer(vxtest::TestTick());
    view.Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
    SCOPED_TRACE(k);
    EXPECT_EQ(view.GetViewSettings()->carKind, VX_LOCATION_CURRENT);
    GEO_POINT centre{0, 0};
    view.GetCamera(nullptr, &centre, nullptr, nullptr);
    // The camera sits on the car: within the second it drove on from the
    // last fix (8 m at 30 km/h).
    EXPECT_NEAR(centre.lat, f.lat, 2e-4);
    EXPECT_NEAR(centre.lon, f.lon, 2e-4);
    frames.push_back(Presented());
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath("navi_mesa_drive_" + std::to_string(k)), kW, kH,
                                 frames.back().data(), kAttribution));
  }
  ASSERT_EQ(frames.size(), 2u);
  // The map moved under the car between the two frames.
  size_t differ = 0;
  for (size_t i = 0; i < frames[0].size(); ++i) differ += frames[0][i] != frames[1][i];
  EXPECT_GT(differ, frames[0].size() / 10);
  // Each frame shows the car where the screen centre sits: the middle of the
  // view, three quarters down in heading-up.
  for (const std::vector<uint32_t>& frame : frames) {
    int red = 0;
    for (int y = kH * 3 / 4 - 25; y < kH * 3 / 4 + 25; ++y)
      for (int x = kW / 2 - 25; x < kW / 2 + 25; ++x) {
        const uint32_t c = frame[size_t(y) * kW + x];
        const int r = int(c >> 16), g = int(c >> 8 & 255), b = int(c & 255);
        red += r > 150 && g < 90 && b < 90;
      }
    EXPECT_GT(red, 30);
  }
}

}  // namespace
